// Business registration: tax-identifier formats and the step checks.
#include "screens/registro_screen.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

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
};

void TestRegistro::nit_data()
{
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("nueve") << u"900123456"_s << u"900123456"_s;
    QTest::newRow("diez_con_guion") << u"9001234567"_s << u"900123456-7"_s;
    QTest::newRow("undecimo_cae") << u"900123456-78"_s << u"900123456-7"_s;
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
    v.password = u"   "_s;
    QTest::newRow("clave_en_blanco") << v << true << true << false;
}

void TestRegistro::pasos()
{
    QFETCH(RegistroValores, valores);
    QFETCH(bool, negocio);
    QFETCH(bool, propietario);
    QFETCH(bool, credenciales);
    QCOMPARE(registro::negocioCompleto(valores), negocio);
    QCOMPARE(registro::propietarioCompleto(valores), propietario);
    QCOMPARE(registro::credencialesCompletas(valores), credenciales);
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
