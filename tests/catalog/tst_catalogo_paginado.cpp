// The catalogue's client paging and barcode match, for a server that sends the whole list.
#include "commerce/catalogo_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Both codes derive from the id: id 5 gives "P-5" and "REF5". The searches "p-5" and "ref2" below
// count on that to single out one item.
Json producto(int id, const char *nombre, const char *barras = "", bool menudeo = false)
{
    return Json{{"id_producto", id}, {"tipo_item", "producto"}, {"nombre", nombre},
                {"codigo_comercial", "P-" + std::to_string(id)}, {"referencia", "REF" + std::to_string(id)},
                {"codigo_barras", barras}, {"permite_menudeo", menudeo}};
}

// 65 screws, idsPaginado 1..65.
Json tornillos()
{
    Json items = Json::array();
    for (int i = 1; i <= 65; ++i)
        items.push_back(producto(i, "Tornillo"));
    return items;
}

Json ferreteria()
{
    Json items = Json::array();
    items.push_back(producto(1, "Martillo de uña Stanley", "7701234500011"));
    items.push_back(producto(2, "Cable eléctrico por metro", "7701234500028", true));
    // A service carries id_servicio instead of id_producto and has neither codigo_comercial nor
    // referencia. Its barcode equals that of product 4 on purpose.
    items.push_back(Json{{"id_servicio", 3}, {"tipo_item", "servicio"}, {"nombre", "Corte de vidrio"},
                         {"codigo_barras", "7709999"}});
    Json sinTipo = producto(4, "Puntilla 2 pulgadas", "7709999", true);
    sinTipo.erase("tipo_item");  // a missing type counts as a product
    items.push_back(sinTipo);
    items.push_back(producto(5, "Brocha de 3 pulgadas", "ABC123"));
    Json textoTrue = producto(6, "Manguera jardín", "", false);
    textoTrue["permite_menudeo"] = "true";  // only a JSON true marks a fractional product
    items.push_back(textoTrue);
    // A null name and a barcode sent as a number: the search has to get past both without failing,
    // and this item can only be found through its barcode.
    items.push_back(Json{{"id_producto", 7}, {"nombre", nullptr}, {"codigo_barras", 770123}});
    return items;
}

// Reads id_producto, then id_servicio, then -1, so an item with neither still takes its place in
// the list and the comparison fails visibly.
QList<int> idsPaginado(const Json &items)
{
    QList<int> out;
    for (const Json &i : items)
        out.append(int(json::integer(i, "id_producto", json::integer(i, "id_servicio", -1))));
    return out;
}

// Both ends are included: rango(61, 65) gives five ids. It is empty when hasta is below desde.
QList<int> rango(int desde, int hasta)
{
    QList<int> out;
    for (int i = desde; i <= hasta; ++i)
        out.append(i);
    return out;
}

// The rows fill this by position, so the order of the fields matters. Those left out at the end
// keep their defaults: a row without `barras` expects a null barcode match.
struct PaginaCase {
    Json items;
    int page = 1;
    QString search;
    bool soloFraccionables = false;
    QList<int> esperados;
    int total = 0;
    int totalPages = 0;
    int barras = -1;  // id of the barcode match, -1 for null
};

} // namespace

// Needed for a test data column of this type. It stands outside the unnamed namespace because the
// macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(PaginaCase)

class TestCatalogoPaginado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paginar_data();
    void paginar();
    void formaDelResultado();
};

void TestCatalogoPaginado::paginar_data()
{
    QTest::addColumn<PaginaCase>("c");
    const Json muchos = tornillos();
    const Json tienda = ferreteria();
    // 65 items at 30 per page make 3 pages; the third skips 60 and holds the last 5.
    QTest::newRow("pagina_3_de_65") << PaginaCase{muchos, 3, {}, false, rango(61, 65), 65, 3};
    // Past the end the list is empty, but the total and the page count stay those of the whole
    // search.
    QTest::newRow("pagina_4_vacia") << PaginaCase{muchos, 4, {}, false, {}, 65, 3};
    // Page numbers below 1 take the items of page 1.
    QTest::newRow("pagina_0_es_la_1") << PaginaCase{muchos, 0, {}, false, rango(1, 30), 65, 3};
    QTest::newRow("pagina_negativa") << PaginaCase{muchos, -2, {}, false, rango(1, 30), 65, 3};
    QTest::newRow("pagina_2_llena") << PaginaCase{muchos, 2, {}, false, rango(31, 60), 65, 3};
    // No match means 0 pages, not 1.
    QTest::newRow("nada_coincide") << PaginaCase{muchos, 1, u"clavo"_s, false, {}, 0, 0};
    QTest::newRow("lista_vacia") << PaginaCase{Json::array(), 1, {}, false, {}, 0, 0};
    QTest::newRow("sin_busqueda_todos") << PaginaCase{tienda, 1, {}, false, {1, 2, 3, 4, 5, 6, 7}, 7, 1};
    // Item 6 stays out, since its permite_menudeo is the text "true".
    QTest::newRow("sin_busqueda_fraccionables") << PaginaCase{tienda, 1, {}, true, {2, 4}, 2, 1};
    // The text is split on blanks and each word is sought without regard to case or order, so this
    // finds "Martillo de uña Stanley".
    QTest::newRow("dos_palabras_con_blancos")
        << PaginaCase{tienda, 1, u"  STANLEY    martillo "_s, false, {1}, 1, 1};
    // The words may match in different fields: "cable" in the name, "ref2" in the reference.
    QTest::newRow("palabras_en_campos_distintos") << PaginaCase{tienda, 1, u"cable ref2"_s, false, {2}, 1, 1};
    QTest::newRow("una_palabra_falta") << PaginaCase{tienda, 1, u"martillo bosch"_s, false, {}, 0, 0};
    QTest::newRow("por_codigo_comercial") << PaginaCase{tienda, 1, u"p-5"_s, false, {5}, 1, 1};
    QTest::newRow("codigo_de_barras") << PaginaCase{tienda, 1, u"7701234500011"_s, false, {1}, 1, 1, 1};
    // The word search drops the leading blank, but the barcode is compared with the text as typed,
    // so there is no barcode match.
    QTest::newRow("barras_con_blanco_delante")
        << PaginaCase{tienda, 1, u" 7701234500011"_s, false, {1}, 1, 1, -1};
    // The barcode is sought in the whole list, not in the filtered one: product 1 is not
    // fractional, so the page is empty and yet the match is reported.
    QTest::newRow("barras_aunque_el_filtro_lo_quite")
        << PaginaCase{tienda, 1, u"7701234500011"_s, true, {}, 0, 0, 1};
    // The service shares its barcode with a product without type: only the product matches.
    QTest::newRow("servicio_nunca_es_barras") << PaginaCase{tienda, 1, u"7709999"_s, false, {3, 4}, 2, 1, 4};
    QTest::newRow("barras_distingue_mayusculas") << PaginaCase{tienda, 1, u"abc123"_s, false, {5}, 1, 1, -1};
    QTest::newRow("barras_exactas") << PaginaCase{tienda, 1, u"ABC123"_s, false, {5}, 1, 1, 5};
    // The text filter takes parts of a barcode, so 770123 also lists 1 and 2, whose codes begin
    // with it. The barcode match needs the whole code, and the number 770123 is compared as text.
    QTest::newRow("barras_numericas") << PaginaCase{tienda, 1, u"770123"_s, false, {1, 2, 7}, 3, 1, 7};
    // Blanks alone count as no search, while the fractional filter still applies.
    QTest::newRow("solo_blancos") << PaginaCase{tienda, 1, u"   "_s, true, {2, 4}, 2, 1, -1};
}

void TestCatalogoPaginado::paginar()
{
    QFETCH(PaginaCase, c);
    const Json r = CatalogoService::paginarEnCliente(c.items, c.page, c.search, c.soloFraccionables);
    QCOMPARE(idsPaginado(r.at("items")), c.esperados);
    QCOMPARE(r.at("total"), Json(c.total));
    QCOMPARE(r.at("total_pages"), Json(c.totalPages));
    QCOMPARE(r.at("page"), Json(c.page));  // the page asked for, not the one used
    QCOMPARE(r.at("per_page"), Json(30));
    QCOMPARE(r.at("error"), Json(false));
    if (c.barras < 0)
        QVERIFY(r.at("coincidencia_barras").is_null());
    else
        QCOMPARE(json::integer(r.at("coincidencia_barras"), "id_producto"), c.barras);
}

void TestCatalogoPaginado::formaDelResultado()
{
    const Json tienda = ferreteria();
    const Json r = CatalogoService::paginarEnCliente(tienda, 1, u"7701234500011"_s, false);
    QStringList claves;
    // The lists are compared in order, so this fixes the order of the keys as well as their names.
    for (auto it = r.begin(); it != r.end(); ++it)
        claves << json::toQString(it.key());
    QCOMPARE(claves, (QStringList{u"items"_s, u"total"_s, u"page"_s, u"per_page"_s, u"total_pages"_s,
                                  u"coincidencia_barras"_s, u"error"_s}));
    // Items travel unchanged: the cart reads every key the server sent.
    QCOMPARE(r.at("coincidencia_barras"), tienda[0]);
    QCOMPARE(r.at("items")[0], tienda[0]);
}

ORVANE_TEST(TestCatalogoPaginado)
#include "tst_catalogo_paginado.moc"
