// The demo businesses answer both certificate requests with data of their kind, through the
// client's own service: the certificate of a document that withheld something (its total is the
// document's), none for one that withheld nothing, and what each business withheld from one of its
// suppliers, narrowed by the period.
#include "commerce/reporte_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/demo_tiempo.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestDemoCertificados : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void cadaNegocio_data();
    void cadaNegocio();

private:
    qint64 _negocio = 0;
    DemoEnlaces _enlaces;
};

void TestDemoCertificados::init()
{
    prepararDemo(_enlaces, _negocio);
}

void TestDemoCertificados::cadaNegocio_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::addColumn<qint64>("proveedor");
    QTest::addColumn<QString>("nombreProveedor");
    QTest::newRow("ferretería") << qint64(1) << qint64(11) << u"DISTRIBUIDORA FERRETERA DEL ORIENTE S.A.S."_s;
    QTest::newRow("restaurante") << qint64(2) << qint64(43) << u"DISTRIBUIDORA DE BEBIDAS SANTANDER S.A."_s;
    QTest::newRow("servicios") << qint64(3) << qint64(63) << u"EDGAR MAURICIO VILLAMIZAR (GASES REFRIGERANTES)"_s;
}

void TestDemoCertificados::cadaNegocio()
{
    QFETCH(qint64, negocio);
    QFETCH(qint64, proveedor);
    QFETCH(QString, nombreProveedor);
    _negocio = negocio;

    // A sale that withheld something has its certificate; one that did not has none.
    std::optional<qint64> conRetencion;
    std::optional<qint64> sinRetencion;
    double retenido = 0;
    for (const Json &v : _enlaces.ventasDe(negocio)) {
        if (json::num(v, "valor_retencion") > 0 && !conRetencion) {
            conRetencion = json::integer(v, "id_venta");
            retenido = json::num(v, "valor_retencion");
        } else if (json::num(v, "valor_retencion") <= 0 && !sinRetencion) {
            sinRetencion = json::integer(v, "id_venta");
        }
    }
    QVERIFY(conRetencion && sinRetencion);
    const auto certificado = awaitTask(ReporteService::certificadoRetencion(DocumentoConRetencion::venta, *conRetencion));
    QVERIFY(certificado);
    QCOMPARE(certificado->totalRetenido.aReal(), retenido);
    QCOMPARE(certificado->desglose.size(), 1);
    QVERIFY(certificado->retenedorDv);
    QVERIFY(!awaitTask(ReporteService::certificadoRetencion(DocumentoConRetencion::venta, *sinRetencion)));

    // The services business's quotes to companies withhold too.
    if (negocio == 3) {
        std::optional<Json> cotizacion;
        for (qint64 id = 1; id < 1000 && !cotizacion; ++id)
            if (auto c = _enlaces.documentoComercial(negocio, u"cotizacion"_s, id); c && json::num(*c, "valor_retencion") > 0)
                cotizacion = c;
        QVERIFY(cotizacion);
        const auto deCotizacion = awaitTask(ReporteService::certificadoRetencion(
            DocumentoConRetencion::cotizacion, json::integer(*cotizacion, "id_cotizacion")));
        QVERIFY(deCotizacion);
        QCOMPARE(deCotizacion->retenidoNombre.value_or(QString()), json::str(*cotizacion, "nombre_cliente"));
    }

    // What the business withheld from the supplier: the breakdown adds up to the total.
    const auto delProveedor = awaitTask(ReporteService::certificadoProveedor(negocio, proveedor, {}));
    QVERIFY(delProveedor);
    QCOMPARE(delProveedor->retenidoNombre.value_or(QString()), nombreProveedor);
    Dinero suma;
    for (const RetencionAplicada &r : delProveedor->desglose)
        suma += r.valor;
    QCOMPARE(suma, delProveedor->totalRetenido);
    QVERIFY(delProveedor->totalRetenido.esPositivo());
    // A period after today holds nothing; another business's supplier is refused.
    const QDate manana = demo_tiempo::hoy().addDays(1);
    QVERIFY(!awaitTask(ReporteService::certificadoProveedor(negocio, proveedor, {manana, std::nullopt})));
    QVERIFY(!awaitTask(ReporteService::certificadoProveedor(negocio % 3 + 1, proveedor, {})));
}

ORVANE_TEST(TestDemoCertificados)
#include "tst_demo_certificados.moc"
