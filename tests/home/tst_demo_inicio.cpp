// The demo businesses' home panels through the dashboard service: each business shows its own
// suppliers and, for the services business, its orders; today's figures and the latest sales
// are the sales book's, so a sale made in the program shows at once.
#include "commerce/caja_service.h"
#include "commerce/venta_service.h"
#include "home/dashboard_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// The first test reads each business's panel and checks its supplier, its service orders and its
// five latest sales against the sales history. The second reads the panel, registers a sale
// through VentaService and reads the panel again, expecting the figure for today and the newest
// sale to have moved. Both go through panel(), and init prepares the demo before each row, so the
// baseline must be read before selling.
class TestDemoInicio : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cadaNegocioConLoSuyo_data();
    void cadaNegocioConLoSuyo();
    void hoyEsElLibroDeVentas();

private:
    // A failed load becomes a null Json rather than ending the test, so the caller has to check
    // what it gets.
    Json panel(qint64 negocio)
    {
        const auto r = awaitTask(DashboardService::fetchDashboard(negocio));
        return r ? r.valor() : Json();
    }

    DemoEnlaces enlaces;
};

void TestDemoInicio::init()
{
    prepararDemo(enlaces);
}

void TestDemoInicio::cadaNegocioConLoSuyo_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::addColumn<QString>("proveedor");
    QTest::addColumn<bool>("conOrdenes");
    QTest::newRow("ferretería") << qint64(1) << u"CEMENTOS Y AGREGADOS DE SANTANDER S.A.S."_s << true;
    QTest::newRow("restaurante") << qint64(2) << u"CARNES FINAS DEL ORIENTE S.A.S."_s << false;
    QTest::newRow("servicios") << qint64(3) << u"REFRIGERACIÓN INDUSTRIAL DEL NORTE S.A.S."_s << true;
}

void TestDemoInicio::cadaNegocioConLoSuyo()
{
    QFETCH(qint64, negocio);
    QFETCH(QString, proveedor);
    QFETCH(bool, conOrdenes);
    const Json p = panel(negocio);
    // Comes before any indexing, since the lines below count on the lists being there.
    QVERIFY(DashboardService::respuestaValida(p));
    QCOMPARE(json::str(p["cxp_proximas"][0], "nombre_proveedor"), proveedor);
    QCOMPARE(p.contains("servicios"), conOrdenes);
    // The latest sales are the business's own, newest first.
    const Json &ultimas = p["ultimas_ventas"];
    // Five items must exist before the first one is read further down.
    QCOMPARE(ultimas.size(), 5u);
    // Starts at 1 because each sale is compared with the one before it. Equal dates pass, and
    // comparing as text works as long as the dates share one year-first format.
    for (size_t i = 1; i < ultimas.size(); ++i)
        QVERIFY(json::str(ultimas[i - 1], "fecha") >= json::str(ultimas[i], "fecha"));
    const auto historial = awaitTask(VentaService::fetchHistorialVentasPaginado(negocio, 1, {}, u"fecha"_s, false));
    // The panel and the history must agree on which sale is the latest.
    QCOMPARE(ultimas[0]["codigo_comercial"], historial.valor().registros.items[0]["codigo_comercial"]);
}

void TestDemoInicio::hoyEsElLibroDeVentas()
{
    // The baseline, read before the sale; the check at the end is relative to it, so the demo's
    // own sales of the day don't matter.
    const double antes = json::num(panel(1)["kpis"], "ventas_hoy");
    const auto historial = awaitTask(VentaService::fetchHistorialVentasPaginado(1, 1, {}, u"fecha"_s, false));
    // The history keeps its own figure for today, and it must equal the panel's before anything is
    // sold.
    QCOMPARE(historial.valor().vendidoHoy->aReal(), antes);

    // The cash session is opened before the cash sale is registered.
    QVERIFY(awaitTask(CajaService::abrir(1, 1, {}, 0)).ok());
    // The price is taken from the demo product, so a change in the demo data doesn't break the
    // test.
    const Json martillo = *enlaces.producto(1, 101);
    // One unit, so the line total is the unit price, and that same amount is what the day's figure
    // must grow by: the tax rate adds nothing on top.
    const Json body{{"id_negocio", 1}, {"id_usuario", 2}, {"id_cliente", nullptr}, {"metodo_pago", "Efectivo"},
                    {"tipo_venta", "Contado"}, {"concepto_retencion", nullptr}, {"facturar_electronicamente", false},
                    {"productos", {{{"tipo_item", "producto"}, {"id_producto", 101}, {"cantidad", 1},
                                    {"precio_unitario", martillo["precio_venta"]}, {"total_linea", martillo["precio_venta"]},
                                    {"iva_rate", 0.19}}}}};
    const ResultadoVenta venta = awaitTask(VentaService::registrarVenta(body));
    QVERIFY(venta.success);
    const Json despues = panel(1);
    QCOMPARE(json::num(despues["kpis"], "ventas_hoy"), antes + json::num(martillo, "precio_venta"));
    // The new sale must head the list, recognised by the code that registering it returned.
    QCOMPARE(despues["ultimas_ventas"][0]["codigo_comercial"], (*venta.venta)["codigo_comercial"]);
}

ORVANE_TEST(TestDemoInicio)
#include "tst_demo_inicio.moc"
