// The console's requests over real HTTP: what each operation sends, how every answer maps to its
// result, the console state's loads and writes, the console tokens kept apart from the stored
// user's, and a round trip through the demo business.
#include "console/super_admin_provider.h"
#include "console/super_admin_service.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/resultado.h"
#include "core/token_service.h"
#include "session/auth_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Checks the console service, the console state and the token store against a scripted local
// server, with a fake keychain standing for the stored user's tokens. Three tables cover what is
// sent, what a write returns and what a sign-in leaves behind; results are turned into JSON so
// that different result types fit one table. The remaining tests drive SuperAdminNotifier through
// loads, writes and leaving, often with a delayed reply so that two operations overlap.
// Throughout, console tokens must hide the stored user's tokens without changing them.
struct RequestCase {
    // Kept as a function because Qt Test builds the table before it runs init(): the call may only
    // happen in the test body, once the server, the route and the token are in place.
    std::function<void()> call;
    QByteArray method;
    QString path;
    QByteArray body;      // exactly as sent
    bool conToken = true; // through the API client, with the console token
    bool clave = false;   // an Idempotency-Key: a creating request
};
// Needed so that the struct can travel through a table column, which Qt Test stores as a QVariant.
Q_DECLARE_METATYPE(RequestCase)

// A result as JSON: {ok, mensaje, valor} (valor only on success).
struct WriteCase {
    // Returns JSON, not the Resultado itself, so that operations with different value types share
    // one column.
    std::function<Json()> call;
    QByteArray method;
    QString path;
    ScriptedReply reply;
    Json expected;
};
Q_DECLARE_METATYPE(WriteCase)

struct LoginCase {
    ScriptedReply reply;
    Json expected;
    // The access token that must be in use afterwards; nullopt means that no console session may
    // exist.
    std::optional<QString> access;
    // Checked only when an access token is expected. nullopt there means that the session has no
    // refresh token.
    std::optional<QString> refresh;
};

// The "valor" key is added only on success, so a failure differs from a success whose value is
// null or empty.
template <typename T>
Json comoJson(const Resultado<T> &r)
{
    Json out{{"ok", r.ok()}, {"mensaje", json::toStd(r.mensaje())}};
    // A QString has to be converted to a standard string before it can enter the JSON. The choice
    // is made at compile time, so the branch that does not fit T is never compiled.
    if constexpr (std::is_same_v<T, QString>) {
        if (r)
            out["valor"] = json::toStd(r.valor());
    } else {
        if (r)
            out["valor"] = r.valor();
    }
    return out;
}

// Builds the expected side with the keys in the order comoJson uses, ok, mensaje, valor, because
// the tests compare serialized text.
Json resultadoEsperado(bool ok, const char *mensaje, std::optional<Json> valor = std::nullopt)
{
    Json out{{"ok", ok}, {"mensaje", mensaje}};
    if (valor)
        out["valor"] = *valor;
    return out;
}
Q_DECLARE_METATYPE(LoginCase)

class TestSuperAdmin : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void writeResults_data();
    void writeResults();
    void superLoginResults_data();
    void superLoginResults();
    void readsFailQuietly();

    void loginState();
    void cargarConsolaKeepsOnlyMetrics();
    void newestLoadWins();
    void writesUpdateState();
    void salirLeavesNothing();

    void consoleRefreshNeverUsesStoredToken();
    void consoleSessionEndKeepsStoredTokens();

    void demoRoundTrip();

private:
    // Sets a standing JSON answer for a route and returns the body. A later call for the same
    // route replaces the answer, which the tests use to change it halfway.
    Json answer(const QByteArray &method, const QString &path, const Json &body, int status = 200);

    // How often the API client reported an expired session during the current test.
    int expiradas = 0;
};

namespace {

const Json kUsuarioOperador{{"id_usuario", 9001}, {"username", "operador"}};
// A complete tenant entry, used both as a row of the tenant list and as the business the operator
// has entered.
const Json kNegocio{{"id_negocio", 7},    {"nombre_negocio", "Taller Los Andes"}, {"nit", "901457832-1"},
                    {"ciudad", "Medellín"}, {"usuarios", 3}, {"empleados", 9},
                    {"negocio_modo", "servicios"}, {"tipo_persona", "juridica"}};

// Waits for a task and throws its result away, so calls with different result types all fit the
// void function of RequestCase. The task is moved because it cannot be copied.
template <typename T>
void esperar(QCoro::Task<T> task)
{
    awaitTask(std::move(task));
}

} // namespace

void TestSuperAdmin::init()
{
    // Starts with no stored user token, so a token seen in a request or read back is one that the
    // test itself put there.
    prepararEntorno({.token = std::nullopt});
    expiradas = 0;
    // Registered again for each test and row, after the counter is cleared, so no count carries
    // over.
    ApiClient::setOnSesionExpirada([this] { ++expiradas; });
}

void TestSuperAdmin::cleanup()
{
    soltarEntorno();
}

Json TestSuperAdmin::answer(const QByteArray &method, const QString &path, const Json &body, int status)
{
    server->on(method, path, ScriptedReply::json(status, body));
    return body;
}

void TestSuperAdmin::requests_data()
{
    QTest::addColumn<RequestCase>("c");
    // The spaces around the user name and password must arrive untouched. The closing false says
    // that no Authorization header may be sent, even with a console token present.
    QTest::newRow("superLogin_tal_cual") << RequestCase{
        [] { esperar(SuperAdminService::superLogin(u" operador "_s, u" clave "_s)); }, "POST", u"/auth/superlogin"_s,
        R"({"username":" operador ","password":" clave "})", false};
    QTest::newRow("metricas") << RequestCase{[] { esperar(SuperAdminService::fetchMetricas()); }, "GET",
                                             u"/api/superadmin/metricas"_s, ""};
    QTest::newRow("negocios") << RequestCase{[] { esperar(SuperAdminService::fetchNegocios()); }, "GET",
                                             u"/api/superadmin/negocios"_s, ""};
    QTest::newRow("negocio") << RequestCase{[] { esperar(SuperAdminService::fetchNegocio(7)); }, "GET",
                                            u"/api/superadmin/negocios/7"_s, ""};
    // The business id comes first in the path and the user id second. The password keeps its
    // leading and trailing spaces.
    QTest::newRow("resetear_password_tal_cual") << RequestCase{
        [] { esperar(SuperAdminService::resetearPasswordUsuario(7, 12, u"  mi clave "_s)); }, "POST",
        u"/api/superadmin/negocios/7/usuarios/12/resetear-password"_s, R"({"password_actual":"  mi clave "})"};
    QTest::newRow("superusuarios") << RequestCase{[] { esperar(SuperAdminService::fetchSuperusuarios()); }, "GET",
                                                  u"/api/superadmin/superusuarios"_s, ""};
    // The service takes name, password, user name, in that order. An empty name leaves its key out
    // of the body, and the two creation rows are the only ones that expect an Idempotency-Key.
    QTest::newRow("crear_sin_nombre") << RequestCase{
        [] { esperar(SuperAdminService::crearSuperusuario(QString(), u"p1"_s, u"nuevo"_s)); }, "POST",
        u"/api/superadmin/superusuarios"_s, R"({"username":"nuevo","password":"p1"})", true, true};
    QTest::newRow("crear_con_nombre") << RequestCase{
        [] { esperar(SuperAdminService::crearSuperusuario(u"Ana Ríos"_s, u"p1"_s, u"nuevo"_s)); }, "POST",
        u"/api/superadmin/superusuarios"_s, R"({"username":"nuevo","password":"p1","nombre_completo":"Ana Ríos"})", true,
        true};
    // Empty texts mean no change, so with all three empty the body is a bare object and no key
    // goes out blank.
    QTest::newRow("actualizar_vacio") << RequestCase{
        [] { esperar(SuperAdminService::actualizarSuperusuario(5, QString(), QString(), QString())); }, "PUT",
        u"/api/superadmin/superusuarios/5"_s, "{}"};
    QTest::newRow("actualizar_solo_password") << RequestCase{
        [] { esperar(SuperAdminService::actualizarSuperusuario(5, QString(), u"p2"_s, QString())); }, "PUT",
        u"/api/superadmin/superusuarios/5"_s, R"({"password":"p2"})"};
    // The body order is user name, password, full name, whatever the order of the arguments.
    QTest::newRow("actualizar_todo") << RequestCase{
        [] { esperar(SuperAdminService::actualizarSuperusuario(5, u"Ana"_s, u"p2"_s, u"ana"_s)); }, "PUT",
        u"/api/superadmin/superusuarios/5"_s, R"({"username":"ana","password":"p2","nombre_completo":"Ana"})"};
    QTest::newRow("configuracion") << RequestCase{[] { esperar(SuperAdminService::claveAccesoSuperConfigurada()); },
                                                  "GET", u"/api/superadmin/configuracion"_s, ""};
    QTest::newRow("clave_acceso") << RequestCase{
        [] { esperar(SuperAdminService::actualizarClaveAccesoSuper(u"faro"_s)); }, "PUT",
        u"/api/superadmin/configuracion"_s, R"({"clave_secreta_super":"faro"})"};
    QTest::newRow("modo") << RequestCase{
        [] { esperar(SuperAdminService::cambiarModoNegocio(7, u"restaurante"_s)); }, "PUT",
        u"/api/superadmin/negocios/7/modo"_s, R"({"modo":"restaurante"})"};
}

void TestSuperAdmin::requests()
{
    QFETCH(RequestCase, c);
    // Saved for the sign-in row too: its missing header then shows that the call left the token
    // off, not that there was none.
    esperar(TokenService::saveSuperToken(u"super-a"_s));
    // The answer is of no interest here. A 500 lets each operation finish without the token
    // renewal that a 401 could start.
    server->on(c.method, c.path, ScriptedReply::json(500, Json::object()));
    c.call();

    // Exactly one request: nothing is repeated after the failure and no other call is made beside
    // it.
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest &r = server->requests().first();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.path, c.path);
    QCOMPARE(r.rawQuery, QByteArray());
    QCOMPARE(r.body, c.body);
    // Expected on the GET rows too, although they have no body.
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(r.header("Authorization"), c.conToken ? QByteArray("Bearer super-a") : QByteArray());
    QCOMPARE(r.hasHeader("Idempotency-Key"), c.clave);
}

void TestSuperAdmin::writeResults_data()
{
    QTest::addColumn<WriteCase>("c");
    // The lambdas are shared by many rows, so the ids inside them must match the paths below: 5
    // for the superuser, 7 and 12 for the business and its user.
    const auto crear = [] { return comoJson(awaitTask(SuperAdminService::crearSuperusuario(u"Ana"_s, u"p"_s, u"ana"_s))); };
    const auto actualizar = [] {
        return comoJson(awaitTask(SuperAdminService::actualizarSuperusuario(5, u"Ana"_s, QString(), u"ana"_s)));
    };
    const auto clave = [] { return comoJson(awaitTask(SuperAdminService::actualizarClaveAccesoSuper(u"faro"_s))); };
    const auto modo = [] { return comoJson(awaitTask(SuperAdminService::cambiarModoNegocio(7, u"servicios"_s))); };
    const auto reset = [] { return comoJson(awaitTask(SuperAdminService::resetearPasswordUsuario(7, 12, u"mia"_s))); };
    const QString su = u"/api/superadmin/superusuarios"_s;
    const QString conf = u"/api/superadmin/configuracion"_s;
    const QString pathModo = u"/api/superadmin/negocios/7/modo"_s;
    const QString pathReset = u"/api/superadmin/negocios/7/usuarios/12/resetear-password"_s;
    const Json sinConexion = resultadoEsperado(false, "No se pudo conectar con el servidor", std::nullopt);

    // On success the value is the whole answer, so the text appears twice: as the message and
    // inside the value.
    QTest::newRow("crear_201") << WriteCase{crear, "POST", su,
                                            ScriptedReply::json(201, Json{{"mensaje", "Superusuario creado"}}),
                                            resultadoEsperado(true, "Superusuario creado", Json{{"mensaje", "Superusuario creado"}})};
    // Only 201 creates; the fixed text speaks only for a failure.
    QTest::newRow("crear_200_es_fallo") << WriteCase{
        crear, "POST", su, ScriptedReply::json(200, Json::object()), resultadoEsperado(false, "Error al crear superusuario")};
    // Status alone decides a creation. With no body the value is an empty object and the message
    // stays empty.
    QTest::newRow("crear_201_sin_cuerpo") << WriteCase{
        crear, "POST", su, ScriptedReply::empty(201), resultadoEsperado(true, "", Json::object())};
    QTest::newRow("crear_409_error") << WriteCase{
        crear, "POST", su, ScriptedReply::json(409, Json{{"error", "Ese usuario ya existe"}}),
        resultadoEsperado(false, "Ese usuario ya existe")};
    // A creation whose connection was lost may have been made: it says so, and is not a plain failure.
    QTest::newRow("crear_sin_respuesta") << WriteCase{
        crear, "POST", su, ScriptedReply::dropped(),
        resultadoEsperado(false, resultado::textoDesenlaceIncierto().toUtf8().constData(), std::nullopt)};
    // The path is the collection's path plus the id 5 that the lambda passes.
    QTest::newRow("actualizar_404") << WriteCase{
        actualizar, "PUT", su + u"/5"_s, ScriptedReply::json(404, Json::object()),
        resultadoEsperado(false, "Error al actualizar superusuario")};
    QTest::newRow("clave_200") << WriteCase{
        clave, "PUT", conf, ScriptedReply::json(200, Json{{"mensaje", "Palabra clave actualizada"}}),
        resultadoEsperado(true, "Palabra clave actualizada", Json{{"mensaje", "Palabra clave actualizada"}})};
    // "mensaje" wins over "error" whatever their order in the answer.
    QTest::newRow("clave_400_mensaje_antes_que_error") << WriteCase{
        clave, "PUT", conf, ScriptedReply::json(400, Json{{"error", "e"}, {"mensaje", "m"}}), resultadoEsperado(false, "m")};
    QTest::newRow("clave_400_vacio") << WriteCase{
        clave, "PUT", conf, ScriptedReply::json(400, Json::object()), resultadoEsperado(false, "Error al actualizar la palabra clave")};
    // A success without a message keeps it empty; the fixed texts belong to failures.
    QTest::newRow("modo_200") << WriteCase{
        modo, "PUT", pathModo, ScriptedReply::json(200, Json{{"negocio_modo", "servicios"}}),
        resultadoEsperado(true, "", Json{{"negocio_modo", "servicios"}})};
    // An error page is a refusal judged by its status; "No se pudo conectar con el servidor" is
    // kept for answers that never came.
    QTest::newRow("modo_html") << WriteCase{
        modo, "PUT", pathModo, ScriptedReply{502, "<html>Bad gateway</html>", {{"Content-Type", "text/html"}}},
        resultadoEsperado(false, "Error al cambiar el tipo de negocio")};
    // A lost connection on this PUT gives the plain connection text, unlike the creation above,
    // whose outcome is reported as uncertain.
    QTest::newRow("modo_sin_conexion") << WriteCase{modo, "PUT", pathModo, ScriptedReply::dropped(), sinConexion};
    // The value here is the temporary password alone, as text, and not the whole answer as in the
    // other writes.
    QTest::newRow("reset_200") << WriteCase{
        reset, "POST", pathReset,
        ScriptedReply::json(200, Json{{"mensaje", "Listo"}, {"password_temporal", "Tmp-4821"}}),
        resultadoEsperado(true, "Listo", Json("Tmp-4821"))};
    QTest::newRow("reset_403") << WriteCase{
        reset, "POST", pathReset, ScriptedReply::json(403, Json{{"error", "Contraseña incorrecta"}}),
        resultadoEsperado(false, "Contraseña incorrecta")};
    QTest::newRow("reset_500_vacio") << WriteCase{
        reset, "POST", pathReset, ScriptedReply::json(500, Json::object()),
        resultadoEsperado(false, "No se pudo restablecer la contraseña")};
    // This is a POST like the creation, yet a dropped connection reads as a plain connection
    // failure.
    QTest::newRow("reset_sin_conexion") << WriteCase{reset, "POST", pathReset, ScriptedReply::dropped(), sinConexion};
}

void TestSuperAdmin::writeResults()
{
    QFETCH(WriteCase, c);
    server->on(c.method, c.path, c.reply);
    const Json r = c.call();
    // Comparing the serialized text covers the flag, the message and the presence of a value in
    // one check.
    QCOMPARE(json::serialize(r), json::serialize(c.expected));
}

void TestSuperAdmin::superLoginResults_data()
{
    QTest::addColumn<LoginCase>("c");
    const Json sinConexion = resultadoEsperado(false, "No se pudo conectar con el servidor", std::nullopt);
    QTest::newRow("ok") << LoginCase{
        ScriptedReply::json(200, Json{{"access_token", "sa"}, {"refresh_token", "sr"}, {"usuario", kUsuarioOperador}}),
        resultadoEsperado(true, "", kUsuarioOperador), u"sa"_s, u"sr"_s};
    // A sign-in without a refresh token is still valid; the session simply has none to renew
    // itself with.
    QTest::newRow("ok_sin_refresh") << LoginCase{
        ScriptedReply::json(200, Json{{"access_token", "sa"}, {"usuario", kUsuarioOperador}}),
        resultadoEsperado(true, "", kUsuarioOperador), u"sa"_s, std::nullopt};
    // Status 200 without a usable access token is treated like no answer, and no console session
    // begins.
    QTest::newRow("200_sin_access_token") << LoginCase{
        ScriptedReply::json(200, Json{{"usuario", kUsuarioOperador}}), sinConexion, std::nullopt, std::nullopt};
    // The number 42 is not turned into a token text.
    QTest::newRow("200_access_token_numero") << LoginCase{
        ScriptedReply::json(200, Json{{"access_token", 42}}), sinConexion, std::nullopt, std::nullopt};
    // "error" is not read on this call: only "mensaje" can replace the fixed text, as the next row
    // shows.
    QTest::newRow("401_sin_mensaje") << LoginCase{
        ScriptedReply::json(401, Json{{"error", "no"}}),
        resultadoEsperado(false, "Credenciales inválidas"), std::nullopt, std::nullopt};
    QTest::newRow("401_con_mensaje") << LoginCase{
        ScriptedReply::json(401, Json{{"mensaje", "Cuenta bloqueada"}}),
        resultadoEsperado(false, "Cuenta bloqueada"), std::nullopt, std::nullopt};
    // An unreadable 401 gives the connection text and not the invalid-credentials one, so here the
    // status alone does not decide.
    QTest::newRow("401_html") << LoginCase{
        ScriptedReply{401, "<html>no</html>", {{"Content-Type", "text/html"}}}, sinConexion, std::nullopt, std::nullopt};
    QTest::newRow("sin_conexion") << LoginCase{ScriptedReply::dropped(), sinConexion, std::nullopt, std::nullopt};
}

void TestSuperAdmin::superLoginResults()
{
    QFETCH(LoginCase, c);
    // Put straight into the fake keychain's entries, which does not count as a write. That is why
    // the last check can demand zero writes.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"usuario-acceso"_s);
    server->on("POST", u"/auth/superlogin"_s, c.reply);
    const Json r = comoJson(awaitTask(SuperAdminService::superLogin(u"operador"_s, u"clave"_s)));
    QCOMPARE(json::serialize(r), json::serialize(c.expected));

    // The console's tokens live in memory only and then hide the stored user's.
    QCOMPARE(TokenService::hasSuperToken(), c.access.has_value());
    // After a failed sign-in the stored user's token must still be the one in use; after a good
    // one the console's token takes its place.
    QCOMPARE(awaitTask(TokenService::getToken()), c.access ? c.access : std::optional<QString>(u"usuario-acceso"_s));
    if (c.access)
        QCOMPARE(awaitTask(TokenService::getRefreshToken()), c.refresh);
    QCOMPARE(platform->keychain.writes, 0);
}

void TestSuperAdmin::readsFailQuietly()
{
    // A read that failed is a failure, never an empty list or a false flag.
    server->on("GET", u"/api/superadmin/metricas"_s, ScriptedReply::json(200, Json::array()));
    QVERIFY(!awaitTask(SuperAdminService::fetchMetricas()));
    // The body would read well, but a 500 makes it a failure all the same.
    server->on("GET", u"/api/superadmin/metricas"_s, ScriptedReply::json(500, Json{{"total_negocios", 1}}));
    QVERIFY(!awaitTask(SuperAdminService::fetchMetricas()));

    // An object without the "negocios" key is a successful read of an empty list, unlike the
    // dropped connection below.
    server->on("GET", u"/api/superadmin/negocios"_s, ScriptedReply::json(200, Json::object()));
    QCOMPARE(awaitTask(SuperAdminService::fetchNegocios()).valor(), Json::array());
    // Entries that are not objects are left out: of the tenant, a text and a null, only the tenant
    // remains.
    server->on("GET", u"/api/superadmin/negocios"_s,
               ScriptedReply::json(200, Json{{"negocios", Json::array({kNegocio, "x", nullptr})}}));
    QCOMPARE(awaitTask(SuperAdminService::fetchNegocios()).valor(), Json::array({kNegocio}));
    server->on("GET", u"/api/superadmin/negocios"_s, ScriptedReply::dropped());
    QVERIFY(awaitTask(SuperAdminService::fetchNegocios()).errorRed());

    server->on("GET", u"/api/superadmin/negocios/7"_s, ScriptedReply::json(404, Json{{"error", "no"}}));
    QVERIFY(!awaitTask(SuperAdminService::fetchNegocio(7)));

    server->on("GET", u"/api/superadmin/superusuarios"_s, ScriptedReply::json(403, Json::object()));
    QVERIFY(!awaitTask(SuperAdminService::fetchSuperusuarios()));

    // Only a JSON true counts as configured.
    server->on("GET", u"/api/superadmin/configuracion"_s,
               ScriptedReply::json(200, Json{{"clave_secreta_configurada", "true"}}));
    // The read succeeds and its value is false, because "true" as text does not count. In the last
    // check of this test it is the read itself that fails.
    QVERIFY(!awaitTask(SuperAdminService::claveAccesoSuperConfigurada()).valor());
    server->on("GET", u"/api/superadmin/configuracion"_s,
               ScriptedReply::json(200, Json{{"clave_secreta_configurada", true}}));
    QVERIFY(awaitTask(SuperAdminService::claveAccesoSuperConfigurada()).valor());
    server->on("GET", u"/api/superadmin/configuracion"_s, ScriptedReply::json(500, Json::object()));
    QVERIFY(!awaitTask(SuperAdminService::claveAccesoSuperConfigurada()));
}

void TestSuperAdmin::loginState()
{
    auto &consola = state->read<SuperAdminNotifier>();
    // The answer is held back a little so that the loading state can be seen while the sign-in is
    // still running.
    server->on("POST", u"/auth/superlogin"_s, ScriptedReply::json(401, Json{{"mensaje", "No"}}, 50));
    auto intento = consola.login(u"operador"_s, u"mala"_s);
    // The task is already running before anyone awaits it, so the flag must be set by now.
    QVERIFY(consola.state().isLoading);
    const Resultado<Json> fallo = awaitTask(std::move(intento));
    QCOMPARE(fallo.mensaje(), u"No"_s);
    // A failed attempt must leave the state exactly as it began, with the loading flag cleared.
    QCOMPARE(consola.state(), SuperAdminState{});

    server->on("POST", u"/auth/superlogin"_s,
               ScriptedReply::json(200, Json{{"access_token", "sa"}, {"refresh_token", "sr"}, {"usuario", kUsuarioOperador}}));
    QVERIFY(awaitTask(consola.login(u"operador"_s, u"buena"_s)));
    QVERIFY(consola.state().autenticado);
    QCOMPARE(consola.state().superUsuario, std::optional<Json>(kUsuarioOperador));
    QVERIFY(!consola.state().isLoading);
}

void TestSuperAdmin::cargarConsolaKeepsOnlyMetrics()
{
    auto &consola = state->read<SuperAdminNotifier>();
    // The inner braces make a list with one entry, the shape the service expects under this key.
    const Json negocios{{"negocios", {kNegocio}}};
    const Json superusuarios{{"superusuarios", {kUsuarioOperador}}};

    // First load: metrics fail and stay none, marked as an error; the rest arrives.
    server->on("GET", u"/api/superadmin/metricas"_s, ScriptedReply::json(500, Json::object()));
    answer("GET", u"/api/superadmin/negocios"_s, negocios);
    answer("GET", u"/api/superadmin/superusuarios"_s, superusuarios);
    answer("GET", u"/api/superadmin/configuracion"_s, Json{{"clave_secreta_configurada", true}});
    awaitTask(consola.cargarConsola());
    // The failed metrics do not stop the load: the three reads after them still run and their
    // results are kept.
    QCOMPARE(consola.state().metricas, std::nullopt);
    QCOMPARE(consola.state().negocios, Json::array({kNegocio}));
    QCOMPARE(consola.state().superusuarios, Json::array({kUsuarioOperador}));
    QVERIFY(consola.state().claveAccesoSuperConfigurada);
    QVERIFY(consola.state().errorCarga);
    // The screen words it by what it was: the server answered.
    QCOMPARE(consola.state().errorCarga->tipo, TipoFallo::Servidor);
    QVERIFY(!consola.state().isLoading);
    // Strictly one after the other, in this order.
    QStringList orden;
    // Only the first load has run at this point, so the record holds exactly its four requests.
    for (const auto &r : server->requests())
        orden.append(r.path);
    QCOMPARE(orden, QStringList({u"/api/superadmin/metricas"_s, u"/api/superadmin/negocios"_s,
                                 u"/api/superadmin/superusuarios"_s, u"/api/superadmin/configuracion"_s}));

    const Json metricas{{"total_negocios", 1}, {"total_usuarios", 3}, {"total_empleados", 9}};
    answer("GET", u"/api/superadmin/metricas"_s, metricas);
    // A load in which everything succeeds also clears the error left by the previous one.
    awaitTask(consola.cargarConsola());
    QCOMPARE(consola.state().metricas, std::optional<Json>(metricas));
    QVERIFY(!consola.state().errorCarga);

    // Everything fails on a reload: what was known stays, marked as an error; a tenant list
    // that could not be read never shows as an empty one.
    for (const QString &path : {u"/api/superadmin/metricas"_s, u"/api/superadmin/negocios"_s,
                                u"/api/superadmin/superusuarios"_s, u"/api/superadmin/configuracion"_s})
        server->on("GET", path, ScriptedReply::json(500, Json::object()));
    // The known metrics, both lists and the configured flag must all survive, with only the error
    // telling that they may be out of date.
    awaitTask(consola.cargarConsola());
    QCOMPARE(consola.state().metricas, std::optional<Json>(metricas));
    QCOMPARE(consola.state().negocios, Json::array({kNegocio}));
    QCOMPARE(consola.state().superusuarios, Json::array({kUsuarioOperador}));
    QVERIFY(consola.state().claveAccesoSuperConfigurada);
    QVERIFY(consola.state().errorCarga);
}

// Two loads overlap and the older one finishes last; its late tenant list must not replace the
// newer one.
void TestSuperAdmin::newestLoadWins()
{
    auto &consola = state->read<SuperAdminNotifier>();
    answer("GET", u"/api/superadmin/superusuarios"_s, Json{{"superusuarios", Json::array()}});
    answer("GET", u"/api/superadmin/configuracion"_s, Json{{"clave_secreta_configurada", false}});
    answer("GET", u"/api/superadmin/metricas"_s, Json{{"total_negocios", 2}});
    // The first load's tenants answer late, with an older list.
    server->enqueue("GET", u"/api/superadmin/negocios"_s,
                    ScriptedReply::json(200, Json{{"negocios", Json::array({Json{{"id_negocio", 1}}})}}, 300));
    // The standing answer serves the second load, because the first has already used up the queued
    // reply.
    answer("GET", u"/api/superadmin/negocios"_s, Json{{"negocios", {kNegocio}}});

    auto primera = consola.cargarConsola();
    // Waits until the first load's tenant request has reached the server. Started earlier, the
    // second load could take the delayed reply and the two would swap roles.
    QTRY_COMPARE(server->count("GET", u"/api/superadmin/negocios"_s), 1);
    awaitTask(consola.cargarConsola());
    QCOMPARE(consola.state().negocios, Json::array({kNegocio}));
    // The first load has to be awaited to its end: only then has its old list arrived and had the
    // chance to overwrite the state.
    awaitTask(std::move(primera));
    QCOMPARE(consola.state().negocios, Json::array({kNegocio}));
    QVERIFY(!consola.state().isLoading);
}

void TestSuperAdmin::writesUpdateState()
{
    auto &consola = state->read<SuperAdminNotifier>();
    answer("GET", u"/api/superadmin/superusuarios"_s, Json{{"superusuarios", {kUsuarioOperador}}});

    // A failed creation leaves the list and sends no reload.
    server->on("POST", u"/api/superadmin/superusuarios"_s, ScriptedReply::json(409, Json{{"error", "Existe"}}));
    // The notifier takes user name, password, full name, while the service takes full name,
    // password, user name. All are texts, so a swap would compile without complaint.
    Resultado<Json> r = awaitTask(consola.crearSuperusuario(u"ana"_s, u"p"_s, QString()));
    QCOMPARE(r.mensaje(), u"Existe"_s);
    QCOMPARE(server->count("GET", u"/api/superadmin/superusuarios"_s), 0);

    server->on("POST", u"/api/superadmin/superusuarios"_s, ScriptedReply::json(201, Json::object()));
    r = awaitTask(consola.crearSuperusuario(u"ana"_s, u"p"_s, u"Ana"_s));
    QVERIFY(r);
    QCOMPARE(server->requests("POST", u"/api/superadmin/superusuarios"_s).last().body,
             QByteArray(R"({"username":"ana","password":"p","nombre_completo":"Ana"})"));
    // The list comes from a reload after the creation: it equals what the server returns, not the
    // old list with the new user added.
    QCOMPARE(consola.state().superusuarios, Json::array({kUsuarioOperador}));

    server->on("PUT", u"/api/superadmin/superusuarios/9001"_s, ScriptedReply::json(200, Json::object()));
    awaitTask(consola.actualizarSuperusuario(9001, u"Valentina"_s, QString(), QString()));
    // Two reloads by now, one after the creation and one after this update. The failed creation
    // added none.
    QCOMPARE(server->count("GET", u"/api/superadmin/superusuarios"_s), 2);

    server->on("PUT", u"/api/superadmin/configuracion"_s, ScriptedReply::json(400, Json::object()));
    awaitTask(consola.actualizarClaveAccesoSuper(u"faro"_s));
    // A refused change must not mark the word as configured. After the accepted one the flag turns
    // true, although no configuration answer has been scripted yet.
    QVERIFY(!consola.state().claveAccesoSuperConfigurada);
    server->on("PUT", u"/api/superadmin/configuracion"_s, ScriptedReply::json(200, Json::object()));
    awaitTask(consola.actualizarClaveAccesoSuper(u"faro"_s));
    QVERIFY(consola.state().claveAccesoSuperConfigurada);

    // A business-type change reloads the whole console before it answers.
    answer("GET", u"/api/superadmin/metricas"_s, Json{{"total_negocios", 1}});
    answer("GET", u"/api/superadmin/negocios"_s, Json{{"negocios", {kNegocio}}});
    answer("GET", u"/api/superadmin/configuracion"_s, Json{{"clave_secreta_configurada", true}});
    server->on("PUT", u"/api/superadmin/negocios/7/modo"_s, ScriptedReply::json(500, Json::object()));
    awaitTask(consola.cambiarModoNegocio(7, u"servicios"_s));
    // A refused change of type starts no reload.
    QCOMPARE(server->count("GET", u"/api/superadmin/negocios"_s), 0);
    server->on("PUT", u"/api/superadmin/negocios/7/modo"_s, ScriptedReply::json(200, Json{{"negocio_modo", "servicios"}}));
    r = awaitTask(consola.cambiarModoNegocio(7, u"servicios"_s));
    QCOMPARE(r.valor().at("negocio_modo"), "servicios");
    // Counted as soon as the call returns, so the reload must have finished inside it and not be
    // left running.
    QCOMPARE(server->count("GET", u"/api/superadmin/negocios"_s), 1);
    QCOMPARE(consola.state().negocios, Json::array({kNegocio}));
}

void TestSuperAdmin::salirLeavesNothing()
{
    auto &consola = state->read<SuperAdminNotifier>();
    auto &auth = state->read<AuthNotifier>();
    platform->keychain.entries.insert(TokenService::kAccessKey, u"usuario-acceso"_s);
    server->on("POST", u"/auth/superlogin"_s,
               ScriptedReply::json(200, Json{{"access_token", "sa"}, {"refresh_token", "sr"}, {"usuario", kUsuarioOperador}}));
    awaitTask(consola.login(u"operador"_s, u"clave"_s));
    // Puts the operator inside a business, so that leaving has a session to end besides the
    // console's own state.
    auth.setState(contextoImpersonacion(kNegocio));

    // A load still running when the operator leaves must not bring the list back.
    for (const QString &path : {u"/api/superadmin/metricas"_s, u"/api/superadmin/superusuarios"_s,
                                u"/api/superadmin/configuracion"_s})
        answer("GET", path, Json::object());
    // Held back long enough for the operator to leave while this answer is still on its way.
    server->on("GET", u"/api/superadmin/negocios"_s, ScriptedReply::json(200, Json{{"negocios", {kNegocio}}}, 200));
    auto carga = consola.cargarConsola();
    // Leaving has to happen with the tenant request already sent; otherwise the test would not
    // meet the late answer.
    QTRY_COMPARE(server->count("GET", u"/api/superadmin/negocios"_s), 1);

    awaitTask(consola.salir());
    // The interrupted load is run to its end before the state is checked, since its list could
    // come back only then.
    awaitTask(std::move(carga));
    QCOMPARE(consola.state(), SuperAdminState{});
    QVERIFY(!TokenService::hasSuperToken());
    // With the console's token gone, the stored user's token is visible again.
    QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"usuario-acceso"_s));
    QVERIFY(!auth.haySesion());
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), u"usuario-acceso"_s);
}

void TestSuperAdmin::consoleRefreshNeverUsesStoredToken()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"usuario-acceso"_s);
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"usuario-ref"_s);
    // A console session whose sign-in brought no refresh token.
    esperar(TokenService::saveSuperToken(u"super-a"_s));
    // A 401 is what would normally start a token renewal.
    server->on("GET", u"/api/superadmin/negocios"_s, ScriptedReply::json(401, Json::object()));
    // This renewal would succeed if it were asked for, so using the stored refresh token by
    // mistake would show in the request count.
    server->on("POST", u"/auth/refresh"_s, ScriptedReply::json(200, Json{{"access_token", "usuario-b"}}));

    const ApiResponse r = awaitTask(ApiClient::get(u"/api/superadmin/negocios"_s));
    QCOMPARE(r.statusCode, 401);
    // The stored user's refresh token never renews the console's token.
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 0);
    // With nothing to renew from, the expiry is reported once.
    QCOMPARE(expiradas, 1);
    // The console's token is still in place: a 401 alone does not bring the stored user's token
    // back into use.
    QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"super-a"_s));
}

void TestSuperAdmin::consoleSessionEndKeepsStoredTokens()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"usuario-acceso"_s);
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"usuario-ref"_s);
    esperar(TokenService::saveSuperToken(u"super-a"_s));
    esperar(TokenService::saveSuperRefreshToken(u"super-r"_s));
    auto &auth = state->read<AuthNotifier>();
    // The session is that of an operator inside a business; the end of this test repeats the
    // logout with an ordinary one.
    auth.setState(contextoImpersonacion(kNegocio));

    // The end of a session: every token deletion, then the session emptied (which deletes
    // again). Inside a business, only the console's tokens go.
    esperar(TokenService::deleteToken());
    QVERIFY(!TokenService::hasSuperToken());
    // No console token is left at this point, yet the logout must still spare the stored user's
    // tokens.
    awaitTask(auth.logout());
    QVERIFY(!auth.haySesion());
    // Counts deletions in the keychain itself, so even an attempt that removed nothing of value
    // would be noticed.
    QCOMPARE(platform->keychain.deletes, 0);
    QCOMPARE(awaitTask(TokenService::getToken()), std::optional<QString>(u"usuario-acceso"_s));
    QCOMPARE(awaitTask(TokenService::getRefreshToken()), std::optional<QString>(u"usuario-ref"_s));

    // An ordinary session still deletes the stored tokens.
    auth.setState(Json{{"id_usuario", 1}});
    awaitTask(auth.logout());
    QVERIFY(platform->keychain.entries.isEmpty());
}

void TestSuperAdmin::demoRoundTrip()
{
    // Removes the routes the environment may have set, so that the demo business answers alone.
    server->clearRoutes();
    QString error;
    QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));

    // A wrong word is a successful check whose value is false, so the value is read and not the
    // result's own success.
    QVERIFY(!awaitTask(AuthService::verificarClaveAccesoSuper(u"demo"_s)).valor());
    QVERIFY(awaitTask(AuthService::verificarClaveAccesoSuper(u"faro-de-medianoche"_s)).valor());

    auto &consola = state->read<SuperAdminNotifier>();
    QVERIFY(!awaitTask(consola.login(u"operador"_s, u"mala"_s)));
    QVERIFY(awaitTask(consola.login(u"operador"_s, u"consola2025"_s)));
    awaitTask(consola.cargarConsola());
    const SuperAdminState &s = consola.state();
    QCOMPARE(s.negocios.size(), size_t(5));
    // The counts here and below come from the demo data and have to change together with it.
    QCOMPARE(s.metricas->at("total_negocios"), 5);
    QCOMPARE(s.metricas->at("total_usuarios"), 9);
    QCOMPARE(s.superusuarios.size(), size_t(2));
    QVERIFY(s.claveAccesoSuperConfigurada);
    QStringList modos;
    for (const Json &n : s.negocios)
        modos.append(json::str(n, "negocio_modo"));
    // The order is that of the demo list. The fifth business has no readable type, which gives an
    // empty text.
    QCOMPARE(modos, QStringList({u"comercio"_s, u"servicios"_s, u"comercio_servicios"_s, u"restaurante"_s, QString()}));
    // The list leaves out each tenant's users.
    QVERIFY(!s.negocios[0].contains("usuarios_lista"));

    // A reset hands out a temporary password that then signs the tenant's account in.
    QVERIFY(!awaitTask(SuperAdminService::resetearPasswordUsuario(1, 2, u"otra"_s)));
    const Resultado<QString> reset = awaitTask(SuperAdminService::resetearPasswordUsuario(1, 2, u"consola2025"_s));
    QVERIFY(reset);
    const QString temporal = reset.valor();
    QVERIFY(!temporal.isEmpty());
    // Drops the console's tokens, so the sign-in that follows starts as an ordinary user's and not
    // from inside the console session.
    TokenService::resetForTesting();
    const Resultado<Json> login = awaitTask(AuthService::login(u"cajero"_s, temporal));
    QVERIFY(login);
    // Signing in with the temporary password works, but the account is marked as having to change
    // it.
    QVERIFY(json::isTrue(login.valor(), "debe_cambiar_password"));
}

// As the class lives in a source file, the .moc include that follows has to supply its meta-object
// code.
ORVANE_TEST(TestSuperAdmin)
#include "tst_super_admin.moc"
