// The point-of-sale screen as a cashier meets it, over real HTTP against the stand-in: the
// catalogue's states and rows, the search and the barcode scans (one scan is one unit, however
// the lookup and the search race), the cart with its withholding suggestion, customer note and
// totals, and the register gate of "Procesar venta".
#include "commerce/config_service.h"
#include "commerce/caja_provider.h"
#include "commerce/carrito_linea_tile.h"
#include "commerce/linea_documento_modal.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/linea_recortada.h"
#include "kit/search_dropdown.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/paginador_compacto.h"
#include "sales/ventas_catalogo.h"
#include "sales/ventas_screen.h"
#include "support/buscar.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;
using ventas_catalogo::Insignia;
// Needed so that a whole scripted reply can be a column of the data table in
// facturacionElectronica_data and be read back with QFETCH.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Paths are registered without a query; a handler that cares about "search", "page" or "codigo"
// reads them from the recorded request through valorConsultaVentas.
const QString kCatalogoVentas = u"/api/catalogo/5"_s;
const QString kBarrasVentas = u"/api/productos/barcode/5"_s;

// The negative-stock setting decides what a product without stock does: with false its row is
// blocked and an extra scanned unit is refused, with true both only warn.
Json sesionVentas(bool negativo, const char *modo = "comercio")
{
    return sesionPrueba({.rol = "cajero", .modo = modo, .ajustes = {{"inventario_permitir_negativo", negativo}}});
}

// The barcode "7701" is the one code that the lookup handler of init() knows. The price already
// holds its 19 % tax, so two units cost exactly 77800. The stock goes into the packaged figure
// alone and the retail one stays 0, which is why martilloVentas(0) counts as out of stock.
Json martilloVentas(int stock = 10)
{
    return Json{{"id_producto", 1}, {"tipo_item", "producto"}, {"nombre", "Martillo"}, {"referencia", "MAR-16"},
                {"codigo_barras", "7701"}, {"precio_venta", 38900}, {"iva_rate", 0.19}, {"unidad_medida", "Unidad"},
                {"stock_empaquetado", stock}, {"stock_menudeo", 0}};
}

// The default concept has to equal the "codigo" that init() serves in the withholding catalogue,
// or the suggestion would have no entry to show. With requiereOrden set, the service can't be put
// in the cart directly.
Json instalacionVentas(bool requiereOrden = false)
{
    return Json{{"id_servicio", 7}, {"tipo_item", "servicio"}, {"nombre", "Instalación"}, {"codigo_comercial", "SRV-7"},
                {"precio_venta", 50000}, {"requiere_orden", requiereOrden},
                {"concepto_retencion_default", "servicios_generales"}};
}

// A negative total means "as many as there are items". Passing one explicitly lets a short list
// claim to be part of a longer one: four items with total 31 and two pages are enough to bring up
// the paginator.
Json paginaVentas(const Json &items, qint64 total = -1, int totalPages = 1, int page = 1)
{
    return Json{{"items", items}, {"total", total < 0 ? qint64(items.size()) : total}, {"page", page},
                {"per_page", 30}, {"total_pages", totalPages}};
}

// QUrlQuery leaves "+" as it stands, whereas form encoding uses it for a space, so it is turned
// into one after decoding. Either spelling of a space then compares equal in the tests.
QString valorConsultaVentas(const RecordedRequest &r, const QString &clave)
{
    return QUrlQuery(QString::fromLatin1(r.rawQuery)).queryItemValue(clave, QUrl::FullyDecoded).replace(u'+', u' ');
}

} // namespace

class TestVentasScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after each test function, and again for each row of
    // a data-driven one, so no cart, session or scripted answer passes from one test to the next.
    void init();
    void cleanup();
    void estadosDelCatalogo();
    void filasYPaginador();
    void escribirBuscaUnaVez();
    void escanearDosVecesUnaLinea();
    void escaneoLentoUnaUnidad();
    void escaneoSinStock();
    void codigoDesconocido();
    void retencionSugerida();
    void clienteYNota();
    void lecturaDeCajaFallida();
    void productoNuevoDesdeElVacio();
    // Qt Test pairs this with facturacionElectronica() by the "_data" suffix and runs it first to
    // fill the table; renaming one without the other breaks the pair.
    void facturacionElectronica_data();
    void facturacionElectronica();

private:
    void abrir(bool negativo = false, const char *modo = "comercio");
    void escanear(const QString &codigo);

    std::unique_ptr<ServicioEnPrueba> prueba;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    // Owned by `window` as its Qt parent, so it is never deleted here. It points to a live screen
    // only from abrir() until cleanup() destroys the window.
    VentasScreen *screen = nullptr;
    // Read by the handler on each request, not copied when the handler is registered. A test can
    // therefore change it before abrir(), or even while the screen is open, and the next request
    // sees the change.
    Json catalogo = Json::array();
    Json coincidencia;  // what the page names as the barcode match of "7701"
    int demoraBarras = 0;
};

// Scripts the answers of an ordinary working day: one product, an open register, e-invoicing
// ready. A test that needs something else registers the same route again before abrir(), which
// replaces the answer given here. The screen itself isn't built yet, so nothing is requested until
// then.
void TestVentasScreen::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
    ConfigService::resetForTesting();
    catalogo = Json::array({martilloVentas()});
    coincidencia = Json();
    demoraBarras = 0;
    // The same catalogue comes back whatever the search text is. A search for "999" therefore
    // still returns the hammer, and a test can see whether the screen mistakes a mere result for a
    // barcode match.
    prueba->server->on("GET", kCatalogoVentas, [this](const RecordedRequest &r) {
        Json pagina = paginaVentas(catalogo);
        // The page names a match only for the exact code and only if the test has set one. By
        // default `coincidencia` is null and the field is absent, which leaves the lookup as the
        // only source of a scanned unit.
        if (valorConsultaVentas(r, u"search"_s) == u"7701"_s && !coincidencia.is_null())
            pagina["coincidencia_barras"] = coincidencia;
        return ScriptedReply::json(200, pagina);
    });
    // The product found here has a stock of 10 regardless of `catalogo`, so a test about scarce
    // stock has to replace this answer as well as the catalogue.
    prueba->server->on("GET", kBarrasVentas, [this](const RecordedRequest &r) {
        if (valorConsultaVentas(r, u"codigo"_s) == u"7701"_s)
            return ScriptedReply::json(200, martilloVentas(), demoraBarras);
        return ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
    });
    prueba->server->on("GET", u"/api/config/retenciones"_s,
                       ScriptedReply::json(200, Json{{"uvt", 49799},
                                                     {"conceptos", Json::array({Json{{"codigo", "servicios_generales"},
                                                                                     {"nombre", "Servicios generales"}}})}}));
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s,
                       ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}}));
    // A "caja" object means that a register is open; null in its place means that none is, as
    // lecturaDeCajaFallida() uses later.
    prueba->server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 3}}}}));
    prueba->server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    state = std::make_unique<AppState>();
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
}

// The order matters: the screen holds a reference to the state and goes with the window, so the
// window is destroyed first, then the state, and last the server both talked to.
void TestVentasScreen::cleanup()
{
    window.reset();
    state.reset();
    prueba.reset();
}

// Sets the session before building the screen, so that the screen finds its user and the stock
// setting from its first moment.
void TestVentasScreen::abrir(bool negativo, const char *modo)
{
    state->read<AuthNotifier>().setState(sesionVentas(negativo, modo));
    screen = new VentasScreen(*state, window.get());
    screen->resize(window->size());
    window->show();
    // An error or an empty catalogue also ends this wait, since both leave the "cargando" view.
    // Tests can thus compare vistaCatalogo() right after abrir() for any outcome.
    waitUntil([&] { return !screen->cargando() && screen->vistaCatalogo() != u"cargando"_s; }, "the screen did not load");
}

// Imitates a scanner that acts as a keyboard: the characters in a burst, then Return. The
// keystrokes also arm the typed search, so one scan can lead to both a lookup and a search. The
// text is added to what the field already holds, so a second scan only reads "7701" if the first
// one left the field empty; otherwise it would read "77017701".
void TestVentasScreen::escanear(const QString &codigo)
{
    QLineEdit *edit = screen->buscador()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, codigo);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Takes one open screen from a failed load to an empty catalogue and on to one with a product, by
// changing the scripted answer before each press of a button.
void TestVentasScreen::estadosDelCatalogo()
{
    prueba->server->on("GET", kCatalogoVentas, ScriptedReply::json(500, Json{{"error", "Caído"}}));
    abrir();
    QCOMPARE(screen->vistaCatalogo(), u"error"_s);
    QVERIFY(boton(window.get(), u"Reintentar"_s));
    // The server answered: not worded as a connection failure.
    QCOMPARE(window->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    // The withholding catalogue and the e-invoicing answer were read all the same.
    QCOMPARE(window->findChild<AppDropdownField *>(u"retencion"_s)->items().size(), 2);
    QVERIFY(waitUntil([&] { return screen->feDisponible(); }, "e-invoicing not read"));
    // Two flags are needed because "not available" and "could not be read" are different answers;
    // here the read succeeded, so the second must be false.
    QVERIFY(!screen->feDesconocida());

    // Replaced before the click, because the retry repeats the same request and must meet the new
    // answer.
    prueba->server->on("GET", kCatalogoVentas, ScriptedReply::json(200, paginaVentas(Json::array())));
    QTest::mouseClick(boton(window.get(), u"Reintentar"_s), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return screen->vistaCatalogo() == u"vacio"_s; }, "the empty state did not show"));
    auto *titulo = window->findChild<OrvaneLabel *>(u"titulo"_s);
    QCOMPARE(titulo->text(), u"Todavía no hay productos"_s);

    prueba->server->on("GET", kCatalogoVentas, ScriptedReply::json(200, paginaVentas(Json::array({martilloVentas()}))));
    AppButton *reintentar = boton(window.get(), u"Reintentar"_s);
    pulsar(reintentar ? reintentar : boton(window.get(), u"Registrar producto"_s));
    // An empty catalogue is not an error: no "Reintentar" there, only "Registrar producto".
    QVERIFY(!boton(window.get(), u"Reintentar"_s));
}

// Uses one row for each case the list tells apart: in stock, out of stock, retail stock only, and
// a service that needs an order. The same rows are then clicked, first with negative stock
// forbidden and then with it allowed.
void TestVentasScreen::filasYPaginador()
{
    Json agotado = martilloVentas(0);
    agotado["id_producto"] = 2;
    agotado["nombre"] = "Segueta";
    // The packaged stock is 0 and only the retail stock is 2, so the row must read "2 Unidades"
    // and stay sellable. A check of the packaged figure alone would block it.
    Json conMenudeo = martilloVentas(0);
    conMenudeo["id_producto"] = 3;
    conMenudeo["stock_menudeo"] = 2;
    conMenudeo["permite_menudeo"] = true;
    catalogo = Json::array({martilloVentas(), agotado, conMenudeo, instalacionVentas(true)});
    // Claims 31 results, one more than the 30 of a page, hence two pages, although only four rows
    // are sent.
    prueba->server->on("GET", kCatalogoVentas, [this](const RecordedRequest &) {
        return ScriptedReply::json(200, paginaVentas(catalogo, 31, 2));
    });
    abrir(false);
    ListaCatalogoPos *lista = screen->lista();
    QCOMPARE(lista->filas(), 4);
    QCOMPARE(lista->fila(0).detalle, u"REF: MAR-16 | STOCK: 10 Unidades"_s);
    QCOMPARE(lista->fila(0).insignia, Insignia::Agregar);
    QCOMPARE(lista->fila(1).insignia, Insignia::SinStock);
    QVERIFY(lista->fila(1).bloqueada);
    QVERIFY(!lista->fila(1).sinStockPermitido);
    // Retail stock alone is stock.
    QCOMPARE(lista->fila(2).insignia, Insignia::Agregar);
    QCOMPARE(lista->fila(2).detalle, u"REF: MAR-16 | STOCK: 2 Unidades"_s);
    QVERIFY(lista->fila(2).fraccion);
    QCOMPARE(lista->fila(3).insignia, Insignia::SoloPorOrden);
    QCOMPARE(lista->fila(3).detalle, u"COD: SRV-7  ·  Servicio"_s);

    PaginadorCompacto *pag = screen->paginador();
    QVERIFY(pag->isVisible());
    QCOMPARE(pag->resultados()->text(), u"31 resultados"_s);
    QCOMPARE(pag->paginas()->text(), u"1 / 2"_s);
    QVERIFY(!pag->anterior()->habilitado());
    QVERIFY(pag->siguiente()->habilitado());

    // A blocked row does nothing; the order-only service warns and adds nothing.
    QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectFila(1).center());
    QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectFila(3).center());
    // The blocked row was clicked first and the service second. Once the service's warning is
    // there, both clicks have been handled, so the checks for no editor and an empty cart cover
    // the two of them.
    QVERIFY(waitUntil([&] { return !mensajesToast().isEmpty(); }, "no warning"));
    QVERIFY(mensajesToast().last().startsWith(u"«Instalación» requiere una orden de servicio"_s));
    QVERIFY(!window->findChild<LineaDocumentoModal *>());
    QVERIFY(screen->carrito().isEmpty());

    // With negative stock allowed the same row is only a warning and opens the editor.
    state->read<AuthNotifier>().actualizarAjusteOperativo(true);
    // Checked without any wait: a change of the setting must reach the rows already shown at once,
    // not with the next catalogue request.
    QVERIFY(lista->fila(1).sinStockPermitido);
    QVERIFY(!lista->fila(1).bloqueada);
    QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectFila(1).center());
    QVERIFY(waitUntil([&] { return window->findChild<LineaDocumentoModal *>(); }, "the editor did not open"));

    // The last page disables "next".
    prueba->server->clearRequests();
    QTest::mouseClick(pag->siguiente(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return prueba->server->count("GET", kCatalogoVentas) == 1; }, "no page request"));
    // The requests were cleared before the click, so the first one recorded is the one that "next"
    // sent.
    QCOMPARE(valorConsultaVentas(prueba->server->requests().first(), u"page"_s), u"2"_s);
}

// Three keystrokes must end in a single request with the whole word. The count is taken in the
// middle of the wait, when it must be 0, then when the request arrives, and once more a full wait
// later to catch a second one.
void TestVentasScreen::escribirBuscaUnaVez()
{
    abrir();
    // Drops the request of the first load, so that the counts below start at zero.
    prueba->server->clearRequests();
    QTest::keyClicks(screen->buscador()->lineEdit(), u"mar"_s);
    QTest::qWait(VentasScreen::kEsperaBusquedaMs / 2);  // inside the wait: nothing may be sent yet
    QCOMPARE(prueba->server->count("GET", kCatalogoVentas), 0);
    QVERIFY(waitUntil([&] { return prueba->server->count("GET", kCatalogoVentas) == 1; }, "no search"));
    QTest::qWait(VentasScreen::kEsperaBusquedaMs);  // as long as the wait: no second search may follow
    QCOMPARE(prueba->server->count("GET", kCatalogoVentas), 1);
    QCOMPARE(valorConsultaVentas(prueba->server->requests().first(), u"search"_s), u"mar"_s);
}

void TestVentasScreen::escanearDosVecesUnaLinea()
{
    abrir();
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return screen->carrito().size() == 1; }, "the scan added nothing"));
    QVERIFY(screen->buscador()->text().isEmpty());
    // Works only because the first scan emptied the field, as just checked.
    escanear(u"7701"_s);
    // value(0) yields a default item if the cart is empty, where operator[] would assert, so the
    // condition can be polled at any moment.
    QVERIFY(waitUntil([&] { return json::num(screen->carrito().value(0), "cantidad") == 2; }, "no second unit"));
    QCOMPARE(screen->carrito().size(), 1);
    // 2 × 38900 = 77800: the second unit raises the quantity of the existing line and its total
    // follows.
    QCOMPARE(json::num(screen->carrito()[0], "total_linea"), 77800.0);
    QVERIFY(mensajesToast().contains(u"Martillo · 2 en el carrito"_s));
    // A scan neither opens the editor nor suggests a withholding concept; the cart can be charged.
    QVERIFY(!window->findChild<LineaDocumentoModal *>());
    QVERIFY(!screen->conceptoRetencion());
    QVERIFY(!screen->botonProcesar()->isDisabled());
    QCOMPARE(window->findChildren<CarritoLineaTile *>().size(), 1);
}

// Guards against counting one scan twice. The search answers first with a page that names the
// product, which puts the unit in the cart; the lookup for the same Enter arrives later with the
// same product and must add nothing.
void TestVentasScreen::escaneoLentoUnaUnidad()
{
    // The lookup of Enter answers well after the typed search, whose page names the same product.
    coincidencia = martilloVentas();
    // Three times the search wait, so the search has time to go out and be answered before the
    // lookup is.
    demoraBarras = VentasScreen::kEsperaBusquedaMs * 3;
    abrir();
    // Opening the screen has already used up some answers, so those of the scan are counted from
    // here.
    const int antes = prueba->server->answersSent();
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return screen->carrito().size() == 1; }, "the scan added nothing"));
    QVERIFY(waitUntil([&] { return prueba->server->count("GET", kBarrasVentas) == 1
                                   && prueba->server->answersSent() >= antes + 3; },
                      "the lookup did not answer", 5000));
    QVERIFY(waitUntilClientIdle());  // the late lookup has been dealt with
    // The same size as before, checked again because only now has the late lookup had its chance
    // to add a second unit.
    QCOMPARE(screen->carrito().size(), 1);
    QCOMPARE(json::num(screen->carrito()[0], "cantidad"), 1.0);
}

// With one unit in stock the first scan fits and the second would make 2 out of 1. It is refused
// while negative stock is forbidden and accepted with a warning once it is allowed.
void TestVentasScreen::escaneoSinStock()
{
    catalogo = Json::array({martilloVentas(1)});
    // The default lookup would report a stock of 10 and the second unit would be accepted.
    prueba->server->on("GET", kBarrasVentas, ScriptedReply::json(200, martilloVentas(1)));
    abrir(false);
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return screen->carrito().size() == 1; }, "the first unit was not added"));
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return mensajesToast().contains(u"Martillo está sin stock suficiente"_s); }, "no refusal"));
    // A refused scan must empty the field too, or the next code would be typed after this one.
    QVERIFY(screen->buscador()->text().isEmpty());
    QCOMPARE(json::num(screen->carrito()[0], "cantidad"), 1.0);

    state->read<AuthNotifier>().actualizarAjusteOperativo(true);
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return json::num(screen->carrito()[0], "cantidad") == 2; }, "the unit was not added"));
    QVERIFY(mensajesToast().contains(u"Martillo está sin stock: quedará en negativo"_s));
}

// The lookup answers 404 while the search still returns the hammer, without naming it as a match.
// That lone result must not be added, and the code stays in the field for the cashier to see.
void TestVentasScreen::codigoDesconocido()
{
    abrir();
    escanear(u"999"_s);
    QVERIFY(waitUntil([&] { return prueba->server->count("GET", kBarrasVentas) == 1; }, "no lookup"));
    QTest::qWait(VentasScreen::kEsperaBusquedaMs + 100);  // past the search wait: nothing may be added or said
    QCOMPARE(screen->buscador()->text(), u"999"_s);
    QVERIFY(screen->carrito().isEmpty());
    QVERIFY(mensajesToast().isEmpty());
}

void TestVentasScreen::retencionSugerida()
{
    catalogo = Json::array({martilloVentas(), instalacionVentas()});
    abrir();
    auto *retencion = window->findChild<AppDropdownField *>(u"retencion"_s);
    QVERIFY(!retencion->isVisible());
    // An empty cart can't be charged, whatever the state of the register.
    QVERIFY(screen->botonProcesar()->isDisabled());
    // A service line through the editor suggests its concept.
    QTest::mouseClick(screen->lista(), Qt::LeftButton, {}, screen->lista()->rectFila(1).center());
    QVERIFY(waitUntil([&] { return window->findChild<LineaDocumentoModal *>(); }, "the editor did not open"));
    QTest::mouseClick(window->findChild<LineaDocumentoModal *>()->botonConfirmar(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return screen->carrito().size() == 1; }, "the line was not added"));
    QCOMPARE(screen->conceptoRetencion(), u"servicios_generales"_s);
    QVERIFY(retencion->isVisible());
    QCOMPARE(retencion->shownText(), u"Servicios generales"_s);
    QCOMPARE(window->findChild<OrvaneLabel *>(u"totalAPagar"_s)->text(), u"$ 50.000"_s);
    // The tax is taken out of the price: 50000 / 1.19 = 42016.8, shown as 42.017, and the
    // remaining 7.983 is the IVA. The service carries no rate of its own, so this also fixes the
    // 19 % used for it.
    QCOMPARE(window->findChild<OrvaneLabel *>(u"subtotal"_s)->text(), u"$ 42.017"_s);
    QCOMPARE(window->findChild<OrvaneLabel *>(u"iva"_s)->text(), u"$ 7.983"_s);

    // Removing the only service line hides the dropdown again.
    QTest::mouseClick(window->findChild<CarritoLineaTile *>()->botonQuitar(), Qt::LeftButton);
    QVERIFY(screen->carrito().isEmpty());
    QVERIFY(!screen->conceptoRetencion());
    QVERIFY(!retencion->isVisible());
}

void TestVentasScreen::clienteYNota()
{
    // "retiene_ica" is what makes the withholding note appear once this customer is chosen.
    prueba->server->on("GET", u"/api/clientes/5"_s,
                       ScriptedReply::json(200, Json{{"clientes", Json::array({Json{{"id_cliente", 4},
                                                                                    {"nombre", "Constructora Andina"},
                                                                                    {"identificacion", "900123"},
                                                                                    {"retiene_ica", true}}})},
                                                     {"total_pages", 1}}));
    abrir();
    QVERIFY(window->findChild<QWidget *>(u"consumidorFinal"_s)->isVisible());
    auto *campo = window->findChild<ClienteSearchField *>(u"buscadorCliente"_s);
    QVERIFY(campo);
    QTest::keyClicks(campo->campo()->lineEdit(), u"const"_s);
    // The panel doesn't exist until there is something to show, so it is tested before its items
    // are counted.
    QVERIFY(waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 1; }, "no customer found"));
    auto *fila = qobject_cast<AppSearchResultTile *>(campo->panel()->item(0));
    QTest::mouseClick(reinterpret_cast<QWidget *>(fila->pressable()), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return window->findChild<QWidget *>(u"tarjetaCliente"_s); }, "no customer card"));
    QCOMPARE(json::integer(*screen->cliente(), "id_cliente"), 4);
    QCOMPARE(window->findChild<LineaRecortada *>(u"idCliente"_s)->texto(), u"ID: 900123"_s);
    QVERIFY(window->findChild<QWidget *>(u"notaRetenciones"_s)->isVisible());
    // "Cambiar cliente" brings the search field back and the note goes.
    QTest::mouseClick(window->findChild<QWidget *>(u"cambiarCliente"_s), Qt::LeftButton);
    QVERIFY(!screen->cliente());
    QVERIFY(!window->findChild<QWidget *>(u"notaRetenciones"_s)->isVisible());
    QVERIFY(waitUntil([&] { return window->findChild<ClienteSearchField *>(u"buscadorCliente"_s); }, "no field"));
}

// A failed read of the register must be told apart from a closed one: the first offers a retry,
// the second is an answer. The test goes through both, in that order.
void TestVentasScreen::lecturaDeCajaFallida()
{
    prueba->server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(500, Json{{"error", "Caído"}}));
    abrir();
    // Waits for the failure to be recorded, so that "Procesar venta" is pressed with a known error
    // and not with a read still on its way.
    QVERIFY(waitUntil([&] { return state->read<CajaNotifier>().state().error.has_value(); }, "the register read did not fail"));
    escanear(u"7701"_s);
    QVERIFY(waitUntil([&] { return screen->carrito().size() == 1; }, "the scan added nothing"));
    QTest::mouseClick(screen->botonProcesar(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return window->findChild<QWidget *>(u"cajaSinConsultar"_s); }, "no register error"));
    QVERIFY(!window->findChild<QWidget *>(u"cajaCerrada"_s));
    QCOMPARE(AppModal::of(window->findChild<QWidget *>(u"cajaSinConsultar"_s))->findChild<OrvaneLabel *>()->text(),
             u"No se pudo consultar la caja"_s);
    // The text may be in any label of the dialog, so all are gathered; joined together they also
    // tell, on a failure, what the dialog did say.
    QStringList textosDialogo;
    for (auto *l : AppModal::of(window->findChild<QWidget *>(u"cajaSinConsultar"_s))->findChildren<OrvaneLabel *>())
        textosDialogo << l->text();
    QVERIFY2(textosDialogo.contains(u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s), qPrintable(textosDialogo.join(u" | "_s)));

    // "Reintentar" reads the register again: now it answers that none is open.
    prueba->server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    // Leaves only the requests of the retry, which must read the register exactly once.
    prueba->server->clearRequests();
    QTest::mouseClick(boton(window.get(), u"Reintentar"_s), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return window->findChild<QWidget *>(u"cajaCerrada"_s); }, "no closed-register dialog"));
    QCOMPARE(prueba->server->count("GET", u"/api/caja/5/actual"_s), 1);
}

void TestVentasScreen::productoNuevoDesdeElVacio()
{
    catalogo = Json::array();
    // Adds the product to `catalogo`, which the handler of init() reads on each request, so the
    // search that follows the registration finds it. The stored name differs in case from the
    // typed one, which shows below which of the two each place uses.
    prueba->server->on("POST", u"/api/productos/"_s, [this](const RecordedRequest &r) {
        Json nuevo = martilloVentas();
        nuevo["id_producto"] = 40;
        nuevo["nombre"] = "TALADRO percutor";
        catalogo.push_back(nuevo);
        return ScriptedReply::json(201, Json{{"mensaje", "Producto registrado"}, {"producto", r.json()}});
    });
    abrir();
    QCOMPARE(screen->vistaCatalogo(), u"vacio"_s);
    QTest::mouseClick(boton(window.get(), u"Registrar producto"_s), Qt::LeftButton);
    QWidget *nombre = nullptr;
    // The assignment inside the condition is intended: it keeps the widget found and serves as the
    // test for null.
    QVERIFY(waitUntil([&] { return (nombre = window->findChild<QWidget *>(u"nombre"_s)); }, "no product dialog"));
    QTest::keyClicks(window->findChild<AppTextField *>(u"nombre"_s)->lineEdit(), u"Taladro percutor"_s);
    QTest::keyClicks(window->findChild<AppTextField *>(u"precio"_s)->lineEdit(), u"38900"_s);
    QTest::mouseClick(boton(window.get(), u"Registrar"_s), Qt::LeftButton);
    // The new product is searched by its name and opened in the line editor, ready for the cart.
    QVERIFY(waitUntil([&] { return window->findChild<LineaDocumentoModal *>(); }, "the editor did not open"));
    QCOMPARE(screen->buscador()->text(), u"Taladro percutor"_s);
    // The capitals come from the catalogue, so the editor was opened with the product as the
    // server lists it, not with what was typed in the dialog.
    QCOMPARE(AppModal::of(window->findChild<LineaDocumentoModal *>())->options().subtitle, u"TALADRO percutor"_s);
}

void TestVentasScreen::facturacionElectronica_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("disponible");
    QTest::addColumn<bool>("desconocida");
    QTest::newRow("activa") << ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}})
                            << true << false;
    QTest::newRow("inactiva") << ScriptedReply::json(200, Json{{"fe_activa", false}}) << false << false;
    // A failed read gives neither yes nor no: not available, and marked as unknown, which sets it
    // apart from "inactiva".
    QTest::newRow("ilegible") << ScriptedReply::json(500, Json{{"error", "x"}}) << false << true;
}

void TestVentasScreen::facturacionElectronica()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, disponible);
    QFETCH(bool, desconocida);
    prueba->server->on("GET", u"/api/facturacion-electronica/5/config"_s, reply);
    abrir();
    QVERIFY(waitUntil([&] { return prueba->server->answersSent() > 0
                                   && prueba->server->count("GET", u"/api/facturacion-electronica/5/config"_s) == 1; },
                      "the configuration was not asked for"));
    // Both flags are awaited together, as the request may have reached the server before its
    // answer has been handled on the screen.
    QVERIFY(waitUntil([&] { return screen->feDisponible() == disponible && screen->feDesconocida() == desconocida; },
                      "the availability was not recorded"));
}

ORVANE_TEST(TestVentasScreen)
#include "tst_ventas_screen.moc"
