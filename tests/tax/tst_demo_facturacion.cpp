// The demo businesses answer every request of the e-invoicing setup and the tax masters with
// data of their kind, through the client's own services: the configuration read and saved back,
// the account's ranges, the connection test, a synchronisation, a resolution registered, the ICA
// rates created, changed and deleted, and the accounting mapping read and saved.
#include "commerce/facturacion_electronica_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "tax/contabilidad_service.h"
#include "tax/documentos_fe.h"
#include "tax/facturacion_config_modal.h"
#include "tax/tarifas_ica_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestDemoFacturacion : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cadaNegocioConLoSuyo_data();
    void cadaNegocioConLoSuyo();
    void activarSinCredencialesSeRechaza();
};

void TestDemoFacturacion::init()
{
    DemoEnlaces enlaces;
    prepararDemo(enlaces);
}

void TestDemoFacturacion::cadaNegocioConLoSuyo_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::addColumn<QString>("actividad");  // a CIIU code of its ICA rates
    QTest::addColumn<QString>("ingresos");   // its sales-income account
    QTest::newRow("ferretería") << qint64(1) << u"4752"_s << u"413524"_s;
    QTest::newRow("restaurante") << qint64(2) << u"5611"_s << u"415505"_s;
    QTest::newRow("servicios") << qint64(3) << u"3312"_s << u"417095"_s;
}

void TestDemoFacturacion::cadaNegocioConLoSuyo()
{
    QFETCH(qint64, negocio);
    QFETCH(QString, actividad);
    QFETCH(QString, ingresos);
    using FES = FacturacionElectronicaService;

    const auto config = awaitTask(FES::fetchConfig(negocio));
    QVERIFY(config);
    QVERIFY(FES::disponible(config.valor()));
    const auto rangos = awaitTask(FES::catalogo(negocio, FES::kCatalogoRangos));
    QVERIFY(rangos && !rangos.valor().isEmpty());
    // The stored invoice range is one of the account's, offered under its kind.
    const auto opciones = documentos_fe::opciones(*documentos_fe::porClave(u"fe_numbering_range_id"_s), rangos.valor(),
                                                  config.valor().rango(u"fe_numbering_range_id"_s));
    QVERIFY(!opciones.isEmpty() && !opciones.last().second.contains(u"no está en tu cuenta"_s));
    QVERIFY(awaitTask(FES::catalogo(negocio, FES::kCatalogoRangosNomina)));

    // Saved back unchanged, without secrets: the stored ones stay and so does availability.
    const auto guardado = awaitTask(FES::guardarConfig(negocio, FormularioFe::desde(config.valor()).cuerpo()));
    QVERIFY2(guardado, qPrintable(guardado.mensaje()));
    QVERIFY(FES::disponible(awaitTask(FES::fetchConfig(negocio)).valor()));
    QVERIFY(awaitTask(FES::probarConexion(negocio)));
    const auto sincronizado = awaitTask(FES::sincronizarCatalogos(negocio));
    QVERIFY2(sincronizado, qPrintable(sincronizado.mensaje()));
    QVERIFY(awaitTask(FES::registrarResolucion(negocio, u"nota_ajuste_soporte"_s, u"ONAS"_s, u"1"_s, std::nullopt)));
    QCOMPARE(awaitTask(FES::catalogo(negocio, FES::kCatalogoRangos)).valor().size(),
             rangos.valor().size() + (negocio == 2 ? 2 : 1));
    QVERIFY(!awaitTask(FES::registrarResolucion(negocio, u"nota_ajuste_soporte"_s, u"ONAS"_s, u"1"_s, std::nullopt)));

    const auto tarifas = awaitTask(TarifasIcaService::fetchTarifas(negocio));
    QVERIFY(tarifas);
    QVERIFY(std::any_of(tarifas.valor().begin(), tarifas.valor().end(),
                        [&](const TarifaIca &t) { return t.codigoActividad == actividad; }));
    const auto creada = awaitTask(TarifasIcaService::crear(
        Json{{"municipality_id", 68276}, {"codigo_actividad", "7490"}, {"nombre_actividad", "Otras actividades"},
             {"tarifa_por_mil", 9.66}, {"id_negocio", negocio}}));
    QVERIFY2(creada, qPrintable(creada.mensaje()));
    const qint64 id = json::integer(creada.valor(), "id_tarifa_ica");
    QVERIFY(!awaitTask(TarifasIcaService::actualizar(id, Json{{"tarifa_por_mil", 20}})));
    QVERIFY(awaitTask(TarifasIcaService::actualizar(id, Json{{"tarifa_por_mil", 7}})));
    QCOMPARE(awaitTask(TarifasIcaService::fetchTarifas(negocio)).valor().last().tarifaPorMil, std::optional<double>(7));
    QVERIFY(awaitTask(TarifasIcaService::eliminar(id)));
    QCOMPARE(awaitTask(TarifasIcaService::fetchTarifas(negocio)).valor().size(), tarifas.valor().size());

    const auto mapeo = awaitTask(ContabilidadService::fetchCuentas(negocio));
    QVERIFY(mapeo);
    QList<FilaCuenta> filas = ContabilidadService::filas(mapeo.valor());
    QCOMPARE(filas.size(), 19);
    QCOMPARE(filas[4].cuenta.codigo, ingresos);
    filas[0].cuenta = {u"11050501"_s, u"Caja principal"_s};
    QVERIFY(awaitTask(ContabilidadService::guardarCuentas(negocio, ContabilidadService::cuerpo(filas))));
    QCOMPARE(awaitTask(ContabilidadService::fetchCuentas(negocio)).valor().cuentas.value(u"CAJA"_s).codigo, u"11050501"_s);
}

// Switching electronic invoicing on needs the account's credentials; the answer says which.
void TestDemoFacturacion::activarSinCredencialesSeRechaza()
{
    FormularioFe f;
    f.activa = true;
    f.email = u"nuevo@negocio.co"_s;
    const auto r = awaitTask(FacturacionElectronicaService::guardarConfig(77, f.cuerpo()));
    QVERIFY(!r);
    QVERIFY(r.mensaje().contains(u"clave secreta"_s));
    f.activa = false;
    QVERIFY(awaitTask(FacturacionElectronicaService::guardarConfig(77, f.cuerpo())));
    QVERIFY(!FacturacionElectronicaService::disponible(awaitTask(FacturacionElectronicaService::fetchConfig(77)).valor()));
}

ORVANE_TEST(TestDemoFacturacion)
#include "tst_demo_facturacion.moc"
