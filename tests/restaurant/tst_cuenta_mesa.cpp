// What the table-account page reads off an account and the bodies it builds: totals with and
// without delivery, table names, short account labels, free tables, batch numbers, the delivery
// body (an untouched charge goes back with its cents), and the add-batch rules: the menu search,
// the posted items and the modifier groups.
#include "restaurant/cuenta_mesa.h"
#include "restaurant/tanda_borrador.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds small hand-made JSON accounts, table maps and menus to the functions of cuenta_mesa and
// tanda_borrador and compares what they return. The first group covers reading an account: totals,
// titles, labels, free tables, batch numbers and the delivery body. The second follows a batch
// being put together, from the menu search through the posted items to the modifier groups with
// their minimums and prices. No test changes shared state: the table map is constant and the other
// inputs are built afresh, so the tests can run in any order.
Json linea(double cantidad, double precio, const char *estado)
{
    Json l{{"cantidad", cantidad}, {"precio_unitario", precio}};
    // A null state leaves the key out altogether, which is how the totals get a line without a
    // state.
    if (estado)
        l["estado_linea"] = estado;
    return l;
}

// Three naming cases: a numeric name in a zone, a worded name in a zone, and a padded numeric name
// in a group without a zone name. As a namespace-scope constant it is built during static
// initialisation, so mapaMesas runs before any test does.
const cuenta_mesa::MapaMesas kMesas = cuenta_mesa::mapaMesas(Json::array(
    {Json{{"nombre", "Terraza"}, {"mesas", Json::array({Json{{"id_mesa", 3}, {"nombre", "3"}},
                                                        Json{{"id_mesa", 4}, {"nombre", "Barra"}}})}},
     Json{{"mesas", Json::array({Json{{"id_mesa", 5}, {"nombre", " 9 "}}})}}}));

// Each group sets its minimum differently: the first through "obligatorio" alone, the second
// through a minimum of 2, the third with a minimum of 0 and no maximum. The second also mixes a
// surcharge, a discount and an inactive option. Options without "delta_precio" stand for choices
// that leave the price alone.
Json grupos()
{
    return Json::array(
        {Json{{"id_modificador_grupo", 1}, {"nombre", "Término"}, {"obligatorio", true}, {"max_selecciones", 1},
              {"opciones", Json::array({Json{{"id_modificador", 11}, {"nombre", "Medio"}},
                                        Json{{"id_modificador", 12}, {"nombre", "Bien asado"}, {"delta_precio", 0}}})}},
         Json{{"id_modificador_grupo", 2}, {"nombre", "Adiciones"}, {"min_selecciones", 2}, {"max_selecciones", 3},
              {"opciones", Json::array({Json{{"id_modificador", 21}, {"nombre", "Queso"}, {"delta_precio", 2000}},
                                        Json{{"id_modificador", 22}, {"nombre", "Sin papa"}, {"delta_precio", -500}},
                                        Json{{"id_modificador", 23}, {"nombre", "Viejo"}, {"activo", false},
                                             {"delta_precio", 900}}})}},
         Json{{"id_modificador_grupo", 3}, {"nombre", "Salsas"}, {"min_selecciones", 0},
              {"opciones", Json::array({Json{{"id_modificador", 31}, {"nombre", "Ají"}}})}}});
}

} // namespace

class TestCuentaMesa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totales_data();
    void totales();
    void nombresDeMesa();
    void etiquetasCortas_data();
    void etiquetasCortas();
    void mesasLibresYTandas();
    void entrega_data();
    void entrega();
    void carta();
    void itemsDeLaTanda();
    void gruposDeModificadores();
};

void TestCuentaMesa::totales_data()
{
    QTest::addColumn<Json>("cuenta");
    QTest::addColumn<double>("consumo");
    QTest::addColumn<double>("envio");
    QTest::addColumn<double>("total");
    // Worked sum: 2 × 38000 + 1 × 9500.5 = 85500.5. The voided line would add 3000 and is skipped,
    // the line without a state counts, and the one whose price is "x" adds nothing.
    const Json lineas = Json::array({linea(2, 38000, "servida"), linea(1, 9500.5, nullptr),
                                     linea(3, 1000, "anulada"), Json{{"cantidad", "1,5"}, {"precio_unitario", "x"}}});
    // The charge of 5000 is ignored because the account is not a delivery.
    QTest::newRow("mesa_anulada_no_cuenta") << Json{{"lineas", lineas}, {"cargo_envio", 5000}} << 85500.5 << 0.0
                                            << 85500.5;
    QTest::newRow("domicilio_sin_cargo") << Json{{"tipo_pedido", "domicilio"}, {"lineas", lineas}, {"cargo_envio", 0}}
                                         << 85500.5 << 0.0 << 85500.5;
    // A charge sent as text is read as a number: 85500.5 + 3500.25 = 89000.75.
    QTest::newRow("domicilio_cargo_texto")
        << Json{{"tipo_pedido", "domicilio"}, {"lineas", lineas}, {"cargo_envio", "3500.25"}} << 85500.5 << 3500.25
        << 89000.75;
    QTest::newRow("decimales") << Json{{"lineas", Json::array({linea(3, 0.1, "pedida")})}} << 0.3 << 0.0 << 0.3;
    // An account without a line list gives zeros, not a failure.
    QTest::newRow("sin_lineas") << Json::object() << 0.0 << 0.0 << 0.0;
}

void TestCuentaMesa::totales()
{
    QFETCH(Json, cuenta);
    QFETCH(double, consumo);
    QFETCH(double, envio);
    QFETCH(double, total);
    // QCOMPARE allows doubles a small relative difference. Against an expected 0.0 that tolerance
    // vanishes, so the rows without a charge demand an exact zero.
    QCOMPARE(cuenta_mesa::consumoLineas(cuenta).aReal(), consumo);
    QCOMPARE(cuenta_mesa::cargoEnvio(cuenta).aReal(), envio);
    QCOMPARE(cuenta_mesa::totalParcial(cuenta).aReal(), total);
}

void TestCuentaMesa::nombresDeMesa()
{
    // A numeric name gets "Mesa" before it and the zone after it in brackets; the worded "Barra"
    // below gets only the zone.
    QCOMPARE(cuenta_mesa::nombreMesaDe(kMesas, 3), u"Mesa 3 (Terraza)"_s);
    QCOMPARE(cuenta_mesa::nombreMesaDe(kMesas, 4), u"Barra (Terraza)"_s);
    // The name " 9 " is trimmed, and with no zone name the brackets disappear as well.
    QCOMPARE(cuenta_mesa::nombreMesaDe(kMesas, 5), u"Mesa 9"_s);
    // An id that the map lacks still gives a readable "#77", whereas no id at all gives an empty
    // name.
    QCOMPARE(cuenta_mesa::nombreMesaDe(kMesas, 77), u"#77"_s);
    QCOMPARE(cuenta_mesa::nombreMesaDe(kMesas, std::nullopt), QString());
    // A take-away keeps its own title whatever table it carries.
    QCOMPARE(cuenta_mesa::tituloCuenta(Json{{"id_cuenta_mesa", 15}, {"tipo_pedido", "llevar"}, {"id_mesa", 3}}, kMesas),
             u"Para llevar #15"_s);
    // With no order type the title comes from the table, including the "#77" form for an unknown
    // one.
    QCOMPARE(cuenta_mesa::tituloCuenta(Json{{"id_cuenta_mesa", 16}, {"id_mesa", 77}}, kMesas), u"#77"_s);
}

void TestCuentaMesa::etiquetasCortas_data()
{
    QTest::addColumn<Json>("cuenta");
    QTest::addColumn<QString>("etiqueta");
    // The label is the account number followed by its title, here the table with its zone.
    QTest::newRow("mesa_con_zona") << Json{{"id_cuenta_mesa", 8}, {"id_mesa", 3}} << u"Cuenta #8 · Mesa 3 (Terraza)"_s;
    // The recipient goes in brackets when there is one; the take-away row below shows that no
    // empty brackets remain without it.
    QTest::newRow("domicilio") << Json{{"id_cuenta_mesa", 9}, {"tipo_pedido", "domicilio"}, {"nombre_receptor", "Ana"}}
                               << u"Cuenta #9 · Domicilio (Ana)"_s;
    QTest::newRow("llevar_sin_receptor") << Json{{"id_cuenta_mesa", 10}, {"tipo_pedido", "llevar"}}
                                         << u"Cuenta #10 · Para llevar"_s;
}

void TestCuentaMesa::etiquetasCortas()
{
    QFETCH(Json, cuenta);
    QFETCH(QString, etiqueta);
    QCOMPARE(cuenta_mesa::etiquetaCuentaCorta(cuenta, kMesas), etiqueta);
}

void TestCuentaMesa::mesasLibresYTandas()
{
    // Table 2 counts as occupied just by having an entry in "cuentas_abiertas", even an empty
    // object. Table 4 has its name sent as a number, which must still yield a label.
    const Json mapa{{"zonas", Json::array({Json{
                                   {"nombre", "Salón"},
                                   {"mesas", Json::array({Json{{"id_mesa", 1}, {"nombre", "1"}},
                                                          Json{{"id_mesa", 2}, {"nombre", "2"},
                                                               {"cuentas_abiertas", Json::array({Json::object()})}},
                                                          Json{{"id_mesa", 3}, {"nombre", "3"}},
                                                          Json{{"id_mesa", 4}, {"nombre", 4}}})}}})}};
    // The account's own table (1) and every occupied one are left out; labels as sent.
    const auto zonas = salon_registros::leerMapa(json::serialize(mapa));
    // Has to pass before the dereference below, since reading the map may give no result.
    QVERIFY(zonas);
    QCOMPARE(cuenta_mesa::mesasLibres(*zonas, 1),
             (cuenta_mesa::MesasLibres{{3, u"Salón · 3"_s}, {4, u"Salón · 4"_s}}));
    QVERIFY(cuenta_mesa::mesasLibres({}, 1).isEmpty());

    // Batch 3 appears twice and out of order, and the last two lines have no batch number. Of
    // those two, one is marked as ordered and the other has no state.
    const Json cuenta{{"lineas", Json::array({Json{{"numero_tanda", 3}, {"estado_linea", "anulada"}},
                                              Json{{"numero_tanda", 1}, {"estado_linea", "servida"}},
                                              Json{{"numero_tanda", 3}, {"estado_linea", "lista"}},
                                              Json{{"estado_linea", "pedida"}}, Json::object()})}};
    // Numbers come back once each and ascending; lines without a number add nothing, not even a
    // zero.
    QCOMPARE(cuenta_mesa::numerosTanda(cuenta), (QList<qint64>{1, 3}));
    // A line without a state counts as ordered: two lines never reached the kitchen.
    QCOMPARE(cuenta_mesa::lineasSinEnviar(cuenta), 2);
}

void TestCuentaMesa::entrega_data()
{
    QTest::addColumn<Json>("cuenta");
    QTest::addColumn<QString>("cargoTexto");
    QTest::addColumn<Json>("cuerpo");
    // The cents matter: the field shows "3.500", so the body cannot be rebuilt from the text
    // without losing 0.75.
    const Json domicilio{{"tipo_pedido", "domicilio"}, {"cargo_envio", 3500.75}};
    // The text equals what textoCargoEnvio shows for this account, so the charge counts as
    // untouched and the stored 3500.75 goes back instead of 3500. No courier is chosen in the
    // test, and the key is then sent as null.
    QTest::newRow("cargo_intacto_con_centavos")
        << domicilio << cuenta_mesa::textoCargoEnvio(domicilio)
        << Json{{"nombre_receptor", "Ana"}, {"telefono_contacto", "300"}, {"direccion_entrega", "Cra 1"},
                {"id_empleado_repartidor", nullptr}, {"cargo_envio", 3500.75}};
    // The text differs from "3.500", so it is parsed, with the point separating thousands: "4.000"
    // becomes 4000, not 4.
    QTest::newRow("cargo_cambiado") << domicilio << u"4.000"_s
                                    << Json{{"nombre_receptor", "Ana"}, {"telefono_contacto", "300"},
                                            {"direccion_entrega", "Cra 1"}, {"id_empleado_repartidor", nullptr},
                                            {"cargo_envio", 4000.0}};
    // The test fills in an address for this row too, yet it must not reach the body, nor may the
    // courier or the charge.
    QTest::newRow("llevar_solo_dos_claves") << Json{{"tipo_pedido", "llevar"}} << QString()
                                            << Json{{"nombre_receptor", "Ana"}, {"telefono_contacto", "300"}};
}

void TestCuentaMesa::entrega()
{
    QFETCH(Json, cuenta);
    QFETCH(QString, cargoTexto);
    QFETCH(Json, cuerpo);
    // The cents are cut off and not rounded: 3500.75 shows as "3.500", not "3.501".
    QCOMPARE(cuenta_mesa::textoCargoEnvio(Json{{"cargo_envio", 3500.75}}), u"3.500"_s);
    cuenta_mesa::DatosEntrega d;
    d.domicilio = cuenta_mesa::tipoPedido(cuenta) == u"domicilio"_s;
    // The blanks around the recipient, phone and address are there to be trimmed; the expected
    // bodies have none.
    d.receptor = u" Ana "_s;
    d.telefono = u"300 "_s;
    d.direccion = u" Cra 1"_s;
    d.cargoTexto = cargoTexto;
    // The account goes in along with the form data because the original charge is needed to tell
    // an untouched field from an edited one.
    QCOMPARE(cuenta_mesa::cuerpoEntrega(d, cuenta), cuerpo);
}

void TestCuentaMesa::carta()
{
    // The dish comes third here but first in the expected result, so the reordering shows. "Agua"
    // has no type and keeps its place after "Gaseosa".
    const Json items = Json::array({Json{{"tipo_item", "producto"}, {"nombre", "Gaseosa"}, {"codigo_comercial", "BEB-9"}},
                                    Json{{"tipo_item", "servicio"}, {"nombre", "Domicilio"}, {"es_cargo_envio", true}},
                                    Json{{"tipo_item", "servicio"}, {"nombre", "Carne oreada"}, {"codigo_comercial", "CAR-001"}},
                                    Json{{"nombre", "Agua"}}});
    const auto nombres = [](const QList<Json> &l) {
        QStringList n;
        for (const Json &j : l)
            n << json::str(j, "nombre");
        return n;
    };
    // Menu items first; the delivery charge never, whatever is typed.
    QCOMPARE(nombres(tanda_borrador::filtrarCarta(items, u"  "_s)),
             (QStringList{u"Carne oreada"_s, u"Gaseosa"_s, u"Agua"_s}));
    QCOMPARE(nombres(tanda_borrador::filtrarCarta(items, u"domi"_s)), QStringList());
    // The search looks at the commercial code as well as the name, and ignores case: "car-0" finds
    // "CAR-001".
    QCOMPARE(nombres(tanda_borrador::filtrarCarta(items, u"car-0"_s)), QStringList{u"Carne oreada"_s});
    QCOMPARE(nombres(tanda_borrador::filtrarCarta(items, u"GASEO"_s)), QStringList{u"Gaseosa"_s});
}

void TestCuentaMesa::itemsDeLaTanda()
{
    // Both ids are present, and the type decides which one is posted: only "id_servicio" appears
    // in the expected item.
    auto plato = tanda_borrador::ItemBorrador::desdeCatalogo(Json{{"tipo_item", "servicio"}, {"id_servicio", 2001},
                                                                  {"id_producto", 9}, {"nombre", "Carne"}});
    // Quantities are held as typed text; the decimal comma becomes 1.5 in the posted item.
    plato.cantidad = u"1,5"_s;
    plato.nota = u"  sin sal "_s;
    plato.opciones = {12, 21};
    // Without a type the item is posted as a product, and the untouched quantity goes out as 1.
    auto gaseosa = tanda_borrador::ItemBorrador::desdeCatalogo(Json{{"id_producto", 7}, {"nombre", "Gaseosa"}});
    auto cero = gaseosa;
    cero.cantidad = u"0"_s;
    auto vacia = gaseosa;
    vacia.cantidad = QString();
    // The zero and empty quantities are dropped and the rest keep their order. The note is
    // trimmed, and the drink, with no note or options, is posted without those two keys.
    QCOMPARE(tanda_borrador::itemsTanda({plato, cero, gaseosa, vacia}),
             Json::array({Json{{"tipo_item", "servicio"}, {"id_servicio", 2001}, {"cantidad", 1.5},
                               {"nota_libre", "sin sal"}, {"modificadores", Json::array({12, 21})}},
                          Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"cantidad", 1.0}}}));
    // When no quantity is usable the result is an empty list, so there is nothing to post.
    QVERIFY(tanda_borrador::itemsTanda({cero, vacia}).empty());
}

void TestCuentaMesa::gruposDeModificadores()
{
    const Json g = grupos();
    tanda_borrador::Seleccion s;
    // Required: "Término" (obligatorio) and "Adiciones" (two at least); "Salsas" has minimum 0.
    QCOMPARE(tanda_borrador::gruposCortos(g, s), (QStringList{u"Término"_s, u"Adiciones"_s}));
    // The selection is keyed by group id and holds option ids. One choice satisfies "Término", but
    // "Adiciones" has one of its two and is still listed as short.
    s[1] = {12};
    s[2] = {22};
    QCOMPARE(tanda_borrador::gruposCortos(g, s), QStringList{u"Adiciones"_s});
    s[2] = {22, 21};
    QVERIFY(tanda_borrador::gruposCortos(g, s).isEmpty());
    // 18000 + 0 for "Bien asado" + 2000 for "Queso" − 500 for "Sin papa" = 19500.
    QCOMPARE(tanda_borrador::precioVista(18000, g, s), 19500);
    // Ids group after group in the order chosen; the summary in the options' own order.
    QCOMPARE(tanda_borrador::idsElegidos(g, s), (QList<qint64>{12, 22, 21}));
    QCOMPARE(tanda_borrador::resumenModificadores(g, {12, 22, 21}), u"Bien asado, Queso, Sin papa"_s);
    // Two of three, since the option marked inactive is left out.
    QCOMPARE(tanda_borrador::opcionesActivas(g[1]).size(), 2);
    QCOMPARE(tanda_borrador::maximoGrupo(g[1]), 3);
    // "Salsas" names no maximum, and that reads as 0.
    QCOMPARE(tanda_borrador::maximoGrupo(g[2]), 0);
}

ORVANE_TEST(TestCuentaMesa)
#include "tst_cuenta_mesa.moc"
