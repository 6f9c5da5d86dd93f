// The accounting-account mapping dialog: the lines a mapping gives (a concept the client does not
// know, a mapping without its concept list, none at all), and the dialog against the stand-in: a
// mapping that cannot be read is never saved over, a save sends the fields trimmed, a refusal
// keeps the dialog open with its message.
#include "kit/caja_mensaje.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/contabilidad_service.h"
#include "tax/cuentas_contables_modal.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The 4 is the business that abrir opens the dialog for; the two must change together or the
// scripted answers will not be the ones requested.
const QString kRutaCuentas = u"/api/contabilidad/4/cuentas"_s;

// The lines as [concept, label, code, name].
Json lineasDe(const QList<FilaCuenta> &filas)
{
    // Each line becomes a small array, so one comparison covers the order of the lines as well as
    // their four texts.
    Json out = Json::array();
    for (const FilaCuenta &f : filas)
        out.push_back(Json::array({json::toStd(f.concepto), json::toStd(f.etiqueta), json::toStd(f.cuenta.codigo),
                                   json::toStd(f.cuenta.nombre)}));
    return out;
}

} // namespace

class TestCuentasContablesModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so every one starts with its own
    // window and scripted server.
    void init() { prepararEntorno({.ventana = {1280, 900}, .mostrar = true}); }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void lineas_data();
    void lineas();
    void mapeoIlegibleNoSeGuarda();
    void guardaRecortadoYCierra();
    void rechazoDejaAbierto();

private:
    QWidget *abrir();
    QString mensaje() const;

    // Set by abrir and used by mensaje, so abrir has to run first in a test. It is not used again
    // once the dialog has closed.
    QWidget *_modal = nullptr;
};

// Only the first two lines are written out; the count and the last concept, checked in lineas,
// cover the rest.
void TestCuentasContablesModal::lineas_data()
{
    QTest::addColumn<Json>("respuesta");  // null: the mapping could not be read
    QTest::addColumn<int>("cuantas");
    QTest::addColumn<Json>("primeras");
    // The mapping's own concept list decides which lines there are and their order. ANTICIPOS has
    // no label in the client, so its code serves as the label.
    QTest::newRow("concepto_desconocido")
        << Json::parse(R"({"conceptos": ["CAJA", "ANTICIPOS"], "cuentas": {"ANTICIPOS": {"codigo": "1330"}}})") << 2
        << Json::parse(R"([["CAJA", "Caja", "", ""], ["ANTICIPOS", "ANTICIPOS", "1330", ""]])");
    // Without a concept list the client falls back to its own 19 lines and fills in the accounts
    // that were given, here just BANCOS.
    QTest::newRow("sin_conceptos")
        << Json::parse(R"({"cuentas": {"BANCOS": {"codigo": "111005", "nombre": "Bancos nacionales"}}})") << 19
        << Json::parse(R"([["CAJA", "Caja", "", ""], ["BANCOS", "Bancos", "111005", "Bancos nacionales"]])");
    QTest::newRow("ilegible") << Json() << 19 << Json::parse(R"([["CAJA", "Caja", "", ""], ["BANCOS", "Bancos", "", ""]])");
}

void TestCuentasContablesModal::lineas()
{
    QFETCH(Json, respuesta);
    QFETCH(int, cuantas);
    QFETCH(Json, primeras);
    const auto mapeo = respuesta.is_null() ? std::nullopt : MapeoCuentas::leer(respuesta);
    // Without this check a record that failed to read would turn into nullopt and pass for the
    // case where no mapping was read.
    QVERIFY(respuesta.is_null() || mapeo);
    const QList<FilaCuenta> filas = ContabilidadService::filas(mapeo);
    QCOMPARE(filas.size(), cuantas);
    QCOMPARE(lineasDe(filas.mid(0, 2)), primeras);
    // The 19-line list ends in CXP_GASTOS; the only shorter row ends in ANTICIPOS.
    QCOMPARE(filas.last().concepto, cuantas == 19 ? u"CXP_GASTOS"_s : u"ANTICIPOS"_s);
}

QWidget *TestCuentasContablesModal::abrir()
{
    // The task is connected, not awaited, so the test can go on to work with the dialog while it
    // is open.
    QCoro::connect(CuentasContablesModal::show(window.get(), 4), window.get(), [] {});
    QWidget *cuerpo = esperarEnDialogo(window.get(), u"cuentasContables"_s, "the dialog does not open");
    // The search finds the dialog's content by name; the modal around it is what the tests need,
    // since the buttons are looked up there too. It stays null if the dialog never opened.
    _modal = cuerpo ? AppModal::of(cuerpo) : nullptr;
    asentar();
    return _modal;
}

QString TestCuentasContablesModal::mensaje() const
{
    // Pending changes are let through first, so the box is looked for in its current state. No
    // visible box gives an empty text, which the tests read as no message.
    asentar();
    auto *caja = hijoVisible<CajaMensaje>(_modal, u"cajaMensaje"_s);
    return caja ? caja->texto() : QString();
}

void TestCuentasContablesModal::mapeoIlegibleNoSeGuarda()
{
    // The failed read still shows the client's own lines, empty, from CAJA to CXP_GASTOS. Saving
    // them would overwrite the stored mapping with blanks, so Guardar must be disabled.
    server->on("GET", kRutaCuentas, ScriptedReply::json(500, Json{{"error", "Fallo"}}));
    abrir();
    QVERIFY(hijoVisible<AppTextField>(_modal, u"codigo_CAJA"_s)->text().isEmpty());
    QVERIFY(hijoVisible<AppTextField>(_modal, u"nombre_CXP_GASTOS"_s));
    QVERIFY(mensaje().startsWith(u"No se pudieron leer las cuentas contables"_s));
    QVERIFY(boton(_modal, u"Guardar"_s)->isDisabled());

    // Scripts the same path again, so the second read, started by "Leer de nuevo", succeeds.
    server->on("GET", kRutaCuentas,
               ScriptedReply::json(200, Json{{"cuentas", {{"CAJA", {{"codigo", "110505"}, {"nombre", "Caja general"}}}}}}));
    pulsar(boton(_modal, u"Leer de nuevo"_s));
    // The field is looked up again on each try and checked for null, so the wait does not depend
    // on the fields from the failed read.
    waitUntil([&] {
        asentar();
        auto *c = hijoVisible<AppTextField>(_modal, u"codigo_CAJA"_s);
        return c && c->text() == u"110505"_s;
    }, "the mapping is not read again");
    QVERIFY(boton(_modal, u"Guardar"_s)->isEnabled());
    QVERIFY(mensaje().isEmpty());
    // Neither the failed read nor the retry may have sent a save.
    QCOMPARE(server->count("PUT", kRutaCuentas), 0);
}

void TestCuentasContablesModal::guardaRecortadoYCierra()
{
    server->on("GET", kRutaCuentas,
               ScriptedReply::json(200, Json::parse(R"({"conceptos": ["CAJA", "ANTICIPOS"], "cuentas": {
                   "CAJA": {"codigo": "110505", "nombre": "Caja general"}}})")));
    server->on("PUT", kRutaCuentas, ScriptedReply::json(200, Json{{"mensaje", "Cuentas actualizadas"}}));
    abrir();
    // The blanks are typed on purpose: " 133005 " must leave as "133005". CAJA is not touched, yet
    // it goes in the body too, since a save sends the whole mapping.
    escribir(hijoVisible<AppTextField>(_modal, u"codigo_ANTICIPOS"_s), u" 133005 "_s);
    escribir(hijoVisible<AppTextField>(_modal, u"nombre_ANTICIPOS"_s), u"Anticipos a proveedores  "_s);
    pulsar(boton(_modal, u"Guardar"_s));
    QVERIFY(esperarToast(u"Cuentas actualizadas"_s));
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the dialog does not close");
    // value(0) gives an empty request if none was sent, so the comparison fails instead of reading
    // past the end. The bytes are compared whole, which also fixes the order of the concepts: CAJA
    // before ANTICIPOS, as the mapping listed them.
    QCOMPARE(server->requests("PUT", kRutaCuentas).value(0).body,
             QByteArray(R"({"cuentas":{"CAJA":{"codigo":"110505","nombre":"Caja general"},)"
                        R"("ANTICIPOS":{"codigo":"133005","nombre":"Anticipos a proveedores"}}})"));
}

// The mapping read is empty but valid, so all 19 lines can be edited and Guardar is enabled from
// the start.
void TestCuentasContablesModal::rechazoDejaAbierto()
{
    server->on("GET", kRutaCuentas, ScriptedReply::json(200, Json::object()));
    server->on("PUT", kRutaCuentas, ScriptedReply::json(500, Json{{"mensaje", "El código 9999 no existe en el PUC"}}));
    abrir();
    escribir(hijoVisible<AppTextField>(_modal, u"codigo_CAJA"_s), u"9999"_s);
    pulsar(boton(_modal, u"Guardar"_s));
    waitUntil([&] { return mensaje() == u"El código 9999 no existe en el PUC"_s; }, "the refusal is not shown");
    QVERIFY(modalAbierto(window.get()));
    // What was typed survives the refusal and Guardar is enabled again, so the user can correct
    // the code and retry without starting over.
    QCOMPARE(hijoVisible<AppTextField>(_modal, u"codigo_CAJA"_s)->text(), u"9999"_s);
    QVERIFY(boton(_modal, u"Guardar"_s)->isEnabled());
    // Every concept goes, empty ones as empty texts.
    const Json enviado = server->requests("PUT", kRutaCuentas).value(0).json();
    QCOMPARE(enviado["cuentas"].size(), size_t(19));
    QCOMPARE(enviado["cuentas"]["BANCOS"], (Json{{"codigo", ""}, {"nombre", ""}}));
}

ORVANE_TEST(TestCuentasContablesModal)
#include "tst_cuentas_contables_modal.moc"
