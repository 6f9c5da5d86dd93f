// The products screen and the product dialog as a user meets them, over real HTTP against the
// stand-in: what a load asks and shows, the controls that reload, the newest of overlapping
// loads winning, the error state, reactivation, and the dialog's saves (an edit of a product
// sold with the consumption tax, a new product in a restaurant, refusals that keep it open).
#include "catalog/producto_modal.h"
#include "catalog/productos_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/texto_parrafo.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_status_badge.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Json sesionProductos(const char *modo = "comercio")
{
    return sesionPrueba({.rol = "Administrador", .modo = modo, .admin = true, .secciones = {"INICIO", "PRODUCTOS"}});
}

const Json kCafe = Json::parse(R"({"id_producto": 146, "codigo_comercial": "PRD-0046", "referencia": "CAF-TINTO",
    "codigo_barras": "", "nombre": "Café tinto", "unidad_medida": "Unidad", "precio_venta": 2500,
    "permite_menudeo": false, "unidades_por_empaque": 1, "iva_rate": 0.08, "tribute_id": 4,
    "iva_compra_rate": 0.05, "activo": true, "stock_actual": 40, "margen": 35.5})");

// A page without `resumen`: the low-stock figure comes from its own products.
Json pagina()
{
    return Json{{"items", Json::array({kCafe,
                                       Json::parse(R"({"id_producto": 7, "nombre": "Candado", "activo": false,
                                                       "stock_actual": 5, "precio_venta": 21900})"),
                                       Json::parse(R"({"id_producto": 8, "nombre": "Broca sin estado"})")})},
                {"total", 3},
                {"page", 1},
                {"per_page", 50},
                {"total_pages", 1}};
}

Json paginaCon(const char *nombre, qint64 total)
{
    return Json{{"items", Json::array({Json{{"id_producto", 1}, {"nombre", nombre}}})},
                {"total", total},
                {"page", 1},
                {"total_pages", 1},
                {"resumen", Json{{"bajo_stock", 4}}}};
}

const QString kInventario = u"/api/productos/inventario/5"_s;

// The names the table's rows show (the name column, in capitals).
QStringList nombresDeFilas(ProductosContent *screen)
{
    QStringList l;
    if (!screen->tabla()->isVisible())
        return l;
    for (int i = 0; i < screen->tabla()->filas(); ++i)
        l << screen->tabla()->celda(i, 2).texto;
    return l;
}

} // namespace

class TestProductosScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.ventana = {1280, 900}}); }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void cargaYFilas();
    void controlesRecarganDesdeLaPrimeraPagina();
    void laCargaMasNuevaGana();
    void errorYReintento();
    void reactivar_data();
    void reactivar();
    void editarProductoConImpuestoAlConsumo();
    void nuevoEnRestauranteYRechazos();
    void respuestaGrandeSinCongelar();

private:
    ProductosContent *abrir(const char *modo = "comercio");
    QWidget *dialogo();
    QList<RecordedRequest> cargas() const { return server->requests("GET", kInventario); }

};

ProductosContent *TestProductosScreen::abrir(const char *modo)
{
    state->read<AuthNotifier>().setState(sesionProductos(modo));
    auto *screen = new ProductosContent(*state, window.get());
    screen->resize(window->size());
    window->show();
    return screen;
}

QWidget *TestProductosScreen::dialogo()
{
    return enDialogoAbierto(window.get(), u"productoModal"_s);
}

void TestProductosScreen::cargaYFilas()
{
    server->on("GET", kInventario, ScriptedReply::json(200, pagina()));
    auto *screen = abrir();
    QVERIFY(screen->cargando());
    // Nothing is known yet: no figure reads as a count of nothing.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotal"_s)->value(), u"—"_s);
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiBajoStock"_s)->value(), u"—"_s);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(cargas().size(), 1);
    QCOMPARE(cargas().first().rawQuery, "page=1&per_page=50&search=&sort_by=nombre&ascending=true&estado=TODOS");

    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotal"_s)->value(), u"3 productos"_s);
    // Without `resumen`: the candado (5) and the broca (no stock) are at or below 5.
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiBajoStock"_s)->value(), u"2 alertas"_s);

    QCOMPARE(nombresDeFilas(screen), (QStringList{u"CAFÉ TINTO"_s, u"CANDADO"_s, u"BROCA SIN ESTADO"_s}));
    tabla::TablaLista *t = screen->tabla();
    const auto margen = [&](int i) { return t->celda(i, 5).texto; };
    QCOMPARE(margen(0), u"35,5%"_s);
    QCOMPARE(margen(2), u"0%"_s);
    const auto estado = [&](int i) { return t->celda(i, 6).texto; };
    QCOMPARE(estado(0), u"Activo"_s);
    QCOMPARE(estado(1), u"Inactivo"_s);
    QCOMPARE(estado(2), u"Activo"_s);  // no `activo` counts as active
    // An inactive product cannot be edited and offers reactivation instead of deletion.
    using Acciones = QList<QPair<QString, bool>>;
    QCOMPARE(t->accionesDe(0), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
    QCOMPARE(t->accionesDe(1), (Acciones{{u"editar"_s, false}, {u"reactivar"_s, true}}));

    // An answer with `resumen` gives its figure as it is.
    QCOMPARE(ProductosContent::bajoStockDe(paginaCon("x", 1)), 4);
}

void TestProductosScreen::controlesRecarganDesdeLaPrimeraPagina()
{
    server->on("GET", kInventario, ScriptedReply::json(200, pagina()));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    screen->irAPagina(3);
    QTRY_COMPARE(cargas().size(), 2);
    QVERIFY(cargas().last().rawQuery.startsWith("page=3&"));

    // Every keystroke loads at once, each from page 1, with the text unchanged. The three loads
    // go out together on connections of their own and may reach the service in any order.
    QTest::keyClicks(screen->busqueda()->lineEdit(), u"m a"_s);
    QTRY_COMPARE(cargas().size(), 5);
    QList<QByteArray> tecleadas;
    for (int i = 2; i < 5; ++i)
        tecleadas << cargas()[i].rawQuery;
    QList<QByteArray> esperadas{"page=1&per_page=50&search=m&sort_by=nombre&ascending=true&estado=TODOS",
                                "page=1&per_page=50&search=m%20&sort_by=nombre&ascending=true&estado=TODOS",
                                "page=1&per_page=50&search=m%20a&sort_by=nombre&ascending=true&estado=TODOS"};
    std::sort(tecleadas.begin(), tecleadas.end());
    std::sort(esperadas.begin(), esperadas.end());
    QCOMPARE(tecleadas, esperadas);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(screen->busqueda()->lineEdit()->text(), u"m a"_s);

    // The name header on first display flips to descending; the price header sorts ascending.
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando());
    QTest::mouseClick(hijoVisible<QWidget>(screen, u"cabecera_NOMBRE"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen->cargando());
    QVERIFY(cargas().last().rawQuery.contains("page=1&"));
    QVERIFY(cargas().last().rawQuery.contains("sort_by=nombre&ascending=false"));
    QTest::mouseClick(hijoVisible<QWidget>(screen, u"cabecera_PRECIO VENTA"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen->cargando());
    QVERIFY(cargas().last().rawQuery.contains("sort_by=precio_venta&ascending=true"));
    const int antes = cargas().size();
    QTest::mouseClick(hijoVisible<QWidget>(screen, u"cabecera_UNIDAD"_s), Qt::LeftButton);  // not sortable
    // A reload starts on the click itself: none has.
    QVERIFY(!screen->cargando());
    QCOMPARE(cargas().size(), antes);

    // The state filter, from its menu.
    screen->irAPagina(2);
    QTRY_VERIFY(!screen->cargando());
    QTest::mouseClick(hijoVisible<QWidget>(screen, u"filtroEstado"_s), Qt::LeftButton);
    AppPopupMenu *menu = AppPopupMenu::current(screen);
    QVERIFY(menu);
    QCOMPARE(menu->entries().size(), 3);
    QVERIFY(menu->entries()[0].selected);
    menu->choose(2);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(screen->filtro(u"estado"_s), u"INACTIVOS"_s);
    QCOMPARE(cargas().last().rawQuery,
             "page=1&per_page=50&search=m%20a&sort_by=precio_venta&ascending=true&estado=INACTIVOS");
}

void TestProductosScreen::laCargaMasNuevaGana()
{
    // The first load is answered last: it must not replace the newer one. Its answer is held
    // until the newer page is shown; answers go by the search sent, not by arrival order.
    server->on("GET", kInventario, [](const RecordedRequest &r) {
        const bool primera = r.rawQuery.contains("search=&");
        ScriptedReply reply = ScriptedReply::json(200, primera ? paginaCon("Viejo", 90) : paginaCon("Nuevo", 1));
        reply.held = primera;
        return reply;
    });
    auto *screen = abrir();
    QTest::keyClicks(screen->busqueda()->lineEdit(), u"n"_s);
    QTRY_COMPARE(cargas().size(), 2);
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(nombresDeFilas(screen), QStringList{u"NUEVO"_s});
    // Now the old answer goes out; once the screen has taken it in, the newer page still stands.
    QCOMPARE(server->releaseHeld(), 1);
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(nombresDeFilas(screen), QStringList{u"NUEVO"_s});
    QCOMPARE(screen->total(), 1);
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotal"_s)->value(), u"1 producto"_s);
}

void TestProductosScreen::errorYReintento()
{
    server->enqueue("GET", kInventario, ScriptedReply::json(500, Json{{"error", "x"}}));
    server->on("GET", kInventario, ScriptedReply::json(200, Json{{"items", Json::array()}, {"total", 0}}));
    auto *screen = abrir();
    QTRY_VERIFY(screen->conError());
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotal"_s)->value(), u"—"_s);
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiBajoStock"_s)->value(), u"—"_s);
    QVERIFY(hijoVisible<QWidget>(screen, u"errorProductos"_s));
    QTest::mouseClick(boton(screen, u"Reintentar"_s), Qt::LeftButton);
    QTRY_VERIFY(hijoVisible<QWidget>(screen, u"vacioProductos"_s));
    QCOMPARE(cargas().size(), 2);
    QCOMPARE(screen->findChild<AppKpiCard *>(u"kpiTotal"_s)->value(), u"0 productos"_s);
}

void TestProductosScreen::reactivar_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("toast");  // empty: none
    QTest::newRow("con_mensaje") << 200 << QByteArray(R"({"mensaje": "Producto reactivado"})")
                                 << u"Producto reactivado"_s;
    QTest::newRow("sin_cuerpo") << 200 << QByteArray() << u"Operación finalizada"_s;
    // A refusal is not dressed as a success: the reloaded list shows the row still inactive.
    QTest::newRow("rechazo") << 500 << QByteArray(R"({"error": "no"})") << QString();
}

void TestProductosScreen::reactivar()
{
    QFETCH(int, status);
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, toast);
    server->on("GET", kInventario, ScriptedReply::json(200, pagina()));
    server->on("PUT", u"/api/productos/7"_s, ScriptedReply::text(status, respuesta));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    pulsarAccionDeFila(screen->tabla(), 1, u"reactivar"_s);
    QTRY_VERIFY(hijoVisible<TextoParrafo>(window.get(), u"cuerpoReactivar"_s));
    auto *cuerpo = hijoVisible<TextoParrafo>(window.get(), u"cuerpoReactivar"_s);
    QCOMPARE(cuerpo->texto(), u"¿Deseas reactivar \"Candado\"?"_s);
    QCOMPARE(AppModal::of(cuerpo)->options().subtitle, u"Candado"_s);
    QTest::mouseClick(boton(window.get(), u"Reactivar"_s), Qt::LeftButton);
    QTRY_COMPARE(cargas().size(), 2);
    const auto puts = server->requests("PUT", u"/api/productos/7"_s);
    QCOMPARE(puts.size(), 1);
    QCOMPARE(json::serialize(puts.first().json()), QByteArray(R"({"activo":true})"));
    QVERIFY(!puts.first().hasHeader("Idempotency-Key"));
    QTRY_VERIFY(!screen->cargando());
    QCOMPARE(ultimoToast(), toast);
    if (!toast.isEmpty())
        QVERIFY(!ultimoToastEsError());
}

void TestProductosScreen::editarProductoConImpuestoAlConsumo()
{
    server->on("GET", kInventario, ScriptedReply::json(200, pagina()));
    server->on("PUT", u"/api/productos/146"_s, ScriptedReply::json(200, Json{{"mensaje", "Producto actualizado"}}));
    auto *screen = abrir();
    QTRY_VERIFY(!screen->cargando());
    pulsarAccionDeFila(screen->tabla(), 0, u"editar"_s);
    QTRY_VERIFY(dialogo());
    QWidget *body = dialogo();
    QCOMPARE(AppModal::of(body)->options().subtitle, u"Café tinto"_s);
    auto *tarifa = hijoVisible<AppDropdownField>(body, u"tarifaIva"_s);
    QCOMPARE(tarifa->shownText(), u"8% — Impuesto al consumo (INC)"_s);
    QCOMPARE(tarifa->items().size(), 4);  // offered in a commerce business because the product has it
    auto *compra = hijoVisible<AppDropdownField>(body, u"ivaCompra"_s);
    QVERIFY(compra);
    QCOMPARE(compra->shownText(), u"5% — Diferencial"_s);
    QCOMPARE(hijoVisible<AppTextField>(body, u"precio"_s)->text(), u"2.500"_s);

    QTest::mouseClick(boton(window.get(), u"Guardar cambios"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialogo());
    const auto puts = server->requests("PUT", u"/api/productos/146"_s);
    QCOMPARE(puts.size(), 1);
    QCOMPARE(json::serialize(puts.first().json()),
             json::serialize(Json::parse(R"({"id_negocio": 5, "referencia": "CAF-TINTO", "codigo_barras": "",
                "nombre": "Café tinto", "unidad_medida": "Unidad", "precio_venta": 2500, "permite_menudeo": false,
                "unidades_por_empaque": 1, "iva_rate": 0.08, "tribute_id": 4, "iva_compra_rate": 0.05,
                "id_producto": 146})")));
    QVERIFY(!puts.first().hasHeader("Idempotency-Key"));
    // The dialog's callback reloads the list; the dialog shows no message of its own.
    QTRY_COMPARE(cargas().size(), 2);
    QCOMPARE(ultimoToast(), QString());
}

void TestProductosScreen::nuevoEnRestauranteYRechazos()
{
    server->on("GET", kInventario, ScriptedReply::json(200, pagina()));
    server->enqueue("POST", u"/api/productos/"_s,
                    ScriptedReply::json(409, Json{{"error", "Ya existe un producto con la referencia AREPA"}}));
    server->enqueue("POST", u"/api/productos/"_s, ScriptedReply::json(500, Json::object()));
    server->on("POST", u"/api/productos/"_s, ScriptedReply::json(201, Json{{"mensaje", "Producto registrado"}}));
    auto *screen = abrir("restaurante");
    QTRY_VERIFY(!screen->cargando());
    QTest::mouseClick(boton(screen, u"Nuevo producto"_s), Qt::LeftButton);
    QTRY_VERIFY(dialogo());
    QWidget *body = dialogo();
    QCOMPARE(AppModal::of(body)->options().subtitle, u"Registrar un nuevo producto al catálogo"_s);
    QCOMPARE(hijoVisible<AppDropdownField>(body, u"tarifaIva"_s)->items().size(), 4);
    QVERIFY(!hijoVisible<AppDropdownField>(body, u"ivaCompra"_s));

    // Name and price are required: a warning, no request.
    QTest::mouseClick(boton(window.get(), u"Registrar"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Nombre y precio de venta son obligatorios"_s);
    QCOMPARE(server->count("POST", u"/api/productos/"_s), 0);

    QTest::keyClicks(hijoVisible<AppTextField>(body, u"referencia"_s)->lineEdit(), u" AREPA "_s);
    QTest::keyClicks(hijoVisible<AppTextField>(body, u"nombre"_s)->lineEdit(), u"Arepa de queso"_s);
    QTest::keyClicks(hijoVisible<AppTextField>(body, u"precio"_s)->lineEdit(), u"4500"_s);
    QCOMPARE(hijoVisible<AppTextField>(body, u"precio"_s)->text(), u"4.500"_s);
    // Choosing the consumption tax brings the purchase VAT; the typed texts stay.
    elegir(hijoVisible<AppDropdownField>(body, u"tarifaIva"_s), 3);
    QTRY_VERIFY(hijoVisible<AppDropdownField>(body, u"ivaCompra"_s));
    QCOMPARE(hijoVisible<AppTextField>(body, u"nombre"_s)->text(), u"Arepa de queso"_s);
    // Fractional sale by the kilo: the divisions field names the unit.
    elegir(hijoVisible<AppDropdownField>(body, u"presentacion"_s), 1);
    QTRY_VERIFY(hijoVisible<AppDropdownField>(body, u"presentacion"_s));
    QCOMPARE(hijoVisible<AppDropdownField>(body, u"presentacion"_s)->shownText(), u"Kilo"_s);
    hijoVisible<AppSwitch>(body, u"menudeo"_s)->toggle();
    QTRY_VERIFY(hijoVisible<AppTextField>(body, u"divisiones"_s));
    QStringList etiquetas;
    for (QLabel *l : hijoVisible<AppTextField>(body, u"divisiones"_s)->findChildren<QLabel *>())
        etiquetas << l->text();
    QVERIFY(etiquetas.contains(u"DIVISIONES POR Kilo"_s));
    hijoVisible<AppTextField>(body, u"divisiones"_s)->lineEdit()->clear();
    QTest::keyClicks(hijoVisible<AppTextField>(body, u"divisiones"_s)->lineEdit(), u"4"_s);

    // A refusal keeps the dialog open with the server's text, then with the fallback.
    QTest::mouseClick(boton(window.get(), u"Registrar"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Ya existe un producto con la referencia AREPA"_s);
    QVERIFY(dialogo());
    QTRY_VERIFY(!boton(window.get(), u"Registrar"_s)->isBusy());
    QTest::mouseClick(boton(window.get(), u"Registrar"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"No se pudo guardar el producto"_s);
    QVERIFY(dialogo());
    QTRY_VERIFY(!boton(window.get(), u"Registrar"_s)->isBusy());
    QTest::mouseClick(boton(window.get(), u"Registrar"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialogo());

    const auto posts = server->requests("POST", u"/api/productos/"_s);
    QCOMPARE(posts.size(), 3);
    QCOMPARE(json::serialize(posts.last().json()),
             json::serialize(Json::parse(R"({"id_negocio": 5, "referencia": "AREPA", "codigo_barras": "",
                "nombre": "Arepa de queso", "unidad_medida": "Kilo", "precio_venta": 4500, "permite_menudeo": true,
                "unidades_por_empaque": 4, "iva_rate": 0.08, "tribute_id": 4, "iva_compra_rate": 0.19})")));
    // Each attempt is its own request with its own key.
    QVERIFY(!posts[1].header("Idempotency-Key").isEmpty());
    QVERIFY(posts[1].header("Idempotency-Key") != posts[2].header("Idempotency-Key"));
    QTRY_COMPARE(cargas().size(), 2);
}

// One answer of 20,000 products (about 10 MB): the window keeps painting while it is read and
// shown, no turn of its event loop longer than 100 ms; measured (ORVANE_BENCH=1), the list holds
// at most three times the answer while shown, and gives it back when the screen goes, both against
// the same screen shown with one product first (what any first showing warms is no cost of the
// answer).
void TestProductosScreen::respuestaGrandeSinCongelar()
{
    constexpr int kProductos = 20000;
    const auto cuerpoCon = [](int productos) {
        Json items = Json::array();
        for (int i = 0; i < productos; ++i) {
            Json p = kCafe;
            p["id_producto"] = i + 1;
            p["nombre"] = "Café tinto de la casa, taza grande " + std::to_string(i);
            p["descripcion"] = "Café de origen colombiano, tostión media, servido en taza de 12 onzas";
            p["categoria"] = "Bebidas calientes";
            p["costo_promedio"] = 1200.5;
            p["margen_real"] = 52.02;
            items.push_back(std::move(p));
        }
        return json::serialize(
            Json{{"items", std::move(items)}, {"total", productos}, {"page", 1}, {"total_pages", 1}});
    };
    const QByteArray cuerpo = cuerpoCon(kProductos);
    const QByteArray corto = cuerpoCon(1);
    // Opens the screen on `respuesta`, waits for its rows and, once it is deleted, reads what the
    // process still holds.
    qint64 tras = 0;
    QString ultimo;  // the name the last row shows
    const auto medir = [&](const QByteArray &respuesta, int filas) {
        ScriptedReply r = ScriptedReply::text(200, respuesta);
        r.headers = {{"Content-Type", "application/json"}};
        server->on("GET", kInventario, r);
        const CifrasDePantalla c = medirPantalla([&]() -> QWidget * { return abrir(); },
                                                 [&](QWidget *w) {
                                                     auto *screen = static_cast<ProductosContent *>(w);
                                                     if (screen->tabla()->filas() != filas || !clienteSinPeticiones())
                                                         return false;
                                                     ultimo = screen->tabla()->celda(filas - 1, 2).texto;
                                                     return true;
                                                 });
        tras = memoriaRetenida();
        return c;
    };
    const CifrasDePantalla piso = medir(corto, 1);
    const qint64 trasPiso = tras;
    const CifrasDePantalla larga = medir(cuerpo, kProductos);
    QVERIFY(piso.listo && larga.listo);
    QCOMPARE(ultimo, u"CAFÉ TINTO DE LA CASA, TAZA GRANDE 19999"_s);
    const qint64 conLista = larga.memoria - piso.memoria;
    const qint64 despues = tras - trasPiso;
    qInfo("20.000 productos (%.1f MB): peor cuadro %lld ms (con uno %lld ms); memoria con la lista %.1f MB "
          "(%.2f × la respuesta), tras cerrarla %.1f MB",
          double(cuerpo.size()) / 1e6, larga.peorCuadro, piso.peorCuadro, double(conLista) / 1e6,
          double(conLista) / double(cuerpo.size()), double(despues) / 1e6);
    if (juzgarCifras()) {
        QVERIFY2(larga.peorCuadro < 100, qPrintable(QString::number(larga.peorCuadro)));
        QVERIFY2(conLista <= 3 * cuerpo.size(), qPrintable(QString::number(conLista)));
        QVERIFY2(despues <= cuerpo.size(), qPrintable(QString::number(despues)));
    }
}

ORVANE_TEST(TestProductosScreen)
#include "tst_productos_screen.moc"
