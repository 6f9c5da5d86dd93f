// The "/auth" requests over real HTTP: what each sends, how every answer maps to its result,
// and a sign-in round trip against the demo business.
#include "core/api_client.h"
#include "core/token_service.h"
#include "session/auth_service.h"
#include "support/entorno.h"
#include "support/demo_business.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

// Each test scripts the answers of a local HTTP server, runs one AuthService coroutine to its end
// with QCoro::waitFor, then checks three sides: the returned Resultado, the requests the server
// recorded and the tokens left in the fake keychain. The environment is rebuilt before every test
// function and every data row, so nothing carries over between them. Rows of ResultCase hold a
// scripted reply and the result it must give; comoJson and esperado bring the actual and the
// expected result to the same JSON shape so they can be compared as text. VerifyCase and ClaveCase
// do the same for calls whose outcome is a session state or a yes/no.
struct ResultCase {
    ScriptedReply reply;
    Json expected;           // {ok, mensaje, valor}: the whole result (valor only on success)
    QString prefix;          // when set, the message only has to start with it
};

// Adds the keys in the same order as esperado. The comparisons work on serialized text, so a
// different order here would fail rows whose content is equal.
Json comoJson(const Resultado<Json> &r)
{
    Json out{{"ok", r.ok()}, {"mensaje", json::toStd(r.mensaje())}};
    if (r)
        out["valor"] = r.valor();
    return out;
}

// `r` is the result `c` expects: the whole of it, or a failure whose message starts with the prefix.
void compararConCaso(const Resultado<Json> &r, const ResultCase &c)
{
    // With a prefix set, `expected` is not looked at; such rows still fill it, but only the
    // failure and the start of its message count.
    if (c.prefix.isEmpty()) {
        QCOMPARE(json::serialize(comoJson(r)), json::serialize(c.expected));
        return;
    }
    // A failed check returns from this helper only, so the calling test slot carries on with its
    // next line.
    QVERIFY(!r);
    QVERIFY2(r.mensaje().startsWith(c.prefix), qPrintable(r.mensaje()));
}

// Without `valor` the key is left out altogether, which is not the same as an empty value: a
// success with no body is written as esperado(true, "", Json::object()) and serializes with
// "valor":{}.
Json esperado(bool ok, const char *mensaje, std::optional<Json> valor = std::nullopt)
{
    Json out{{"ok", ok}, {"mensaje", mensaje}};
    if (valor)
        out["valor"] = *valor;
    return out;
}
// The data table hands its rows over through Qt's meta-type system, which addColumn and QFETCH use
// to store and fetch this struct.
Q_DECLARE_METATYPE(ResultCase)

struct VerifyCase {
    // Needs at least one entry, because the test takes the last one as the standing answer.
    QList<ScriptedReply> verifyReplies;  // in order
    // Registered for every row, including those where no renewal is expected.
    ScriptedReply refreshReply;
    bool sesion = false;
    // True when both tokens must be gone from the keychain and TokenService must no longer return
    // an access token.
    bool tokensBorrados = false;
    // How many times the session-expired callback must have run by the end of the row.
    int expiradas = 0;
};
Q_DECLARE_METATYPE(VerifyCase)

struct ClaveCase {
    ScriptedReply reply;
    // The expected answer after a failed call has been folded into false, so a refusal and an
    // error look alike here.
    bool acceso = false;
};
Q_DECLARE_METATYPE(ClaveCase)

class TestAuthService : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init and cleanup around each test function, and around each row of a data-driven
    // one.
    void init();
    void cleanup();

    void loginRequest();
    // QtTest pairs a `_data` slot with its test by name; renaming one without the other leaves the
    // test without its rows.
    void loginResults_data();
    void loginResults();
    void loginSinLlavero();
    void verifyToken_data();
    void verifyToken();
    void verifyWithoutTokenSendsNothing();
    void claveAccesoSuper_data();
    void claveAccesoSuper();
    void cambiarPasswordRequest();
    void cambiarPasswordResults_data();
    void cambiarPasswordResults();
    void registrarRequest();
    void registrarResults_data();
    void registrarResults();
    void demoSignInAndPasswordWithBlanks();

private:
    // Counts the session-expired calls of the current test or row; the callback installed in init
    // raises it.
    int expiradas = 0;
};

namespace {
// Used both in the scripted replies and in the expected results, so the tests show that the user
// object comes back unchanged.
const Json kUsuario{{"id_usuario", 3}, {"nombre_completo", "Ana Gómez"}};
}

void TestAuthService::init()
{
    // Starts with no stored token. Tests that need one put it in themselves, and the tests of
    // calls without a session depend on this.
    prepararEntorno({.token = std::nullopt});
    expiradas = 0;
    ApiClient::setOnSesionExpirada([this] { ++expiradas; });
}

// Runs after a failed check too, so one broken row does not leave its environment to the next.
void TestAuthService::cleanup()
{
    soltarEntorno();
}

void TestAuthService::loginRequest()
{
    // A token is already stored, so the missing Authorization header checked below shows that
    // login leaves it out, not that there was none to send.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"token-anterior"_s);
    server->on("POST", u"/auth/login"_s, ScriptedReply::json(401, Json::object()));
    QCoro::waitFor(AuthService::login(u"  ana.gomez "_s, u" clave con blancos "_s));

    const auto sent = server->requests("POST", u"/auth/login"_s);
    // One request only: the 401 does not make the client send the sign-in again.
    QCOMPARE(sent.size(), 1);
    // The user name is trimmed; the password goes exactly as typed.
    QCOMPARE(sent[0].body, QByteArray(R"({"username":"ana.gomez","password":" clave con blancos "})"));
    QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
    QVERIFY(!sent[0].hasHeader("Authorization"));
}

void TestAuthService::loginResults_data()
{
    QTest::addColumn<ResultCase>("c");
    // Fills the `expected` slot of the rows that set a prefix; its empty message is never
    // compared.
    const Json fallo = esperado(false, "");
    QTest::newRow("ok") << ResultCase{
        ScriptedReply::json(200, Json{{"access_token", "a1"}, {"refresh_token", "r1"}, {"usuario", kUsuario}}),
        esperado(true, "", kUsuario)};
    QTest::newRow("ok_sin_refresh") << ResultCase{
        ScriptedReply::json(200, Json{{"access_token", "a1"}, {"usuario", kUsuario}}), esperado(true, "", kUsuario)};
    QTest::newRow("401_con_mensaje") << ResultCase{
        ScriptedReply::json(401, Json{{"mensaje", "Usuario inactivo"}}), esperado(false, "Usuario inactivo")};
    // An empty object and a missing body both fall back to the same fixed text; a `mensaje` from
    // the server, as in the row above, wins over it.
    QTest::newRow("401_objeto_vacio") << ResultCase{
        ScriptedReply::json(401, Json::object()), esperado(false, "Credenciales inválidas")};
    QTest::newRow("401_sin_cuerpo") << ResultCase{ScriptedReply::empty(401), esperado(false, "Credenciales inválidas")};
    QTest::newRow("html") << ResultCase{
        ScriptedReply{502, "<html><body>Bad gateway</body></html>", {{"Content-Type", "text/html"}}}, fallo,
        u"Error al procesar la respuesta: "_s};
    // A 200 alone is not a sign-in: without an access token the answer is reported as one that
    // could not be processed.
    QTest::newRow("200_sin_access_token") << ResultCase{
        ScriptedReply::json(200, Json{{"usuario", kUsuario}}), fallo, u"Error al procesar la respuesta: "_s};
    // The token has to be a JSON string; the number 5 is not converted to "5".
    QTest::newRow("200_access_token_numero") << ResultCase{
        ScriptedReply::json(200, Json{{"access_token", 5}, {"usuario", kUsuario}}), fallo,
        u"Error al procesar la respuesta: "_s};
    QTest::newRow("sin_conexion") << ResultCase{
        ScriptedReply::dropped(), esperado(false, "Error de conexión: no se pudo contactar el servidor")};
}

void TestAuthService::loginResults()
{
    QFETCH(ResultCase, c);
    server->on("POST", u"/auth/login"_s, c.reply);
    const Resultado<Json> r = QCoro::waitFor(AuthService::login(u"ana"_s, u"secreto"_s));
    compararConCaso(r, c);
    // Tokens are stored only by a successful sign-in, and only those the answer brought.
    const auto &keys = platform->keychain.entries;
    // A key missing from the keychain reads as an empty QString, so comparing with QString()
    // checks that nothing was stored.
    const bool ok = r.ok();
    QCOMPARE(keys.value(TokenService::kAccessKey), ok ? u"a1"_s : QString());
    // Looks in the scripted reply itself for a refresh token. Testing `ok` first matters: failure
    // rows may carry HTML or no body at all, and the parse result would then be dereferenced with
    // nothing in it.
    const bool conRefresh = ok && json::find(*json::parse(c.reply.body), "refresh_token");
    QCOMPARE(keys.value(TokenService::kRefreshKey), conRefresh ? u"r1"_s : QString());
}

void TestAuthService::loginSinLlavero()
{
    // No Secret Service: the tokens cannot be kept, so the sign-in fails and says why, in
    // Spanish; nothing of the refused session stays in memory either.
    platform->keychain.failWrites = true;
    // With deletes failing as well, the keychain cannot be used to undo the sign-in, so the copy
    // in memory has to be dropped on its own.
    platform->keychain.failDeletes = true;
    server->on("POST", u"/auth/login"_s,
               ScriptedReply::json(200, Json{{"access_token", "a1"}, {"refresh_token", "r1"}, {"usuario", kUsuario}}));
    const Resultado<Json> r = QCoro::waitFor(AuthService::login(u"ana"_s, u"secreto"_s));
    QVERIFY(!r);
    QCOMPARE(r.mensaje(), AuthService::kSinLlavero);
    // The failed writes left nothing in the keychain, so a token returned here could only come
    // from memory.
    QVERIFY(!QCoro::waitFor(TokenService::getToken()));
    QVERIFY(!QCoro::waitFor(TokenService::getRefreshToken()));
}

void TestAuthService::verifyToken_data()
{
    QTest::addColumn<VerifyCase>("c");
    const auto sesion = ScriptedReply::json(200, Json{{"usuario", kUsuario}});
    // Brings no new refresh token, so a renewal has to work with an access token alone.
    const auto refreshOk = ScriptedReply::json(200, Json{{"access_token", "a2"}});
    // The values after the replies are, in order: session returned, tokens deleted, expired calls.
    QTest::newRow("200") << VerifyCase{{sesion}, refreshOk, true, false, 0};
    // A 200 without a usable user is a failure, yet it keeps the tokens and does not report the
    // session as expired.
    QTest::newRow("200_sin_usuario") << VerifyCase{{ScriptedReply::json(200, Json::object())}, refreshOk, false, false, 0};
    QTest::newRow("200_no_json") << VerifyCase{{ScriptedReply::text(200, "ok")}, refreshOk, false, false, 0};
    // 403, 404 and 422 end the session at once: both tokens are deleted and the callback runs one
    // time.
    QTest::newRow("403") << VerifyCase{{ScriptedReply::json(403, Json::object())}, refreshOk, false, true, 1};
    QTest::newRow("404") << VerifyCase{{ScriptedReply::json(404, Json::object())}, refreshOk, false, true, 1};
    QTest::newRow("422") << VerifyCase{{ScriptedReply::json(422, Json::object())}, refreshOk, false, true, 1};
    // A server error or a lost connection fails the check but keeps the tokens, so the user is not
    // signed out by an outage.
    QTest::newRow("500_conserva") << VerifyCase{{ScriptedReply::json(500, Json::object())}, refreshOk, false, false, 0};
    QTest::newRow("sin_conexion") << VerifyCase{{ScriptedReply::dropped()}, refreshOk, false, false, 0};
    // A 401 first goes through the client's refresh; only a second 401 deletes the tokens.
    QTest::newRow("401_renovado_luego_200")
        << VerifyCase{{ScriptedReply::json(401, Json::object()), sesion}, refreshOk, true, false, 0};
    QTest::newRow("401_dos_veces")
        << VerifyCase{{ScriptedReply::json(401, Json::object()), ScriptedReply::json(401, Json::object())}, refreshOk,
                      false, true, 1};
    // The refresh itself ends the session (one call), then the verification reports again.
    QTest::newRow("401_renovacion_rechazada")
        << VerifyCase{{ScriptedReply::json(401, Json::object())}, ScriptedReply::json(401, Json::object()), false,
                      true, 2};
}

void TestAuthService::verifyToken()
{
    QFETCH(VerifyCase, c);
    // Both tokens are seeded, since the rows that start with a 401 need the refresh token for the
    // renewal.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"a1"_s);
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"r1"_s);
    // Answers in order; the last one stays (a dropped connection is retried by the network stack).
    for (qsizetype i = 0; i + 1 < c.verifyReplies.size(); ++i)
        server->enqueue("GET", u"/auth/verify"_s, c.verifyReplies[i]);
    // With one reply the loop above does nothing and this is the only answer. For
    // 401_renovado_luego_200 the loop queues the 401 and the 200 is set here, to be served once
    // the queue is used up.
    server->on("GET", u"/auth/verify"_s, c.verifyReplies.last());
    server->on("POST", u"/auth/refresh"_s, c.refreshReply);

    const Resultado<Json> sesion = QCoro::waitFor(AuthService::verifyToken());
    QCOMPARE(sesion.ok(), c.sesion);
    if (c.sesion)
        QCOMPARE(sesion.valor(), kUsuario);
    // Empty only when the access and the refresh token are both gone; deleting just one would fail
    // the rows that expect deletion.
    QCOMPARE(platform->keychain.entries.isEmpty(), c.tokensBorrados);
    // Asks the service as well as the keychain, so a token still held in memory after the deletion
    // would show up.
    QCOMPARE(QCoro::waitFor(TokenService::getToken()).has_value(), !c.tokensBorrados);
    QCOMPARE(expiradas, c.expiradas);
    // Index 0 is the request sent before any renewal, so it carries a1 even in the rows where a2
    // replaces it later.
    QCOMPARE(server->requests("GET", u"/auth/verify"_s)[0].header("Authorization"), QByteArray("Bearer a1"));
}

void TestAuthService::verifyWithoutTokenSendsNothing()
{
    QVERIFY(!QCoro::waitFor(AuthService::verifyToken()));
    QCOMPARE(server->requests().size(), 0);
    // With no session to begin with, none can expire, so the callback stays silent.
    QCOMPARE(expiradas, 0);
}

void TestAuthService::claveAccesoSuper_data()
{
    QTest::addColumn<ClaveCase>("c");
    QTest::newRow("concedido") << ClaveCase{ScriptedReply::json(200, Json{{"acceso", true}}), true};
    // Only the JSON boolean true under a 200 grants access; the string "true" does not.
    QTest::newRow("texto_true") << ClaveCase{ScriptedReply::json(200, Json{{"acceso", "true"}}), false};
    QTest::newRow("denegado") << ClaveCase{ScriptedReply::json(200, Json{{"acceso", false}}), false};
    // The status is checked too: a true in the body of a 403 counts for nothing.
    QTest::newRow("403_con_true") << ClaveCase{ScriptedReply::json(403, Json{{"acceso", true}}), false};
    QTest::newRow("no_json") << ClaveCase{ScriptedReply::text(200, "acceso"), false};
    QTest::newRow("sin_conexion") << ClaveCase{ScriptedReply::dropped(), false};
}

void TestAuthService::claveAccesoSuper()
{
    QFETCH(ClaveCase, c);
    // Stored so that the check for a missing Authorization header has a token that could have been
    // sent.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"a1"_s);
    server->on("POST", u"/auth/clave-acceso-super"_s, c.reply);
    QCOMPARE(QCoro::waitFor(AuthService::verificarClaveAccesoSuper(u"palabra secreta"_s)).valorO(false), c.acceso);
    const auto sent = server->requests("POST", u"/auth/clave-acceso-super"_s);
    // Asks for at least one request rather than exactly one, because a dropped connection may be
    // sent again by the network stack.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent[0].body, QByteArray(R"({"clave":"palabra secreta"})"));
    QVERIFY(!sent[0].hasHeader("Authorization"));
}

void TestAuthService::cambiarPasswordRequest()
{
    // No stored token: refused without a request.
    QCOMPARE(comoJson(QCoro::waitFor(AuthService::cambiarPassword(u"a"_s, u"b"_s))),
             esperado(false, "Sesión no válida"));
    // Counts requests to every path, so the refused call did not try a renewal either.
    QCOMPARE(server->requests().size(), 0);

    // Saved after a call that found no token; the next call has to pick it up, as the Bearer
    // header below confirms.
    QCoro::waitFor(TokenService::saveToken(u"a1"_s));
    server->on("POST", u"/auth/cambiar-password"_s, ScriptedReply::json(200, Json{{"mensaje", "Listo"}}));
    QCoro::waitFor(AuthService::cambiarPassword(u"Temporal-1"_s, u" nueva clave "_s));
    const auto sent = server->requests("POST", u"/auth/cambiar-password"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].body, QByteArray(R"({"password_actual":"Temporal-1","password_nueva":" nueva clave "})"));
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer a1"));
    QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
}

void TestAuthService::cambiarPasswordResults_data()
{
    QTest::addColumn<ResultCase>("c");
    // The whole body becomes the value, and its `mensaje` also becomes the message of the result.
    const Json actualizada{{"mensaje", "Contraseña actualizada"}};
    QTest::newRow("ok") << ResultCase{ScriptedReply::json(200, actualizada),
                                      esperado(true, "Contraseña actualizada", actualizada)};
    // A success never carries the failure text.
    QTest::newRow("ok_sin_cuerpo") << ResultCase{ScriptedReply::empty(200), esperado(true, "", Json::object())};
    QTest::newRow("400_solo_error") << ResultCase{ScriptedReply::json(400, Json{{"error", "Clave temporal vencida"}}),
                                                  esperado(false, "Clave temporal vencida")};
    // With both keys present, `mensaje` is the one shown; `error` is used when it stands alone, as
    // in the row before.
    QTest::newRow("400_mensaje_antes_que_error")
        << ResultCase{ScriptedReply::json(400, Json{{"error", "e"}, {"mensaje", "m"}}), esperado(false, "m")};
    QTest::newRow("400_vacio") << ResultCase{ScriptedReply::json(400, Json::object()),
                                             esperado(false, "No se pudo cambiar la contraseña")};
    QTest::newRow("500_html") << ResultCase{ScriptedReply{500, "<html>error</html>", {{"Content-Type", "text/html"}}},
                                            esperado(false, "No se pudo cambiar la contraseña")};
    // Success here means exactly 200. A 201 is a failure, and its `mensaje` is still used as the
    // failure text.
    QTest::newRow("201_no_es_200") << ResultCase{ScriptedReply::json(201, Json{{"mensaje", "Creado"}}),
                                                 esperado(false, "Creado")};
    QTest::newRow("sin_conexion") << ResultCase{ScriptedReply::dropped(), esperado(false, ""),
                                                u"Error de conexión: "_s};
}

void TestAuthService::cambiarPasswordResults()
{
    QFETCH(ResultCase, c);
    // Without a stored token the call would be refused before sending, and no scripted reply would
    // be reached.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"a1"_s);
    server->on("POST", u"/auth/cambiar-password"_s, c.reply);
    const Resultado<Json> r = QCoro::waitFor(AuthService::cambiarPassword(u"x"_s, u"y"_s));
    compararConCaso(r, c);
    // A failure says more than its start.
    QVERIFY(c.prefix.isEmpty() || r.mensaje().size() > c.prefix.size());
}

void TestAuthService::registrarRequest()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"a1"_s);
    server->on("POST", u"/auth/register"_s, ScriptedReply::json(201, Json{{"id_negocio", 12}}));
    // Only some fields are set; the ones left alone show how defaults go out.
    DatosRegistro d;
    d.tipoPersona = u"juridica"_s;
    d.nombreNegocio = u"Panadería La Espiga"_s;
    d.nit = u"901234567-8"_s;
    d.negocioModo = u"comercio"_s;
    d.numSedes = 2;
    d.salarioBase = 1500000;
    d.fechaIngreso = QDateTime(QDate(2025, 2, 3), QTime(0, 0));
    d.username = u"espiga"_s;
    d.password = u" con blanco "_s;
    d.aceptaLegal = true;
    const Resultado<Json> r = QCoro::waitFor(AuthService::registrar(d));
    QCOMPARE(comoJson(r), esperado(true, "", Json{{"id_negocio", 12}}));

    const auto sent = server->requests("POST", u"/auth/register"_s);
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent[0].hasHeader("Authorization"));
    const Json body = sent[0].json();
    // The keys are collected in the order they have in the body, not sorted, so the list below
    // fixes both the set of fields and their order. A field added to the request has to be added
    // there at the same position.
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.append(json::toQString(it.key()));
    QCOMPARE(keys, QStringList({u"tipo_persona"_s, u"nombre_negocio"_s, u"nit"_s, u"email_negocio"_s,
                                u"telefono_negocio"_s, u"direccion"_s, u"ciudad"_s, u"departamento"_s, u"sector"_s,
                                u"negocio_modo"_s, u"num_sedes"_s, u"nombres"_s, u"apellidos"_s, u"tipo_documento"_s,
                                u"numero_documento"_s, u"genero"_s, u"fecha_nacimiento"_s, u"email"_s, u"celular"_s,
                                u"direccion_empleado"_s, u"ciudad_empleado"_s, u"departamento_empleado"_s,
                                u"cargo"_s, u"tipo_contrato"_s, u"salario_base"_s, u"fecha_ingreso"_s, u"eps"_s,
                                u"afp_pension"_s, u"arl"_s, u"caja_compensacion"_s, u"banco"_s, u"tipo_cuenta"_s,
                                u"numero_cuenta"_s, u"username"_s, u"password"_s, u"acepta_legal"_s}));
    // An unset birth date and the employee's empty city and department go out as null, while other
    // empty texts, such as `eps` below, go out as "".
    QVERIFY(body.at("fecha_nacimiento").is_null());
    QVERIFY(body.at("ciudad_empleado").is_null());
    QVERIFY(body.at("departamento_empleado").is_null());
    // Midnight of 3 February 2025 is written as local time with milliseconds and no zone mark, so
    // the date cannot slip to a neighbouring day on the way.
    QCOMPARE(body.at("fecha_ingreso"), "2025-02-03T00:00:00.000");
    // A whole salary goes out as an integer.
    QVERIFY(sent[0].body.contains(R"("salario_base":1500000,)"));
    QCOMPARE(body.at("num_sedes"), 2);
    QCOMPARE(body.at("eps"), "");
    QCOMPARE(body.at("password"), " con blanco ");
    QCOMPARE(body.at("acepta_legal"), true);
    // A registration signs nobody in.
    QCOMPARE(platform->keychain.writes, 0);
}

void TestAuthService::registrarResults_data()
{
    QTest::addColumn<ResultCase>("c");
    QTest::newRow("201") << ResultCase{ScriptedReply::json(201, Json{{"id_negocio", 9}}),
                                       esperado(true, "", Json{{"id_negocio", 9}})};
    QTest::newRow("201_sin_cuerpo") << ResultCase{ScriptedReply::empty(201), esperado(true, "", Json::object())};
    // Only 201 counts as registered; a 200 fails even with an `id_negocio` in its body. This is
    // the reverse of the password change, where 200 succeeds and 201 does not.
    QTest::newRow("200_no_es_exito") << ResultCase{ScriptedReply::json(200, Json{{"id_negocio", 9}}),
                                                   esperado(false, "Error al registrar")};
    QTest::newRow("409_error") << ResultCase{ScriptedReply::json(409, Json{{"error", "El NIT ya está registrado"}}),
                                             esperado(false, "El NIT ya está registrado")};
    // The failure text is taken from `error` alone; a lone `mensaje` is ignored and the fixed text
    // is used, unlike in login and the password change.
    QTest::newRow("400_solo_mensaje") << ResultCase{ScriptedReply::json(400, Json{{"mensaje", "x"}}),
                                                    esperado(false, "Error al registrar")};
    QTest::newRow("500_html") << ResultCase{ScriptedReply{500, "<html/>", {{"Content-Type", "text/html"}}},
                                            esperado(false, "Error al registrar")};
    QTest::newRow("sin_conexion") << ResultCase{ScriptedReply::dropped(),
                                                esperado(false, "No se pudo conectar con el servidor")};
}

void TestAuthService::registrarResults()
{
    QFETCH(ResultCase, c);
    server->on("POST", u"/auth/register"_s, c.reply);
    // Compared directly, since none of these rows sets a prefix. The default DatosRegistro shows
    // that empty data is sent as it is and the outcome rests on the server's answer.
    QCOMPARE(json::serialize(comoJson(QCoro::waitFor(AuthService::registrar(DatosRegistro{})))),
             json::serialize(c.expected));
}

// The steps build on each other and cannot be reordered: the verification and the password change
// use the session of the first sign-in, and the sign-ins after the change need the new password.
void TestAuthService::demoSignInAndPasswordWithBlanks()
{
    QString error;
    QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));

    // A leading blank in the user name does not matter.
    const Resultado<Json> admin = QCoro::waitFor(AuthService::login(u" demo"_s, u"demo1234"_s));
    QVERIFY(admin);
    QCOMPARE(json::str(admin.valor(), "nombre_negocio"), u"Ferretería El Progreso"_s);
    QCOMPARE(json::str(admin.valor().at("ajustes_operativos"), "negocio_modo"), u"comercio"_s);
    // Uses the token the sign-in has just stored; nothing is put in the keychain by hand in this
    // test.
    const auto verificada = QCoro::waitFor(AuthService::verifyToken());
    QVERIFY(verificada);
    QCOMPARE(json::str(verificada.valor(), "username"), u"demo"_s);
    QVERIFY(!QCoro::waitFor(AuthService::verificarClaveAccesoSuper(u"demo"_s)).valor());

    // A password chosen with blanks around it signs in exactly as typed, and only so.
    QVERIFY(QCoro::waitFor(AuthService::cambiarPassword(u"demo1234"_s, u" nueva clave "_s)));
    QVERIFY(QCoro::waitFor(AuthService::login(u"demo"_s, u" nueva clave "_s)));
    const Resultado<Json> recortada = QCoro::waitFor(AuthService::login(u"demo"_s, u"nueva clave"_s));
    // The same password without its blanks is refused, so neither the client nor the demo business
    // trims it.
    QCOMPARE(comoJson(recortada), esperado(false, "Usuario o contraseña incorrectos"));

    const Resultado<Json> cajero = QCoro::waitFor(AuthService::login(u"cajero"_s, u"cajero123"_s));
    QVERIFY(cajero);
    // The extra parentheses keep the commas inside the braces from being read as macro arguments.
    // The comparison covers the order of the sections as well as their names.
    QCOMPARE(cajero.valor().at("permisos").at("secciones"), (Json{"INICIO", "VENTAS", "HISTORIAL_VENTAS", "CONFIGURACION"}));

    // A stale access token is renewed with the refresh token the sign-in stored.
    QCoro::waitFor(TokenService::saveToken(u"caducado"_s));
    QVERIFY(QCoro::waitFor(AuthService::verifyToken()));
    // Counts over the whole test, so the steps before the stale token made no renewal.
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 1);
    // A renewal that succeeds is silent: the callback did not run in any step of the round trip.
    QCOMPARE(expiradas, 0);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class would lack its meta-object code.
ORVANE_TEST(TestAuthService)
#include "tst_auth_service.moc"
