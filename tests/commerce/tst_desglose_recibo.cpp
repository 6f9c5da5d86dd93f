// The tax breakdown at the foot of a receipt: the bases recovered from amounts with tax, the VAT
// as the remainder, the consumption tax apart, the rate labels and when the IVA row shows.
#include "commerce/desglose_recibo.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// One row of the table: the sale record to read, then the breakdown expected from it. A line holds
// name, quantity, unit price and line amount, the last two without tax.
struct DesgloseCase {
    Json registro;
    QList<LineaRecibo> lineas;
    Dinero subtotal;
    Dinero iva;
    Dinero totalInc;
    QString etiquetaIva;
    QString etiquetaInc;
    bool mostrarIva = true;
};
// Lets the struct travel through QTest::addColumn and QFETCH, which store it in a QVariant.
Q_DECLARE_METATYPE(DesgloseCase)

namespace {

// A sale line whose subtotal includes tax and whose rate is a fraction, 0.19 for 19%. The keys in
// extra are merged last, so they add to the defaults or replace them, even with null or a value of
// the wrong kind.
Json detalle(double subtotal, double tasa, double cantidad = 1, Json extra = Json::object())
{
    Json d{{"nombre", "Artículo"}, {"cantidad", cantidad}, {"subtotal", subtotal}, {"iva_rate", tasa}};
    d.update(extra);
    return d;
}

} // namespace

// The table covers records that can be read, each through the same comparisons; the other two
// slots cover records that are refused or empty, and totals changed by withholdings and a tip.
class TestDesgloseRecibo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void desglose_data();
    void desglose();
    void registroIlegible();
    void retencionYPropina();
};

void TestDesgloseRecibo::desglose_data()
{
    QTest::addColumn<DesgloseCase>("c");

    // 119000 / 1.19 gives a base of 100000, or 50000 for each of the 2 units, and the VAT is the
    // remaining 19000.
    QTest::newRow("iva_19") << DesgloseCase{
        Json{{"total", 119000}, {"detalles", {detalle(119000, 0.19, 2, Json{{"nombre", "Taladro"}})}}},
        {{u"Taladro"_s, 2, 50000, 100000}}, 100000, 19000, 0, u" (19%)"_s, {}, true};
    // The base sent, 10084.03, is rounded to 10084 and the VAT takes up the difference: 12000 -
    // 10084 = 1916.
    QTest::newRow("base_enviada_se_redondea") << DesgloseCase{
        Json{{"total", 12000}, {"detalles", {detalle(12000, 0.19, 1, Json{{"base_gravable", 10084.03}})}}},
        {{u"Artículo"_s, 1, 10084, 10084}}, 10084, 1916, 0, u" (19%)"_s, {}, true};
    // 10800 / 1.08 is 10000. The 800 is consumption tax, which leaves no VAT, so the IVA row is
    // hidden.
    QTest::newRow("solo_inc") << DesgloseCase{
        Json{{"total", 10800},
             {"detalles", {detalle(10800, 0.08, 1, Json{{"tributo", "INC"}, {"nombre", "Bandeja paisa"}})}}},
        {{u"Bandeja paisa"_s, 1, 10000, 10000}}, 10000, 0, 800, {}, u" (8%)"_s, false};
    // 135 with INC: its base is 125 whole, not 124.99999999999999 rounded.
    QTest::newRow("inc_sin_deriva") << DesgloseCase{
        Json{{"total", 1350}, {"detalles", Json::array({detalle(135, 0.08, 1, Json{{"tributo", "INC"}}),
                                                        detalle(1215, 0.08, 9, Json{{"tributo", "INC"}})})}},
        {{u"Artículo"_s, 1, 125, 125}, {u"Artículo"_s, 9, 125, 1125}}, 1250, 0, 100, {}, u" (8%)"_s, false};
    // 11200 / 1.05 is 10666.67, rounded to 10667, so the VAT is 130200 - 110667 = 19533. With two
    // rates no single percentage would be true, and the label stays empty.
    QTest::newRow("dos_tasas_sin_etiqueta") << DesgloseCase{
        Json{{"total", 130200}, {"detalles", {detalle(119000, 0.19), detalle(11200, 0.05)}}},
        {{u"Artículo"_s, 1, 100000, 100000}, {u"Artículo"_s, 1, 10667, 10667}}, 110667, 19533, 0, {}, {}, true};
    QTest::newRow("tasa_con_decimal") << DesgloseCase{
        Json{{"total", 10550}, {"detalles", {detalle(10550, 0.055)}}},
        {{u"Artículo"_s, 1, 10000, 10000}}, 10000, 550, 0, u" (5,5%)"_s, {}, true};
    // In floating point 0.07 * 100 is slightly more than 7, and the label must still read 7%.
    QTest::newRow("tasa_7_entera") << DesgloseCase{
        Json{{"total", 10700}, {"detalles", {detalle(10700, 0.07)}}},
        {{u"Artículo"_s, 1, 10000, 10000}}, 10000, 700, 0, u" (7%)"_s, {}, true};
    // The IVA row shows even at 0 here, unlike in solo_inc, where there is consumption tax to show
    // instead.
    QTest::newRow("exento_sin_etiqueta") << DesgloseCase{
        Json{{"total", 5000}, {"detalles", {detalle(5000, 0)}}},
        {{u"Artículo"_s, 1, 5000, 5000}}, 5000, 0, 0, {}, {}, true};
    // With quantity 0 there is nothing to divide by, so the unit price is the whole line base,
    // 1190 / 1.19 = 1000. A null name becomes "Producto".
    QTest::newRow("cantidad_cero") << DesgloseCase{
        Json{{"total", 1190}, {"detalles", {detalle(1190, 0.19, 0, Json{{"nombre", nullptr}})}}},
        {{u"Producto"_s, 0, 1000, 1000}}, 1000, 190, 0, u" (19%)"_s, {}, true};
    // Without lines to work from, the subtotal and the VAT are those of the record itself.
    QTest::newRow("sin_detalles") << DesgloseCase{Json{{"total", 59500}, {"subtotal", 50000}, {"iva", 9500}},
                                                  {}, 50000, 9500, 0, {}, {}, true};
    // Both bases are 10000, so the VAT is 22700 - 20000 - 800 = 1900.
    QTest::newRow("inc_con_iva_residual") << DesgloseCase{
        Json{{"total", 22700}, {"detalles", {detalle(10800, 0.08, 1, Json{{"tributo", "INC"}}), detalle(11900, 0.19)}}},
        {{u"Artículo"_s, 1, 10000, 10000}, {u"Artículo"_s, 1, 10000, 10000}}, 20000, 1900, 800, u" (19%)"_s, u" (8%)"_s,
        true};
}

void TestDesgloseRecibo::desglose()
{
    QFETCH(DesgloseCase, c);
    const auto d = DesgloseRecibo::de(c.registro);
    // An unreadable record gives an empty result, so this must hold before d is dereferenced.
    QVERIFY(d);
    QCOMPARE(d->lineas, c.lineas);
    QCOMPARE(d->subtotal, c.subtotal);
    QCOMPARE(d->iva, c.iva);
    QCOMPARE(d->totalInc, c.totalInc);
    QCOMPARE(d->etiquetaIva, c.etiquetaIva);
    QCOMPARE(d->etiquetaInc, c.etiquetaInc);
    QCOMPARE(d->mostrarIva(), c.mostrarIva);
    // The printed rows add up to the total paid.
    QCOMPARE(d->subtotal + d->iva + d->totalInc, d->total);
}

// A wrong kind is refused at every level: the total, a line's subtotal, the list of lines, a
// single line and the record itself.
void TestDesgloseRecibo::registroIlegible()
{
    // A figure of the wrong kind never prints as 0.
    QVERIFY(!DesgloseRecibo::de(Json{{"total", "119000"}}));
    QVERIFY(!DesgloseRecibo::de(Json{{"total", 100}, {"detalles", {detalle(100, 0.19, 1, Json{{"subtotal", "abc"}})}}}));
    QVERIFY(!DesgloseRecibo::de(Json{{"total", 100}, {"detalles", Json::object()}}));
    QVERIFY(!DesgloseRecibo::de(Json{{"total", 100}, {"detalles", Json::array({7})}}));
    QVERIFY(!DesgloseRecibo::de(Json::array()));
    // Missing figures count as 0.
    const auto vacio = DesgloseRecibo::de(Json::object());
    QVERIFY(vacio);
    QCOMPARE(vacio->total, 0);
    // The rate is kept as raw JSON, so a missing one stays null and can be told apart from 0.
    QVERIFY(vacio->tarifaRetencion.is_null());
}

// The total comes to 120000. Adding back the 4000 withheld and taking off the 5000 tip gives
// 119000, and less the base of 100000 that leaves 19000 of VAT.
void TestDesgloseRecibo::retencionYPropina()
{
    // ReteIVA and ReteICA are already deducted from the total and have no row: they go back
    // into the VAT remainder. The income-tax withholding has its own row.
    const Json venta{{"total", 119000 - 2500 - 1000 - 500 + 5000},
                     {"valor_retencion", 2500},
                     {"valor_reteiva", 1000},
                     {"valor_reteica", 500},
                     {"propina", 5000},
                     {"tarifa_retencion", 2.5},
                     {"detalles", {detalle(119000, 0.19)}}};
    const auto d = DesgloseRecibo::de(venta);
    QVERIFY(d);
    QCOMPARE(d->subtotal, 100000);
    QCOMPARE(d->iva, 19000);
    QCOMPARE(d->retencion, 2500);
    QCOMPARE(d->propina, 5000);
    QCOMPARE(d->tarifaRetencion, Json(2.5));
}

ORVANE_TEST(TestDesgloseRecibo)
#include "tst_desglose_recibo.moc"
