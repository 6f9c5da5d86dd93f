// The cart's running totals and the request item of each line: the exact figures of the
// selling rules (no floating drift over a long cart), and the item byte for byte.
#include "commerce/carrito.h"
#include "core/json.h"
#include "support/medicion.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <cstdlib>

using namespace Qt::StringLiterals;

// One data row: the lines of a cart and the two sums expected from them, bruto with tax and
// subtotal without it.
struct TotalesCase {
    QList<Json> lineas;
    double bruto = 0;
    double subtotal = 0;
};
// Lets QtTest carry the struct as a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TotalesCase)

namespace {

Json linea(double total, std::optional<double> tasa)
{
    Json l{{"tipo_item", "producto"}, {"total_linea", total}};
    // Without a rate the key is left out, which is not the same as a rate of 0: a missing rate
    // counts as 19 %, while 0 means no tax.
    if (tasa)
        l["iva_rate"] = *tasa;
    return l;
}

QList<Json> repetida(int veces, const Json &l)
{
    // The parentheses matter: with braces the list would hold two elements, the number and the
    // line, instead of veces copies.
    return QList<Json>(veces, l);
}

} // namespace

// Checks the carrito functions directly on hand-written JSON lines, with no server or window. The
// _data slots supply the rows for the test of the same name.
class TestCarrito : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totales_data();
    void totales();
    void payload_data();
    void payload();
    void conceptoSugerido();
    void recalculoDeQuinientasLineas();
};

void TestCarrito::totales_data()
{
    QTest::addColumn<TotalesCase>("c");
    QTest::newRow("vacio") << TotalesCase{{}, 0, 0};
    // The line total includes the tax, so the subtotal divides it out: 11900 / 1.19 = 10000.
    QTest::newRow("iva_19_exacto") << TotalesCase{{linea(11900, 0.19)}, 11900, 10000};
    QTest::newRow("sin_tasa_es_19") << TotalesCase{{linea(11900, std::nullopt)}, 11900, 10000};
    QTest::newRow("tasa_cero_entera") << TotalesCase{{linea(5000, 0.0)}, 5000, 5000};
    // A line without total_linea is worth price times quantity: 2500 x 0.5 = 1250.
    QTest::newRow("precio_por_cantidad") << TotalesCase{
        {Json{{"precio_unitario", 2500}, {"cantidad", 0.5}, {"iva_rate", 0}}}, 1250, 1250};
    QTest::newRow("inc_8_exacto") << TotalesCase{{linea(10800, 0.08)}, 10800, 10000};
    // 135 ÷ 1.08 as a plain division is 124.99999999999999.
    QTest::newRow("inc_8_135") << TotalesCase{{linea(135, 0.08)}, 135, 125};
    // 500 lines: the sums are those of the lines, with nothing lost on the way.
    QTest::newRow("500_lineas_19") << TotalesCase{repetida(500, linea(11900, 0.19)), 5950000, 5000000};
    // Each line is 135 with tax and 125 without, so 500 of them give 67500 and 62500.
    QTest::newRow("500_lineas_inc") << TotalesCase{repetida(500, linea(135, 0.08)), 67500, 62500};
    // 0.1 has no exact binary form, so adding it up as doubles would drift. The expected total is
    // 50, and the zero rate makes both sums equal.
    QTest::newRow("500_decimos") << TotalesCase{repetida(500, Json{{"precio_unitario", 0.1}, {"cantidad", 1},
                                                                   {"iva_rate", 0}}),
                                                50, 50};
    // Two rates in one cart: each pair adds 11900 + 1050 = 12950 with tax and 10000 + 1000 = 11000
    // without, and there are 250 pairs.
    QList<Json> mixto;
    for (int i = 0; i < 250; ++i)
        mixto << linea(11900, 0.19) << linea(1050, 0.05);
    QTest::newRow("500_mixtas") << TotalesCase{mixto, 250 * 12950.0, 250 * 11000.0};
}

void TestCarrito::totales()
{
    QFETCH(TotalesCase, c);
    // The sums are Dinero values and become doubles only here. For the tax below, the subtraction
    // is done in Dinero before converting: 11900 - 10000 = 1900.
    QCOMPARE(carrito::totalBrutoCarrito(c.lineas).aReal(), c.bruto);
    QCOMPARE(carrito::subtotalCarrito(c.lineas).aReal(), c.subtotal);
    // The tax the screens show is the difference, exact as well.
    QCOMPARE((carrito::totalBrutoCarrito(c.lineas) - carrito::subtotalCarrito(c.lineas)).aReal(), c.bruto - c.subtotal);
}

void TestCarrito::payload_data()
{
    QTest::addColumn<Json>("linea");
    QTest::addColumn<QByteArray>("item");

    // A line as the line editor writes it: only the six or seven keys of the item travel.
    const Json servicio{{"tipo_item", "servicio"},         {"id_producto", nullptr},
                        {"id_servicio", 31},               {"nombre", "Instalación"},
                        {"unidad_medida", "Unidad"},       {"precio_unitario", 119000.0},
                        {"total_linea", 238000.0},         {"cantidad", 2.0},
                        {"costo_base", 0},                 {"es_menudeo", false},
                        {"iva_rate", 0.19},                {"concepto_retencion_default", "servicios"}};
    // A service sends id_servicio and neither id_producto nor es_menudeo, which makes six keys.
    // Whole amounts lose their decimals: 2.0 travels as 2.
    QTest::newRow("servicio") << servicio
                              << QByteArray(R"({"tipo_item":"servicio","cantidad":2,"total_linea":238000,)"
                                            R"("precio_unitario":119000,"iva_rate":0.19,"id_servicio":31})");
    // A product has a seventh key, es_menudeo, sent as false when the line does not have it.
    QTest::newRow("producto_sin_menudeo")
        << Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"precio_unitario", 4500}, {"total_linea", 9000},
                {"cantidad", 2}, {"iva_rate", 0.05}}
        << QByteArray(R"({"tipo_item":"producto","cantidad":2,"total_linea":9000,"precio_unitario":4500,)"
                      R"("iva_rate":0.05,"id_producto":7,"es_menudeo":false})");
    // What is missing gets filled in: the type becomes "producto", the rate 0.19, and the total
    // 2500 x 0.5 = 1250.
    QTest::newRow("sin_tipo_y_sin_total")
        << Json{{"id_producto", 9}, {"precio_unitario", 2500}, {"cantidad", 0.5}, {"es_menudeo", true}}
        << QByteArray(R"({"tipo_item":"producto","cantidad":0.5,"total_linea":1250,"precio_unitario":2500,)"
                      R"("iva_rate":0.19,"id_producto":9,"es_menudeo":true})");
    // A real fraction is kept as it is, and a rate of 0 is sent as 0 instead of being replaced by
    // the default.
    QTest::newRow("fraccion_real") << Json{{"id_producto", 2}, {"precio_unitario", 3333.5}, {"cantidad", 1},
                                           {"total_linea", 3333.5}, {"iva_rate", 0}}
                                   << QByteArray(R"({"tipo_item":"producto","cantidad":1,"total_linea":3333.5,)"
                                                 R"("precio_unitario":3333.5,"iva_rate":0,"id_producto":2,)"
                                                 R"("es_menudeo":false})");
}

void TestCarrito::payload()
{
    QFETCH(Json, linea);
    QFETCH(QByteArray, item);
    // Compares the serialized text, so the order of the keys and the form of the numbers count as
    // well as the values.
    QCOMPARE(json::serialize(carrito::lineaParaPayload(linea)), item);
    QCOMPARE(carrito::lineasParaPayload({linea, linea}), Json::array({*json::parse(item), *json::parse(item)}));
}

void TestCarrito::conceptoSugerido()
{
    // This product has a concept of its own, yet a cart of products alone suggests none: only
    // services count.
    const Json producto{{"tipo_item", "producto"}, {"concepto_retencion_default", "compras_generales"}};
    const Json sinConcepto{{"tipo_item", "servicio"}, {"concepto_retencion_default", ""}};
    const Json nulo{{"tipo_item", "servicio"}, {"concepto_retencion_default", nullptr}};
    const Json servicios{{"tipo_item", "servicio"}, {"concepto_retencion_default", "servicios"}};
    const Json honorarios{{"tipo_item", "servicio"}, {"concepto_retencion_default", "honorarios"}};

    QCOMPARE(carrito::conceptoSugeridoDelCarrito({}), std::nullopt);
    QCOMPARE(carrito::conceptoSugeridoDelCarrito({producto, producto}), std::nullopt);
    // The product is passed over, and so are the services whose concept is empty or null. Of the
    // two left, the first in the cart wins, so "servicios" comes before "honorarios".
    QCOMPARE(carrito::conceptoSugeridoDelCarrito({producto, sinConcepto, nulo, servicios, honorarios}),
             std::optional<QString>(u"servicios"_s));
}

// On demand (ORVANE_BENCH=1): the cart a point of sale recomputes on every edit, at 500 lines.
void TestCarrito::recalculoDeQuinientasLineas()
{
    if (!correrBenchmark())
        QSKIP("medición bajo pedido: ORVANE_BENCH=1");
    QList<Json> lineas;
    for (int i = 0; i < 500; ++i) {
        // Every seventh line, starting with the first, is a service, and every third has the 8 %
        // rate, so the pass goes through both types and both rates.
        Json l{{"tipo_item", i % 7 ? "producto" : "servicio"},
               {"id_producto", i},
               {"id_servicio", nullptr},
               {"nombre", "Artículo de prueba"},
               {"unidad_medida", "Unidad"},
               {"precio_unitario", 1190.0 + i},
               {"total_linea", 2 * (1190.0 + i)},
               {"cantidad", 2.0},
               {"costo_base", 800.0},
               {"es_menudeo", false},
               {"iva_rate", i % 3 ? 0.19 : 0.08},
               {"unidades_por_empaque", 1.0},
               {"costo_neto_base", 800.0},
               {"unidad_medida_base", "Unidad"},
               {"precio_venta", 1190.0 + i},
               {"permite_menudeo", false},
               {"stock_empaquetado", 40.0},
               {"stock_menudeo", 0.0},
               {"requiere_orden", false},
               {"requiere_agenda", false},
               {"ejecutable_en_sitio", false},
               {"concepto_retencion_default", i % 7 ? Json() : Json("servicios")}};
        lineas << l;
    }
    // Once before measuring, so that the first pass does not count loading the code.
    Dinero bruto = carrito::totalBrutoCarrito(lineas);
    Dinero subtotal = carrito::subtotalCarrito(lineas);
    QElapsedTimer reloj;
    // Starts at the largest value so that the first pass replaces it. Keeping the fastest pass
    // lessens the effect of whatever else the machine is doing.
    qint64 mejor = std::numeric_limits<qint64>::max();
    QBENCHMARK {
        reloj.start();
        bruto = carrito::totalBrutoCarrito(lineas);
        subtotal = carrito::subtotalCarrito(lineas);
        const auto concepto = carrito::conceptoSugeridoDelCarrito(lineas);
        mejor = qMin(mejor, reloj.nsecsElapsed());
        Q_UNUSED(concepto);
    }
    // Every line has a rate above zero, so the total with tax must exceed the one without.
    QVERIFY(bruto > subtotal);
    qInfo("carrito de 500 líneas: %lld µs por recálculo (meta < 1000)", mejor / 1000);
    // The time is always printed but judged only on request. The limit of 1,000,000 ns is the 1000
    // µs named in the message.
    if (juzgarCifras())
        QVERIFY2(mejor < 1'000'000, qPrintable(u"%1 ns"_s.arg(mejor)));
}

// The class is declared in a .cpp file, so the .moc output has to be included below it for
// Q_OBJECT to link.
ORVANE_TEST(TestCarrito)
#include "tst_carrito.moc"
