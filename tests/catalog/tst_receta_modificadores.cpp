// The recipe lines and their cost summary, and the rules of modifier groups and options: what
// is costed, what is sent, and how a group or option reads and is shown.
#include "catalog/costo_receta.h"
#include "commerce/modificadores.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;


// Pins the arithmetic and wording of recipe costs, and the rules that turn modifier groups and
// options into request bodies and row texts, through plain calls without a window or a server.
// Recipe lines come from server JSON or from a picked product, keep their quantity as typed text,
// and are read back as numbers for costs and payloads. Each slot whose name has a _data twin runs
// once per row that the twin adds. The slots share no members, so they do not depend on their
// order.
class TestRecetaModificadores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void costSummary();
    void quantities_data();
    void quantities();
    void linesFromServerAndPicker();
    void quantityCheck();
    void pickerOffersOnlyFreeProducts();

    void groupRules_data();
    void groupRules();
    void bodies();
    void optionTexts_data();
    void optionTexts();
};

// Climbs from one line's cost to the sum of the lines and then to the total, so the first failing
// check shows which level broke. The labour and indirect costs go in as typed text, thousands dots
// included: 3000 + 10000 + 5000 = 18000.
void TestRecetaModificadores::costSummary()
{
    // A line of 2 at a net cost of 1500, beside labour 10000 and indirect 5000.
    QList<InsumoDraft> lineas{InsumoDraft(7, u"Filtro"_s, 1500, 2)};
    // The constructor takes a number but the draft holds text: 2 becomes "2" without decimals, and
    // 0.25 below becomes "0,25" with a decimal comma.
    QCOMPARE(lineas[0].cantidad, u"2"_s);
    QCOMPARE(lineas[0].costoLinea(), 3000);
    QCOMPARE(lineas[0].textoCosto(), u"2 × $ 1.500 = $ 3.000"_s);
    QCOMPARE(costo_receta::costoInsumos(lineas), 3000);
    QCOMPARE(costo_receta::costoTotal(u"10.000"_s, u"5.000"_s, lineas), 18000);

    // A second line adds to the supplies; the cost fields hold no digit: 0.
    lineas.append(InsumoDraft(8, u"Limpiador"_s, 24000, 0.25));
    QCOMPARE(lineas[1].cantidad, u"0,25"_s);
    // The new line costs 24000 × 0.25 = 6000, and 3000 + 6000 = 9000.
    QCOMPARE(costo_receta::costoInsumos(lineas), 9000);
    QCOMPARE(costo_receta::costoTotal(QString(), u"—"_s, lineas), 9000);

    // Nothing at all: both amounts zero.
    QCOMPARE(costo_receta::costoInsumos({}), 0);
    QCOMPARE(costo_receta::costoTotal(QString(), QString(), {}), 0);
}

// The comma marks decimals and the dot marks thousands, so "1.500" is fifteen hundred and its line
// costs 1500 × 2000 = 3.000.000.
void TestRecetaModificadores::quantities_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<QString>("costo");  // at a net cost of 2000
    QTest::newRow("coma_decimal") << u"1,5"_s << 1.5 << u"1,5 × $ 2.000 = $ 3.000"_s;
    QTest::newRow("punto_de_miles") << u"1.500"_s << 1500.0 << u"1.500 × $ 2.000 = $ 3.000.000"_s;
    // Empty and unreadable text both count as zero and still give a complete cost text; refusing
    // such a quantity is the job of errorCantidades.
    QTest::newRow("vacia") << QString() << 0.0 << u"0 × $ 2.000 = $ 0"_s;
    QTest::newRow("ilegible") << u"abc"_s << 0.0 << u"0 × $ 2.000 = $ 0"_s;
}

// One typed text must give the same number in three places: the parsed quantity, the cost text and
// the payload. The text is set after construction, as an edit of the field would do.
void TestRecetaModificadores::quantities()
{
    QFETCH(QString, texto);
    QFETCH(double, cantidad);
    QFETCH(QString, costo);
    InsumoDraft linea(1, u"Cable"_s, 2000);
    linea.cantidad = texto;
    QCOMPARE(linea.cantidadLeida(), cantidad);
    QCOMPARE(linea.textoCosto(), costo);
    QCOMPARE(linea.toPayload()["cantidad"].get<double>(), cantidad);
}

void TestRecetaModificadores::linesFromServerAndPicker()
{
    const Json receta{{"insumos", Json::array({
        Json{{"id_producto", 302}, {"nombre_producto", "Filtro"}, {"costo_neto_vigente", 15500}, {"cantidad", 0.5},
             {"opcional", true}, {"descontar_al_vender", false}},
        Json{{"id_producto", 9}, {"cantidad", 3}},
    })}};
    // The drafts keep the order of the server's array, which the indexed checks below rely on.
    const QList<InsumoDraft> lineas = costo_receta::lineasDe(receta);
    QCOMPARE(lineas.size(), 2);
    QCOMPARE(lineas[0].nombreProducto, u"Filtro"_s);
    QCOMPARE(lineas[0].costoNeto, 15500);
    QCOMPARE(lineas[0].cantidad, u"0,5"_s);
    QVERIFY(lineas[0].opcional);
    QVERIFY(!lineas[0].descontarAlVender);
    // Missing name, cost and flags: "Producto #" and the id, 0, not optional, deducted.
    QCOMPARE(lineas[1].nombreProducto, u"Producto #9"_s);
    QCOMPARE(lineas[1].costoNeto, 0);
    QVERIFY(!lineas[1].opcional);
    QVERIFY(lineas[1].descontarAlVender);
    // A recipe without the "insumos" key gives no lines instead of failing.
    QVERIFY(costo_receta::lineasDe(Json::object()).isEmpty());

    // What the recipe request carries, keys in this order.
    QCOMPARE(json::serialize(costo_receta::entradas(lineas)),
             QByteArray(R"([{"id_producto":302,"cantidad":0.5,"opcional":true,"descontar_al_vender":false},)"
                        R"({"id_producto":9,"cantidad":3.0,"opcional":false,"descontar_al_vender":true}])"));

    // From the picker: the product's last net cost (not the recipe's current one), quantity 1.
    const InsumoDraft nueva = InsumoDraft::desdeProducto(
        Json{{"id_producto", 301}, {"nombre", "Gas R410A"}, {"ultimo_costo_neto", 68000}, {"costo_neto_vigente", 1}});
    // The two costs in the product differ widely, 68000 against 1, so reading the wrong key could
    // not pass unnoticed.
    QCOMPARE(nueva.idProducto, 301);
    QCOMPARE(nueva.cantidad, u"1"_s);
    QCOMPARE(nueva.costoNeto, 68000);
    QVERIFY(!nueva.opcional);
    QVERIFY(nueva.descontarAlVender);
}

// errorCantidades walks the lines and returns the message for the first quantity that is not above
// zero, or nullopt when there is none.
void TestRecetaModificadores::quantityCheck()
{
    QList<InsumoDraft> lineas{InsumoDraft(1, u"Cable"_s, 100, 2), InsumoDraft(2, u"Cinta"_s, 100, 1),
                              InsumoDraft(3, u"Toma"_s, 100, 1)};
    QCOMPARE(costo_receta::errorCantidades(lineas), std::nullopt);
    // The last line is spoilt as well as the middle one, so the message naming "Cinta" shows that
    // the position in the list decides.
    lineas[2].cantidad = u"0"_s;
    lineas[1].cantidad = u"abc"_s;
    // The first offending line in order names itself.
    QCOMPARE(costo_receta::errorCantidades(lineas), u"La cantidad de \"Cinta\" debe ser mayor que cero"_s);
    lineas[1].cantidad = QString();
    QCOMPARE(costo_receta::errorCantidades(lineas), u"La cantidad de \"Cinta\" debe ser mayor que cero"_s);
    // The smallest step above zero used here is accepted, so the check moves on and reports
    // "Toma", which still holds "0".
    lineas[1].cantidad = u"0,001"_s;
    QCOMPARE(costo_receta::errorCantidades(lineas), u"La cantidad de \"Toma\" debe ser mayor que cero"_s);
}

// The picker's list is the catalogue minus the products that already have a line, matched by id
// and kept in catalogue order.
void TestRecetaModificadores::pickerOffersOnlyFreeProducts()
{
    // The entry without an id is missing from both results below: a line could not refer to it.
    const Json productos = Json::array({Json{{"id_producto", 1}, {"nombre", "A"}}, Json{{"nombre", "Sin id"}},
                                        Json{{"id_producto", 2}, {"nombre", "B"}}, Json{{"id_producto", 3}, {"nombre", "C"}}});
    const auto ids = [](const Json &lista) {
        QList<qint64> r;
        for (const Json &p : lista)
            r.append(json::integer(p, "id_producto"));
        return r;
    };
    QList<InsumoDraft> lineas{InsumoDraft(2, u"B"_s, 0)};
    QCOMPARE(ids(costo_receta::productosPorAgregar(productos, lineas)), (QList<qint64>{1, 3}));
    // Removing the line offers the product again at its place in the list.
    lineas.clear();
    QCOMPARE(ids(costo_receta::productosPorAgregar(productos, lineas)), (QList<qint64>{1, 2, 3}));
    QVERIFY(costo_receta::productosPorAgregar(Json::array(), lineas).empty());
}

// A group is single choice when its maximum reads as 1, even as the text "1"; a null or absent
// maximum means no limit. It is mandatory when either the flag is true or the minimum is at least
// 1.
void TestRecetaModificadores::groupRules_data()
{
    QTest::addColumn<Json>("grupo");
    QTest::addColumn<bool>("obligatorio");
    QTest::addColumn<bool>("unica");
    QTest::newRow("max_1") << Json{{"max_selecciones", 1}} << false << true;
    QTest::newRow("max_2") << Json{{"max_selecciones", 2}} << false << false;
    QTest::newRow("max_3") << Json{{"max_selecciones", 3}} << false << false;
    QTest::newRow("max_null") << Json{{"max_selecciones", nullptr}} << false << false;
    QTest::newRow("sin_max") << Json::object() << false << false;
    QTest::newRow("max_texto_1") << Json{{"max_selecciones", "1"}} << false << true;
    QTest::newRow("obligatorio") << Json{{"obligatorio", true}, {"max_selecciones", 1}} << true << true;
    // The minimum wins over a false flag here, while the missing maximum keeps the group multiple
    // choice.
    QTest::newRow("min_1_sin_bandera") << Json{{"obligatorio", false}, {"min_selecciones", 1}} << true << false;
    QTest::newRow("min_0") << Json{{"obligatorio", false}, {"min_selecciones", 0}} << false << false;
}

void TestRecetaModificadores::groupRules()
{
    QFETCH(Json, grupo);
    QFETCH(bool, obligatorio);
    QFETCH(bool, unica);
    QCOMPARE(modificadores::esObligatorio(grupo), obligatorio);
    QCOMPARE(modificadores::esSeleccionUnica(grupo), unica);
}

// Compares serialized text rather than values, so key order, trimmed names and the presence of
// `activo` are all fixed. A mandatory group gets a minimum of 1, and an optional one 0.
void TestRecetaModificadores::bodies()
{
    // A new group: never mandatory, single choice, no `activo`.
    QCOMPARE(json::serialize(modificadores::cuerpoGrupo(u"  Término  "_s, false, true, std::nullopt)),
             QByteArray(R"({"nombre":"Término","min_selecciones":0,"max_selecciones":1,"obligatorio":false})"));
    // An edit of a mandatory multiple-choice group carries `activo`, and max null.
    QCOMPARE(json::serialize(modificadores::cuerpoGrupo(u"Extras"_s, true, false, false)),
             QByteArray(R"({"nombre":"Extras","min_selecciones":1,"max_selecciones":null,"obligatorio":true,"activo":false})"));

    // The amount is typed without a sign; the third argument makes it a discount, so "2.000" with
    // true becomes -2000.0.
    QCOMPARE(json::serialize(modificadores::cuerpoOpcion(u" Sin yuca "_s, u"2.000"_s, true, true)),
             QByteArray(R"({"nombre":"Sin yuca","delta_precio":-2000.0,"activo":true})"));
    // An empty amount marked as a discount must stay 0.0: negating a floating-point zero would
    // give -0.0 and change the text.
    QCOMPARE(json::serialize(modificadores::cuerpoOpcion(u"Sin cebolla"_s, QString(), true, std::nullopt)),
             QByteArray(R"({"nombre":"Sin cebolla","delta_precio":0.0})"));
    QCOMPARE(json::serialize(modificadores::cuerpoOpcion(u"Extra queso"_s, u"4.500"_s, false, std::nullopt)),
             QByteArray(R"({"nombre":"Extra queso","delta_precio":4500.0})"));
}

// Each option gives two texts: the row, with a signed amount and any inactive mark, and the bare
// amount for the edit field, where the sign is dropped.
void TestRecetaModificadores::optionTexts_data()
{
    QTest::addColumn<Json>("opcion");
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("delta");
    QTest::newRow("descuento") << Json{{"nombre", "Sin proteína"}, {"delta_precio", -2000}}
                               << u"Sin proteína  (-$ 2.000)"_s << u"2.000"_s;
    QTest::newRow("recargo") << Json{{"nombre", "Extra queso"}, {"delta_precio", 4500}}
                             << u"Extra queso  (+$ 4.500)"_s << u"4.500"_s;
    // A zero amount adds nothing to the row and leaves the field empty, the same as an absent
    // amount in the next row.
    QTest::newRow("cero") << Json{{"nombre", "Sin cebolla"}, {"delta_precio", 0}} << u"Sin cebolla"_s << QString();
    QTest::newRow("sin_delta_inactiva") << Json{{"nombre", "Hielo"}, {"activo", false}} << u"Hielo · inactiva"_s
                                        << QString();
    // Amounts are shown in whole pesos by rounding, not cutting: 1499.6 reads as 1.500 in both
    // texts.
    QTest::newRow("fraccion") << Json{{"nombre", "Salsa"}, {"delta_precio", 1499.6}}
                              << u"Salsa  (+$ 1.500)"_s << u"1.500"_s;
}

void TestRecetaModificadores::optionTexts()
{
    QFETCH(Json, opcion);
    QFETCH(QString, fila);
    QFETCH(QString, delta);
    QCOMPARE(modificadores::textoFilaOpcion(opcion), fila);
    QCOMPARE(modificadores::textoDelta(opcion), delta);
}

// The .moc include below has to stay: a Q_OBJECT class declared in a .cpp needs its meta-object
// code included there.
ORVANE_TEST(TestRecetaModificadores)
#include "tst_receta_modificadores.moc"
