// The selling screens' catalogue over real HTTP against the stand-in: calls of one turn send one
// request, an older answer is dropped, the page is kept in range, the filter keeps the text, a
// failure is an error with no items, the barcode match is read and consumed, and a change of
// session starts again.
#include "commerce/catalogo_pos_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The scripted replies and the request counts of these tests are keyed on this path, so the
// session built by sesionPos has to lead the provider to it.
const QString kRutaCatalogoPos = u"/api/catalogo/5"_s;

Json sesionPos()
{
    return sesionPrueba({.rol = "cajero"});
}

// One shape serves both a list entry and the barcode match, so the two can describe the same
// product.
Json itemPos(int id, const char *nombre)
{
    return Json{{"id_producto", id}, {"tipo_item", "producto"}, {"nombre", nombre}};
}

// The count of items, `total` and `total_pages` are set independently: the page holds one item
// whatever the totals say. A caller that wants several pages passes a matching total, such as 90
// for 3 pages of 30.
Json paginaPos(const char *nombre, int page, int totalPages, qint64 total = 1)
{
    return Json{{"items", Json::array({itemPos(1, nombre)})}, {"total", total}, {"page", page}, {"per_page", 30},
                {"total_pages", totalPages}};
}

// The query value of `clave` in a recorded request; empty when it is not there.
QString valorPos(const RecordedRequest &r, const QString &clave)
{
    // Full decoding resolves percent escapes but leaves a plus sign as it is, so the replacement
    // turns form-style spaces back into spaces. It runs after decoding, which means an escaped
    // plus would become a space too: the texts searched here must not contain one.
    return QUrlQuery(QString::fromLatin1(r.rawQuery)).queryItemValue(clave, QUrl::FullyDecoded).replace(u'+', u' ');
}

QStringList nombresPos(const CatalogoPosState &s)
{
    // The order of the items is kept, so comparing the list checks their number and order as well
    // as their names.
    QStringList out;
    for (const Json &i : s.items)
        out << json::str(i, "nombre");
    return out;
}

} // namespace

class TestCatalogoPos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void llamadasDeUnTurnoUnaPeticion();
    void respuestaVieja();
    void paginaEnRango_data();
    void paginaEnRango();
    void filtroConservaTexto();
    void falloEsError();
    void coincidenciaDeBarras();
    void cambioDeSesion();
    void ajustesDeLaMismaSesion();

private:
    std::unique_ptr<ServicioEnPrueba> prueba;
    std::unique_ptr<AppState> state;
    // Points at the notifier read from `state`, so init() takes it anew for each test and nothing
    // may use it once cleanup() has reset `state`.
    CatalogoPosNotifier *catalogo = nullptr;
};

void TestCatalogoPos::init()
{
    prueba = std::make_unique<ServicioEnPrueba>();
    state = std::make_unique<AppState>();
    // The session goes in before the catalogue is first read, so the notifier finds it when it
    // starts; the check on `cargando` below depends on that.
    state->read<AuthNotifier>().setState(sesionPos());
    catalogo = &state->read<CatalogoPosNotifier>();
    QVERIFY(catalogo->state().cargando);  // a session: the screens start the first query
}

void TestCatalogoPos::cleanup()
{
    // Reverse order of init(): the application state goes first, while the server it talks to
    // still exists.
    state.reset();
    prueba.reset();
}

void TestCatalogoPos::llamadasDeUnTurnoUnaPeticion()
{
    prueba->server->on("GET", kRutaCatalogoPos, [](const RecordedRequest &r) {
        // The reply repeats the search text in the item's name, so the list on the state tells
        // which query was answered.
        return ScriptedReply::json(200, paginaPos(qPrintable(u"de "_s + valorPos(r, u"search"_s)), 1, 1));
    });
    // Neither call is awaited before the other is made, so both fall in one turn of the event
    // loop. The later text replaces "mar" and is trimmed, which is why the single request carries
    // "martillo".
    auto primera = catalogo->buscar(u"mar"_s);
    auto segunda = catalogo->buscar(u"  martillo "_s);
    // Both tasks are awaited, since the call that was overtaken has to complete as well and not
    // hang its caller.
    awaitTask(std::move(segunda));
    awaitTask(std::move(primera));
    QCOMPARE(prueba->server->count("GET", kRutaCatalogoPos), 1);
    const RecordedRequest r = prueba->server->requests().first();
    QCOMPARE(valorPos(r, u"search"_s), u"martillo"_s);
    QCOMPARE(valorPos(r, u"page"_s), u"1"_s);
    QCOMPARE(valorPos(r, u"per_page"_s), u"30"_s);
    QCOMPARE(catalogo->state().busqueda, u"martillo"_s);
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"de martillo"_s});
    QVERIFY(!catalogo->state().cargando);
}

void TestCatalogoPos::respuestaVieja()
{
    // The first search is answered late, after the second one has been applied.
    prueba->server->on("GET", kRutaCatalogoPos, [](const RecordedRequest &r) {
        const QString texto = valorPos(r, u"search"_s);
        // Only "lento" is held back, by 400 ms; "rapido" is answered at once and so overtakes it.
        return ScriptedReply::json(200, paginaPos(qPrintable(texto), 1, 1), texto == u"lento"_s ? 400 : 0);
    });
    auto lenta = catalogo->buscar(u"lento"_s);
    // The first request must have left before the second search is made. Otherwise the two calls
    // would share a turn and merge into one request, and no old answer would exist to drop.
    waitUntil([&] { return prueba->server->count("GET", kRutaCatalogoPos) == 1; }, "the first search was not sent");
    awaitTask(catalogo->buscar(u"rapido"_s));
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"rapido"_s});
    awaitTask(std::move(lenta));
    // The end of the first task does not prove that its answer arrived. The test waits until both
    // answers were sent and the client is idle, so the late one has had its chance to overwrite
    // the list before the comparison is repeated.
    QVERIFY(waitUntil([&] { return prueba->server->answersSent() == 2; }, "the slow answer did not come"));
    QVERIFY(waitUntilClientIdle());
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"rapido"_s});
    QCOMPARE(catalogo->state().busqueda, u"rapido"_s);
    QVERIFY(!catalogo->state().cargando);
}

void TestCatalogoPos::paginaEnRango_data()
{
    QTest::addColumn<int>("totalPaginas");
    QTest::addColumn<int>("pedida");
    QTest::addColumn<QString>("enviada");
    // Page 0 is raised to 1, which is the page already shown, and a request is still expected for
    // it.
    QTest::newRow("cero_es_la_primera") << 3 << 0 << u"1"_s;
    QTest::newRow("pasada_la_ultima") << 3 << 4 << u"3"_s;
    QTest::newRow("dentro") << 3 << 2 << u"2"_s;
    // With no pages the lower bound wins: asking for 5 sends page 1, not page 0.
    QTest::newRow("sin_paginas") << 0 << 5 << u"1"_s;
}

void TestCatalogoPos::paginaEnRango()
{
    QFETCH(int, totalPaginas);
    QFETCH(int, pedida);
    QFETCH(QString, enviada);
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("a", 1, totalPaginas, totalPaginas * 30)));
    // This first search brings the number of pages that bounds the next call. With 3 pages, a
    // request for page 4 then goes out as page 3.
    awaitTask(catalogo->buscar(u"tor"_s));
    QCOMPARE(catalogo->state().totalPaginas, totalPaginas);
    // Forgets the search just made, so that the count and first() below refer to the page change
    // alone.
    prueba->server->clearRequests();
    awaitTask(catalogo->irAPagina(pedida));
    QCOMPARE(prueba->server->count("GET", kRutaCatalogoPos), 1);
    QCOMPARE(valorPos(prueba->server->requests().first(), u"page"_s), enviada);
    QCOMPARE(valorPos(prueba->server->requests().first(), u"search"_s), u"tor"_s);
}

void TestCatalogoPos::filtroConservaTexto()
{
    // The reply says page 2 whatever is asked, so the catalogue stands on page 2 when the filter
    // changes. A filter that kept the page would send 2 where the test expects 1.
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("a", 2, 3, 90)));
    awaitTask(catalogo->buscar(u"cable"_s));
    awaitTask(catalogo->irAPagina(2));
    prueba->server->clearRequests();
    awaitTask(catalogo->setSoloFraccionables(true));
    const RecordedRequest r = prueba->server->requests().first();
    QCOMPARE(valorPos(r, u"search"_s), u"cable"_s);
    QCOMPARE(valorPos(r, u"page"_s), u"1"_s);
    QCOMPARE(valorPos(r, u"solo_fraccionables"_s), u"1"_s);
    QVERIFY(catalogo->state().soloFraccionables);
    QCOMPARE(catalogo->state().busqueda, u"cable"_s);
}

void TestCatalogoPos::falloEsError()
{
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("a", 1, 1)));
    // Fills the list first; on an empty one, the later check for no items would prove nothing.
    awaitTask(catalogo->buscar(QString()));
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(500, Json{{"error", "caído"}}));
    awaitTask(catalogo->irAPagina(1));
    // These checks finish before the next query is made; after it, the test asks for state()
    // again.
    const CatalogoPosState &s = catalogo->state();
    QVERIFY(s.error);
    QVERIFY(s.items.empty());
    QCOMPARE(s.total, 0);
    QCOMPARE(s.totalPaginas, 0);
    QVERIFY(!s.cargando);
    // "Reintentar" repeats the same query, and a good answer clears the error.
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("b", 1, 1)));
    awaitTask(catalogo->consultar());
    QVERIFY(!catalogo->state().error);
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"b"_s});
}

void TestCatalogoPos::coincidenciaDeBarras()
{
    Json respuesta = paginaPos("Martillo", 1, 1);
    // The match travels beside the items and not in place of them, so consuming it clears the
    // match while the list keeps its product.
    respuesta["coincidencia_barras"] = itemPos(1, "Martillo");
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, respuesta));
    awaitTask(catalogo->buscar(u"7701234500011"_s));
    QVERIFY(catalogo->state().coincidenciaBarras);
    QCOMPARE(json::integer(*catalogo->state().coincidenciaBarras, "id_producto"), 1);
    catalogo->consumirCoincidencia();
    QVERIFY(!catalogo->state().coincidenciaBarras);
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"Martillo"_s});
}

void TestCatalogoPos::cambioDeSesion()
{
    // The 300 ms delay leaves the answer pending while the session is taken away below.
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("de la sesión", 1, 1), 300));
    auto enCurso = catalogo->buscar(u"x"_s);
    waitUntil([&] { return prueba->server->count("GET", kRutaCatalogoPos) == 1; }, "the search was not sent");
    state->read<AuthNotifier>().setState(std::nullopt);
    // The interrupted search still has to complete, and its answer must leave neither items nor
    // text behind.
    awaitTask(std::move(enCurso));
    const CatalogoPosState &s = catalogo->state();
    QVERIFY(s.items.empty());
    QVERIFY(s.busqueda.isEmpty());
    QVERIFY(!s.cargando);
    // Without a session a query changes nothing and sends nothing.
    awaitTask(catalogo->buscar(u"y"_s));
    // The one request counted is the earlier search for "x"; "y" added none.
    QCOMPARE(prueba->server->count("GET", kRutaCatalogoPos), 1);
    QVERIFY(catalogo->state().busqueda.isEmpty());
}

void TestCatalogoPos::ajustesDeLaMismaSesion()
{
    prueba->server->on("GET", kRutaCatalogoPos, ScriptedReply::json(200, paginaPos("Martillo", 1, 1)));
    awaitTask(catalogo->buscar(u"mar"_s));
    // A settings change of the same session keeps the page: no screen would ask for it again.
    state->read<AuthNotifier>().actualizarAjusteOperativo(true);
    QCOMPARE(nombresPos(catalogo->state()), QStringList{u"Martillo"_s});
    QCOMPARE(catalogo->state().busqueda, u"mar"_s);
    // Another business starts again.
    Json otra = sesionPos();
    // Only the business differs from the session in use, so this field alone has to be enough to
    // start again.
    otra["id_negocio"] = 6;
    state->read<AuthNotifier>().setState(otra);
    QVERIFY(catalogo->state().items.empty());
    QVERIFY(catalogo->state().busqueda.isEmpty());
    // Nothing is awaited after the change of session, so the reset and the loading mark must
    // already be in place when setState returns.
    QVERIFY(catalogo->state().cargando);
}

ORVANE_TEST(TestCatalogoPos)
#include "tst_catalogo_pos.moc"
