// The sites service and state over real HTTP against the loopback stand-in: the derived reads,
// loading and its failures, overlapping loads and resets, the stock query and the writes.
#include "commerce/sede_provider.h"
#include "commerce/sede_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Checks the lookups of SedeState, the loads of SedeNotifier, the requests of SedeService and the
// providers derived from the session. Loads are judged by the notifier's state afterwards, while
// service calls are judged by the result they return and by the request the server recorded. The
// table tests pair a scripted reply, a set of arguments or a session with what is expected. Where
// loads overlap, replies are held back, and the test waits for a request to arrive before it
// starts the next step, because queued replies go out in order of arrival.
struct CargaCase {
    ScriptedReply reply;
    bool cargado = false;
    int sedes = 0;
    bool multisede = false;
};
// Lets Qt Test carry the struct through addColumn and QFETCH. The macro needs the complete type
// and must stand outside any namespace.
Q_DECLARE_METATYPE(CargaCase)

struct RutaCase {
    // Without a value, id_sede is left out of the query.
    std::optional<qint64> sede;
    // No value means no filter by product. An empty list means something else, tested in
    // stockSinProductosNoPregunta.
    std::optional<QList<qint64>> productos;
    QString ruta;
};
Q_DECLARE_METATYPE(RutaCase)

struct SesionCase {
    // A JSON null stands for being signed out; sesion() turns it into an empty optional.
    Json sesion;
    std::optional<qint64> sede;
    bool puedeElegir = false;
};
Q_DECLARE_METATYPE(SesionCase)

class TestSedes : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // No token is needed here; sesion() sets the session itself through AuthNotifier.
    void init() { prepararEntorno({.token = std::nullopt}); }
    void cleanup() { soltarEntorno(); }

    void lecturasDerivadas();
    void cargar_data();
    void cargar();
    void cargasQueSeCruzanYReinicio();
    void rutaDeStock_data();
    void rutaDeStock();
    void stockSinProductosNoPregunta();
    void escrituras();
    void sesion_data();
    void sesion();
};

void TestSedes::lecturasDerivadas()
{
    SedeState vacio;
    QVERIFY(vacio.activas().isEmpty());
    QVERIFY(!vacio.sedePorId(1));
    QCOMPARE(vacio.nombreSede(1), u"Sede Principal"_s);

    SedeState s;
    // Site 2 has a null name and an activo written as text, and site 3 has no activo at all, so
    // only site 1 counts as active.
    s.sedes = {Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}},
               Json{{"id_sede", 2}, {"nombre", nullptr}, {"activo", "true"}},
               Json{{"id_sede", 3}, {"nombre", "Bodega"}}};
    QCOMPARE(s.activas().size(), 1);  // only JSON true is active
    // The lookup by id does not filter on activo: site 3 is found although activas() leaves it
    // out.
    QCOMPARE(json::str(*s.sedePorId(3), "nombre"), u"Bodega"_s);
    QVERIFY(!s.sedePorId("3"));       // a text never equals an integer
    QVERIFY(!s.sedePorId(nullptr));
    QCOMPARE(s.nombreSede(1), u"Centro"_s);
    // The fallback name covers a null name, a null id and an unknown id alike, so the text does
    // not tell a caller which of them it met.
    QCOMPARE(s.nombreSede(2), u"Sede Principal"_s);
    QCOMPARE(s.nombreSede(nullptr), u"Sede Principal"_s);
    QCOMPARE(s.nombreSede(99), u"Sede Principal"_s);
}

void TestSedes::cargar_data()
{
    QTest::addColumn<CargaCase>("c");
    // The sites carry only an id: a load does not require a name or activo.
    const Json dos = Json::array({Json{{"id_sede", 1}}, Json{{"id_sede", 2}}});
    QTest::newRow("completa") << CargaCase{ScriptedReply::json(200, Json{{"sedes", dos}, {"multisede", true}}), true, 2, true};
    // Missing keys are a good load of nothing, so cargado is true with no sites.
    QTest::newRow("sin_sedes_ni_multisede") << CargaCase{ScriptedReply::json(200, Json::object()), true, 0, false};
    // A null list reads as empty and the text "true" is not true, yet the load still succeeds.
    QTest::newRow("multisede_en_texto") << CargaCase{ScriptedReply::json(200, Json{{"sedes", nullptr}, {"multisede", "true"}}), true, 0, false};
    // The body would give two sites; the status alone makes the load fail.
    QTest::newRow("error_del_servidor") << CargaCase{ScriptedReply::json(500, Json{{"sedes", dos}}), false, 0, false};
    QTest::newRow("no_es_objeto") << CargaCase{ScriptedReply::json(200, dos), false, 0, false};
    QTest::newRow("sedes_no_es_lista") << CargaCase{ScriptedReply::json(200, Json{{"sedes", "x"}}), false, 0, false};
    QTest::newRow("sin_conexion") << CargaCase{ScriptedReply::dropped(), false, 0, false};
}

void TestSedes::cargar()
{
    QFETCH(CargaCase, c);
    server->on("GET", u"/api/sedes/5"_s, c.reply);
    auto &sedes = state->read<SedeNotifier>();
    // Read before the load, so the derived value has to follow the notifier's change and is not
    // merely computed afterwards.
    auto &multi = state->read<EsMultisedeProvider>();
    awaitTask(sedes.cargar(5));
    QCOMPARE(sedes.state().cargado, c.cargado);
    QCOMPARE(sedes.state().sedes.size(), c.sedes);
    QCOMPARE(sedes.state().multisede, c.multisede);
    QCOMPARE(multi.value(), c.multisede);
}

void TestSedes::cargasQueSeCruzanYReinicio()
{
    auto &sedes = state->read<SedeNotifier>();
    // An older answer that comes last (held until the newer load is done) never replaces it.
    ScriptedReply tarde = ScriptedReply::json(200, Json{{"sedes", {{{"id_sede", 1}}}}});
    // A held reply is kept back until releaseHeld, while its request is already counted.
    tarde.held = true;
    server->enqueue("GET", u"/api/sedes/5"_s, tarde);
    // Brace depth matters: the inner pairs make objects and the level around them makes the list
    // of sites.
    server->enqueue("GET", u"/api/sedes/5"_s, ScriptedReply::json(200, Json{{"sedes", {{{"id_sede", 1}}, {{"id_sede", 2}}}}}));
    auto viejo = sedes.cargar(5);
    // The first request must have arrived before the second load starts. Otherwise the newer load
    // could take the held reply and the await below would not finish.
    QTRY_COMPARE(server->count("GET", u"/api/sedes/5"_s), 1);
    awaitTask(sedes.cargar(5));
    // One released reply proves that the older answer was still waiting when the newer load ended.
    QCOMPARE(server->releaseHeld(), 1);
    awaitTask(std::move(viejo));
    // Two sites come from the newer answer; one would mean that the older had replaced it.
    QCOMPARE(sedes.state().sedes.size(), 2);

    // A load in flight at sign-out never fills the next business's state.
    ScriptedReply enCamino = ScriptedReply::json(200, Json{{"sedes", {{{"id_sede", 9}}}}});
    enCamino.held = true;
    server->on("GET", u"/api/sedes/5"_s, enCamino);
    auto enVuelo = sedes.cargar(5);
    // The third request: two came from the loads above.
    QTRY_COMPARE(server->count("GET", u"/api/sedes/5"_s), 3);
    state->invalidate<SedeNotifier>();
    QVERIFY(!sedes.state().cargado);
    QCOMPARE(server->releaseHeld(), 1);
    // The old task is run to its end before the state is checked, or the late answer might not
    // have been handled yet.
    awaitTask(std::move(enVuelo));
    QVERIFY(!sedes.state().cargado);
    QVERIFY(sedes.state().sedes.isEmpty());
}

void TestSedes::rutaDeStock_data()
{
    QTest::addColumn<RutaCase>("c");
    // With neither filter there is no question mark in the target.
    QTest::newRow("todo") << RutaCase{std::nullopt, std::nullopt, u"/api/sedes/stock/4"_s};
    // The target is compared as text, so the order, id_sede before ids, and the plain comma are
    // part of what is checked.
    QTest::newRow("sede_y_productos") << RutaCase{3, QList<qint64>{5, 9}, u"/api/sedes/stock/4?id_sede=3&ids=5,9"_s};
    QTest::newRow("solo_productos") << RutaCase{std::nullopt, QList<qint64>{7}, u"/api/sedes/stock/4?ids=7"_s};
    QTest::newRow("solo_sede") << RutaCase{3, std::nullopt, u"/api/sedes/stock/4?id_sede=3"_s};
}

void TestSedes::rutaDeStock()
{
    QFETCH(RutaCase, c);
    // Scripted by path alone, so the same reply serves every row; the query is checked through
    // target().
    server->on("GET", u"/api/sedes/stock/4"_s,
               ScriptedReply::json(200, Json{{"stock", {{{"id_producto", 5}, {"stock_total", 2.5}}}}}));
    const auto rows = awaitTask(SedeService::fetchStockPorSede(4, c.sede, c.productos));
    QVERIFY(rows);
    QCOMPARE(rows.valor().size(), 1);
    QCOMPARE(server->requests().last().target(), c.ruta);
}

void TestSedes::stockSinProductosNoPregunta()
{
    // An empty list asks for no products, so the answer is known to be empty without a request.
    // Leaving the list out asks for all.
    const auto rows = awaitTask(SedeService::fetchStockPorSede(4, 3, QList<qint64>()));
    QVERIFY(rows && rows.valor().isEmpty());
    QVERIFY(server->requests().isEmpty());

    // The first answer has the right status and a stock that is no list, the second a good list
    // under 404; each is enough to fail.
    server->enqueue("GET", u"/api/sedes/stock/4"_s, ScriptedReply::json(200, Json{{"stock", "x"}}));
    server->enqueue("GET", u"/api/sedes/stock/4"_s, ScriptedReply::json(404, Json{{"stock", Json::array()}}));
    QVERIFY(!awaitTask(SedeService::fetchStockPorSede(4, std::nullopt)));
    QVERIFY(!awaitTask(SedeService::fetchStockPorSede(4, std::nullopt)));
}

void TestSedes::escrituras()
{
    // Replies are queued per route and taken in order, so the calls below must keep this sequence.
    server->enqueue("POST", u"/api/sedes/traslado"_s, ScriptedReply::json(201, Json::object()));
    server->enqueue("POST", u"/api/sedes/traslado"_s, ScriptedReply::json(400, Json::object()));
    server->enqueue("POST", u"/api/sedes/"_s, ScriptedReply::json(201, Json{{"message", "Lista"}, {"id_sede", 4}}));
    server->enqueue("POST", u"/api/sedes/"_s, ScriptedReply::json(409, Json{{"error", "Nombre repetido"}}));
    server->on("PUT", u"/api/sedes/4"_s, ScriptedReply::dropped());

    Resultado<Json> r = awaitTask(SedeService::trasladarStock(1, 2, 3, 4, 1.5, u"menudeo"_s, QString()));
    QVERIFY(r);
    // The answer has no text of its own, so the service supplies this one.
    QCOMPARE(r.mensaje(), u"Traslado registrado"_s);
    // The bytes are compared, which fixes the key order as well. The empty reason is left out of
    // the body altogether.
    QCOMPARE(server->requests().last().body,
             QByteArray(R"({"id_negocio":1,"id_producto":2,"id_sede_origen":3,"id_sede_destino":4,"cantidad":1.5,"tipo_stock":"menudeo"})"));
    // A refusal without a text never reads as the success text; the caller shows its own.
    r = awaitTask(SedeService::trasladarStock(1, 2, 3, 4, 2, u"empaquetado"_s, u"Reposición"_s));
    QVERIFY(!r);
    QVERIFY(r.mensaje().isEmpty());
    QCOMPARE(server->requests().last().json()["motivo"], "Reposición");

    Json sede{{"nombre", "Norte"}, {"activo", true}};
    r = awaitTask(SedeService::crearSede(sede));
    QVERIFY(r);
    // The server's message takes the place of the service's own text.
    QCOMPARE(r.mensaje(), u"Lista"_s);
    QCOMPARE(r.valor()["id_sede"], 4);
    QCOMPARE(server->requests().last().json(), sede);
    r = awaitTask(SedeService::crearSede(sede));
    QVERIFY(!r);
    QCOMPARE(r.mensaje(), u"Nombre repetido"_s);

    Json cambios{{"activo", false}};
    r = awaitTask(SedeService::actualizarSede(4, cambios));
    QVERIFY(r.errorRed());
    // Only the prefix is fixed; the rest depends on the connection error.
    QVERIFY(r.mensaje().startsWith(u"Error de conexión: "_s));
}

void TestSedes::sesion_data()
{
    QTest::addColumn<SesionCase>("c");
    QTest::newRow("sin_sesion") << SesionCase{nullptr, std::nullopt, false};
    QTest::newRow("entero") << SesionCase{Json{{"id_sede", 7}}, 7, false};
    // Digits as text are accepted for the session's site, whereas sedePorId refuses a text id.
    QTest::newRow("texto_numerico") << SesionCase{Json{{"id_sede", "7"}}, 7, false};
    QTest::newRow("texto_no_numerico") << SesionCase{Json{{"id_sede", "siete"}}, std::nullopt, false};
    QTest::newRow("supernumerario") << SesionCase{Json{{"es_supernumerario", true}, {"permisos", Json::object()}}, std::nullopt, true};
    // As with activo, only JSON true counts.
    QTest::newRow("supernumerario_texto") << SesionCase{Json{{"es_supernumerario", "true"}}, std::nullopt, false};
    QTest::newRow("admin_por_rol") << SesionCase{Json{{"rol", "Administrador"}}, std::nullopt, true};
    QTest::newRow("super") << SesionCase{Json{{"permisos", {{"es_superusuario", true}}}}, std::nullopt, true};
}

void TestSedes::sesion()
{
    QFETCH(SesionCase, c);
    auto &sede = state->read<SedeUsuarioProvider>();
    auto &elegir = state->read<PuedeElegirSedeProvider>();
    // Both providers were read above, so they must recompute when the session changes.
    state->read<AuthNotifier>().setState(c.sesion.is_null() ? std::nullopt : std::optional<Json>(c.sesion));
    QCOMPARE(sede.value(), c.sede);
    QCOMPARE(elegir.value(), c.puedeElegir);
    // It follows the session back to nothing.
    state->read<AuthNotifier>().setState(std::nullopt);
    QVERIFY(!sede.value());
    QVERIFY(!elegir.value());
}

ORVANE_TEST(TestSedes)
#include "tst_sedes.moc"
