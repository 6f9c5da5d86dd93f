// Lines of scanned units: one line per product sold by whole units, a fraction line never
// incremented, the new line's keys and defaults, and the net cost rule.
#include "commerce/lineas_escaneadas.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The price ends in .5 so that the rounding shows: one unit totals 2000, while two total exactly
// 3999 and not 2 × 2000.
Json tornilloEscaneo()
{
    return Json{{"id_producto", 12}, {"tipo_item", "producto"}, {"nombre", "Tornillo"}, {"precio_venta", 1999.5},
                {"iva_rate", 0.19}, {"unidad_medida", "Unidad"}, {"stock_empaquetado", 40}, {"stock_menudeo", 3},
                {"ultimo_costo_neto", 1200}, {"permite_menudeo", true}, {"unidades_por_empaque", 4}};
}

// Lists the keys in the order the object holds them. lineaNueva compares them with a list that is
// not alphabetical, so the check relies on Json keeping insertion order.
QStringList clavesDe(const Json &m)
{
    QStringList out;
    for (auto it = m.begin(); it != m.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

} // namespace

// The functions under test form one path: indiceLineaEscaneable() looks for a line the scan can
// add to, lineaConUnaUnidadMas() raises that line and lineaDeUnaUnidad() builds a new one.
// sumarUnidadEscaneada() gives the result of the whole path. The slots test the cart as a whole
// first, then the separate steps.
class TestLineasEscaneadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dosEscaneosUnaLinea();
    void lineaDeMenudeoNoSeIncrementa();
    void precioEditadoSeConserva();
    void lineaNueva();
    void valoresPorDefecto_data();
    void valoresPorDefecto();
    void costoNeto_data();
    void costoNeto();
};

void TestLineasEscaneadas::dosEscaneosUnaLinea()
{
    QList<Json> carrito;
    // The cart is changed in place, and the return value is the quantity the product's line has
    // after the scan: 1 for a new line, then 2.
    QCOMPARE(escaneo::sumarUnidadEscaneada(carrito, tornilloEscaneo()), 1.0);
    QCOMPARE(escaneo::sumarUnidadEscaneada(carrito, tornilloEscaneo()), 2.0);
    QCOMPARE(carrito.size(), 1);
    QCOMPARE(json::num(carrito[0], "cantidad"), 2.0);
    // 2 × 1999.5, rounded half away from zero.
    QCOMPARE(json::num(carrito[0], "total_linea"), 3999.0);
    // A service with the same id is not the product.
    carrito.prepend(Json{{"tipo_item", "servicio"}, {"id_servicio", 12}, {"id_producto", 12}, {"cantidad", 1}});
    escaneo::sumarUnidadEscaneada(carrito, tornilloEscaneo());
    // The service is now at index 0 and stays at 1, while the product's line, moved to index 1,
    // goes from 2 to 3. Matching on `id_producto` alone would have raised the service.
    QCOMPARE(json::num(carrito[0], "cantidad"), 1.0);
    QCOMPARE(json::num(carrito[1], "cantidad"), 3.0);
}

void TestLineasEscaneadas::lineaDeMenudeoNoSeIncrementa()
{
    // A normal scanned line turned into a fraction line, so that only `es_menudeo` and the
    // quantity set it apart from one the scan could raise.
    Json fraccion = escaneo::lineaDeUnaUnidad(tornilloEscaneo());
    fraccion["es_menudeo"] = true;
    fraccion["cantidad"] = 0.5;
    QList<Json> carrito{fraccion};
    // −1 means there is no line to add to, even though the product is already in the cart.
    QCOMPARE(escaneo::indiceLineaEscaneable(carrito, tornilloEscaneo()), -1);
    // Adding a whole unit here would give 1.5 under a fractional unit, so a second line is
    // appended with quantity 1 and the half stays as it was.
    QCOMPARE(escaneo::sumarUnidadEscaneada(carrito, tornilloEscaneo()), 1.0);
    QCOMPARE(carrito.size(), 2);
    QCOMPARE(json::num(carrito[0], "cantidad"), 0.5);
    QVERIFY(!json::isTrue(carrito[1], "es_menudeo"));
}

void TestLineasEscaneadas::precioEditadoSeConserva()
{
    // The price and the name are edited on the line, as a user could do before scanning the
    // product again.
    Json linea = escaneo::lineaDeUnaUnidad(tornilloEscaneo());
    linea["precio_unitario"] = 9000;
    linea["nombre"] = "Tornillo especial";
    const Json mas = escaneo::lineaConUnaUnidadMas(linea);
    QCOMPARE(json::num(mas, "cantidad"), 2.0);
    // The new total uses the line's price, 2 × 9000 = 18000. Going back to the product's price
    // would give 3999 and lose the edit.
    QCOMPARE(json::num(mas, "total_linea"), 18000.0);
    QCOMPARE(json::str(mas, "nombre"), u"Tornillo especial"_s);
}

void TestLineasEscaneadas::lineaNueva()
{
    const Json l = escaneo::lineaDeUnaUnidad(tornilloEscaneo());
    // Pins the full set of keys and their order, so adding, dropping or moving a key in the line
    // breaks this test.
    QCOMPARE(clavesDe(l), (QStringList{u"tipo_item"_s, u"id_producto"_s, u"id_servicio"_s, u"nombre"_s,
                                     u"unidad_medida"_s, u"precio_unitario"_s, u"total_linea"_s, u"cantidad"_s,
                                     u"costo_base"_s, u"es_menudeo"_s, u"iva_rate"_s, u"unidades_por_empaque"_s,
                                     u"costo_neto_base"_s, u"unidad_medida_base"_s, u"precio_venta"_s,
                                     u"permite_menudeo"_s, u"stock_empaquetado"_s, u"stock_menudeo"_s,
                                     u"requiere_orden"_s, u"requiere_agenda"_s, u"ejecutable_en_sitio"_s}));
    QCOMPARE(l["id_producto"], Json(12));
    QVERIFY(l["id_servicio"].is_null());
    // Only the total is rounded: 1999.5 becomes 2000, while the unit price keeps its half so that
    // later scans multiply the exact figure.
    QCOMPARE(json::num(l, "precio_unitario"), 1999.5);
    QCOMPARE(json::num(l, "total_linea"), 2000.0);
    QCOMPARE(json::num(l, "costo_base"), 1200.0);
    QCOMPARE(json::num(l, "unidades_por_empaque"), 4.0);
    QVERIFY(json::isTrue(l, "permite_menudeo"));
    QCOMPARE(json::num(l, "stock_empaquetado"), 40.0);
    QCOMPARE(json::num(l, "stock_menudeo"), 3.0);
    QCOMPARE(json::str(l, "unidad_medida"), u"Unidad"_s);
}

// Each product leaves out or spoils some keys, and the other columns give what the line must hold
// instead. A missing `iva_rate` gives 0.19, a missing unit gives "Unidad", and missing stock reads
// as 0.
void TestLineasEscaneadas::valoresPorDefecto_data()
{
    QTest::addColumn<Json>("producto");
    QTest::addColumn<double>("porEmpaque");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<double>("stock");
    QTest::newRow("empaque_cero") << Json{{"id_producto", 1}, {"unidades_por_empaque", 0}} << 1.0 << 0.19
                                  << u"Unidad"_s << 0.0;
    // A pack size below 1 becomes 1, as does one that is not a number. An `iva_rate` of 0 is a
    // real rate and is kept, not replaced by 0.19.
    QTest::newRow("empaque_negativo") << Json{{"id_producto", 1}, {"unidades_por_empaque", -3}, {"iva_rate", 0}}
                                      << 1.0 << 0.0 << u"Unidad"_s << 0.0;
    // The unreadable pack size falls back to 1, but the rate "0.05" is text that reads as a
    // number, so it is used.
    QTest::newRow("empaque_ilegible") << Json{{"id_producto", 1}, {"unidades_por_empaque", "x"}, {"iva_rate", "0.05"}}
                                      << 1.0 << 0.05 << u"Unidad"_s << 0.0;
    // The base unit wins; without packaged stock the line keeps the product's stock.
    QTest::newRow("unidad_base") << Json{{"id_producto", 1}, {"unidad_medida", "Caja"}, {"unidad_medida_base", "Metro"},
                                         {"stock_actual", 9}}
                                 << 1.0 << 0.19 << u"Metro"_s << 9.0;
    // Packaged stock comes first when both are present: 2 is kept and the 9 is ignored.
    QTest::newRow("empaquetado_gana") << Json{{"id_producto", 1}, {"stock_empaquetado", 2}, {"stock_actual", 9}}
                                      << 1.0 << 0.19 << u"Unidad"_s << 2.0;
}

void TestLineasEscaneadas::valoresPorDefecto()
{
    QFETCH(Json, producto);
    QFETCH(double, porEmpaque);
    QFETCH(double, tasa);
    QFETCH(QString, unidad);
    QFETCH(double, stock);
    const Json l = escaneo::lineaDeUnaUnidad(producto);
    QCOMPARE(json::num(l, "unidades_por_empaque"), porEmpaque);
    QCOMPARE(json::num(l, "iva_rate"), tasa);
    QCOMPARE(json::str(l, "unidad_medida"), unidad);
    QCOMPARE(json::num(l, "stock_empaquetado"), stock);
    // None of the rows has a `precio_venta`, so the line must still be built, with a price of 0.
    QCOMPARE(json::num(l, "precio_unitario"), 0.0);
}

// The first cost key that is present and not null decides. If it holds 0, the net cost is worked
// out from the cost with tax: 1190 / 1.19 = 1000.
void TestLineasEscaneadas::costoNeto_data()
{
    QTest::addColumn<Json>("producto");
    QTest::addColumn<double>("costo");
    QTest::newRow("neto") << Json{{"ultimo_costo_neto", 800}, {"costo_unitario", 500}} << 800.0;
    QTest::newRow("neto_cero_usa_iva") << Json{{"ultimo_costo_neto", 0}, {"ultimo_costo_iva", 1190}} << 1000.0;
    // A recorded zero stops the search: "costo_unitario" is not consulted.
    QTest::newRow("neto_cero_no_mira_unitario")
        << Json{{"ultimo_costo_neto", 0}, {"costo_unitario", 500}, {"ultimo_costo_iva", 1190}} << 1000.0;
    // Null counts as not recorded, unlike 0, so the search goes on to `costo_unitario`.
    QTest::newRow("nulo_sigue") << Json{{"ultimo_costo_neto", nullptr}, {"costo_unitario", 700}} << 700.0;
    // A line stores its cost under `costo_neto_base`, so a cart line can be read as well as a
    // product; text that holds a number is accepted.
    QTest::newRow("base_de_linea") << Json{{"costo_neto_base", "650.5"}} << 650.5;
    QTest::newRow("sin_costo") << Json::object() << 0.0;
}

void TestLineasEscaneadas::costoNeto()
{
    QFETCH(Json, producto);
    QFETCH(double, costo);
    // Both Json arguments get the same object, so the rows check which key wins, whichever of the
    // two it is read from. The rate matters only in the rows that fall back to the cost with tax.
    QCOMPARE(escaneo::costoNeto(producto, producto, 0.19).aReal(), costo);
}

ORVANE_TEST(TestLineasEscaneadas)
#include "tst_lineas_escaneadas.moc"
