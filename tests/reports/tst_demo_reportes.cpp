// The demo businesses answer every report of the menu with rows of their kind, through the
// client's own service, and what lies behind a row agrees with it: the documents of a day or a
// payment method add up to the row, a closed cash session lists its movements, and a supplier of
// the withholdings practised has its certificate for the same period.
#include "commerce/caja_service.h"
#include "commerce/reporte_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/demo_tiempo.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestDemoReportes : public QObject, protected EntornoPrueba {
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

void TestDemoReportes::init()
{
    prepararDemo(_enlaces, _negocio);
}

void TestDemoReportes::cadaNegocio_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::newRow("ferretería") << qint64(1);
    QTest::newRow("restaurante") << qint64(2);
    QTest::newRow("servicios") << qint64(3);
}

void TestDemoReportes::cadaNegocio()
{
    QFETCH(qint64, negocio);
    _negocio = negocio;
    using RS = ReporteService;
    const PeriodoReporte mes{demo_tiempo::hoy().addDays(-30), demo_tiempo::hoy()};
    const auto conFilas = [](const std::optional<ReporteData> &r) { return r && !r->filas.isEmpty(); };

    // Every report of the menu, with each of its groupings.
    for (const char *agrupar : {"periodo", "producto", "rama", "cliente", "metodo", "vendedor", "sede", "general"})
        QVERIFY2(conFilas(awaitTask(RS::ventas(negocio, QString::fromLatin1(agrupar), mes, std::nullopt))), agrupar);
    for (const char *agrupar : {"periodo", "proveedor", "sede", "general"})
        QVERIFY2(conFilas(awaitTask(RS::compras(negocio, QString::fromLatin1(agrupar), mes, std::nullopt))), agrupar);
    for (const char *tipo : {"valorizacion", "bajo_stock", "kardex"})
        QVERIFY2(conFilas(awaitTask(RS::inventario(negocio, QString::fromLatin1(tipo), std::nullopt))), tipo);
    for (const char *tipo : {"cxc", "cxp"})
        QVERIFY2(conFilas(awaitTask(RS::cartera(negocio, QString::fromLatin1(tipo)))), tipo);
    QVERIFY(conFilas(awaitTask(RS::impuestos(negocio, mes))));
    for (const char *agrupar : {"general", "tipo", "tercero"})
        QVERIFY2(conFilas(awaitTask(RS::retenciones(negocio, QString::fromLatin1(agrupar), mes))), agrupar);
    for (const char *agrupar : {"general", "proveedor", "tipo"})
        QVERIFY2(conFilas(awaitTask(RS::documentosSoporte(negocio, QString::fromLatin1(agrupar), mes))), agrupar);
    QVERIFY(conFilas(awaitTask(RS::retencionesPracticadas(negocio, u"general"_s, mes))));
    QVERIFY(conFilas(awaitTask(RS::libroAuxiliar(negocio, mes))));
    QVERIFY(conFilas(awaitTask(RS::comprobanteDiario(negocio, mes))));

    // A day's sales and a payment method's add up to their rows.
    for (const auto &[agrupar, clave] : {std::pair{"periodo", "dia"}, std::pair{"metodo", "metodo"}}) {
        const auto grupos = awaitTask(RS::ventas(negocio, QString::fromLatin1(agrupar), mes, std::nullopt));
        QVERIFY(grupos);
        const Json &fila = grupos->filas.first();
        const auto detalle = awaitTask(RS::ventasDetalle(negocio, QString::fromLatin1(clave), json::str(fila, clave), mes,
                                                         std::nullopt));
        QVERIFY(conFilas(detalle));
        QCOMPARE(qint64(detalle->filas.size()), json::integer(fila, "operaciones"));
        QCOMPARE(json::num(detalle->totales, "total"), json::num(fila, "total"));
    }
    const auto porProveedor = awaitTask(RS::compras(negocio, u"proveedor"_s, mes, std::nullopt));
    const Json proveedor = porProveedor->filas.first();
    const auto compras = awaitTask(RS::comprasDetalle(negocio, u"id_proveedor"_s, json::str(proveedor, "id_proveedor"), mes,
                                                      std::nullopt));
    QVERIFY(conFilas(compras));
    QCOMPARE(qint64(compras->filas.size()), json::integer(proveedor, "operaciones"));

    // A closed cash session of the report lists its movements.
    const auto cajas = awaitTask(RS::caja(negocio, mes, std::nullopt, std::nullopt));
    QVERIFY(conFilas(cajas));
    const Resultado<ReporteData> movimientos = awaitTask(CajaService::detalle(json::integer(cajas->filas.first(), "id_caja_sesion")));
    QVERIFY(movimientos);
    QVERIFY(!movimientos.valor().filas.isEmpty());
    QVERIFY(movimientos.valor().arqueoCaja());

    // Each supplier the business withheld from has its certificate for the period, of the same
    // total.
    const auto practicadas = awaitTask(RS::retencionesPracticadas(negocio, u"proveedor"_s, mes));
    QVERIFY(conFilas(practicadas));
    for (const Json &fila : practicadas->filas) {
        const auto certificado = awaitTask(RS::certificadoProveedor(negocio, json::integer(fila, "id_proveedor"), mes));
        QVERIFY(certificado);
        QCOMPARE(certificado->totalRetenido.aJson(), Dinero::fromJson(fila.value("total", Json()))->aJson());
    }
}

ORVANE_TEST(TestDemoReportes)
#include "tst_demo_reportes.moc"
