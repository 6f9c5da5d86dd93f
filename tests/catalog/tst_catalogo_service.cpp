// The catalogue requests over HTTP, and the app-wide catalogue providers: loading with the
// session, reloading, the newest answer winning, and the shared search filter.
#include "commerce/catalogo_provider.h"
#include "commerce/catalogo_service.h"
#include "core/auth_provider.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One request: the arguments, the exact raw query they must produce, the scripted reply and the
// outcome.
struct PaginaHttpCase {
    int page = 1;
    QString search;
    bool solo = false;
    QByteArray query;
    ScriptedReply reply;
    Json esperado;  // the page's answer; null for a failure
};

struct FiltroCase {
    QString texto;
    QList<int> ids;
};

// A null name or code leaves its key out altogether, which is not the same as a JSON null.
Json item(int id, const char *nombre, const char *codigo)
{
    Json i{{"id_producto", id}, {"tipo_item", "producto"}};
    if (nombre)
        i["nombre"] = nombre;
    if (codigo)
        i["codigo_comercial"] = codigo;
    return i;
}

// Only the business changes between sessions; the user and the role stay fixed, so a reload can be
// put down to the business.
Json sesionCatalogo(int idNegocio)
{
    return sesionPrueba({.negocio = idNegocio, .usuario = 1, .rol = "Administrador"});
}

QList<int> idsServicioCatalogo(const Json &items)
{
    QList<int> out;
    for (const Json &i : items)
        out.append(int(json::integer(i, "id_producto")));
    return out;
}

} // namespace

// QFETCH and addColumn need these types known to Qt's metatype system.
Q_DECLARE_METATYPE(PaginaHttpCase)
Q_DECLARE_METATYPE(FiltroCase)
Q_DECLARE_METATYPE(ScriptedReply)

class TestCatalogoService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function. fetchPagina looks for this same token in the Authorization
    // header.
    void init() { prepararEntorno({.token = u"tok-demo"_s}); }
    void cleanup() { soltarEntorno(); }

    void fetchPagina_data();
    void fetchPagina();
    void fetchCatalogo_data();
    void fetchCatalogo();
    void proveedorSigueLaSesion();
    void refreshConservaItems();
    void gananLaRespuestaMasNueva();
    void esperarCargaTermina();
    void filtrado_data();
    void filtrado();
};

void TestCatalogoService::fetchPagina_data()
{
    QTest::addColumn<PaginaHttpCase>("c");
    using R = ScriptedReply;
    // per_page is 25 although the request asks for 30, and there is an extra key: comparing the
    // whole answer shows that the server's page is passed on as it came, not rebuilt.
    const Json servidor{{"items", {item(1, "Martillo", "P-1")}}, {"total", 1}, {"page", 1}, {"per_page", 25},
                        {"total_pages", 1}, {"coincidencia_barras", nullptr}, {"extra", "x"}};
    // A bare list, the form that has to be searched and paged on the client.
    const Json lista{item(1, "Martillo", "P-1"), item(2, "Tubo PVC", "P-2")};
    const Json fallo;
    // Everything else in this answer is good, but a total sent as text makes the whole read fail
    // instead of counting as 1 or 0.
    Json totalIlegible = servidor;
    totalIlegible["total"] = "1";

    QTest::newRow("pagina_del_servidor")
        << PaginaHttpCase{1, {}, false, "incluir=producto%2Cservicio&page=1&per_page=30", R::json(200, servidor),
                          servidor};
    QTest::newRow("total_ilegible")
        << PaginaHttpCase{1, {}, false, "incluir=producto%2Cservicio&page=1&per_page=30",
                          R::json(200, totalIlegible), fallo};
    // The expected page comes from paginarEnCliente itself, so this row only checks that a bare
    // list is handed to it with the same page, search and filter.
    QTest::newRow("lista_paginada_aqui")
        << PaginaHttpCase{1, u"tubo"_s, false, "incluir=producto%2Cservicio&page=1&per_page=30&search=tubo",
                          R::json(200, lista), CatalogoService::paginarEnCliente(lista, 1, u"tubo"_s, false)};
    // The search text travels as typed (not trimmed), in form encoding.
    QTest::newRow("busqueda_y_fraccionables")
        << PaginaHttpCase{2, u" tubo pvc&1/2 "_s, true,
                          "incluir=producto%2Cservicio&page=2&per_page=30&search=+tubo+pvc%261%2F2+"
                          "&solo_fraccionables=1",
                          R::json(200, lista), CatalogoService::paginarEnCliente(lista, 2, u" tubo pvc&1/2 "_s, true)};
    // Valid JSON that is neither an object nor a list is a failure too, as in the next row.
    QTest::newRow("numero") << PaginaHttpCase{2, {}, false, "incluir=producto%2Cservicio&page=2&per_page=30",
                                              R::text(200, "42"), fallo};
    QTest::newRow("texto_json") << PaginaHttpCase{2, {}, false, "incluir=producto%2Cservicio&page=2&per_page=30",
                                                  R::text(200, "\"hola\""), fallo};
    QTest::newRow("no_json") << PaginaHttpCase{2, {}, false, "incluir=producto%2Cservicio&page=2&per_page=30",
                                               R::text(200, "<html>"), fallo};
    // The body alone would be a good page; the status has to be enough to refuse it.
    QTest::newRow("estado_500") << PaginaHttpCase{2, {}, false, "incluir=producto%2Cservicio&page=2&per_page=30",
                                                  R::json(500, servidor), fallo};
    QTest::newRow("sin_respuesta") << PaginaHttpCase{2, {}, false, "incluir=producto%2Cservicio&page=2&per_page=30",
                                                     R::dropped(), fallo};
}

void TestCatalogoService::fetchPagina()
{
    QFETCH(PaginaHttpCase, c);
    // The route is given without its query, which is compared separately below.
    server->on("GET", u"/api/catalogo/7"_s, c.reply);
    const Resultado<PaginaRegistros> r = awaitTask(CatalogoService::fetchPagina(7, c.page, c.search, c.solo));
    QVERIFY(!server->requests().isEmpty());  // a dropped connection is tried again by the network stack
    QCOMPARE(server->requests().first().rawQuery, c.query);
    QCOMPARE(server->requests().first().header("Authorization"), QByteArray("Bearer tok-demo"));
    // A null `esperado` stands for failure, so success is checked first; a failed result has no
    // page to read, hence the early return.
    QCOMPARE(r.ok(), !c.esperado.is_null());
    if (!r.ok())
        return;
    QCOMPARE(r.valor().respuesta, c.esperado);
    // The items and the total are also offered apart from the raw answer, and both must agree with
    // it.
    QCOMPARE(r.valor().items, c.esperado.at("items"));
    QCOMPARE(r.valor().total, c.esperado.at("total").get<qint64>());
}

void TestCatalogoService::fetchCatalogo_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<Json>("esperado");
    // `esperado`: the list, or null for a failure (never an empty catalogue in its place).
    // A list of one is made with Json::array: Json{x} is a list under g++ but a copy of x under clang.
    const Json lista = Json::array({item(1, "Martillo", "P-1")});
    QTest::newRow("lista") << ScriptedReply::json(200, lista) << lista;
    // Unlike fetchPagina, this request takes only a bare list: an object is a failure even with a
    // good list under "items".
    QTest::newRow("objeto") << ScriptedReply::json(200, Json{{"items", lista}}) << Json();
    QTest::newRow("no_json") << ScriptedReply::text(200, "<html>") << Json();
    QTest::newRow("estado_403") << ScriptedReply::json(403, lista) << Json();
    QTest::newRow("sin_respuesta") << ScriptedReply::dropped() << Json();
}

void TestCatalogoService::fetchCatalogo()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(Json, esperado);
    server->on("GET", u"/api/catalogo/7"_s, reply);
    const Resultado<Json> r = awaitTask(CatalogoService::fetchCatalogo(7));
    // A failure turns into null here, so one comparison covers both outcomes. An empty catalogue
    // would be [], which differs from null and would not pass for a failure.
    QCOMPARE(r.valorO(Json()), esperado);
    // No page or per_page in the query: this request asks for the whole list.
    QCOMPARE(server->requests().first().target(), u"/api/catalogo/7?incluir=producto%2Cservicio"_s);
}

// Walks one notifier through no session, business 7, business 9, signing out and a failed load.
// Setting the session is all it takes to start a load; the test never calls the catalogue to ask
// for one.
void TestCatalogoService::proveedorSigueLaSesion()
{
    server->on("GET", u"/api/catalogo/7"_s, ScriptedReply::json(200, Json::array({item(1, "Martillo", "P-1")})));
    server->on("GET", u"/api/catalogo/9"_s, ScriptedReply::json(200, Json::array({item(2, "Tubo", "P-2")})));
    AppState app;
    auto &catalogo = app.read<CatalogoNotifier>();
    QVERIFY(catalogo.state().items.empty() && !catalogo.state().isLoading);  // no session, no request
    QCOMPARE(server->requests().size(), 0);

    app.read<AuthNotifier>().setState(sesionCatalogo(7));
    // Loading shows as soon as the session is set, before the event loop runs. The answer needs
    // the event loop, hence the QTRY checks.
    QVERIFY(catalogo.state().isLoading);
    QTRY_VERIFY(!catalogo.state().isLoading);
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{1});

    // Another business: the first one's items never show under it.
    app.read<AuthNotifier>().setState(sesionCatalogo(9));
    QVERIFY(catalogo.state().isLoading);
    // The old items go when the business changes, not when the new answer arrives.
    QVERIFY(catalogo.state().items.empty());
    QTRY_VERIFY(!catalogo.state().isLoading);
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{2});

    // Signing out clears the state at once, so nothing is waited for here.
    app.read<AuthNotifier>().setState(std::nullopt);
    QVERIFY(catalogo.state().items.empty() && !catalogo.state().isLoading && !catalogo.state().error);

    // A failed load empties the catalogue and marks the error.
    server->on("GET", u"/api/catalogo/7"_s, ScriptedReply::json(500, Json::object()));
    // Business 7 loaded well before; after signing out it is asked for again, and the earlier good
    // list must not come back in place of the error.
    app.read<AuthNotifier>().setState(sesionCatalogo(7));
    QTRY_VERIFY(!catalogo.state().isLoading);
    QVERIFY(catalogo.state().error);
    QVERIFY(catalogo.state().items.empty());
}

// A refresh within the same business keeps the old items until the new ones arrive, unlike a
// change of business, which empties the list first.
void TestCatalogoService::refreshConservaItems()
{
    server->on("GET", u"/api/catalogo/7"_s, ScriptedReply::json(200, Json::array({item(1, "Martillo", "P-1")})));
    AppState app;
    auto &catalogo = app.read<CatalogoNotifier>();
    // The task must still finish without a session, or this wait would not end.
    awaitTask(catalogo.refresh());  // without a session: nothing
    QCOMPARE(server->requests().size(), 0);

    app.read<AuthNotifier>().setState(sesionCatalogo(7));
    QTRY_VERIFY(!catalogo.state().isLoading);
    // The route is replaced only after the first load has ended, so the two-item list can come
    // only from the refresh.
    server->on("GET", u"/api/catalogo/7"_s,
               ScriptedReply::json(200, Json{item(1, "Martillo", "P-1"), item(3, "Broca", "P-3")}, 100));
    QList<bool> vistos;
    // Connected after the first load, so `vistos` records the changes of the refresh alone.
    connect(&catalogo, &Provider::changed, this, [&] {
        if (catalogo.state().isLoading)
            QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{1});  // the previous items stay on show
        vistos << catalogo.state().isLoading;
    });
    awaitTask(catalogo.refresh());
    // Exactly two changes: one when loading starts and one when it ends, with no state in between
    // for the screens to draw.
    QCOMPARE(vistos, (QList<bool>{true, false}));
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), (QList<int>{1, 3}));
}

// Waiting for the load in flight ends with its answer, or when the catalogue goes first (the
// program ends before the answer came): a waiter never stays suspended, holding its frames.
void TestCatalogoService::esperarCargaTermina()
{
    ScriptedReply tarde = ScriptedReply::json(200, Json::array({item(1, "Martillo", "P-1")}));
    // A held reply stays at the server until releaseHeld, so the test decides when the load ends.
    tarde.held = true;
    server->on("GET", u"/api/catalogo/7"_s, tarde);
    // Owned through a pointer so that the test can destroy the providers in the middle of a load.
    auto app = std::make_unique<AppState>();
    auto &catalogo = app->read<CatalogoNotifier>();
    app->read<AuthNotifier>().setState(sesionCatalogo(7));
    QVERIFY(catalogo.state().isLoading);
    int terminadas = 0;
    // The wait runs beside the test instead of blocking it; the counter tells when it has ended.
    QCoro::connect(catalogo.esperarCarga(), this, [&] { ++terminadas; });
    // The request must have reached the server before releaseHeld, which is expected to find
    // exactly one reply to let go.
    QTRY_COMPARE(server->requests().size(), 1);
    QCOMPARE(terminadas, 0);
    QCOMPARE(server->releaseHeld(), 1);
    QTRY_COMPARE(terminadas, 1);
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{1});

    // Loading again, and the catalogue goes before the answer.
    catalogo.invalidate();
    // The route still holds its replies, so this second load stays open until the test releases
    // it.
    QVERIFY(catalogo.state().isLoading);
    QCoro::connect(catalogo.esperarCarga(), this, [&] { ++terminadas; });
    QTRY_COMPARE(server->requests().size(), 2);
    QCOMPARE(terminadas, 1);
    // This destroys the catalogue, so the `catalogo` reference must not be used from here on; only
    // the counter is read.
    app.reset();
    QTRY_COMPARE(terminadas, 2);
    // The answer now comes for a catalogue that is gone. It is let out and waited for so that no
    // request is left running when the environment is taken down.
    QCOMPARE(server->releaseHeld(), 1);
    QVERIFY(waitUntilClientIdle());
}

void TestCatalogoService::gananLaRespuestaMasNueva()
{
    AppState app;
    auto &catalogo = app.read<CatalogoNotifier>();
    // The first business answers late (held until the second is shown); the second at once.
    ScriptedReply tarde = ScriptedReply::json(200, Json::array({item(1, "Martillo", "P-1")}));
    tarde.held = true;
    server->on("GET", u"/api/catalogo/7"_s, tarde);
    server->on("GET", u"/api/catalogo/9"_s, ScriptedReply::json(200, Json::array({item(2, "Tubo", "P-2")})));
    // Both sessions are set without returning to the event loop, so the second load starts while
    // the first is still open.
    app.read<AuthNotifier>().setState(sesionCatalogo(7));
    app.read<AuthNotifier>().setState(sesionCatalogo(9));
    QTRY_VERIFY(!catalogo.state().isLoading);
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{2});
    // The first business's request must be at the server, held, before it can be released.
    QTRY_COMPARE(server->requests().size(), 2);
    QCOMPARE(server->releaseHeld(), 1);
    // The late answer has to arrive before the last check; otherwise the check would pass without
    // having tested anything.
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{2});

    // Same with a refresh racing the load of the session.
    server->on("GET", u"/api/catalogo/9"_s, ScriptedReply::json(200, Json::array({item(2, "Tubo", "P-2")}), 300));
    app.read<AuthNotifier>().setState(sesionCatalogo(9));
    server->on("GET", u"/api/catalogo/9"_s, ScriptedReply::json(200, Json::array({item(4, "Llave", "P-4")})));
    awaitTask(catalogo.refresh());
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{4});
    // Gives an older answer time to arrive, so that the second comparison can show it did not
    // replace item 4.
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(idsServicioCatalogo(catalogo.state().items), QList<int>{4});
}

void TestCatalogoService::filtrado_data()
{
    QTest::addColumn<FiltroCase>("c");
    QTest::newRow("vacio_todos") << FiltroCase{QString(), {1, 2, 3, 4}};
    QTest::newRow("solo_blancos_todos") << FiltroCase{u"   "_s, {1, 2, 3, 4}};
    // The text is trimmed, matched without regard to case and sought inside the code: "abc" is in
    // "xyzabc-9".
    QTest::newRow("mayusculas_con_blancos_en_codigo") << FiltroCase{u"  ABC "_s, {2}};
    // The text is sought as one phrase. The paged search splits it into words instead, so "pvc
    // tubo" in the next row finds nothing here.
    QTest::newRow("dos_palabras_juntas") << FiltroCase{u"tubo pvc"_s, {1}};
    QTest::newRow("dos_palabras_en_otro_orden") << FiltroCase{u"pvc tubo"_s, {}};
    // Accents count, so "electrico" does not find "eléctrico"; case does not, even in accented
    // letters, as the next row shows.
    QTest::newRow("nombre_sin_acentos_no_coincide") << FiltroCase{u"electrico"_s, {}};
    QTest::newRow("nombre_con_acento") << FiltroCase{u"ELÉCTRICO"_s, {3}};
}

void TestCatalogoService::filtrado()
{
    QFETCH(FiltroCase, c);
    Json sinNada{{"id_producto", 4}};  // neither name nor code: only the empty text lists it
    const Json items{item(1, "Tubo PVC 1/2", "P-001"), item(2, "Brocha", "xyzabc-9"), item(3, "Cable eléctrico", nullptr),
                     sinNada};
    server->on("GET", u"/api/catalogo/7"_s, ScriptedReply::json(200, items));
    AppState app;
    // The filtered list is read before there is a session and has to follow both the load and the
    // search text set later.
    auto &filtrado = app.read<CatalogoFiltradoProvider>();
    app.read<AuthNotifier>().setState(sesionCatalogo(7));
    QVERIFY(filtrado.value().empty());  // nothing while loading
    QTRY_VERIFY(!app.read<CatalogoNotifier>().state().isLoading);
    // The text is set on the shared filter, not passed to the list, which must take it up by
    // itself on the next read.
    app.read<FiltroBusquedaCatalogoNotifier>().setState(c.texto);
    QCOMPARE(idsServicioCatalogo(filtrado.value()), c.ids);
}

ORVANE_TEST(TestCatalogoService)
#include "tst_catalogo_service.moc"
