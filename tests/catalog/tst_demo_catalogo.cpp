// The demo's product routes, driven through the product requests: what someone running the
// program by hand can do with the catalogue.
#include "commerce/producto_service.h"
#include "core/token_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page's answer as the demo sent it; a failed read fails the test.
Json leerPagina(QCoro::Task<Resultado<PaginaRegistros>> tarea)
{
    // Waits for the read and gives back the raw answer. On failure it logs the message and returns
    // an empty object, on which the callers' at("items") throws.
    const Resultado<PaginaRegistros> r = awaitTask(std::move(tarea));
    if (!r)
        qWarning("página no leída: %s", qPrintable(r.mensaje()));
    return r ? r.valor().respuesta : Json::object();
}

// Keeps the order of the page, which the sorting check depends on.
QStringList nombres(const Json &pagina)
{
    QStringList out;
    for (const Json &p : pagina.at("items"))
        out << json::str(p, "nombre");
    return out;
}

} // namespace

class TestDemoCatalogo : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listaBuscaFiltraOrdenaYPagina();
    void ciclo();
    void sinTokenNoResponde();
};

void TestDemoCatalogo::init()
{
    DemoEnlaces enlaces;
    prepararDemo(enlaces);
}

void TestDemoCatalogo::cleanup()
{
    soltarEntorno();
}

void TestDemoCatalogo::listaBuscaFiltraOrdenaYPagina()
{
    // With no filters given, more than 40 products must still fit on one page.
    const Json todos = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, {}));
    QVERIFY(json::integer(todos, "total") > 40);
    QCOMPARE(json::integer(todos, "total_pages"), 1);
    QVERIFY(json::integer(todos.at("resumen"), "bajo_stock") > 0);
    const QStringList porNombre = nombres(todos);
    QStringList ordenados = porNombre;
    // The expected order is made from the same names, compared in lower case and by the rules of
    // the locale, so capitals and accented letters do not fall where their character codes would
    // put them.
    std::sort(ordenados.begin(), ordenados.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    QCOMPARE(porNombre, ordenados);

    const Json cable = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"cable eléctrico"_s));
    QCOMPARE(json::integer(cable, "total"), 2);

    // The braces hold the sort key, whether it ascends, the status to show and, in the later
    // calls, the page size.
    const Json inactivos = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, {}, {u"nombre"_s, true, u"INACTIVOS"_s}));
    QCOMPARE(json::integer(inactivos, "total"), 2);

    const Json caros = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, {}, {u"precio_venta"_s, false, u"TODOS"_s, 5}));
    // Descending by price, so the first item is the dearest.
    QCOMPARE(json::num(caros.at("items")[0], "precio_venta"), 279000.0);
    // 9 pages of 5 mean between 41 and 45 products; the full last page checked below makes it
    // exactly 45.
    QCOMPARE(json::integer(caros, "total_pages"), 9);
    const Json ultima = leerPagina(ProductoService::fetchInventarioPaginado(1, 9, {}, {u"precio_venta"_s, false, u"TODOS"_s, 5}));
    QCOMPARE(ultima.at("items").size(), size_t(5));
}

// Each step builds on the one before: create, refuse a duplicate, edit, delete for good, then
// deactivate and restore a product that has sales.
void TestDemoCatalogo::ciclo()
{
    // No id_producto yet: the demo assigns it, and the test reads it from the answer to use in the
    // later calls.
    Json nuevo{{"id_negocio", 1}, {"referencia", "LLA-EXP"}, {"codigo_barras", ""}, {"nombre", "Llave expansiva 12\""},
               {"unidad_medida", "Unidad"}, {"precio_venta", 45900}, {"permite_menudeo", false},
               {"unidades_por_empaque", 1}, {"iva_rate", 0.19}, {"tribute_id", 1}, {"iva_compra_rate", nullptr}};
    const Resultado<Json> creado = awaitTask(ProductoService::saveProducto(nuevo));
    QVERIFY(creado);
    const qint64 id = json::integer(creado.valor().at("producto"), "id_producto");
    // The same body sent again must be refused because its reference is already taken.
    QCOMPARE(awaitTask(ProductoService::saveProducto(nuevo)).mensaje(),
             u"Ya existe un producto con la referencia LLA-EXP"_s);

    nuevo["precio_venta"] = 47900;
    nuevo["id_producto"] = id;
    // With the id given, this edits the product. The reference is unchanged, so the duplicate
    // check must not count the product against itself.
    QVERIFY(awaitTask(ProductoService::saveProducto(nuevo, id)));
    Json buscado = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"LLA-EXP"_s));
    QCOMPARE(json::num(buscado.at("items")[0], "precio_venta"), 47900.0);

    // Without sales it can go for good.
    QCOMPARE(json::isTrue(awaitTask(ProductoService::checkEliminable(id)).valor(), "puede_eliminar"), true);
    QVERIFY(awaitTask(ProductoService::deleteProducto(id)));
    // The default listing also shows inactive products, as the hammer below proves, so a total of
    // 0 means the product was removed and not just deactivated.
    QCOMPARE(json::integer(leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"LLA-EXP"_s)), "total"), 0);

    // With sales it is deactivated, and can come back.
    const Json martillo = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"MAR-16"_s)).at("items")[0];
    const qint64 idMartillo = json::integer(martillo, "id_producto");
    const Resultado<Json> check = awaitTask(ProductoService::checkEliminable(idMartillo));
    QVERIFY(check && !json::isTrue(check.valor(), "puede_eliminar"));
    // The same call that removed the other product only deactivates this one; the message tells
    // the two outcomes apart.
    QCOMPARE(awaitTask(ProductoService::deleteProducto(idMartillo)).mensaje(), u"Producto desactivado"_s);
    buscado = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"MAR-16"_s));
    QCOMPARE(buscado.at("items")[0].at("activo"), Json(false));
    // Only the key to change is sent, together with the id.
    QVERIFY(awaitTask(ProductoService::saveProducto(Json{{"activo", true}}, idMartillo)));
    buscado = leerPagina(ProductoService::fetchInventarioPaginado(1, 1, u"MAR-16"_s));
    QCOMPARE(buscado.at("items")[0].at("activo"), Json(true));
}

void TestDemoCatalogo::sinTokenNoResponde()
{
    // init has already set up the demo, so the stored token is removed here and the service reset;
    // the read must then fail instead of returning an empty page.
    platform->keychain.entries.clear();
    TokenService::resetForTesting();
    QVERIFY(!awaitTask(ProductoService::fetchInventarioPaginado(1, 1, {})));
}

ORVANE_TEST(TestDemoCatalogo)
#include "tst_demo_catalogo.moc"
