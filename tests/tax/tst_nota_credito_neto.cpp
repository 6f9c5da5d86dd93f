// The figures of a credit note over a sale, as tables: what is still available per item (a sale
// holding one product on two lines included), what a chosen quantity is worth with and without
// the line's subtotal, the withholdings a note keeps back, what was already paid of a credit sale,
// and the request's items.
#include "support/test_registry.h"
#include "tax/nota_credito_neto.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

Json linea(const char *tipo, qint64 id, double cantidad, std::optional<qint64> subtotal, qint64 precio = 0)
{
    Json l{{"tipo_item", tipo}, {tipo == std::string("servicio") ? "id_servicio" : "id_producto", id},
           {"nombre", "Item " + std::to_string(id)}, {"cantidad", cantidad}, {"precio_unitario", precio}};
    if (subtotal)
        l["subtotal"] = *subtotal;
    return l;
}

VentaAcreditable venta(Json detalles, Json extra = Json::object())
{
    Json v{{"id_venta", 31}, {"detalles", std::move(detalles)}};
    for (const auto &[k, val] : extra.items())
        v[k] = val;
    return *VentaAcreditable::leer(v);
}

} // namespace

class TestNotaCreditoNeto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void disponibles();
    void montoLinea_data();
    void montoLinea();
    void retenciones_data();
    void retenciones();
    void yaAbonado_data();
    void yaAbonado();
    void items();
};

void TestNotaCreditoNeto::disponibles()
{
    const VentaAcreditable v = venta(Json::array({linea("producto", 12, 3, 30000), linea("servicio", 12, 2, 20000),
                                                  linea("producto", 7, 1, 5000), linea("producto", 9, 2, 8000),
                                                  linea("producto", 7, 2, 10000)}));
    Acreditado a;
    a.porProducto = {{12, 1}, {9, 2}};
    const QList<LineaAcreditable> d = nota_credito::disponibles(v, a);
    // The product 12 keeps 2; the service 12 is its own line and keeps all; 9 is gone; the two
    // lines of 7 are one item of 3 worth both subtotals.
    QCOMPARE(d.size(), 3);
    QCOMPARE(d[0].clave, 12);
    QCOMPARE(d[0].disponible, 2.0);
    QCOMPARE(d[1].clave, -12);
    QCOMPARE(d[1].disponible, 2.0);
    QCOMPARE(d[2].clave, 7);
    QCOMPARE(d[2].disponible, 3.0);
    QCOMPARE(d[2].monto, Dinero(15000));
    // Annulling everything left credits both lines of 7 in full.
    QCOMPARE(nota_credito::montoLinea(d[2], d[2].disponible), Dinero(15000));
    // What earlier notes took under the service's id does not touch the product of the same id.
    a.porServicio = {{12, 2}};
    QCOMPARE(nota_credito::disponibles(v, a).size(), 2);
}

void TestNotaCreditoNeto::montoLinea_data()
{
    QTest::addColumn<Json>("linea");
    QTest::addColumn<double>("elegida");
    QTest::addColumn<qint64>("monto");
    QTest::newRow("parte_del_subtotal") << linea("producto", 1, 2, 10000) << 1.0 << qint64(5000);
    QTest::newRow("sin_subtotal_precio_por_cantidad") << linea("producto", 1, 2, std::nullopt, 4000) << 2.0 << qint64(8000);
    QTest::newRow("nada_elegido") << linea("producto", 1, 2, 10000) << 0.0 << qint64(0);
    QTest::newRow("decimal") << linea("producto", 1, 2.5, 25000) << 0.5 << qint64(5000);
}

void TestNotaCreditoNeto::montoLinea()
{
    QFETCH(Json, linea);
    QFETCH(double, elegida);
    QFETCH(qint64, monto);
    const VentaAcreditable v = venta(Json::array({linea}));
    QCOMPARE(nota_credito::montoLinea(v.lineas.first(), elegida), Dinero(monto));
}

void TestNotaCreditoNeto::retenciones_data()
{
    QTest::addColumn<Json>("detalles");
    QTest::addColumn<Json>("retenciones");
    QTest::addColumn<qint64>("valorNota");
    QTest::addColumn<qint64>("retenidoCentavos");
    const Json mil = Json::array({linea("producto", 1, 1, 600), linea("producto", 2, 1, 400)});
    const Json treinta = Json{{"valor_retencion", 20}, {"valor_reteiva", 10}, {"valor_reteica", 5}};
    QTest::newRow("parte") << mil << treinta << qint64(400) << qint64(1400);
    QTest::newRow("toda") << mil << treinta << qint64(1000) << qint64(3500);
    QTest::newRow("mas_que_las_lineas") << mil << treinta << qint64(2000) << qint64(3500);
    QTest::newRow("un_tercio") << Json::array({linea("producto", 1, 1, 300)}) << Json{{"valor_retencion", 10}} << qint64(100)
                               << qint64(333);
    QTest::newRow("sin_retenciones") << mil << Json::object() << qint64(400) << qint64(0);
    QTest::newRow("lineas_sin_subtotal") << Json::array({linea("producto", 1, 1, std::nullopt, 500)}) << treinta
                                         << qint64(500) << qint64(0);
}

void TestNotaCreditoNeto::retenciones()
{
    QFETCH(Json, detalles);
    QFETCH(Json, retenciones);
    QFETCH(qint64, valorNota);
    QFETCH(qint64, retenidoCentavos);
    const VentaAcreditable v = venta(detalles, retenciones);
    QCOMPARE(nota_credito::retencionesDeLaNota(v, Dinero(valorNota)), Dinero::centavos(retenidoCentavos));
}

void TestNotaCreditoNeto::yaAbonado_data()
{
    QTest::addColumn<Json>("venta");
    QTest::addColumn<qint64>("abonado");
    QTest::newRow("credito_pagado_en_parte") << Json{{"tipo_venta", "Crédito"}, {"total", 1000}, {"saldo_por_cobrar", 996}}
                                             << qint64(4);
    QTest::newRow("medio_peso_no_cuenta") << Json{{"tipo_venta", "credito"}, {"total", 1000}, {"saldo_por_cobrar", 999.6}}
                                          << qint64(0);
    QTest::newRow("contado") << Json{{"tipo_venta", "contado"}, {"total", 1000}, {"saldo_por_cobrar", 0}} << qint64(0);
    QTest::newRow("credito_sin_saldo") << Json{{"tipo_venta", "Crédito"}, {"total", 1000}} << qint64(0);
}

void TestNotaCreditoNeto::yaAbonado()
{
    QFETCH(Json, venta);
    QFETCH(qint64, abonado);
    QCOMPARE(VentaAcreditable::leer(venta)->yaAbonado, Dinero(abonado));
    // A figure of the wrong kind makes the sale unreadable, never a silent 0.
    Json mala = venta;
    mala["total"] = "1000";
    QVERIFY(!VentaAcreditable::leer(mala));
}

void TestNotaCreditoNeto::items()
{
    const VentaAcreditable v = venta(Json::array({linea("producto", 12, 3, 30000), linea("servicio", 4, 2, 20000),
                                                  linea("producto", 7, 1, 5000)}));
    const Json enviados = nota_credito::items(v.lineas, {{12, 1.5}, {-4, 2}, {7, 0.0000001}});
    QCOMPARE(enviados, (Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 12}, {"cantidad", 1.5}},
                                     Json{{"tipo_item", "servicio"}, {"id_servicio", 4}, {"cantidad", 2.0}}})));
}

ORVANE_TEST(TestNotaCreditoNeto)
#include "tst_nota_credito_neto.moc"
