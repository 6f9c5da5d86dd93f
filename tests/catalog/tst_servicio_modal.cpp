// The service dialog against the stand-in: what it asks before opening and in which order, the
// bodies it saves (nulls for every "Sin …" choice, the station only in a restaurant), the
// recipe that follows the service, the cost summary, and the modifier writes each followed by
// one reload of the groups.
#include "catalog/servicio_modal.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the service dialog through real clicks and typing in a shown window, and judges it by the
// requests a scripted server records and by the widgets on screen. Each test signs in first,
// because the business and mode decide which sections and requests appear, then opens the dialog,
// clears the request log and saves. Closing and saving are seen through two members, one set when
// the dialog's coroutine ends and one by its save callback. Later scripts for a route replace
// earlier ones, which lets a test turn a failure into a success midway.
const QString kDemoModal = DemoBusiness::dataDir();
const QString kRetenciones = u"/api/config/retenciones"_s;

// Builds the session for one business and mode; the user's name plays no part in any check here.
Json sesionModal(int negocio, const char *modo)
{
    return sesionPrueba({.negocio = negocio, .nombre = "Ana Gómez", .modo = modo});
}

// Two concepts are enough to tell a loaded catalogue from a failed one: the dropdown then has
// three entries, these and the one for no concept.
const Json kCatalogoRetenciones = Json::parse(R"({"uvt": 49799, "conceptos": [
    {"codigo": "servicios_generales", "nombre": "Servicios generales"},
    {"codigo": "honorarios", "nombre": "Honorarios y comisiones"}]})");

// The demo's service 3001 as the services list holds it (no recipe or groups inside).
Json servicioDemo(qint64 id)
{
    // The data is keyed by business, so every business is searched until the id turns up. Each
    // service is looped over by value, which lets the recipe and groups be erased from the copy
    // that is returned. An unknown id gives an empty object.
    QFile f(kDemoModal + u"/catalogo_servicios.json"_s);
    f.open(QIODevice::ReadOnly);
    const Json todo = *json::parse(f.readAll());
    for (const auto &[k, n] : todo.items())
        for (Json s : n["servicios"])
            if (json::integer(s, "id_servicio") == id) {
                s.erase("insumos");
                s.erase("grupos");
                return s;
            }
    return Json::object();
}

// Finds a visible switch by its accessible name, comparing the class by its name as text. Returns
// the first match, or null when there is none.
QWidget *interruptor(QWidget *raiz, const QString &etiqueta)
{
    const auto ws = raiz->findChildren<QWidget *>();
    for (QWidget *w : ws)
        if (w->accessibleName() == etiqueta && w->inherits("AppSwitch") && w->isVisible())
            return w;
    return nullptr;
}

// Flattens requests to "METHOD target" in the order they were recorded, so one list comparison
// checks number, order and address together. The target includes the query string, which is how
// the inactive-items parameter gets checked.
QStringList objetivos(const QList<RecordedRequest> &rs)
{
    QStringList r;
    for (const RecordedRequest &q : rs)
        r.append(QString::fromLatin1(q.method) + u' ' + q.target());
    return r;
}

} // namespace

// QObject has to stay the first base, as moc requires when a class inherits from several. The
// second base supplies the window, state and server used throughout.
class TestServicioModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, and cleanup after each, so
    // one row's scripted failures do not reach the next.
    void init();
    void cleanup();

    void openingRequests();
    void openingRequestsRestaurant();
    void newServiceBodies_data();
    void newServiceBodies();
    void unchangedEditSendsItsOwnValues();
    void saveChecks_data();
    void saveChecks();
    void creationWithoutIdWarnsAboutRecipe();
    void unreadRecipeIsNotOverwritten();
    void unreadProductsAreNotNone();
    void costSummaryFollowsTheFields();
    void quickCategoryIsChosen();
    void modifierWritesReloadOnce();

private:
    // Must come before abrir: the dialog takes its business and mode from the session.
    void iniciarSesion(int negocio, const char *modo);
    // Opens the dialog and waits until it shows.
    QWidget *abrir(std::optional<Json> servicio = std::nullopt, Json categorias = Json::array());
    // Clicks the save button without waiting; callers wait for `cerrado` or for a toast.
    void guardar();

    // Turns true when the dialog's coroutine finishes, whether by saving or by cancelling; abrir
    // sets it back to false.
    bool cerrado = false;
    // The body handed to the save callback, empty until a save succeeds. abrir does not clear it,
    // so a test that saves twice must reset it in between.
    std::optional<Json> guardado;
};

void TestServicioModal::init()
{
    // The window has to be shown, since the lookups used here accept only visible widgets.
    prepararEntorno({.ventana = {1280, 1000}, .mostrar = true});
    DemoEnlaces enlaces;
    QVERIFY(DemoBusiness::installNegocios(*server, kDemoModal, {[](const RecordedRequest &) { return true; }, {}}, enlaces));
    server->on("GET", kRetenciones, ScriptedReply::json(200, kCatalogoRetenciones));
    // Offers stations 1 and 2 only, so the station 9 used by the unchanged-edit test is one the
    // dialog does not know.
    server->on("GET", u"/api/salon/2/estaciones"_s,
               ScriptedReply::json(200, Json{{"estaciones", Json::array({Json{{"id_estacion", 1}, {"nombre", "Parrilla"}},
                                                                          Json{{"id_estacion", 2}, {"nombre", "Fría"}}})}}));
    // Qt Test runs all functions on the same object, so members keep their values from the
    // previous test unless they are put back here.
    cerrado = false;
    guardado.reset();
}

void TestServicioModal::cleanup()
{
    soltarEntorno();
}

// Writes the session straight into the notifier, so no login request appears in the log that the
// opening tests compare whole.
void TestServicioModal::iniciarSesion(int negocio, const char *modo)
{
    state->read<AuthNotifier>().setState(sesionModal(negocio, modo));
}

// Starts the dialog without blocking: the coroutine's end sets `cerrado`, with the window as
// context. Returns the dialog's body once it is visible. The footer buttons are looked up from the
// window instead of from this body.
QWidget *TestServicioModal::abrir(std::optional<Json> servicio, Json categorias)
{
    cerrado = false;
    QCoro::connect(ServicioModal::show(window.get(), *state, std::move(categorias),
                                       [this](const Json &b) { guardado = b; }, std::move(servicio)),
                   window.get(), [this] { cerrado = true; });
    QWidget *cuerpo = nullptr;
    waitUntil([&] { return (cuerpo = hijoVisible(window.get(), u"servicioModal"_s)) != nullptr; },
              "the service dialog did not open");
    return cuerpo;
}

// QVERIFY returns only from the function it stands in, so with a missing button the failure is
// recorded here and the caller carries on to its next line.
void TestServicioModal::guardar()
{
    AppButton *b = hijoVisible<AppButton>(window.get(), u"guardarServicio"_s);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Three openings in a row share one session: the first meets a failing catalogue, the second a
// good one, and the third must reuse what the second read.
void TestServicioModal::openingRequests()
{
    // A first opening whose catalogue fails asks again next time; after a good read it is not
    // asked for again.
    iniciarSesion(3, "comercio_servicios");
    server->on("GET", kRetenciones, ScriptedReply::json(503, Json::object()));
    QWidget *cuerpo = abrir();
    // abrir returns once the dialog shows, so this list is what was asked for up to then, in
    // order. No service was passed, hence no recipe request.
    QCOMPARE(objetivos(server->requests()), (QStringList{u"GET "_s + kRetenciones, u"GET /api/productos/3"_s}));
    // Without a catalogue the concept's place says so, never a list of "none" alone.
    QVERIFY(!hijoVisible(cuerpo, u"conceptoServicio"_s));
    QVERIFY(hijoVisible<AppButton>(cuerpo, u"reintentarRetenciones"_s));
    // Neither "Modificadores" nor "Cocina" outside a restaurant.
    QVERIFY(!hijoVisible(cuerpo, u"seccionModificadores"_s));
    QVERIFY(!hijoVisible(cuerpo, u"estacionServicio"_s));
    QTest::mouseClick(boton(window.get(), u"Cancelar"_s), Qt::LeftButton);
    // The close arrives through the coroutine on a later turn of the event loop, so it has to be
    // awaited before the next opening.
    QTRY_VERIFY(cerrado);

    server->on("GET", kRetenciones, ScriptedReply::json(200, kCatalogoRetenciones));
    // Clearing the log limits the next comparison to the second opening.
    server->clearRequests();
    // Editing an existing service adds the request for its recipe, after the two that a new
    // service also makes.
    cuerpo = abrir(servicioDemo(3001));
    QCOMPARE(objetivos(server->requests()), (QStringList{u"GET "_s + kRetenciones, u"GET /api/productos/3"_s,
                                                         u"GET /api/servicios/3001/insumos"_s}));
    QCOMPARE(hijoVisible<AppDropdownField>(cuerpo, u"conceptoServicio"_s)->items().size(), 3);
    QTest::mouseClick(boton(window.get(), u"Cancelar"_s), Qt::LeftButton);
    QTRY_VERIFY(cerrado);

    server->clearRequests();
    abrir();
    // With the catalogue kept and no service to edit, the products are all that is left to ask
    // for.
    QCOMPARE(objetivos(server->requests()), (QStringList{u"GET /api/productos/3"_s}));
}

// A restaurant adds two requests to the usual ones: the stations, asked before the recipe, and the
// dish's modifier groups, asked last with the inactive ones included.
void TestServicioModal::openingRequestsRestaurant()
{
    iniciarSesion(2, "restaurante");
    QWidget *cuerpo = abrir(servicioDemo(2001));
    QCOMPARE(objetivos(server->requests()),
             (QStringList{u"GET "_s + kRetenciones, u"GET /api/productos/2"_s, u"GET /api/salon/2/estaciones"_s,
                          u"GET /api/servicios/2001/insumos"_s,
                          u"GET /api/servicios/2001/modificadores?incluir_inactivos=1"_s}));
    // The dish's station and its groups (the inactive one too) are shown.
    QCOMPARE(hijoVisible<AppDropdownField>(cuerpo, u"estacionServicio"_s)->shownText(), u"Parrilla"_s);
    QCOMPARE(cuerpo->findChildren<QWidget *>(u"grupoModificador"_s).size(), 3);
}

// The two bodies differ in the business id and in the trailing `id_estacion`, which a restaurant
// sends even when null and the other mode leaves out. Fields never touched go as null, empty text,
// false or their default, never missing. The bytes are compared whole, so a change in key order
// fails too.
void TestServicioModal::newServiceBodies_data()
{
    QTest::addColumn<int>("negocio");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::newRow("servicios") << 3 << u"servicios"_s
                               << QByteArray(R"({"id_negocio":3,"nombre":"Visita técnica","descripcion":"",)"
                                             R"("id_categoria":null,"modalidad_cobro":"fijo","precio_venta":45000,)"
                                             R"("unidad_cobro":"","iva_rate":0.19,"tribute_id":1,"precio_minimo":null,)"
                                             R"("costo_mano_obra":null,"costo_indirecto":null,)"
                                             R"("duracion_estimada_min":null,"requiere_agenda":false,)"
                                             R"("requiere_orden":false,"ejecutable_en_sitio":false,)"
                                             R"("concepto_retencion_default":null})");
    QTest::newRow("restaurante") << 2 << u"restaurante"_s
                                 << QByteArray(R"({"id_negocio":2,"nombre":"Visita técnica","descripcion":"",)"
                                               R"("id_categoria":null,"modalidad_cobro":"fijo","precio_venta":45000,)"
                                               R"("unidad_cobro":"","iva_rate":0.19,"tribute_id":1,"precio_minimo":null,)"
                                               R"("costo_mano_obra":null,"costo_indirecto":null,)"
                                               R"("duracion_estimada_min":null,"requiere_agenda":false,)"
                                               R"("requiere_orden":false,"ejecutable_en_sitio":false,)"
                                               R"("concepto_retencion_default":null,"id_estacion":null})");
}

void TestServicioModal::newServiceBodies()
{
    QFETCH(int, negocio);
    QFETCH(QString, modo);
    QFETCH(QByteArray, cuerpo);
    // The converted bytes live until the end of this statement, so the pointer stays valid for the
    // whole call.
    iniciarSesion(negocio, modo.toUtf8().constData());
    QWidget *dialogo = abrir();
    // A dish being created has no groups yet: only the note.
    if (modo == u"restaurante")
        QVERIFY(hijoVisible(dialogo, u"seccionModificadores"_s));
    // The spaces around the name must be gone from the body that is sent.
    escribir(hijoVisible<AppTextField>(dialogo, u"nombreServicio"_s), u"  Visita técnica "_s);
    escribir(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s), u"45000"_s);
    // The field groups thousands as one types, yet the body carries the plain number: "45000"
    // shows as "45.000" and is sent as 45000.
    QCOMPARE(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s)->text(), u"45.000"_s);
    server->clearRequests();
    guardar();
    QTRY_VERIFY(cerrado);

    const auto posts = server->requests("POST", u"/api/servicios/"_s);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts[0].body, cuerpo);
    // A creation carries an idempotency key; the edit test checks that an update has none.
    QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
    // The callback gets the body that was sent (a creation carries no id).
    QVERIFY(guardado);
    // Compared as parsed values here, since the exact text was already checked on the request.
    QCOMPARE(*guardado, *json::parse(cuerpo));
    // A new service without lines still gets its (empty) recipe once it has an id.
    const auto recetas = server->requests();
    // Exactly two requests in this order: the service must exist before its recipe can be
    // addressed. The path is checked by its ending because the id is given by the server.
    QCOMPARE(recetas.size(), 2);
    QCOMPARE(recetas[1].method, QByteArray("PUT"));
    QVERIFY(recetas[1].path.endsWith(u"/insumos"_s));
    QCOMPARE(recetas[1].body, QByteArray(R"({"insumos":[]})"));
    QVERIFY(mensajesToast().isEmpty());
}

// Saving without touching anything must not lose values the dropdowns cannot offer: they are shown
// by a fallback label and sent back as they came. Two values do change on the way, the unknown
// charge mode and the fractional minimum price.
void TestServicioModal::unchangedEditSendsItsOwnValues()
{
    // A service whose category, station and concept are not offered, whose charge mode is not
    // in the table and that carries the consumption tax.
    iniciarSesion(2, "restaurante");
    Json s = servicioDemo(2002);
    s["id_categoria"] = 77;
    s["id_estacion"] = 9;
    s["concepto_retencion_default"] = "propinas";
    s["modalidad_cobro"] = "por_evento";
    s["precio_minimo"] = 24999.6;
    QWidget *dialogo = abrir(s, Json::array({Json{{"id_categoria", 21}, {"nombre", "Platos fuertes"}}}));
    // The only category offered is 21, so 77 gets a label made from its id, as does station 9. The
    // concept, which has no numeric id, shows its code.
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"categoriaServicio"_s)->shownText(), u"Categoría #77"_s);
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"estacionServicio"_s)->shownText(), u"Estación #9"_s);
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"conceptoServicio"_s)->shownText(), u"propinas"_s);
    // An unknown charge mode falls back to "Fijo", and "fijo" is then what gets sent instead of
    // "por_evento".
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"modalidadServicio"_s)->shownText(), u"Fijo"_s);
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"tarifaServicio"_s)->shownText(), u"8% — Impuesto al consumo (INC)"_s);
    // The field holds whole pesos, so 24999.6 is rounded to 25.000 on opening and 25000 is sent,
    // even though nobody edited it.
    QCOMPARE(hijoVisible<AppTextField>(dialogo, u"precioMinimo"_s)->text(), u"25.000"_s);
    server->clearRequests();
    guardar();
    QTRY_VERIFY(cerrado);
    const auto puts = server->requests("PUT", u"/api/servicios/2002"_s);
    // The recipe's PUT goes to a longer path under the same id, so this count of one holds because
    // the filter matches the full path and not a prefix.
    QCOMPARE(puts.size(), 1);
    const Json b = puts[0].json();
    QCOMPARE(b["id_categoria"], Json(77));
    QCOMPARE(b["id_estacion"], Json(9));
    QCOMPARE(b["concepto_retencion_default"], Json("propinas"));
    QCOMPARE(b["modalidad_cobro"], Json("fijo"));
    // The consumption tax choice shown above travels as tribute 4, where the default of a new
    // service is tribute 1.
    QCOMPARE(b["tribute_id"], Json(4));
    QCOMPARE(b["precio_minimo"], Json(25000.0));
    QCOMPARE(b["id_servicio"], Json(2002));
    QVERIFY(!puts[0].hasHeader("Idempotency-Key"));
    // Then its recipe, as it was read.
    QCOMPARE(server->requests("PUT", u"/api/servicios/2002/insumos"_s).size(), 1);
}

// Each failing row breaks one rule and leaves the other fields acceptable, so the message can be
// tied to that rule. The last row sits on the limits that must pass: a price of 0 and a minimum
// equal to it.
void TestServicioModal::saveChecks_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("precio");
    QTest::addColumn<QString>("minimo");
    QTest::addColumn<QString>("cantidad");  // of the one recipe line; empty: no line
    QTest::addColumn<QString>("aviso");     // empty: it is saved
    // A name of spaces counts as missing, because the name is trimmed before the check.
    QTest::newRow("sin_nombre") << u"  "_s << u"100"_s << QString() << QString()
                                << u"El nombre del servicio es obligatorio"_s;
    QTest::newRow("sin_precio") << u"Corte"_s << QString() << QString() << QString()
                                << u"El precio de venta es obligatorio"_s;
    // 101 against 100 is the smallest excess in whole pesos; an equal minimum is accepted, as the
    // last row shows.
    QTest::newRow("minimo_mayor") << u"Corte"_s << u"100"_s << u"101"_s << QString()
                                  << u"El precio mínimo no puede ser mayor que el precio de venta"_s;
    QTest::newRow("cantidad_cero") << u"Corte"_s << u"100"_s << QString() << u"0"_s
                                   << u"La cantidad de \"Cinta aislante\" debe ser mayor que cero"_s;
    // An entered 0 is a price, unlike the empty field of "sin_precio", so the check must look at
    // whether there is text and not at whether the amount is zero.
    QTest::newRow("precio_cero_y_minimo_igual") << u"Corte"_s << u"0"_s << u"0"_s << u"1,5"_s << QString();
}

void TestServicioModal::saveChecks()
{
    QFETCH(QString, nombre);
    QFETCH(QString, precio);
    QFETCH(QString, minimo);
    QFETCH(QString, cantidad);
    QFETCH(QString, aviso);
    iniciarSesion(3, "servicios");
    QWidget *dialogo = abrir();
    escribir(hijoVisible<AppTextField>(dialogo, u"nombreServicio"_s), nombre);
    // An empty column leaves the field untouched, as it is in a fresh dialog, instead of typing
    // nothing into it.
    if (!precio.isEmpty())
        escribir(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s), precio);
    if (!minimo.isEmpty())
        escribir(hijoVisible<AppTextField>(dialogo, u"precioMinimo"_s), minimo);
    if (!cantidad.isEmpty()) {
        elegir(hijoVisible<AppDropdownField>(dialogo, u"selectorInsumo"_s), u"Cinta aislante"_s);
        QTest::mouseClick(hijoVisible<AppButton>(dialogo, u"agregarInsumo"_s), Qt::LeftButton);
        // The new line's widgets appear on a later turn of the loop, so its quantity field must be
        // awaited before typing.
        QTRY_VERIFY(hijoVisible<AppTextField>(dialogo, u"cantidadInsumo"_s));
        escribir(hijoVisible<AppTextField>(dialogo, u"cantidadInsumo"_s), cantidad);
    }
    server->clearRequests();
    guardar();
    if (aviso.isEmpty()) {
        QTRY_VERIFY(cerrado);
        QCOMPARE(server->requests("PUT", u"/api/servicios/"_s).size(), 0);
        // The recipe is the last request of a save, after the service itself, and its quantity
        // "1,5" must arrive as the number 1.5.
        const Json receta = server->requests().last().json();
        QCOMPARE(receta["insumos"][0]["cantidad"], Json(1.5));
        return;
    }
    // A refused save shows exactly one message, sends nothing and keeps the dialog open, so what
    // was typed is not lost.
    QTRY_COMPARE(mensajesToast(), QStringList{aviso});
    QVERIFY(server->requests().isEmpty());
    QVERIFY(!cerrado);
}

// The recipe is addressed by the service's id, so an answer without one leaves nowhere to send it.
// The dialog still closes and reports the save; whether it warns depends on there being lines to
// lose.
void TestServicioModal::creationWithoutIdWarnsAboutRecipe()
{
    iniciarSesion(3, "servicios");
    // The creation succeeds, but its answer does not say which service it made.
    server->on("POST", u"/api/servicios/"_s, ScriptedReply::json(201, Json{{"mensaje", "Servicio creado"}}));

    // Without lines nothing is lost: no warning.
    QWidget *dialogo = abrir();
    escribir(hijoVisible<AppTextField>(dialogo, u"nombreServicio"_s), u"Diagnóstico"_s);
    escribir(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s), u"60000"_s);
    guardar();
    QTRY_VERIFY(cerrado);
    QVERIFY(guardado);
    QVERIFY(mensajesToast().isEmpty());

    // With lines the recipe could not be saved, and the user is told so.
    guardado.reset();
    dialogo = abrir();
    escribir(hijoVisible<AppTextField>(dialogo, u"nombreServicio"_s), u"Diagnóstico"_s);
    escribir(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s), u"60000"_s);
    elegir(hijoVisible<AppDropdownField>(dialogo, u"selectorInsumo"_s), u"Cinta aislante"_s);
    // The quantity is left alone: a line added from the picker starts at 1, which passes the
    // quantity check.
    QTest::mouseClick(hijoVisible<AppButton>(dialogo, u"agregarInsumo"_s), Qt::LeftButton);
    server->clearRequests();
    guardar();
    QTRY_VERIFY(cerrado);
    QVERIFY(guardado);
    // The creation is the sole request: no recipe is sent to a guessed address.
    QCOMPARE(objetivos(server->requests()), QStringList{u"POST /api/servicios/"_s});
    QCOMPARE(mensajesToast(), QStringList{u"El servicio se guardó, pero la receta de insumos no: el servidor no devolvió el "
                                   u"identificador del servicio"_s});
}

// A recipe that failed to load is not the same as an empty one. The banner replaces both the
// editor and the cost summary, since a total without the supplies would be wrong.
void TestServicioModal::unreadRecipeIsNotOverwritten()
{
    iniciarSesion(3, "servicios");
    server->on("GET", u"/api/servicios/3001/insumos"_s, ScriptedReply::json(500, Json{{"error", "caído"}}));
    QWidget *dialogo = abrir(servicioDemo(3001));
    QVERIFY(hijoVisible(dialogo, u"bannerReceta"_s));
    QVERIFY(!hijoVisible(dialogo, u"editorReceta"_s));
    QVERIFY(!hijoVisible(dialogo, u"resumenCosto"_s));

    // "Reintentar" that fails again keeps the banner and says so.
    QTest::mouseClick(boton(dialogo, u"Reintentar"_s), Qt::LeftButton);
    QTRY_COMPARE(mensajesToast(), QStringList{u"Sigue sin poder cargar la receta de insumos"_s});
    QVERIFY(hijoVisible(dialogo, u"bannerReceta"_s));

    server->clearRequests();
    guardar();
    QTRY_VERIFY(cerrado);
    // The service itself is still saved, but no recipe follows: sending an empty list would
    // replace lines the user never saw.
    QCOMPARE(objetivos(server->requests()), QStringList{u"PUT /api/servicios/3001"_s});
}

void TestServicioModal::unreadProductsAreNotNone()
{
    // Products that could not be read are not "nothing left to add": the picker gives way to the
    // failure and its "Reintentar", and the recipe's own lines stay.
    iniciarSesion(3, "servicios");
    // The recipe loads well while the products fail, which keeps the two failures apart: the line
    // must show although the picker cannot.
    server->on("GET", u"/api/servicios/3003/insumos"_s,
               ScriptedReply::json(200, Json{{"insumos", Json::array({Json{{"id_producto", 306},
                                                                           {"nombre_producto", "Cinta aislante"},
                                                                           {"costo_neto_vigente", 1500},
                                                                           {"cantidad", 2}}})}}));
    server->on("GET", u"/api/productos/3"_s, ScriptedReply::json(500, Json{{"error", "caído"}}));
    QWidget *dialogo = abrir(servicioDemo(3003));
    QWidget *fallo = hijoVisible(dialogo, u"falloProductos"_s);
    QVERIFY(fallo);
    QVERIFY(!hijoVisible(dialogo, u"selectorInsumo"_s));
    // This is the text for a list that was read and used up, and showing it here would hide the
    // failure.
    QVERIFY(!textosDe(dialogo).contains(u"Sin más productos para agregar"_s));
    QVERIFY(hijoVisible(dialogo, u"filaInsumo"_s));

    server->on("GET", u"/api/productos/3"_s, ScriptedReply::json(200, Json::array({Json{{"id_producto", 307},
                                                                                        {"nombre", "Breaker 20A"}}})));
    // The button is searched inside the failure notice, so a "Reintentar" elsewhere in the dialog
    // could not be clicked by mistake.
    QTest::mouseClick(boton(fallo, u"Reintentar"_s), Qt::LeftButton);
    AppDropdownField *selector = nullptr;
    // The picker is created after the retry's answer, so the lookup is repeated and the pointer
    // stored inside the awaited condition.
    QTRY_VERIFY((selector = hijoVisible<AppDropdownField>(dialogo, u"selectorInsumo"_s)) != nullptr);
    // Product 307 is not in the recipe, whose one line is 306, so it is the one entry left to
    // choose.
    QCOMPARE(selector->items().size(), 1);
    QCOMPARE(selector->items().first().second, u"Breaker 20A"_s);
    QVERIFY(!hijoVisible(dialogo, u"falloProductos"_s));
}

// Follows one total through four changes: 3000 + 10000 + 5000 = 18000; without the indirect cost
// 13000; with 1,5 units 10000 + 2250 = 12250; and with the line removed 10000.
void TestServicioModal::costSummaryFollowsTheFields()
{
    // One line of 2 at a net cost of 1500, beside labour 10000 and indirect 5000.
    iniciarSesion(3, "servicios");
    server->on("GET", u"/api/servicios/3003/insumos"_s,
               ScriptedReply::json(200, Json{{"insumos", Json::array({Json{{"id_producto", 306},
                                                                           {"nombre_producto", "Cinta aislante"},
                                                                           {"costo_neto_vigente", 1500},
                                                                           {"cantidad", 2}}})}}));
    Json s = servicioDemo(3003);
    s["costo_mano_obra"] = 10000;
    s["costo_indirecto"] = 5000;
    QWidget *dialogo = abrir(s);
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoLinea"_s)->text(), u"2 × $ 1.500 = $ 3.000"_s);
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoInsumos"_s)->text(), u"$ 3.000"_s);
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoTotal"_s)->text(), u"$ 18.000"_s);

    // Every keystroke in a cost field or a quantity moves the summary.
    escribir(hijoVisible<AppTextField>(dialogo, u"costoIndirecto"_s), QString());
    // Read at once, without waiting: the summary is updated within the keystroke itself.
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoTotal"_s)->text(), u"$ 13.000"_s);
    escribir(hijoVisible<AppTextField>(dialogo, u"cantidadInsumo"_s), u"1,5"_s);
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoLinea"_s)->text(), u"1,5 × $ 1.500 = $ 2.250"_s);
    QCOMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoTotal"_s)->text(), u"$ 12.250"_s);

    // The product already in the recipe is not offered; removing its line offers it again.
    auto *selector = hijoVisible<AppDropdownField>(dialogo, u"selectorInsumo"_s);
    // Captures the pointer by reference because it is looked up again after the line is removed; a
    // copy would still point at the earlier picker.
    const auto ofrecidos = [&selector] {
        QStringList r;
        for (const auto &i : selector->items())
            r.append(i.second);
        return r;
    };
    QVERIFY(!ofrecidos().contains(u"Cinta aislante"_s));
    // The row's first action button is the one that removes the line.
    QTest::mouseClick(dialogo->findChild<QWidget *>(u"filaInsumo"_s)->findChildren<AppRowActionButton *>().first(),
                      Qt::LeftButton);
    QTRY_COMPARE(hijoVisible<OrvaneLabel>(dialogo, u"costoTotal"_s)->text(), u"$ 10.000"_s);
    // The picker may be rebuilt with the lines, so it is fetched anew before its entries are read.
    QTRY_VERIFY((selector = hijoVisible<AppDropdownField>(dialogo, u"selectorInsumo"_s)) != nullptr);
    QVERIFY(ofrecidos().contains(u"Cinta aislante"_s));
}

// A category created from inside the dialog must be chosen in the dropdown straight away, with the
// name trimmed, and must then reach the service's body.
void TestServicioModal::quickCategoryIsChosen()
{
    iniciarSesion(3, "servicios");
    QWidget *dialogo = abrir();
    QTest::mouseClick(hijoVisible(dialogo, u"nuevaCategoria"_s), Qt::LeftButton);
    AppTextField *nombre = nullptr;
    // The small dialog opens beside the service dialog, so it is searched from the window and not
    // from `dialogo`.
    QTRY_VERIFY((nombre = hijoVisible<AppTextField>(window.get(), u"nombreCategoria"_s)) != nullptr);
    escribir(nombre, u" Climatización "_s);
    QTest::mouseClick(boton(window.get(), u"Crear"_s), Qt::LeftButton);
    QTRY_VERIFY(!hijoVisible(window.get(), u"nombreCategoria"_s));
    QCOMPARE(server->requests("POST", u"/api/servicios/categorias"_s)[0].body,
             QByteArray(R"({"id_negocio":3,"nombre":"Climatización"})"));
    QCOMPARE(hijoVisible<AppDropdownField>(dialogo, u"categoriaServicio"_s)->shownText(), u"Climatización"_s);

    escribir(hijoVisible<AppTextField>(dialogo, u"nombreServicio"_s), u"Instalación minisplit"_s);
    escribir(hijoVisible<AppTextField>(dialogo, u"precioVenta"_s), u"350000"_s);
    guardar();
    QTRY_VERIFY(cerrado);
    // The id is assigned by the server, so the check asks for a whole number, which a null for no
    // category would fail.
    QVERIFY(server->requests("POST", u"/api/servicios/"_s)[0].json()["id_categoria"].is_number_integer());
}

// Modifier changes are written at once, apart from the dialog's save. Seven steps run against one
// open dialog, and each must send its write and one reload. Later checks build on earlier steps,
// since the server keeps what was written.
void TestServicioModal::modifierWritesReloadOnce()
{
    iniciarSesion(2, "restaurante");
    QWidget *dialogo = abrir(servicioDemo(2001));
    const QString recarga = u"/api/servicios/2001/modificadores"_s;
    // Reassigned after each step, because a reload rebuilds the section. The lookups below capture
    // it by reference and so always search the current one.
    auto *seccion = hijoVisible(dialogo, u"seccionModificadores"_s);
    QVERIFY(seccion);

    // Each step: what to do, and the write it must send; then exactly one reload follows.
    struct Paso {
        // Names the step when it fails, since all steps run inside one test function.
        const char *nombre;
        std::function<void()> hacer;
        QByteArray method;
        QString path;
        // Empty for the two deactivations, whose DELETE carries no body.
        QByteArray cuerpo;
    };
    const auto grupo = [&](const QString &n) -> QWidget * {
        for (QWidget *g : seccion->findChildren<QWidget *>(u"grupoModificador"_s))
            if (g->accessibleName() == n)
                return g;
        return nullptr;
    };
    const auto opcion = [&](const QString &n) -> QWidget * {
        for (QWidget *o : seccion->findChildren<QWidget *>(u"opcionModificador"_s))
            if (o->accessibleName() == n)
                return o;
        return nullptr;
    };
    // Picks a row's button by its tooltip. The cast gives both returns the same type, which the
    // lambda's deduced return type requires.
    const auto accion = [](QWidget *dentro, const QString &ayuda) {
        for (AppRowActionButton *b : dentro->findChildren<AppRowActionButton *>())
            if (b->toolTip() == ayuda)
                return b;
        return static_cast<AppRowActionButton *>(nullptr);
    };
    // Waits for a dialog's body and returns it. Primary buttons are then reached through
    // AppModal::of, because they lie outside that body.
    const auto enDialogo = [&](const QString &objeto) -> QWidget * {
        QWidget *d = nullptr;
        waitUntil([&] { return (d = hijoVisible(window.get(), objeto)) != nullptr; }, "the dialog did not open");
        return d;
    };

    const QList<Paso> pasos{
        {"crear_grupo",
         [&] {
             QTest::mouseClick(hijoVisible(seccion, u"nuevoGrupo"_s), Qt::LeftButton);
             QWidget *d = enDialogo(u"dialogoGrupo"_s);
             // Only the name is filled in, so the body shows a new group's defaults: optional,
             // with a single choice.
             escribir(hijoVisible<AppTextField>(d, u"nombreGrupo"_s), u"Bebida incluida"_s);
             QTest::mouseClick(hijoVisible(AppModal::of(d), u"primarioDialogo"_s), Qt::LeftButton);
         },
         "POST", recarga, R"({"nombre":"Bebida incluida","min_selecciones":0,"max_selecciones":1,"obligatorio":false})"},
        {"editar_grupo",
         [&] {
             QTest::mouseClick(accion(grupo(u"Adicionales"_s), u"Editar grupo"_s), Qt::LeftButton);
             QWidget *d = enDialogo(u"dialogoGrupo"_s);
             // One switch changes two fields: the group becomes mandatory and its minimum goes to
             // 1, while the maximum stays null because it was multiple choice.
             QTest::mouseClick(interruptor(d, u"Obligatorio (el mesero debe responderlo)"_s), Qt::LeftButton);
             QTest::mouseClick(hijoVisible(AppModal::of(d), u"primarioDialogo"_s), Qt::LeftButton);
         },
         "PUT", u"/api/servicios/modificadores/grupos/302"_s,
         R"({"nombre":"Adicionales","min_selecciones":1,"max_selecciones":null,"obligatorio":true,"activo":true})"},
        {"desactivar_grupo",
         [&] {
             QTest::mouseClick(accion(grupo(u"Salsas"_s), u"Desactivar grupo"_s), Qt::LeftButton);
             // Deactivating asks for confirmation first, and nothing is sent until the confirm
             // button is clicked.
             enDialogo(u"mensajeBaja"_s);
             QTest::mouseClick(hijoVisible(window.get(), u"confirmarBaja"_s), Qt::LeftButton);
         },
         "DELETE", u"/api/servicios/modificadores/grupos/303"_s, {}},
        {"crear_opcion",
         [&] {
             // The button is searched within its own group, which is what ties the new option to
             // group 301 in the path.
             QTest::mouseClick(hijoVisible(grupo(u"Término de la carne"_s), u"nuevaOpcion"_s), Qt::LeftButton);
             QWidget *d = enDialogo(u"dialogoOpcion"_s);
             // No amount is typed, so 0 is sent. Request bodies write whole amounts without a
             // decimal part, unlike the 0.0 that serializing cuerpoOpcion's result gives.
             escribir(hijoVisible<AppTextField>(d, u"nombreOpcion"_s), u"Azul"_s);
             QTest::mouseClick(hijoVisible(AppModal::of(d), u"primarioDialogo"_s), Qt::LeftButton);
         },
         "POST", u"/api/servicios/modificadores/grupos/301/opciones"_s, R"({"nombre":"Azul","delta_precio":0})"},
        {"editar_opcion",
         [&] {
             QTest::mouseClick(accion(opcion(u"Sin yuca"_s), u"Editar opción"_s), Qt::LeftButton);
             QWidget *d = enDialogo(u"dialogoOpcion"_s);
             // The field shows the amount without its sign, yet -2000 is sent back untouched: the
             // discount is kept apart from the amount.
             QCOMPARE(hijoVisible<AppTextField>(d, u"deltaOpcion"_s)->text(), u"2.000"_s);
             // One click leads to `activo` true, so this option starts out inactive, and it can be
             // edited because the reload includes inactive ones.
             QTest::mouseClick(interruptor(d, u"Activa"_s), Qt::LeftButton);
             QTest::mouseClick(hijoVisible(AppModal::of(d), u"primarioDialogo"_s), Qt::LeftButton);
         },
         "PUT", u"/api/servicios/modificadores/opciones/407"_s,
         R"({"nombre":"Sin yuca","delta_precio":-2000,"activo":true})"},
        {"desactivar_opcion",
         [&] {
             QTest::mouseClick(accion(opcion(u"Chorizo"_s), u"Desactivar opción"_s), Qt::LeftButton);
             enDialogo(u"mensajeBaja"_s);
             QTest::mouseClick(hijoVisible(window.get(), u"confirmarBaja"_s), Qt::LeftButton);
         },
         "DELETE", u"/api/servicios/modificadores/opciones/405"_s, {}},
        {"receta_opcion",
         [&] {
             QTest::mouseClick(accion(opcion(u"Extra queso"_s), u"Receta de la opción"_s), Qt::LeftButton);
             QWidget *d = enDialogo(u"dialogoRecetaOpcion"_s);
             // Edits the line the option already has. Opening this dialog sends no request, or the
             // count of two below would be exceeded.
             escribir(hijoVisible<AppTextField>(d, u"cantidadInsumo"_s), u"0,1"_s);
             QTest::mouseClick(hijoVisible(AppModal::of(d), u"primarioDialogo"_s), Qt::LeftButton);
         },
         "PUT", u"/api/servicios/modificadores/opciones/404/insumos"_s,
         R"({"insumos":[{"id_producto":205,"cantidad":0.1,"opcional":false,"descontar_al_vender":true}]})"},
    };

    for (const Paso &p : pasos) {
        // Cleared before each step so the log holds that step's requests alone.
        server->clearRequests();
        p.hacer();
        // A failed check inside a step's lambda returns only from the lambda, so the loop has to
        // ask whether the test has failed and stop here.
        if (QTest::currentTestFailed())
            QFAIL(p.nombre);
        // The write, then one reload with the inactive groups, and nothing else.
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 2, 5000);
        QVERIFY(waitUntilClientIdle());  // the reload's answer taken in: nothing chained on it
        QCOMPARE(objetivos(server->requests()),
                 (QStringList{QString::fromLatin1(p.method) + u' ' + p.path,
                              u"GET "_s + recarga + u"?incluir_inactivos=1"_s}));
        QCOMPARE(server->requests()[0].body, p.cuerpo);
        // The rebuilt groups and options show on a later turn of the loop, the old ones go.
        waitUntil(
            [&] {
                // The section is looked up again because the earlier pointer may refer to widgets
                // being replaced. The wait ends when every group and option found is visible, so
                // old and new ones are not mixed in the next lookup.
                seccion = hijoVisible(dialogo, u"seccionModificadores"_s);
                if (!seccion)
                    return false;
                const auto partes = seccion->findChildren<QWidget *>(
                    QRegularExpression(u"^(grupoModificador|opcionModificador)$"_s));
                // std::all_of is true for an empty list, so without this test a section still
                // waiting to be filled would count as ready.
                return !partes.isEmpty()
                       && std::all_of(partes.begin(), partes.end(), [](QWidget *w) { return w->isVisible(); });
            },
            "the modifiers were not shown again");
    }

    // The bodies that went out, as the server now holds them.
    QTRY_VERIFY(grupo(u"Bebida incluida"_s));
    // Collects a group's badges by accessible name. Comparing the whole list also proves that the
    // other badge is absent.
    const auto insignias = [](QWidget *tile) {
        QStringList r;
        for (QWidget *w : tile->findChildren<QWidget *>())
            if (w->accessibleName() == u"Obligatorio"_s || w->accessibleName() == u"Inactivo"_s)
                r.append(w->accessibleName());
        return r;
    };
    QCOMPARE(insignias(grupo(u"Adicionales"_s)), QStringList{u"Obligatorio"_s});
    QCOMPARE(insignias(grupo(u"Salsas"_s)), QStringList{u"Inactivo"_s});
    // The missing "· inactiva" shows that the edit made the option active again, with its discount
    // intact.
    QCOMPARE(opcion(u"Sin yuca"_s)->findChild<OrvaneLabel *>(u"textoOpcion"_s)->text(), u"Sin yuca  (-$ 2.000)"_s);
    // A deactivated option stays in the list with its amount and a mark, instead of disappearing.
    QCOMPARE(opcion(u"Chorizo"_s)->findChild<OrvaneLabel *>(u"textoOpcion"_s)->text(),
             u"Chorizo  (+$ 6.000) · inactiva"_s);
    // None of this waited for the dialog's own save.
    QVERIFY(server->requests("PUT", u"/api/servicios/2001"_s).isEmpty());
}

ORVANE_TEST(TestServicioModal)
#include "tst_servicio_modal.moc"
