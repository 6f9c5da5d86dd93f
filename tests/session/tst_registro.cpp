// Business registration: tax-identifier formats and the step checks.
#include "session/registro_datos.h"
#include "support/test_registry.h"

#include "core/api_client.h"
#include "core/api_config.h"
#include "core/token_service.h"
#include "session/auth_service.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"

#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fills what the business and owner steps require and leaves the credentials empty, so a row can
// spoil one field and see which step notices. Fields not set here go out with the values seen in
// cuerpo, such as "CC" for the document type.
RegistroValores negocioLleno()
{
    RegistroValores v;
    v.nombreNegocio = u"Ferretería El Tornillo"_s;
    v.nit = u"900123456-7"_s;
    v.emailNegocio = u"facturas@tornillo.co"_s;
    v.direccion = u"Calle 10 # 4-21"_s;
    v.departamento = u"Antioquia"_s;
    v.municipio = u"Medellín"_s;
    v.tipoNegocio = u"comercio"_s;
    v.genero = u"femenino"_s;
    v.nombres = u"Ana María"_s;
    v.apellidos = u"Restrepo"_s;
    v.numeroDocumento = u"43123456"_s;
    v.email = u"ana@correo.co"_s;
    v.celular = u"3001234567"_s;
    return v;
}

} // namespace

class TestRegistro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nit_data();
    void nit();
    void cedula_data();
    void cedula();
    void pasos_data();
    void pasos();
    void nitFormatterCaret();
    void cuerpo();
};

// The input is the whole text after an edit, not the key pressed. Digits alone are kept, cut to
// ten, and the dash is put back only when there is a tenth digit.
void TestRegistro::nit_data()
{
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("nueve") << u"900123456"_s << u"900123456"_s;
    QTest::newRow("diez_con_guion") << u"9001234567"_s << u"900123456-7"_s;
    // The eleven digits are cut to 9001234567 and then formatted, so the extra 8 disappears
    // without the edit being refused.
    QTest::newRow("undecimo_cae") << u"900123456-78"_s << u"900123456-7"_s;
    // Nine digits carry no dash, so a trailing one is dropped. Otherwise deleting the check digit
    // would leave the dash behind.
    QTest::newRow("borrar_quita_guion") << u"900123456-"_s << u"900123456"_s;
    QTest::newRow("letras_fuera") << u"9a0b0"_s << u"900"_s;
    QTest::newRow("sin_digitos") << u"abc"_s << u""_s;
}

void TestRegistro::nit()
{
    QFETCH(QString, nuevo);
    QFETCH(QString, mostrado);
    QCOMPARE(registro::formatearNit(nuevo), mostrado);
}

void TestRegistro::cedula_data()
{
    QTest::addColumn<QString>("nuevo");
    // An empty optional means the edit is refused. This differs from the NIT, where digits beyond
    // the limit are cut off and the rest is kept.
    QTest::addColumn<std::optional<QString>>("mostrado");
    QTest::newRow("diez") << u"1020304050"_s << std::optional(u"1020304050"_s);
    QTest::newRow("undecimo_rechazado") << u"10203040501"_s << std::optional<QString>();
    QTest::newRow("letras_fuera") << u"12a3"_s << std::optional(u"123"_s);
}

void TestRegistro::cedula()
{
    QFETCH(QString, nuevo);
    QFETCH(std::optional<QString>, mostrado);
    QCOMPARE(registro::formatearCedula(nuevo), mostrado);
}

// The three flags say which steps pass. Apart from the credential row, each case starts again from
// negocioLleno, so one spoiled field does not carry over into the next.
void TestRegistro::pasos_data()
{
    QTest::addColumn<RegistroValores>("valores");
    QTest::addColumn<bool>("negocio");
    QTest::addColumn<bool>("propietario");
    QTest::addColumn<bool>("credenciales");

    RegistroValores v = negocioLleno();
    QTest::newRow("todo_lleno_sin_credenciales") << v << true << true << false;
    v.username = u"ana"_s;
    v.password = u"secreta"_s;
    QTest::newRow("con_credenciales") << v << true << true << true;

    v = negocioLleno();
    // Blanks alone count as missing in a required text.
    v.nombreNegocio = u"   "_s;
    QTest::newRow("nombre_en_blanco") << v << false << true << false;
    v = negocioLleno();
    v.municipio.reset();
    QTest::newRow("sin_municipio") << v << false << true << false;
    v = negocioLleno();
    v.tipoNegocio.reset();
    QTest::newRow("sin_tipo") << v << false << true << false;
    v = negocioLleno();
    v.telefonoNegocio.clear();  // optional
    QTest::newRow("sin_telefono") << v << true << true << false;
    v = negocioLleno();
    v.genero.reset();
    QTest::newRow("sin_genero") << v << true << false << false;
    v = negocioLleno();
    v.celular = u" "_s;
    QTest::newRow("celular_en_blanco") << v << true << false << false;
    v = negocioLleno();
    v.username = u"ana"_s;
    // A password of blanks alone is refused, although cuerpo shows that blanks around a real
    // password are sent unchanged.
    v.password = u"   "_s;
    QTest::newRow("clave_en_blanco") << v << true << true << false;
}

void TestRegistro::pasos()
{
    QFETCH(RegistroValores, valores);
    QFETCH(bool, negocio);
    QFETCH(bool, propietario);
    QFETCH(bool, credenciales);
    // Each step either passes or names, in its own words, what it misses.
    const auto falta = [&](int paso, const QString &aviso, bool completo) {
        QCOMPARE(registro::faltaEnPaso(valores, paso), completo ? std::nullopt : std::optional(aviso));
    };
    // The steps are checked independently: a row with a spoiled business field still expects the
    // owner step to pass.
    falta(0, u"Por favor completa todos los datos del negocio"_s, negocio);
    falta(1, u"Por favor completa los datos del propietario"_s, propietario);
    falta(2, u"Usuario y contraseña son obligatorios"_s, credenciales);
}

void TestRegistro::nitFormatterCaret()
{
    NitFormatter f;
    // Deleting the check digit of a full NIT removes the dash too.
    const TextEditValue antes{u"900123456-7"_s, 11};
    QCOMPARE(f.formatEditUpdate(antes, {u"900123456-"_s, 10}), (TextEditValue{u"900123456"_s, 9}));
    // Two digits arrive at once and the caret moves from 10 to 11, because the inserted dash
    // stands before it.
    QCOMPARE(f.formatEditUpdate({u"90012345"_s, 8}, {u"9001234567"_s, 10}), (TextEditValue{u"900123456-7"_s, 11}));
}

// What the service receives for a filled-in wizard, byte for byte: keys in order, texts trimmed
// (not the password), nulls where nothing was chosen, the salary as a plain number.
void TestRegistro::cuerpo()
{
    TestPlatform platform;
    StandInService server;
    QVERIFY(server.start());
    // The address is known once the service has started, and it is set before the client is reset
    // and used, so the request goes to this service.
    ApiConfig::setBaseUrlForTesting(server.baseUrl());
    TokenService::resetForTesting();
    ApiClient::resetForTesting();
    server.on("POST", u"/auth/register"_s, ScriptedReply::json(201, Json{{"id_negocio", 7}}));

    RegistroValores v = negocioLleno();
    v.nombreNegocio = u"  Ferretería El Tornillo "_s;
    v.telefonoNegocio = u" 6044441234 "_s;
    // One choice feeds two keys of the body, "sector" and "negocio_modo".
    v.tipoNegocio = u"comercio_servicios"_s;
    v.numSedes = 3;
    v.fechaNacimiento = QDate(1988, 2, 29);
    // Blanks alone count as no position, and the body then says "Administrador".
    v.cargo = u"   "_s;
    // The dots are thousands separators: "1.500.000" goes out as 1500000.
    v.salarioBase = u"1.500.000"_s;
    // An empty text stays an empty text in the body; null is kept for choices and dates that were
    // not made.
    v.eps = u""_s;
    v.banco = u" Bancolombia "_s;
    v.username = u" ana.restrepo "_s;
    v.password = u" clave con blancos "_s;
    v.aceptaLegal = true;

    const Resultado<Json> r = QCoro::waitFor(AuthService::registrar(registro::datosRegistro(v)));
    QVERIFY(r);
    QCOMPARE(r.valor(), (Json{{"id_negocio", 7}}));
    const auto sent = server.requests("POST", u"/auth/register"_s);
    // Exactly one request, which also makes the access to the first element below valid.
    QCOMPARE(sent.size(), 1);
    const QByteArray esperado =
        R"({"tipo_persona":"juridica","nombre_negocio":"Ferretería El Tornillo","nit":"900123456-7",)"
        R"("email_negocio":"facturas@tornillo.co","telefono_negocio":"6044441234","direccion":"Calle 10 # 4-21",)"
        R"("ciudad":"Medellín","departamento":"Antioquia","sector":"comercio_servicios",)"
        R"("negocio_modo":"comercio_servicios","num_sedes":3,"nombres":"Ana María","apellidos":"Restrepo",)"
        R"("tipo_documento":"CC","numero_documento":"43123456","genero":"femenino",)"
        R"("fecha_nacimiento":"1988-02-29T00:00:00.000","email":"ana@correo.co","celular":"3001234567",)"
        R"("direccion_empleado":"","ciudad_empleado":null,"departamento_empleado":null,)"
        R"("cargo":"Administrador","tipo_contrato":"indefinido","salario_base":1500000,)"
        R"("fecha_ingreso":null,"eps":"","afp_pension":"","arl":"","caja_compensacion":"",)"
        R"("banco":"Bancolombia","tipo_cuenta":"ahorros","numero_cuenta":"","username":"ana.restrepo",)"
        R"("password":" clave con blancos ","acepta_legal":true})";
    QCOMPARE(sent[0].body, esperado);
    // Registering must not store any token, so the keychain sees no write.
    QCOMPARE(platform.keychain.writes, 0);

    // An empty salary goes as 0; a chosen owner's place goes as text.
    v.salarioBase.clear();
    v.departamentoEmpleado = u"Bogotá D.C."_s;
    v.municipioEmpleado = u"Bogotá D.C."_s;
    const Json b = registro::datosRegistro(v).toJson();
    QCOMPARE(b.at("salario_base"), Json(0.0));
    // Needed besides the comparison above, because the JSON library compares numbers by value and
    // an integer 0 would pass there as well.
    QVERIFY(b.at("salario_base").is_number_float());
    QCOMPARE(b.at("ciudad_empleado"), Json("Bogotá D.C."));
    // The local service ends with this function, so the shared client is reset and does not carry
    // this test's state into another.
    ApiClient::resetForTesting();
}

ORVANE_TEST(TestRegistro)
#include "tst_registro.moc"
