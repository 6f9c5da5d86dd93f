// A saved document's lines rebuilt as cart lines: with and without their catalogue item, without
// `subtotal` or `iva_rate`, products and services named from the line, the item or by kind, the
// service-order form's extra keys, the catalogue key, and lines that cannot be read.
#include "commerce/lineas_guardadas.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// One row of the table: the saved line, its catalogue item, whether the service-order keys are
// wanted, and the full line expected. It stands outside the unnamed namespace because the metatype
// macro below has to be used at global scope.
struct LineaGuardadaCase {
    Json guardada;
    Json item;  // null: no catalogue item under the line's key
    bool datosDeServicio = false;
    Json esperada;
};
Q_DECLARE_METATYPE(LineaGuardadaCase)

namespace {

// Holds both `ultimo_costo_neto` and `costo_unitario`, and both a base unit and a unit, so the
// expected 80000 and "Unidad" show which key wins.
const Json kTaladro = Json::parse(R"({"tipo_item": "producto", "id_producto": 12, "nombre": "Taladro percutor",
    "unidad_medida_base": "Unidad", "unidad_medida": "Caja", "ultimo_costo_neto": 80000, "costo_unitario": 85000,
    "unidades_por_empaque": 1, "precio_venta": 125000, "permite_menudeo": false, "stock_empaquetado": 7,
    "stock_menudeo": 0})");

// Has no `unidad_medida_base` and no `ultimo_costo_neto`, so it exercises the fallbacks to the
// second key.
const Json kCable = Json::parse(R"({"tipo_item": "producto", "id_producto": 30, "nombre": "Cable 12 AWG",
    "unidad_medida": "Metro", "costo_unitario": 1200, "unidades_por_empaque": 100, "precio_venta": 2100,
    "permite_menudeo": true, "stock_empaquetado": 3, "stock_menudeo": 40})");

// `requiere_agenda` is text on purpose: the rebuilt line must turn it into false.
const Json kMantenimiento = Json::parse(R"({"tipo_item": "servicio", "id_servicio": 7, "nombre": "Mantenimiento",
    "unidad_medida": "Servicio", "precio_venta": 90000, "requiere_orden": true, "requiere_agenda": "si",
    "ejecutable_en_sitio": false, "concepto_retencion_default": "servicios_generales"})");

// The rebuilt product line with every key in its order; `cambios` overrides some.
Json lineaProducto(const Json &cambios = Json::object())
{
    // Figures are written as 2.0 and not 2 because the test compares dumps, where the two differ.
    Json l = Json::parse(R"({"tipo_item": "producto", "id_producto": 12, "id_servicio": null, "nombre": "Taladro",
        "unidad_medida": "Unidad", "precio_unitario": 119000.0, "total_linea": 238000.0, "cantidad": 2.0,
        "costo_base": 80000.0, "es_menudeo": false, "iva_rate": 0.19, "unidades_por_empaque": 1.0,
        "costo_neto_base": 80000.0, "unidad_medida_base": "Unidad", "precio_venta": 125000.0,
        "permite_menudeo": false, "stock_empaquetado": 7.0, "stock_menudeo": 0.0})");
    // Updating a key that is already there changes its value and keeps its place, so the
    // overridden lines still have the expected key order.
    l.update(cambios);
    return l;
}

} // namespace

class TestLineasGuardadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linea_data();
    void linea();
    void claves();
    void carritoEnOrdenYLineasIlegibles();
};

// The rows start from one complete saved line and take away or change one thing at a time, so each
// expected line differs from lineaProducto() only in what that change affects.
void TestLineasGuardadas::linea_data()
{
    QTest::addColumn<LineaGuardadaCase>("c");
    const Json guardadaTaladro = Json::parse(R"({"tipo_item": "producto", "id_producto": 12, "nombre": "Taladro",
        "cantidad": 2, "precio_unitario": 119000, "subtotal": 238000, "iva_rate": 0.19})");

    QTest::newRow("producto_con_item") << LineaGuardadaCase{guardadaTaladro, kTaladro, false, lineaProducto()};

    Json sinSubtotal = guardadaTaladro;
    sinSubtotal.erase("subtotal");
    // Without `subtotal` the total is price × quantity: 1500.5 × 2 = 3001.
    sinSubtotal["precio_unitario"] = 1500.5;
    QTest::newRow("sin_subtotal")
        << LineaGuardadaCase{sinSubtotal, kTaladro, false,
                             lineaProducto({{"precio_unitario", 1500.5}, {"total_linea", 3001.0}})};

    Json sinTarifa = guardadaTaladro;
    // Neither the saved line nor the item has a rate now, so 0.19 is the default.
    sinTarifa.erase("iva_rate");
    sinTarifa["costo_unitario"] = 70000;  // the saved cost wins over the item's
    QTest::newRow("sin_iva_rate_y_costo_guardado")
        << LineaGuardadaCase{sinTarifa, kTaladro, false,
                             lineaProducto({{"iva_rate", 0.19}, {"costo_base", 70000.0}, {"costo_neto_base", 70000.0}})};

    Json exenta = guardadaTaladro;
    // A saved rate of 0 must stay 0; treating it as missing would charge 19 % on an exempt line.
    exenta["iva_rate"] = 0;
    QTest::newRow("tarifa_cero_se_guarda") << LineaGuardadaCase{exenta, kTaladro, false, lineaProducto({{"iva_rate", 0.0}})};

    // The item is gone from the catalogue: saved values alone.
    QTest::newRow("sin_item")
        << LineaGuardadaCase{guardadaTaladro, Json(), false,
                             lineaProducto({{"costo_base", 0.0}, {"costo_neto_base", 0.0}, {"precio_venta", 119000.0},
                                            {"stock_empaquetado", 0.0}})};

    // The name is looked for on the line, then on the item; failing both, it is "Producto" or
    // "Servicio", according to the kind.
    Json sinNombre = guardadaTaladro;
    sinNombre.erase("nombre");
    QTest::newRow("producto_sin_nombre_toma_el_del_item")
        << LineaGuardadaCase{sinNombre, kTaladro, false, lineaProducto({{"nombre", "Taladro percutor"}})};
    QTest::newRow("producto_sin_nombre_ni_item")
        << LineaGuardadaCase{sinNombre, Json(), false,
                             lineaProducto({{"nombre", "Producto"}, {"costo_base", 0.0}, {"costo_neto_base", 0.0},
                                            {"precio_venta", 119000.0}, {"stock_empaquetado", 0.0}})};

    // Retail line of a product sold by fractions; the unit falls back to `unidad_medida`.
    QTest::newRow("menudeo")
        << LineaGuardadaCase{Json::parse(R"({"id_producto": 30, "nombre": "Cable 12 AWG", "cantidad": 0.25,
                                 "precio_unitario": 2100, "subtotal": 525, "iva_rate": 0.19, "es_menudeo": true,
                                 "costo_unitario": 12})"),
                             kCable, false,
                             Json::parse(R"({"tipo_item": "producto", "id_producto": 30, "id_servicio": null,
                                 "nombre": "Cable 12 AWG", "unidad_medida": "Metro", "precio_unitario": 2100.0,
                                 "total_linea": 525.0, "cantidad": 0.25, "costo_base": 12.0, "es_menudeo": true,
                                 "iva_rate": 0.19, "unidades_por_empaque": 100.0, "costo_neto_base": 12.0,
                                 "unidad_medida_base": "Metro", "precio_venta": 2100.0, "permite_menudeo": true,
                                 "stock_empaquetado": 3.0, "stock_menudeo": 40.0})")};

    // Carries a product id and `es_menudeo` on purpose. Neither belongs on a service, so the
    // rebuilt line has a null `id_producto` and `es_menudeo` false, with null stock.
    const Json guardadoServicio = Json::parse(R"({"tipo_item": "servicio", "id_servicio": 7, "id_producto": 99,
        "cantidad": 1, "precio_unitario": 90000, "subtotal": 90000, "iva_rate": 0.19, "es_menudeo": true})");
    const Json servicioSinItem = Json::parse(R"({"tipo_item": "servicio", "id_producto": null, "id_servicio": 7,
        "nombre": "Servicio", "unidad_medida": "Unidad", "precio_unitario": 90000.0, "total_linea": 90000.0,
        "cantidad": 1.0, "costo_base": 0.0, "es_menudeo": false, "iva_rate": 0.19, "unidades_por_empaque": 1.0,
        "costo_neto_base": 0.0, "unidad_medida_base": "Unidad", "precio_venta": 90000.0, "permite_menudeo": false,
        "stock_empaquetado": null, "stock_menudeo": null})");
    QTest::newRow("servicio_sin_nombre_ni_item") << LineaGuardadaCase{guardadoServicio, Json(), false, servicioSinItem};

    // The service-order form's lines carry the item's flags (only a JSON true counts) and concept.
    Json servicioOrden = servicioSinItem;
    servicioOrden.update(Json{{"nombre", "Mantenimiento"}, {"unidad_medida", "Servicio"},
                              {"unidad_medida_base", "Servicio"}});
    // These four keys are new to the object, so they are appended in the order of these lines, and
    // that order is part of what is compared.
    servicioOrden["requiere_orden"] = true;
    servicioOrden["requiere_agenda"] = false;
    servicioOrden["ejecutable_en_sitio"] = false;
    servicioOrden["concepto_retencion_default"] = "servicios_generales";
    QTest::newRow("servicio_de_orden") << LineaGuardadaCase{guardadoServicio, kMantenimiento, true, servicioOrden};

    // A product gets the same four keys, so the form finds them on any line. Its item has none of
    // them, which gives three false flags and a null concept.
    Json productoOrden = lineaProducto();
    for (const char *k : {"requiere_orden", "requiere_agenda", "ejecutable_en_sitio"})
        productoOrden[k] = false;
    productoOrden["concepto_retencion_default"] = nullptr;
    QTest::newRow("producto_de_orden") << LineaGuardadaCase{guardadaTaladro, kTaladro, true, productoOrden};
}

void TestLineasGuardadas::linea()
{
    QFETCH(LineaGuardadaCase, c);
    // A null `item` is passed as a null pointer, which stands for a key that is not in the
    // catalogue.
    const auto l = lineas_guardadas::lineaDesdeDetalle(c.guardada, c.item.is_null() ? nullptr : &c.item,
                                                       c.datosDeServicio);
    // The result is empty when the line cannot be read, so it is checked before it is
    // dereferenced.
    QVERIFY(l);
    // Keys in the same order and the same values, whole figures as reals.
    QCOMPARE(QString::fromStdString(l->dump()), QString::fromStdString(c.esperada.dump()));
}

// The key joins kind and id because product and service ids overlap: in this test 12 and 7 appear
// under both. Saved lines and catalogue items use the same function, which is what lets them meet
// in the index.
void TestLineasGuardadas::claves()
{
    QCOMPARE(lineas_guardadas::claveCatalogo(kTaladro), u"producto:12"_s);
    QCOMPARE(lineas_guardadas::claveCatalogo(kMantenimiento), u"servicio:7"_s);
    // A line without `tipo_item` counts as a product.
    QCOMPARE(lineas_guardadas::claveCatalogo(Json{{"id_producto", 12}}), u"producto:12"_s);
    // A service keys by its service id even when it carries a product id.
    QCOMPARE(lineas_guardadas::claveCatalogo(Json{{"tipo_item", "servicio"}, {"id_servicio", 12}, {"id_producto", 7}}),
             u"servicio:12"_s);
}

void TestLineasGuardadas::carritoEnOrdenYLineasIlegibles()
{
    Json otroTaladro = kTaladro;
    otroTaladro["nombre"] = "Taladro nuevo";
    const auto indice =
        lineas_guardadas::indiceCatalogo(Json::array({kTaladro, kMantenimiento, otroTaladro, "no es un item"}));
    // Four entries give two keys: the text entry is skipped, and both drills share "producto:12".
    QCOMPARE(indice.size(), 2);
    // A later item of the same key replaces the earlier one.
    QCOMPARE(json::str(indice.value(u"producto:12"_s), "nombre"), u"Taladro nuevo"_s);

    // Neither line has a name, so the names checked below can only come from the index. The
    // service comes first to show that the saved order is kept.
    const Json documento{{"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"id_servicio", 7}, {"cantidad", 1}},
                                                   Json{{"id_producto", 12}, {"cantidad", 3}}})}};
    const auto carrito = lineas_guardadas::carritoDesdeDocumento(documento, indice);
    QVERIFY(carrito);
    QCOMPARE(carrito->size(), 2);
    QCOMPARE(json::str(carrito->at(0), "nombre"), u"Mantenimiento"_s);
    QCOMPARE(json::str(carrito->at(1), "nombre"), u"Taladro nuevo"_s);

    // A document without `detalles` gives an empty cart, which is a valid answer; an empty
    // optional would mean that the lines could not be read.
    QCOMPARE(lineas_guardadas::carritoDesdeDocumento(Json::object(), indice), std::optional<QList<Json>>(QList<Json>{}));
    // A figure of the wrong kind is not read as 0: the saved lines are not shown in part.
    Json ilegible = documento;
    // Only the second line is spoiled, yet the whole cart is refused. Dropping or zeroing that
    // line could let a wrong total be saved over the document.
    ilegible["detalles"][1]["subtotal"] = "35700";
    QVERIFY(!lineas_guardadas::carritoDesdeDocumento(ilegible, indice));
    // `detalles` of the wrong kind is refused too, unlike the missing key above.
    QVERIFY(!lineas_guardadas::carritoDesdeDocumento(Json{{"detalles", "x"}}, indice));
}

ORVANE_TEST(TestLineasGuardadas)
#include "tst_lineas_guardadas.moc"
