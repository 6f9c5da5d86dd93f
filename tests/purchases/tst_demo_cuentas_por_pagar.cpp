// The demo's payables, driven through the services as the program drives them: each business owes
// something overdue, due soon and a support document's balance; a payment lowers the balance, shows
// in the history and on the support document, and in cash comes out of the open register; a
// purchase on credit becomes a payable.
#include "core/api_client.h"
#include "purchases/compra_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/demo_tiempo.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support_docs/documento_soporte_service.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The result points into cuentas and is null when no payable carries the invoice number. It stays
// valid only while that array lives: inside one expression a temporary list will do, but a pointer
// kept for later needs the list in a named variable.
const Json *porFactura(const Json &cuentas, const QString &factura)
{
    for (const Json &c : cuentas)
        if (json::str(c, "numero_factura") == factura)
            return &c;
    return nullptr;
}

} // namespace

// init prepares the demo again before each slot and each data row, so a payment or purchase made
// by one test is not counted on by another.
class TestDemoCuentasPorPagar : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cadaNegocio_data();
    void cadaNegocio();
    void pagoYCompraACredito();

private:
    Json cuentas(qint64 negocio)
    {
        const auto r = awaitTask(CompraService::fetchCuentasPorPagar(negocio));
        // qFail marks the test as failed but does not leave the caller, so an empty array goes
        // back and the calling slot runs on to its own checks.
        if (!r)
            QTest::qFail("the payables fail", __FILE__, __LINE__);
        return r ? r.valor() : Json::array();
    }

    DemoEnlaces enlaces;
    qint64 negocio = 1;
};

void TestDemoCuentasPorPagar::init()
{
    negocio = 1;
    prepararDemo(enlaces, negocio);
}

void TestDemoCuentasPorPagar::cadaNegocio_data()
{
    QTest::addColumn<qint64>("idNegocio");
    QTest::addColumn<QString>("documentoSoporte");
    QTest::newRow("ferretería") << qint64(1) << u"DS-0104"_s;
    QTest::newRow("restaurante") << qint64(2) << u"DS-0203"_s;
    QTest::newRow("servicios") << qint64(3) << u"DS-0302"_s;
}

void TestDemoCuentasPorPagar::cadaNegocio()
{
    QFETCH(qint64, idNegocio);
    QFETCH(QString, documentoSoporte);
    // fetchHistorialPagos and registrarPago take no business, so the test switches business
    // through this member, which was handed to prepararDemo in init.
    negocio = idNegocio;
    const Json lista = cuentas(idNegocio);
    // Due dates are compared as text, which follows the calendar only while both sides are written
    // year first. A payable whose date equals hoy counts as neither overdue nor upcoming.
    const QString hoy = QString::fromStdString(demo_tiempo::fecha(demo_tiempo::hoy()));
    bool vencida = false;
    bool proxima = false;
    for (const Json &c : lista) {
        QVERIFY(Dinero::de(c, "saldo_pendiente") > 0);
        vencida = vencida || json::str(c, "fecha_vencimiento") < hoy;
        proxima = proxima || json::str(c, "fecha_vencimiento") > hoy;
    }
    // An empty list fails here, before its first element is read below.
    QVERIFY(vencida && proxima);
    QVERIFY(porFactura(lista, documentoSoporte));
    // This id belongs to idNegocio. The history is read once as its owner, so the 404s that follow
    // can only come from the change of business.
    const qint64 primera = json::integer(lista[0], "id_cxp");
    QVERIFY(awaitTask(CompraService::fetchHistorialPagos(primera)).ok());
    // Another business's payable is not within reach.
    negocio = idNegocio % 3 + 1;
    QCOMPARE(awaitTask(CompraService::fetchHistorialPagos(primera)).status(), 404);
    QCOMPARE(awaitTask(CompraService::registrarPago(primera, u"Efectivo"_s, 1)).status(), 404);
}

void TestDemoCuentasPorPagar::pagoYCompraACredito()
{
    // The register is opened with 800000 before anything is paid, which gives the cash payment a
    // known starting figure: 800000 - 500000 leaves the 300000 expected further down.
    QVERIFY(awaitTask(ApiClient::post(u"/api/caja/abrir"_s, Json{{"id_negocio", 1}, {"base_inicial", 800000}},
                                      std::nullopt, ApiClient::nuevaClaveIdempotencia()))
                .statusCode == 201);
    const qint64 id = json::integer(*porFactura(cuentas(1), u"DS-0104"_s), "id_cxp");
    // One peso over the 2500000 owed. The refusal must leave the balance alone, or the valid
    // payment after it would not end at 2500000 - 500000 = 2000000.
    QCOMPARE(awaitTask(CompraService::registrarPago(id, u"Efectivo"_s, 2500001)).mensaje(),
             u"El monto supera el saldo pendiente"_s);
    const auto pago = awaitTask(CompraService::registrarPago(id, u"Efectivo"_s, 500000));
    QVERIFY(pago.ok());
    QCOMPARE(Dinero::de(pago.valor(), "nuevo_saldo"), Dinero(2000000));

    QCOMPARE(Dinero::de(*porFactura(cuentas(1), u"DS-0104"_s), "saldo_pendiente"), Dinero(2000000));
    const Json pagos = awaitTask(CompraService::fetchHistorialPagos(id)).valor();
    // The payment just made is expected at the end of the history.
    QCOMPARE(Dinero::de(pagos.back(), "monto"), Dinero(500000));
    QCOMPARE(json::str(pagos.back(), "metodo_pago"), u"Efectivo"_s);
    const Json caja = json::parse(awaitTask(ApiClient::get(u"/api/caja/1/actual"_s)).body).value_or(Json());
    QCOMPARE(json::num(caja.value("caja", Json::object()), "saldo_esperado_actual"), 300000.0);
    // The support document owes what its payable owes.
    const auto documentos = awaitTask(DocumentoSoporteService::listar(1));
    QVERIFY(documentos.ok());
    for (const DocumentoSoporte &d : documentos.valor())
        if (d.codigoComercial == u"DS-0104"_s)
            QCOMPARE(d.saldoPendiente, Dinero(2000000));

    // A purchase on credit is owed until paid.
    LineaCompra l;
    l.idProducto = 101;
    l.cantidad = 2;
    l.costo = 10000;
    l.aplicaIva = false;
    RegistroCompra r;
    r.idNegocio = 1;
    r.idProveedor = 17;
    r.numeroFactura = u"HP-9001"_s;
    r.lineas = {l};
    // The totals are worked out from r.lineas, so the lines have to be set first. With no IVA and
    // the other arguments at zero, 2 x 10000 gives the 20000 owed.
    r.totales = calcularTotalesCompra(r.lineas, 0, 0, false, 0);
    r.credito = true;
    r.vencimiento = QDateTime::currentDateTime().addDays(30);
    QVERIFY(awaitTask(CompraService::registrarCompra(r.cuerpo())).ok());
    // The list is kept in a variable because nueva points into it until the last check.
    const Json despues = cuentas(1);
    const Json *nueva = porFactura(despues, u"HP-9001"_s);
    QVERIFY(nueva);
    QCOMPARE(Dinero::de(*nueva, "saldo_pendiente"), Dinero(20000));
    QCOMPARE(json::str(*nueva, "nombre_proveedor"), u"HERRAMIENTAS PROFESIONALES DE COLOMBIA S.A.S."_s);
}

ORVANE_TEST(TestDemoCuentasPorPagar)
#include "tst_demo_cuentas_por_pagar.moc"
