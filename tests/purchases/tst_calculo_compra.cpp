// The purchase's charges over the worked example and the cases that break a naive formula (a
// discount beyond the subtotal, VAT off or at 0 %, withholding off), and the tie between cost,
// margin and sale price of a line, for items sold with VAT and with the consumption tax INC.
#include "purchases/calculo_compra.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

LineaCompra lineaCompra(Dinero costo, double cantidad, bool aplicaIva, double tasa)
{
    LineaCompra l;
    l.nombre = u"Ítem"_s;
    l.idProducto = 1;
    l.costo = costo;
    l.cantidad = cantidad;
    l.aplicaIva = aplicaIva;
    l.ivaRate = tasa;
    return l;
}

Dinero pesos(double valor)
{
    return *Dinero::deReal(valor);
}

struct TotalesCase {
    QList<LineaCompra> lineas;
    Dinero descuento;
    Dinero flete;
    bool retefuente = false;
    double porcentaje = 2.5;
    TotalesCompra esperado;
};

struct MargenCase {
    Dinero costoBase;
    bool conInc;
    bool aplicaIva;
    double tasaCompra;
    double tasaVenta;
    std::optional<Dinero> precio;      // from the price: the margin text
    std::optional<double> margen;      // from the margin: the price
    QString margenEsperado;            // "" when the price leaves it unchanged
    std::optional<Dinero> precioEsperado;
};

} // namespace

Q_DECLARE_METATYPE(TotalesCase)
Q_DECLARE_METATYPE(MargenCase)

class TestCalculoCompra : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totales_data();
    void totales();
    void margen_data();
    void margen();
    void lineaComoSeRegistra();
};

void TestCalculoCompra::totales_data()
{
    QTest::addColumn<TotalesCase>("c");
    const LineaCompra conIva = lineaCompra(1190, 2, true, 0.19);
    // costo 1190 × 2 with VAT 19 %: net 2000, VAT 380; discount 200, freight 100, 2.5 %.
    QTest::newRow("ejemplo") << TotalesCase{{conIva}, 200, 100, true, 2.5, {2000, 200, 342, 100, 45, 2197}};
    QTest::newRow("sin_lineas") << TotalesCase{{}, 300, 100, true, 2.5, {0, 300, 0, 100, 0, 100}};
    // The base cannot go below 0; the discount still reads in full.
    QTest::newRow("descuento_mayor_que_subtotal")
        << TotalesCase{{conIva}, 5000, 100, true, 2.5, {2000, 5000, 0, 100, 0, 100}};
    QTest::newRow("iva_apagado") << TotalesCase{{lineaCompra(1190, 2, false, 0.19)}, 0, 0, false, 2.5,
                                                {2380, 0, 0, 0, 0, 2380}};
    QTest::newRow("tasa_cero") << TotalesCase{{lineaCompra(1190, 2, true, 0)}, 0, 0, false, 2.5, {2380, 0, 0, 0, 0, 2380}};
    QTest::newRow("retencion_apagada_ignora_tarifa")
        << TotalesCase{{conIva}, 0, 0, false, 11, {2000, 0, 380, 0, 0, 2380}};
    // The withholding is on the net base after the discount, never on VAT or freight.
    QTest::newRow("retencion_11") << TotalesCase{{conIva}, 0, 5000, true, 11, {2000, 0, 380, 5000, 220, 7160}};
    // Lines of several rates and fractional quantities: VAT prorated by the discount's share.
    QTest::newRow("varias_tasas") << TotalesCase{
        {conIva, lineaCompra(1050, 3, true, 0.05), lineaCompra(2500, 0.5, false, 0.19)},
        1250, 0, true, 4, {6250, 1250, 424, 0, 200, 5224}};
    // Figures are kept to the centavo shown, and the total adds up the shown figures.
    QTest::newRow("costo_con_iva_al_centavo") << TotalesCase{{lineaCompra(1000, 1, true, 0.19)}, 0, 0, false, 2.5,
        {Dinero::centavos(84034), 0, Dinero::centavos(15966), 0, 0, 1000}};
    QTest::newRow("iva_prorrateado_al_centavo") << TotalesCase{
        {lineaCompra(1190, 1, true, 0.19), lineaCompra(2000, 1, false, 0.19)}, 1000, pesos(0.5), true, 2.5,
        {3000, 1000, Dinero::centavos(12667), pesos(0.5), 50, Dinero::centavos(207717)}};
}

void TestCalculoCompra::totales()
{
    QFETCH(TotalesCase, c);
    const TotalesCompra t = calcularTotalesCompra(c.lineas, c.descuento, c.flete, c.retefuente, c.porcentaje);
    QCOMPARE(t.subtotal, c.esperado.subtotal);
    QCOMPARE(t.descuento, c.esperado.descuento);
    QCOMPARE(t.iva, c.esperado.iva);
    QCOMPARE(t.flete, c.esperado.flete);
    QCOMPARE(t.retencion, c.esperado.retencion);
    QCOMPARE(t.total, c.esperado.total);
}

void TestCalculoCompra::margen_data()
{
    QTest::addColumn<MargenCase>("c");
    QTest::newRow("margen_desde_precio") << MargenCase{1000, false, true, 0.19, 0.19, 1785, {}, u"33,33"_s, {}};
    QTest::newRow("precio_desde_margen") << MargenCase{1000, false, true, 0.19, 0.19, {}, 50, {}, 2380};
    // Sold with INC: the purchase VAT is part of the cost (1190), the price carries 8 %.
    QTest::newRow("inc_precio_desde_margen") << MargenCase{1000, true, true, 0.19, 0.08, {}, 25, {}, 1714};
    // With VAT off the INC item's cost is the base again.
    QTest::newRow("inc_sin_iva") << MargenCase{1000, true, false, 0.19, 0.08, {}, 20, {}, 1350};
    QTest::newRow("precio_bajo_el_costo") << MargenCase{1000, false, true, 0.19, 0, 800, {}, u"-25,00"_s, {}};
    QTest::newRow("sin_impuesto_de_venta") << MargenCase{1000, false, false, 0, 0, 1250, {}, u"20,00"_s, {}};
    QTest::newRow("margen_100_no_cambia") << MargenCase{1000, false, true, 0.19, 0.19, {}, 100, {}, {}};
    QTest::newRow("sin_costo_no_cambia") << MargenCase{0, false, true, 0.19, 0.19, 2000, 30, {}, {}};
    QTest::newRow("sin_precio_no_cambia") << MargenCase{1000, false, true, 0.19, 0.19, Dinero(0), {}, {}, {}};
}

void TestCalculoCompra::margen()
{
    QFETCH(MargenCase, c);
    const Dinero costo = margen_compra::costoParaMargen(c.costoBase, c.conInc, c.aplicaIva, c.tasaCompra);
    if (c.precio) {
        const auto m = margen_compra::margenDesdePrecio(costo, *c.precio, c.tasaVenta);
        QCOMPARE(m ? margen_compra::textoMargen(*m) : QString(), c.margenEsperado);
    }
    if (c.margen)
        QCOMPARE(margen_compra::precioDesdeMargen(costo, *c.margen, c.tasaVenta), c.precioEsperado);
}

void TestCalculoCompra::lineaComoSeRegistra()
{
    // Whole amounts go as integers, fractions as reals, and the rate stays on a line whose VAT is
    // off (the charges count no VAT for it).
    LineaCompra l = lineaCompra(pesos(1234.5), 1.5, false, 0.19);
    l.idProducto = 101;
    l.margen = 33.33;
    l.pvpNuevo = 2380;
    QCOMPARE(json::serializeCuerpo(l.aProductoRegistro()),
             QByteArray(R"({"id_producto":101,"cantidad":1.5,"costo_unitario":1234.5,"precio_venta_sugerido":2380,)"
                        R"("margen_real":33.33,"aplica_iva":false,"iva_rate":0.19})"));
    QCOMPARE(l.total(), pesos(1851.75));
}

ORVANE_TEST(TestCalculoCompra)
#include "tst_calculo_compra.moc"
