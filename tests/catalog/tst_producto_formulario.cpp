// The product dialog's working values: what it opens with and the body it sends.
#include "catalog/producto_formulario.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// One opening of the dialog: the product and business mode given to desde, then what the form has
// to hold. A null producto stands for a new product. The rows fill these fields by position, so a
// field moved or inserted here shifts what the rows mean.
struct AperturaCase {
    Json producto;
    QString modo;
    QString precio;
    QString unidad;
    // Eleven is the fixed list; a unit from outside it makes twelve.
    int unidades = 11;
    QString tarifa;
    // Three VAT rates, or four when the consumption tax is offered too.
    int opciones = 3;
    bool ivaCompra = false;
};

struct DivisionesCase {
    QString texto;
    qint64 enviado;
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(AperturaCase)
Q_DECLARE_METATYPE(DivisionesCase)

class TestProductoFormulario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apertura_data();
    void apertura();
    void cuerpoNuevo();
    void cuerpoEdicionConInc();
    void incSigueOfrecido();
    void divisiones_data();
    void divisiones();
    void obligatorios();
};

void TestProductoFormulario::apertura_data()
{
    QTest::addColumn<AperturaCase>("c");
    auto p = [](const char *s) { return Json::parse(s); };
    // A new product opens with an empty price, while an existing one without precio_venta opens
    // with "0", as in unidad_conocida.
    QTest::newRow("nuevo_comercio") << AperturaCase{nullptr, u"comercio"_s, QString(), u"Unidad"_s, 11, u"iva_19"_s, 3};
    QTest::newRow("nuevo_restaurante")
        << AperturaCase{nullptr, u"restaurante"_s, QString(), u"Unidad"_s, 11, u"iva_19"_s, 4};
    QTest::newRow("nuevo_servicios") << AperturaCase{nullptr, u"comercio_servicios"_s, QString(), u"Unidad"_s, 11,
                                                     u"iva_19"_s, 3};
    // Rollo is not among the eleven units, so it is added for this product and the list grows to
    // twelve.
    QTest::newRow("unidad_propia")
        << AperturaCase{p(R"({"unidad_medida": "Rollo", "precio_venta": 89000})"), u"comercio"_s, u"89.000"_s,
                        u"Rollo"_s, 12, u"iva_19"_s, 3};
    QTest::newRow("unidad_conocida") << AperturaCase{p(R"({"unidad_medida": "Galón"})"), u"comercio"_s, u"0"_s,
                                                     u"Galón"_s, 11, u"iva_19"_s, 3};
    // 1234.56 is rounded to 1235 and shown with a dot for thousands.
    QTest::newRow("precio_redondeado") << AperturaCase{p(R"({"precio_venta": 1234.56})"), u"comercio"_s, u"1.235"_s,
                                                       u"Unidad"_s, 11, u"iva_19"_s, 3};
    // tribute_id 4 decides over iva_rate: the 0.19 here would otherwise open as iva_19. It also
    // brings the fourth rate into a commerce business and makes the form ask for the purchase VAT.
    QTest::newRow("inc_en_comercio")
        << AperturaCase{p(R"({"tribute_id": 4, "iva_rate": 0.19, "precio_venta": 2500})"), u"comercio"_s,
                        u"2.500"_s, u"Unidad"_s, 11, u"inc_8"_s, 4, true};
    // Rates need not match exactly: 0.0495 still opens as iva_5, while 0.12 in the next row is too
    // far from 5 % and falls to the general rate.
    QTest::newRow("casi_cinco") << AperturaCase{p(R"({"iva_rate": 0.0495})"), u"comercio"_s, u"0"_s, u"Unidad"_s, 11,
                                                u"iva_5"_s, 3};
    QTest::newRow("doce_es_general") << AperturaCase{p(R"({"iva_rate": 0.12})"), u"comercio"_s, u"0"_s, u"Unidad"_s,
                                                     11, u"iva_19"_s, 3};
}

void TestProductoFormulario::apertura()
{
    QFETCH(AperturaCase, c);
    const auto f = ProductoFormulario::desde(c.producto, c.modo);
    QCOMPARE(f.editando(), c.producto.is_object());
    QCOMPARE(f.precio, c.precio);
    QCOMPARE(f.unidad, c.unidad);
    QCOMPARE(f.unidades.size(), c.unidades);
    // Par closes the fixed list, so a unit added for the product is found after it, in last place.
    QCOMPARE(f.unidades.last(), c.unidades == 11 ? u"Par"_s : c.unidad);
    QCOMPARE(f.tarifa, c.tarifa);
    QCOMPARE(f.opcionesTarifa.size(), c.opciones);
    QCOMPARE(f.opcionesTarifa.last().first, c.opciones == 4 ? u"inc_8"_s : u"iva_0"_s);
    QCOMPARE(f.pideIvaCompra(), c.ivaCompra);
}

void TestProductoFormulario::cuerpoNuevo()
{
    auto f = ProductoFormulario::desde(nullptr, u"comercio"_s);
    QCOMPARE(f.divisiones, u"1"_s);
    QVERIFY(!f.menudeo);
    f.referencia = u"  LLA-EXP "_s;
    f.nombre = u" Llave expansiva 12\" "_s;
    f.precio = u"45.900"_s;
    f.unidad = u"Unidad"_s;
    f.tarifa = u"iva_5"_s;
    // The typed text becomes data: the blanks around it go, "45.900" turns into 45900, and iva_5
    // splits into iva_rate 0.05 and tribute_id 1.
    const Json esperado = Json::parse(R"({"id_negocio": 1, "referencia": "LLA-EXP", "codigo_barras": "",
        "nombre": "Llave expansiva 12\"", "unidad_medida": "Unidad", "precio_venta": 45900,
        "permite_menudeo": false, "unidades_por_empaque": 1, "iva_rate": 0.05, "tribute_id": 1,
        "iva_compra_rate": null})");
    // Same keys, same order, no id for a new product.
    QCOMPARE(json::serialize(f.cuerpo(1)), json::serialize(esperado));
}

// Opens a saved product and builds its body with nothing edited: what became text on the way in
// (12 to "12", 0.05 to iva_5) has to come out as the same number. The price is the exception, as
// it loses its cents.
void TestProductoFormulario::cuerpoEdicionConInc()
{
    const Json cafe = Json::parse(R"({"id_producto": 146, "referencia": "CAF-TINTO", "codigo_barras": null,
        "nombre": "Café tinto", "unidad_medida": "Unidad", "precio_venta": 1234.56, "tribute_id": 4,
        "iva_rate": 0.08, "iva_compra_rate": 0.05, "permite_menudeo": true, "unidades_por_empaque": 12})");
    auto f = ProductoFormulario::desde(cafe, u"comercio"_s);
    QCOMPARE(f.tarifaCompra, u"iva_5"_s);
    QCOMPARE(f.divisiones, u"12"_s);
    QCOMPARE(f.codigoBarras, QString());
    const Json b = f.cuerpo(1);
    QCOMPARE(b.at("precio_venta"), Json(1235));  // saved unchanged, the price is whole pesos
    QCOMPARE(b.at("iva_rate"), Json(0.08));
    QCOMPARE(b.at("tribute_id"), Json(4));
    QCOMPARE(b.at("iva_compra_rate"), Json(0.05));
    QCOMPARE(b.at("permite_menudeo"), Json(true));
    QCOMPARE(b.at("unidades_por_empaque"), Json(12));
    QCOMPARE(b.back(), Json(146));  // the id comes last
}

void TestProductoFormulario::incSigueOfrecido()
{
    auto f = ProductoFormulario::desde(Json{{"tribute_id", 4}, {"id_producto", 9}}, u"comercio"_s);
    f.tarifa = u"iva_19"_s;
    QVERIFY(!f.pideIvaCompra());
    QCOMPARE(f.opcionesTarifa.size(), 4);  // fixed while the dialog is open
    const Json b = f.cuerpo(1);
    // The key has to be present and null, not left out, once the rate no longer asks for a
    // purchase VAT.
    QVERIFY(b.contains("iva_compra_rate"));
    QVERIFY(b.at("iva_compra_rate").is_null());
    QCOMPARE(b.at("tribute_id"), Json(1));
}

void TestProductoFormulario::divisiones_data()
{
    QTest::addColumn<DivisionesCase>("c");
    QTest::newRow("entero") << DivisionesCase{u"8"_s, 8};
    QTest::newRow("con_blancos") << DivisionesCase{u" 8 "_s, 8};
    // Anything but a whole number sends 1: "2,5" becomes neither 2 nor 25, and the dot is not
    // taken for a thousands mark as it is in the price.
    QTest::newRow("coma_decimal") << DivisionesCase{u"2,5"_s, 1};
    QTest::newRow("punto_decimal") << DivisionesCase{u"2.5"_s, 1};
    QTest::newRow("vacio") << DivisionesCase{QString(), 1};
    QTest::newRow("letras") << DivisionesCase{u"doce"_s, 1};
}

void TestProductoFormulario::divisiones()
{
    QFETCH(DivisionesCase, c);
    auto f = ProductoFormulario::desde(nullptr, u"comercio"_s);
    f.setMenudeo(true);
    f.divisiones = c.texto;
    QCOMPARE(f.cuerpo(1).at("unidades_por_empaque"), Json(c.enviado));
    f.setMenudeo(false);
    // Switching fractional sale off puts "1" back over whatever was typed, so an old "8" cannot
    // linger.
    QCOMPARE(f.divisiones, u"1"_s);
}

// Both name and price are needed, and text made of blanks counts as missing. Each check changes
// one field from the state before it, so their order matters.
void TestProductoFormulario::obligatorios()
{
    auto f = ProductoFormulario::desde(nullptr, u"comercio"_s);
    QVERIFY(!f.completo());
    f.nombre = u"Broca"_s;
    f.precio = u"  "_s;
    QVERIFY(!f.completo());
    f.precio = u"0"_s;  // a price of zero is a price
    QVERIFY(f.completo());
    QCOMPARE(f.cuerpo(1).at("precio_venta"), Json(0));
    f.nombre = u"   "_s;
    QVERIFY(!f.completo());
}

ORVANE_TEST(TestProductoFormulario)
#include "tst_producto_formulario.moc"
