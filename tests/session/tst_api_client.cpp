// The API client over real HTTP against the loopback stand-in: headers, the shared token
// refresh and its outcomes, the pending-password report, time-outs and idempotency keys.
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/clock.h"
#include "core/idempotencia.h"
#include "core/resultado.h"
#include "core/token_service.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What one GET that is met with a 401 must lead to, given the answer to the refresh. The rows fill
// it by position, so a change in the order of the members changes the meaning of each row.
struct RefreshCase {
    ScriptedReply refreshReply;
    // Only the access token is stored, so there is nothing to refresh with.
    bool sinRefreshToken = false;
    int expiradas = 0;         // times the session-expiry callback ran
    int peticiones = 0;        // GETs sent (2 when repeated)
    // The original 401 comes back to the caller unless the refresh brings a usable token.
    int statusFinal = 401;
    QString access;            // keychain entries afterwards
    QString refresh;
};
Q_DECLARE_METATYPE(RefreshCase)

struct DesenlaceCase {
    // The answer to the first send; the sends after it get a plain 201.
    ScriptedReply primera;
    bool incierto = false;  // the first send's outcome is unknown: its key is kept
    int veces = 1;          // a connection closed before any answer is tried again once by Qt
    // The service also stops taking connections once it has read the first request: Qt's own
    // retry of it is refused.
    bool luegoRechaza = false;
};
Q_DECLARE_METATYPE(DesenlaceCase)

struct PendienteCase {
    // Pairs an answer with the number of times the pending-password callback must run for it.
    ScriptedReply reply;
    int llamadas = 0;
};
Q_DECLARE_METATYPE(PendienteCase)

class TestApiClient : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void requestShape();
    void wholeRealsGoOutAsIntegers();
    void transportFailure();
    void transportFailureTexts_data();
    void transportFailureTexts();
    void directRequestsTimeOut();
    void concurrent401ShareOneRefresh();
    void repeated401IsReturnedAsIs();
    void refreshOutcomes_data();
    void refreshOutcomes();
    void refreshDuringSuperSession();
    void passwordPendiente_data();
    void passwordPendiente();
    void defaultTimeoutIs20s();
    void postOwnTimeoutPerAttempt();
    void idempotencyKeys();
    void documentKeyAfterEachOutcome_data();
    void documentKeyAfterEachOutcome();
    void documentKeyOutlivesAnAttemptThatNeverLeft();

private:
    // An empty argument leaves that entry out of the keychain.
    void storeTokens(const QString &access, const QString &refresh);

    int expiradas = 0;
    int pendientes = 0;
};

// Starts without a token, so each test stores the ones it needs. The callbacks are set through
// static functions and count into this object, hence the counters are zeroed before they are
// installed.
void TestApiClient::init()
{
    prepararEntorno({.token = std::nullopt});
    expiradas = 0;
    pendientes = 0;
    ApiClient::setOnSesionExpirada([this] { ++expiradas; });
    ApiClient::setOnPasswordPendiente([this] { ++pendientes; });
}

void TestApiClient::cleanup()
{
    soltarEntorno();
}

// Writes straight into the fake keychain, past TokenService, so the entries don't count as writes
// by the code under test and refreshDuringSuperSession() can demand zero. It has to run before the
// first request, since the client reads the keychain once and then keeps to its cache.
void TestApiClient::storeTokens(const QString &access, const QString &refresh)
{
    if (!access.isEmpty())
        platform->keychain.entries.insert(TokenService::kAccessKey, access);
    if (!refresh.isEmpty())
        platform->keychain.entries.insert(TokenService::kRefreshKey, refresh);
}

// Sends one request of each method and then inspects what arrived, in the order sent: GET, POST,
// PUT, DELETE at positions 0 to 3.
void TestApiClient::requestShape()
{
    storeTokens(u"tok-1"_s, u"ref-1"_s);
    server->on("GET", u"/api/clientes"_s, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    server->on("POST", u"/api/clientes"_s, ScriptedReply::json(201, Json{{"id", 7}}));
    server->on("PUT", u"/api/clientes/7"_s, ScriptedReply::empty(200));
    server->on("DELETE", u"/api/clientes/7"_s, ScriptedReply::empty(204));

    // The path carries its query already encoded; the client passes it on untouched.
    const ApiResponse got = QCoro::waitFor(ApiClient::get(u"/api/clientes?search=caf%C3%A9%20con&estado=TODOS&q=a+b"_s));
    QVERIFY(got.ok());
    QCOMPARE(got.statusCode, 200);
    QCOMPARE(got.json()->at("items"), Json::array());
    Json body{{"nombre", "Ñandú"}, {"activo", true}};
    QCOMPARE(QCoro::waitFor(ApiClient::post(u"/api/clientes"_s, body)).statusCode, 201);
    Json cambios{{"nombre", "Otro"}};
    QCOMPARE(QCoro::waitFor(ApiClient::put(u"/api/clientes/7"_s, cambios)).statusCode, 200);
    QCOMPARE(QCoro::waitFor(ApiClient::del(u"/api/clientes/7"_s)).statusCode, 204);

    const auto &reqs = server->requests();
    QCOMPARE(reqs.size(), 4);
    // Holds an encoded accent, "%20" and "+" side by side. Decoding and encoding the query again
    // could change any of them, so the bytes are compared raw.
    QCOMPARE(reqs[0].rawQuery, QByteArray("search=caf%C3%A9%20con&estado=TODOS&q=a+b"));
    QCOMPARE(reqs[0].body, QByteArray());
    // "nombre" comes before "activo", so members keep the order in which they were written rather
    // than the alphabetical one, and accented letters go out as UTF-8, not as escapes.
    QCOMPARE(reqs[1].body, QByteArray(R"({"nombre":"Ñandú","activo":true})"));
    QCOMPARE(reqs[2].json(), cambios);
    QCOMPARE(reqs[3].method, QByteArray("DELETE"));
    for (const auto &r : reqs) {
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
        // An ordinary write carries no key; only a caller that passes one, or postDocumento(),
        // adds it.
        QVERIFY(!r.hasHeader("Idempotency-Key"));
        // Qt would ask in the machine's language ("en,*" on a plain machine).
        QCOMPARE(r.header("Accept-Language"), QByteArray("es-CO"));
    }
    // The entrance requests, on their own connection, ask the same.
    QCoro::waitFor(SolicitudDirecta::get(u"/api/clientes"_s));
    QCOMPARE(server->requests().last().header("Accept-Language"), QByteArray("es-CO"));
    // The keychain is read once; every later request uses the cache.
    QCOMPARE(platform->keychain.reads, 1);

    // Without a token the header is left out.
    QCoro::waitFor(TokenService::deleteToken());
    QCoro::waitFor(ApiClient::get(u"/api/clientes"_s));
    QVERIFY(!server->requests().last().hasHeader("Authorization"));
}

// A failure with no answer at all has status 0 and an error text. It is not a time-out, which sets
// `timedOut` in addition to `transportError`.
void TestApiClient::transportFailure()
{
    server->on("GET", u"/caida"_s, ScriptedReply::dropped());
    const ApiResponse r = QCoro::waitFor(ApiClient::get(u"/caida"_s));
    QVERIFY(r.transportError);
    QVERIFY(!r.timedOut);
    QVERIFY(!r.errorText.isEmpty());
    QCOMPARE(r.statusCode, 0);
}

// Compares the bytes sent, not the parsed JSON, because 2.0 and 2 are equal as numbers and the
// difference would go unnoticed.
void TestApiClient::wholeRealsGoOutAsIntegers()
{
    server->on("POST", u"/**"_s, ScriptedReply::json(201, Json::object()));
    server->on("PUT", u"/**"_s, ScriptedReply::json(200, Json::object()));
    // Whole amounts and quantities at any depth lose their ".0"; fractions, texts, integers and a
    // figure too large for a whole number keep their form.
    const Json body = Json::parse(R"({"salario_base": 1500000.0, "iva_rate": 0.19, "cantidades": [2.0, -0.0, 0.5],
        "linea": {"delta_precio": -2000.0, "precio": "3.0"}, "id_negocio": 7, "enorme": 1e19, "nada": null})");
    // The edge cases: -0.0 loses its sign along with its fraction, the text "3.0" stays a text,
    // and 1e19 is beyond the largest signed 64-bit integer, about 9.22e18, so it goes out as a
    // real.
    const QByteArray esperado = R"({"salario_base":1500000,"iva_rate":0.19,"cantidades":[2,0,0.5],)"
                                R"("linea":{"delta_precio":-2000,"precio":"3.0"},"id_negocio":7,"enorme":1e+19,"nada":null})";
    QCoro::waitFor(ApiClient::post(u"/api/a"_s, body));
    QCoro::waitFor(ApiClient::put(u"/api/b"_s, body));
    QCoro::waitFor(SolicitudDirecta::post(u"/auth/register"_s, body));
    const auto &reqs = server->requests();
    QCOMPARE(reqs.size(), 3);
    // The same bytes on all three ways out: post, put and the direct request.
    for (const auto &r : reqs)
        QCOMPARE(r.body, esperado);
}

// Two requests are refused for the same stale token. Both must wait for a single refresh and then
// be repeated with its result; a second refresh would send a refresh token that the first has
// already replaced.
void TestApiClient::concurrent401ShareOneRefresh()
{
    storeTokens(u"viejo"_s, u"ref-1"_s);
    // Accepts only the new token, so a 200 proves that the repeat was built with fresh headers and
    // not sent again as it was.
    server->on("GET", u"/api/ventas"_s, [](const RecordedRequest &r) {
        return r.header("Authorization") == "Bearer nuevo" ? ScriptedReply::json(200, Json{{"ok", true}})
                                                           : ScriptedReply::json(401, Json{{"mensaje", "expirado"}});
    });
    server->on("GET", u"/api/compras"_s, [](const RecordedRequest &r) {
        return r.header("Authorization") == "Bearer nuevo" ? ScriptedReply::json(200, Json{{"ok", true}})
                                                           : ScriptedReply::json(401, Json::object());
    });
    // Slow enough that the second 401 arrives while the first refresh is still running.
    server->on("POST", u"/auth/refresh"_s,
               ScriptedReply::json(200, Json{{"access_token", "nuevo"}, {"refresh_token", "ref-2"}}, 150));

    // A QCoro task starts running when it is called, so both requests are under way before either
    // is waited for.
    auto ventas = ApiClient::get(u"/api/ventas"_s);
    auto compras = ApiClient::get(u"/api/compras"_s);
    // The task can't be copied, so it is moved into the wait.
    const ApiResponse a = QCoro::waitFor(std::move(ventas));
    const ApiResponse b = QCoro::waitFor(std::move(compras));
    QCOMPARE(a.statusCode, 200);
    QCOMPARE(b.statusCode, 200);

    const auto refreshes = server->requests("POST", u"/auth/refresh"_s);
    QCOMPARE(refreshes.size(), 1);
    // The refresh authenticates with the refresh token in place of the access token, and carries
    // neither a body nor a content type.
    QCOMPARE(refreshes[0].header("Authorization"), QByteArray("Bearer ref-1"));
    QVERIFY(refreshes[0].body.isEmpty());
    QVERIFY(!refreshes[0].hasHeader("Content-Type"));

    for (const QString &path : {u"/api/ventas"_s, u"/api/compras"_s}) {
        const auto sent = server->requests("GET", path);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer viejo"));
        QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer nuevo"));
    }
    // The answer brought both tokens, and both replace the stored ones.
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), u"nuevo"_s);
    QCOMPARE(platform->keychain.entries.value(TokenService::kRefreshKey), u"ref-2"_s);
    QCOMPARE(expiradas, 0);

    // A refresh that starts after the previous one completed sends a new request.
    QVERIFY(QCoro::waitFor(ApiClient::tryRefresh()));
    // One from the shared refresh and one from this call: a finished refresh must not be handed
    // out again as if it were still running.
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 2);
}

// The refresh works but the service still refuses. The request is repeated once, which makes two
// GETs and one refresh, and the second 401 reaches the caller with its body instead of starting
// another round.
void TestApiClient::repeated401IsReturnedAsIs()
{
    storeTokens(u"viejo"_s, u"ref-1"_s);
    server->on("GET", u"/api/roles"_s, ScriptedReply::json(401, Json{{"mensaje", "sin acceso"}}));
    server->on("POST", u"/auth/refresh"_s, ScriptedReply::json(200, Json{{"access_token", "nuevo"}}));

    const ApiResponse r = QCoro::waitFor(ApiClient::get(u"/api/roles"_s));
    QCOMPARE(r.statusCode, 401);
    QCOMPARE(r.json()->at("mensaje"), "sin acceso");
    QCOMPARE(server->count("GET", u"/api/roles"_s), 2);
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 1);
}

// The outcomes fall into three groups. A refusal of the refresh (401, 422) or a missing refresh
// token ends the session; a server error, a lost connection or an unusable 200 leaves everything
// as it was, so a later request can try again; a usable token repeats the GET.
void TestApiClient::refreshOutcomes_data()
{
    QTest::addColumn<RefreshCase>("c");
    QTest::newRow("error_500_nada_cambia")
        << RefreshCase{ScriptedReply::json(500, Json{{"error", "caído"}}), false, 0, 1, 401, u"viejo"_s, u"ref-1"_s};
    // The callback runs, but the keychain entries stay: removing them is not done by the client
    // itself.
    QTest::newRow("401_termina_sesion")
        << RefreshCase{ScriptedReply::json(401, Json::object()), false, 1, 1, 401, u"viejo"_s, u"ref-1"_s};
    QTest::newRow("422_termina_sesion")
        << RefreshCase{ScriptedReply::json(422, Json::object()), false, 1, 1, 401, u"viejo"_s, u"ref-1"_s};
    // Without an access token the answer is discarded whole, so "ref-9" must not replace "ref-1"
    // either.
    QTest::newRow("200_sin_access_token")
        << RefreshCase{ScriptedReply::json(200, Json{{"refresh_token", "ref-9"}}), false, 0, 1, 401, u"viejo"_s,
                       u"ref-1"_s};
    // A number is not taken for a token or turned into text.
    QTest::newRow("200_access_token_no_texto")
        << RefreshCase{ScriptedReply::json(200, Json{{"access_token", 42}}), false, 0, 1, 401, u"viejo"_s, u"ref-1"_s};
    QTest::newRow("200_no_json")
        << RefreshCase{ScriptedReply::text(200, "<html>ok</html>"), false, 0, 1, 401, u"viejo"_s, u"ref-1"_s};
    QTest::newRow("conexion_caida")
        << RefreshCase{ScriptedReply::dropped(), false, 0, 1, 401, u"viejo"_s, u"ref-1"_s};
    // Two GETs: a 401 with "viejo" and a 200 with "nuevo". The answer names no refresh token, so
    // "ref-1" is kept.
    QTest::newRow("200_solo_access_token")
        << RefreshCase{ScriptedReply::json(200, Json{{"access_token", "nuevo"}}), false, 0, 2, 200, u"nuevo"_s,
                       u"ref-1"_s};
    // The refresh would succeed if it were sent; the row shows that it isn't, and that the session
    // is reported as expired straight away.
    QTest::newRow("sin_refresh_token_no_envia_nada")
        << RefreshCase{ScriptedReply::json(200, Json{{"access_token", "nuevo"}}), true, 1, 1, 401, u"viejo"_s, QString()};
}

void TestApiClient::refreshOutcomes()
{
    QFETCH(RefreshCase, c);
    storeTokens(u"viejo"_s, c.sinRefreshToken ? QString() : u"ref-1"_s);
    server->on("GET", u"/api/productos"_s, [](const RecordedRequest &r) {
        return r.header("Authorization") == "Bearer nuevo" ? ScriptedReply::json(200, Json::object())
                                                           : ScriptedReply::json(401, Json::object());
    });
    server->on("POST", u"/auth/refresh"_s, c.refreshReply);

    const ApiResponse r = QCoro::waitFor(ApiClient::get(u"/api/productos"_s));
    QCOMPARE(r.statusCode, c.statusFinal);
    QCOMPARE(expiradas, c.expiradas);
    QCOMPARE(server->count("GET", u"/api/productos"_s), c.peticiones);
    // A connection dropped before any answer is retried by the network stack itself.
    if (c.sinRefreshToken)
        QCOMPARE(server->count("POST", u"/auth/refresh"_s), 0);
    else if (!c.refreshReply.closeWithoutAnswer)
        QCOMPARE(server->count("POST", u"/auth/refresh"_s), 1);
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), c.access);
    // value() gives an empty string for a missing entry, which is what the row without a refresh
    // token expects.
    QCOMPARE(platform->keychain.entries.value(TokenService::kRefreshKey), c.refresh);
}

// While a super session is active its tokens take the place of the user's. A refresh must then use
// and renew the super tokens and leave the user's in the keychain alone.
void TestApiClient::refreshDuringSuperSession()
{
    storeTokens(u"usuario-acceso"_s, u"usuario-ref"_s);
    QCoro::waitFor(TokenService::saveSuperToken(u"super-a"_s));
    QCoro::waitFor(TokenService::saveSuperRefreshToken(u"super-r"_s));
    // A queued answer is used up once, before the standing one below it: the first GET gets 401
    // and the repeat gets 200.
    server->enqueue("GET", u"/api/superadmin/negocios"_s, ScriptedReply::json(401, Json::object()));
    server->on("GET", u"/api/superadmin/negocios"_s, ScriptedReply::json(200, Json{{"negocios", Json::array()}}));
    server->on("POST", u"/auth/refresh"_s,
               ScriptedReply::json(200, Json{{"access_token", "super-b"}, {"refresh_token", "super-r2"}}));

    const ApiResponse r = QCoro::waitFor(ApiClient::get(u"/api/superadmin/negocios"_s));
    QCOMPARE(r.statusCode, 200);
    const auto sent = server->requests("GET", u"/api/superadmin/negocios"_s);
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer super-a"));
    QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer super-b"));
    QCOMPARE(server->requests("POST", u"/auth/refresh"_s)[0].header("Authorization"), QByteArray("Bearer super-r"));
    // Only the in-memory access token changed: nothing written, the console keeps its refresh token.
    QCOMPARE(platform->keychain.writes, 0);
    // The user's own token is still there for when the super session ends.
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), u"usuario-acceso"_s);
    QCOMPARE(QCoro::waitFor(TokenService::getRefreshToken()), std::optional<QString>(u"super-r"_s));
    QCOMPARE(QCoro::waitFor(TokenService::getToken()), std::optional<QString>(u"super-b"_s));
}

// Only a 403 whose JSON object holds the boolean true counts. The other rows each break one of
// those conditions: the text "true", false, a list, a body that isn't JSON, and the right body
// under a 200.
void TestApiClient::passwordPendiente_data()
{
    QTest::addColumn<PendienteCase>("c");
    QTest::newRow("403_booleano") << PendienteCase{ScriptedReply::json(403, Json{{"debe_cambiar_password", true}}), 1};
    QTest::newRow("403_texto_true") << PendienteCase{ScriptedReply::json(403, Json{{"debe_cambiar_password", "true"}}), 0};
    QTest::newRow("403_false") << PendienteCase{ScriptedReply::json(403, Json{{"debe_cambiar_password", false}}), 0};
    QTest::newRow("403_lista") << PendienteCase{ScriptedReply::json(403, Json::array({true})), 0};
    QTest::newRow("403_no_json") << PendienteCase{ScriptedReply::text(403, "Prohibido"), 0};
    QTest::newRow("200_con_bandera") << PendienteCase{ScriptedReply::json(200, Json{{"debe_cambiar_password", true}}), 0};
}

void TestApiClient::passwordPendiente()
{
    QFETCH(PendienteCase, c);
    storeTokens(u"tok"_s, u"ref"_s);
    server->on("POST", u"/api/ventas"_s, c.reply);
    Json body{{"total", 1000}};
    const ApiResponse r = QCoro::waitFor(ApiClient::post(u"/api/ventas"_s, body));
    // The report is a side effect: status and body still reach the caller unchanged.
    QCOMPARE(r.statusCode, c.reply.status);
    QCOMPARE(r.body, c.reply.body);
    QCOMPARE(pendientes, c.llamadas);
}

void TestApiClient::transportFailureTexts_data()
{
    QTest::addColumn<QString>("base");  // empty: the stand-in
    QTest::addColumn<QString>("texto");
    // Finds a port where nothing listens: the system assigns a free one, its number is noted and
    // the server is closed again, so a connection to it is refused.
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const quint16 libre = cerrado.serverPort();
    cerrado.close();
    QTest::newRow("cerrada") << QString() << u"el servidor cerró la conexión"_s;
    QTest::newRow("rechazada") << u"http://127.0.0.1:%1"_s.arg(libre) << u"el servidor rechazó la conexión"_s;
    // The ".invalid" domain is reserved and never resolves, so the name lookup fails without
    // depending on the network.
    QTest::newRow("sin_servidor") << u"http://servidor.invalid"_s << u"no se encontró el servidor"_s;
    // TLS spoken to a server that answers in clear text: no secure connection can be made.
    QTest::newRow("tls") << u"https"_s << u"no se pudo establecer una conexión segura con el servidor"_s;
}

void TestApiClient::transportFailureTexts()
{
    QFETCH(QString, base);
    QFETCH(QString, texto);
    server->on("GET", u"/**"_s, ScriptedReply::dropped());
    server->on("POST", u"/**"_s, ScriptedReply::dropped());
    QTcpServer enClaro;
    // "https" is a marker, not an address: the clear-text server has to live as long as this
    // function, so its port and the URL are only known here.
    if (base == u"https") {
        QVERIFY(enClaro.listen(QHostAddress::LocalHost));
        connect(&enClaro, &QTcpServer::newConnection, &enClaro, [&enClaro] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left. Each gets plain HTTP at once, where the client expects the server's part of
            // a TLS handshake.
            while (QTcpSocket *s = enClaro.nextPendingConnection())
                s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        });
        ApiConfig::setBaseUrlForTesting(u"https://127.0.0.1:%1"_s.arg(enClaro.serverPort()));
    } else if (!base.isEmpty()) {
        ApiConfig::setBaseUrlForTesting(base);
    }
    // The same Spanish text through the client and on a direct request, never Qt's English.
    for (const ApiResponse &r : {QCoro::waitFor(ApiClient::get(u"/api/x"_s)),
                                 QCoro::waitFor(SolicitudDirecta::post(u"/auth/login"_s, Json::object()))}) {
        QVERIFY(r.transportError);
        QVERIFY(!r.timedOut);
        QCOMPARE(r.errorText, texto);
    }
}

void TestApiClient::directRequestsTimeOut()
{
    // The entrance requests wait the client's 20 s (here 200 ms), no longer.
    ApiClient::setTimeScaleForTesting(0.01);
    // Answers after 3 s, far beyond the scaled limit of 200 ms.
    server->on("POST", u"/auth/clave-acceso-super"_s, ScriptedReply::json(200, Json{{"acceso", false}}, 3000));
    server->on("GET", u"/api/documentos/terminos"_s, ScriptedReply::text(200, "texto", 3000));
    // 60 ms, well inside the limit of 200 ms.
    server->on("POST", u"/auth/login"_s, ScriptedReply::json(200, Json::object(), 60));
    QElapsedTimer t;
    t.start();
    const ApiResponse post = QCoro::waitFor(SolicitudDirecta::post(u"/auth/clave-acceso-super"_s, Json{{"clave", "x"}}));
    const ApiResponse get = QCoro::waitFor(SolicitudDirecta::get(u"/api/documentos/terminos"_s));
    // Two time-outs in a row take about 400 ms. The bound leaves room for a slow machine and is
    // still half of what a single late answer takes.
    QVERIFY(t.elapsed() < 1500);
    for (const ApiResponse &r : {post, get}) {
        QVERIFY(r.timedOut);
        // The message gives the real 20 s, not the scaled time.
        QCOMPARE(r.errorText, u"se agotó el tiempo de espera (20 s)"_s);
    }
    // An answer within the time-out is an answer.
    QCOMPARE(QCoro::waitFor(SolicitudDirecta::post(u"/auth/login"_s, Json::object())).statusCode, 200);
}

void TestApiClient::defaultTimeoutIs20s()
{
    // Time-outs run at 1/20: the shipped 20 s becomes 1 s, with room for a busy machine on
    // both sides of it.
    ApiClient::setTimeScaleForTesting(0.05);
    // 80 ms against a limit of 1 s, and 3 s for the slow one below.
    server->on("GET", u"/rapido"_s, ScriptedReply::json(200, Json::object(), 80));
    server->on("GET", u"/lento"_s, ScriptedReply::json(200, Json::object(), 3000));

    QCOMPARE(QCoro::waitFor(ApiClient::get(u"/rapido"_s)).statusCode, 200);
    QElapsedTimer t;
    t.start();
    const ApiResponse r = QCoro::waitFor(ApiClient::get(u"/lento"_s));
    QVERIFY(r.transportError);
    QVERIFY(r.timedOut);
    // Less than the 3 s the server needs, so the request was ended by the client's limit and not
    // by an answer.
    QVERIFY(t.elapsed() < 2800);
    QVERIFY(r.errorText.contains(u"20 s"_s));
}

// A caller's own time-out must apply to each attempt from its start, and the repeat after a
// refresh must carry the same idempotency key, so the service can recognise it as the same
// operation.
void TestApiClient::postOwnTimeoutPerAttempt()
{
    ApiClient::setTimeScaleForTesting(0.01);
    storeTokens(u"viejo"_s, u"ref-1"_s);
    // 120 s become 1.2 s. Each attempt takes 0.8 s: longer than the default, within its own
    // time-out, and together longer than one time-out.
    server->enqueue("POST", u"/api/dian/sincronizar"_s, ScriptedReply::json(401, Json::object(), 800));
    server->on("POST", u"/api/dian/sincronizar"_s, ScriptedReply::json(200, Json{{"ok", true}}, 800));
    server->on("POST", u"/auth/refresh"_s, ScriptedReply::json(200, Json{{"access_token", "nuevo"}}));

    const QString clave = ApiClient::nuevaClaveIdempotencia();
    QElapsedTimer t;
    t.start();
    const ApiResponse r = QCoro::waitFor(ApiClient::post(u"/api/dian/sincronizar"_s, Json::object(), 120s, clave));
    QCOMPARE(r.statusCode, 200);
    // Two attempts of 0.8 s make 1.6 s, more than the 1.2 s of one time-out. Had both shared one
    // clock, the second would have been cut off.
    QVERIFY(t.elapsed() >= 1500);
    const auto sent = server->requests("POST", u"/api/dian/sincronizar"_s);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].header("Idempotency-Key"), clave.toUtf8());
    QCOMPARE(sent[1].header("Idempotency-Key"), clave.toUtf8());
    QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer nuevo"));

    // An answer later than its own time-out is a time-out.
    server->on("POST", u"/api/dian/tarde"_s, ScriptedReply::json(200, Json::object(), 1800));
    // 1.8 s against a limit of 1.2 s.
    const ApiResponse tarde = QCoro::waitFor(ApiClient::post(u"/api/dian/tarde"_s, Json::object(), 120s));
    QVERIFY(tarde.timedOut);
}

// Keys have the form fe-<microseconds>-<hexadecimal>. With the clock stopped the first number is
// the same for both, so only the last part can make them differ.
void TestApiClient::idempotencyKeys()
{
    Clock::setNowForTesting(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    const QString a = ApiClient::nuevaClaveIdempotencia();
    const QString b = ApiClient::nuevaClaveIdempotencia();
    const QString micros = QString::number(Clock::nowMicros());
    static const QRegularExpression forma(u"^fe-(\\d+)-([0-9a-f]+)$"_s);
    for (const QString &k : {a, b}) {
        const auto m = forma.match(k);
        QVERIFY2(m.hasMatch(), qPrintable(k));
        QCOMPARE(m.captured(1), micros);
        // At most 16 hexadecimal digits, the size of a 64-bit number.
        QVERIFY(m.captured(2).size() <= 16);
    }
    // Same microsecond, still different keys.
    QVERIFY(a != b);
}


// Decides when a document sent again must keep its key. If the service may have registered it
// without the client learning so, the key stays; if the service itself answered, well or badly,
// the next send is a new operation.
void TestApiClient::documentKeyAfterEachOutcome_data()
{
    QTest::addColumn<DesenlaceCase>("c");
    ScriptedReply retenida = ScriptedReply::json(201, Json{{"id_venta", 1}});
    // The answer is held back until releaseHeld(), so the client reaches its time-out after the
    // service has received the document.
    retenida.held = true;
    QTest::newRow("respuesta_tras_el_tiempo") << DesenlaceCase{retenida, true};
    // Dropped twice because Qt retries once by itself; with a single drop the retry would find the
    // standing 201 and the send would succeed.
    QTest::newRow("conexion_perdida") << DesenlaceCase{ScriptedReply::dropped(), true, 2};
    // Qt's retry of a request that was sent finds the service gone: still lost after sending.
    QTest::newRow("conexion_perdida_y_luego_rechazada") << DesenlaceCase{ScriptedReply::dropped(), true, 1, true};
    // An HTML page under 502 or 504 comes from a gateway in between, which can't say what the
    // service did. The same 504 with a JSON error, further down, is the service's own answer and
    // settles the matter.
    QTest::newRow("pasarela_504") << DesenlaceCase{ScriptedReply::text(504, "<html>Gateway Time-out</html>"), true};
    QTest::newRow("pasarela_502") << DesenlaceCase{ScriptedReply::text(502, "<html>Bad Gateway</html>"), true};
    QTest::newRow("rechazo_500") << DesenlaceCase{ScriptedReply::json(500, Json{{"error", "Error interno"}}), false};
    QTest::newRow("rechazo_504_del_servicio")
        << DesenlaceCase{ScriptedReply::json(504, Json{{"error", "Proveedor lento"}}), false};
    QTest::newRow("exito") << DesenlaceCase{ScriptedReply::json(201, Json{{"id_venta", 1}}), false};
}

// Sends four times: the document, the same again, the same once more, and a changed one. Comparing
// the keys of the four shows whether the first outcome kept its key and whether a success releases
// it.
void TestApiClient::documentKeyAfterEachOutcome()
{
    QFETCH(DesenlaceCase, c);
    ApiClient::setTimeScaleForTesting(0.01);
    storeTokens(u"tok"_s, {});
    const QString ruta = u"/api/ventas/registrar"_s;
    for (int i = 0; i < c.veces; ++i)
        server->enqueue("POST", ruta, c.primera);
    server->on("POST", ruta, ScriptedReply::json(201, Json{{"id_venta", 1}}));
    QTcpServer *escucha = server->findChild<QTcpServer *>();
    // Noted while the server is still listening, because it has to come back on the same port for
    // the later sends.
    const quint16 puerto = server->port();
    QMetaObject::Connection cierre;
    if (c.luegoRechaza)
        cierre = connect(server.get(), &StandInService::requestReceived, escucha, [escucha] { escucha->close(); });
    const Json documento{{"id_negocio", 5}, {"total", 38900}};
    // The last request of each send: the same document again, once more after that answer,
    // and a changed one.
    QList<RecordedRequest> enviadas;
    // Keeps only the last request of each send, so a retry by Qt doesn't count as a send of its
    // own.
    const auto enviar = [&](const Json &cuerpo) {
        const ApiResponse r = QCoro::waitFor(ApiClient::postDocumento(ruta, cuerpo));
        enviadas.append(server->requests().last());
        return r;
    };

    const ApiResponse primera = enviar(documento);
    // Lets a held answer go once the client has given up on it; it must not alter the sends that
    // follow.
    server->releaseHeld();
    // Without this the next request would close the listener again. In the rows that never
    // connected, it does nothing.
    disconnect(cierre);
    // Starts the server again only if the row had closed it.
    QVERIFY(escucha->isListening() || server->start(puerto));
    QCOMPARE(primera.desenlaceIncierto, c.incierto);
    QVERIFY(!primera.noEnviada);
    // When Qt's own retry is refused, the last error is a refusal, yet the document had already
    // left. Saying that the server refused would suggest that nothing was registered.
    QVERIFY2(!primera.errorText.contains(u"rechazó"_s), qPrintable(primera.errorText));
    // The same uncertainty must survive the reading of the response, as the user's message is
    // built from this result and not from the raw response.
    const Resultado<Json> leido = resultado::escritura(primera, {.exitos = {201}});
    QCOMPARE(leido.desenlaceIncierto(), c.incierto);
    QCOMPARE(leido.mensaje() == resultado::textoDesenlaceIncierto(), c.incierto);
    QCOMPARE(enviar(documento).statusCode, 201);
    enviar(documento);
    enviar(Json{{"id_negocio", 5}, {"total", 39000}});

    // Distinct keys among the four sends: an uncertain first outcome shares its key with the
    // second send, which leaves 3; otherwise each send has its own, which makes 4.
    QSet<QByteArray> claves;
    for (const RecordedRequest &r : enviadas) {
        QVERIFY(r.header("Idempotency-Key").startsWith("fe-"));
        claves.insert(r.header("Idempotency-Key"));
    }
    // Equal bodies make the comparison of keys meaningful: the difference can't come from the
    // document.
    QCOMPARE(enviadas[0].body, enviadas[1].body);
    QCOMPARE(enviadas[0].header("Idempotency-Key") == enviadas[1].header("Idempotency-Key"), c.incierto);
    QCOMPARE(claves.size(), c.incierto ? 3 : 4);
}

// An attempt that never reached the service tells nothing about an earlier one whose outcome is
// unknown, so it must not use up or replace the key that one left behind.
void TestApiClient::documentKeyOutlivesAnAttemptThatNeverLeft()
{
    ApiClient::setTimeScaleForTesting(0.01);
    storeTokens(u"tok"_s, {});
    const QString ruta = u"/api/caja/3/cerrar"_s;
    const Json documento{{"saldo_contado", 250000}};
    server->on("POST", ruta, ScriptedReply::dropped());
    QVERIFY(QCoro::waitFor(ApiClient::postDocumento(ruta, documento)).desenlaceIncierto);
    // Set before the address changes, ready for the send that follows the refused one.
    server->on("POST", ruta, ScriptedReply::json(200, Json::object()));

    // With the service out of reach nothing leaves: a plain connection error, the key kept.
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const quint16 libre = cerrado.serverPort();
    cerrado.close();
    ApiConfig::setBaseUrlForTesting(u"http://127.0.0.1:%1"_s.arg(libre));
    const ApiResponse rechazada = QCoro::waitFor(ApiClient::postDocumento(ruta, documento));
    QVERIFY(rechazada.noEnviada);
    QVERIFY(!rechazada.desenlaceIncierto);
    // Only this attempt is judged: it surely registered nothing, so the user gets a plain
    // connection error, although the earlier send remains in doubt.
    QVERIFY(!resultado::escritura(rechazada, {}).desenlaceIncierto());

    ApiConfig::setBaseUrlForTesting(server->baseUrl());
    QCOMPARE(QCoro::waitFor(ApiClient::postDocumento(ruta, documento)).statusCode, 200);
    const auto enviadas = server->requests("POST", ruta);
    // The refused attempt never arrived and isn't in the list. The first entry is the send whose
    // answer was lost and the last is the successful one, and both must carry the same key.
    QCOMPARE(enviadas.first().header("Idempotency-Key"), enviadas.last().header("Idempotency-Key"));

    // A document its flow discarded goes as a new one.
    ScriptedReply retenida = ScriptedReply::json(200, Json::object());
    // Held, so that this send too ends in a time-out with its outcome unknown, which would
    // normally keep the key.
    retenida.held = true;
    server->enqueue("POST", ruta, retenida);
    QVERIFY(QCoro::waitFor(ApiClient::postDocumento(ruta, documento)).desenlaceIncierto);
    // Taken now, since the next send becomes the last request.
    const QByteArray perdida = server->requests().last().header("Idempotency-Key");
    // Forgets the pending key of this route, so the same content is no longer treated as a repeat
    // of the lost send.
    ClavesIdempotencia::olvidarRuta(ruta);
    QCoro::waitFor(ApiClient::postDocumento(ruta, documento));
    QVERIFY(server->requests().last().header("Idempotency-Key") != perdida);
}

ORVANE_TEST(TestApiClient)
#include "tst_api_client.moc"
