// The root view against the loopback stand-in: where the start-up router leads, the single
// session-expiry handler and its dialog, the re-verification on return (one check, at most once a
// minute, keeping a pending password change), and the periodic refresh only while signed in.
#include "commerce/sede_provider.h"
#include "commerce/caja_provider.h"
#include "console/super_admin_provider.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_text_field.h"
#include "kit/app_modal.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_motion.h"
#include "main/orvane_app.h"
#include "platform/desktop_settings.h"
#include "session/cambiar_password_obligatorio_screen.h"
#include "session/home_screen.h"
#include "shell/app_shell.h"
#include "shell/dashboard_screen.h"
#include "shell/splash_router.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

struct ArranqueCase {
    QString token;             // stored access token, empty: none
    ScriptedReply verify;
    QString pantalla;          // object name of the page the router leads to
    int verificaciones = 0;    // GET /auth/verify sent
    bool tokensQuedan = false;
    bool soloCambio = false;   // the dashboard shows only the forced change
    bool consola = false;      // a console token is held in memory
    bool adelantada = false;   // the check started before the root view, as App's start does
};
Q_DECLARE_METATYPE(ArranqueCase)

namespace {

Json sesionRaiz(qint64 negocio = 1, bool debeCambiar = false)
{
    return sesionPrueba({.negocio = negocio,
                         .nombre = "Ana María Pérez",
                         .modo = "comercio",
                         .admin = true,
                         .secciones = {"INICIO", "VENTAS"},
                         .acciones = Json::object(),
                         .extra = {{"username", "ana"},
                                   {"genero", "femenino"},
                                   {"debe_cambiar_password", debeCambiar}}});
}

QStringList titulosDeDialogos(QWidget *w)
{
    QStringList titulos;
    for (QWidget *barrier : Layers::of(w)->modals())
        for (auto *label : barrier->findChildren<OrvaneLabel *>())
            if (label->text() == u"Tu sesión terminó"_s)
                titulos << label->text();
    return titulos;
}

} // namespace

class TestRaiz : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void arranque_data();
    void arranque();
    void dosExpiracionesUnSoloDialogo();
    void expiracionSinSesionNoHaceNada();
    void revalidacionUnaVezPorMinuto_data();
    void revalidacionUnaVezPorMinuto();
    void revalidacionTomaLaSesionDelServidor();
    void unaVerificacionPorRegresoConElShell();
    void revalidacionConservaElCambioPendiente();
    void renovacionSoloConSesion();

private:
    OrvaneApp *crearApp();

};

void TestRaiz::initTestCase()
{
    Anim::setDisabled(true);
}

void TestRaiz::init()
{
    prepararEntorno({.token = std::nullopt});
    DesktopSettings::instance().setAppActiveForTesting(true);
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
}

void TestRaiz::cleanup()
{
    soltarEntorno();
    DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
}

OrvaneApp *TestRaiz::crearApp()
{
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto *app = new OrvaneApp(*state, window.get());
    app->setGeometry(0, 0, 1280, 800);
    window->show();
    return app;
}

void TestRaiz::arranque_data()
{
    QTest::addColumn<ArranqueCase>("c");
    QTest::newRow("sin_token") << ArranqueCase{{}, ScriptedReply::empty(500), u"HomeScreen"_s, 0, false};
    QTest::newRow("token_valido") << ArranqueCase{u"tok"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}),
                                                   u"DashboardScreen"_s, 1, true};
    // A refused token is deleted and leads quietly to the welcome screen.
    QTest::newRow("token_rechazado") << ArranqueCase{u"tok"_s, ScriptedReply::json(403, Json::object()),
                                                      u"HomeScreen"_s, 1, false};
    // An unreachable server keeps the tokens for the next start. (Qt itself repeats a request
    // whose connection drops before any answer, so the count is not fixed: -1.)
    QTest::newRow("servidor_caido") << ArranqueCase{u"tok"_s, ScriptedReply::dropped(), u"HomeScreen"_s, -1, true};
    QTest::newRow("servidor_con_error") << ArranqueCase{u"tok"_s, ScriptedReply::empty(503), u"HomeScreen"_s, 1, true};
    QTest::newRow("cambio_pendiente") << ArranqueCase{u"tok"_s,
                                                       ScriptedReply::json(200, Json{{"usuario", sesionRaiz(1, true)}}),
                                                       u"DashboardScreen"_s, 1, true, true};
    // A console token held in memory opens the console; the stored user's session is not asked.
    QTest::newRow("token_de_consola") << ArranqueCase{u"tok"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}),
                                                       u"SuperConsoleScreen"_s, 0, true, false, true};
    // The program's start checks the stored session before it builds the window: the splash takes
    // that answer and asks nothing more.
    QTest::newRow("adelantada_valido") << ArranqueCase{u"tok"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}),
                                                        u"DashboardScreen"_s, 1, true, false, false, true};
    QTest::newRow("adelantada_rechazado") << ArranqueCase{u"tok"_s, ScriptedReply::json(403, Json::object()),
                                                           u"HomeScreen"_s, 1, false, false, false, true};
    QTest::newRow("adelantada_sin_token") << ArranqueCase{{}, ScriptedReply::empty(500), u"HomeScreen"_s, 0, false,
                                                           false, false, true};
}

void TestRaiz::arranque()
{
    QFETCH(ArranqueCase, c);
    if (!c.token.isEmpty()) {
        platform->keychain.entries.insert(TokenService::kAccessKey, c.token);
        platform->keychain.entries.insert(TokenService::kRefreshKey, u"ref"_s);
    }
    server->on("GET", u"/auth/verify"_s, c.verify);
    server->on("POST", u"/auth/refresh"_s, ScriptedReply::json(401, Json::object()));
    if (c.consola)
        awaitTask(TokenService::saveSuperToken(u"super"_s));
    if (c.adelantada)
        SplashRouter::checkStoredSessionEarly();
    OrvaneApp *app = crearApp();

    QTRY_COMPARE(app->navigator()->top()->objectName(), c.pantalla);
    QCOMPARE(app->navigator()->depth(), 1);
    if (c.verificaciones >= 0)
        QCOMPARE(server->count("GET", u"/auth/verify"_s), c.verificaciones);
    else
        QVERIFY(server->count("GET", u"/auth/verify"_s) >= 1);
    QCOMPARE(platform->keychain.entries.contains(TokenService::kAccessKey), c.tokensQuedan);
    QCOMPARE(platform->keychain.entries.contains(TokenService::kRefreshKey), c.tokensQuedan);
    if (auto *home = qobject_cast<HomeScreen *>(app->navigator()->top()))
        QCOMPARE(home->mode(), HomeAuthMode::welcome);
    if (auto *dash = qobject_cast<DashboardScreen *>(app->navigator()->top())) {
        QCOMPARE(dash->cambioObligatorio() != nullptr, c.soloCambio);
        QCOMPARE(dash->shell() != nullptr, !c.soloCambio);
    }
    if (c.consola) {
        // The console loads itself with the console's token.
        QTRY_COMPARE(server->count("GET", u"/api/superadmin/metricas"_s), 1);
        QCOMPARE(server->requests("GET", u"/api/superadmin/metricas"_s)[0].header("Authorization"),
                 QByteArray("Bearer super"));
    }
    // Every answer taken in, and no dialog came of any.
    QVERIFY(waitUntilClientIdle());
    QVERIFY(Layers::of(app)->modals().isEmpty());
}

void TestRaiz::dosExpiracionesUnSoloDialogo()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"tok"_s);
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"ref"_s);
    server->on("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}));
    server->on("GET", u"/api/sedes/1"_s, ScriptedReply::json(200, Json{{"sedes", Json::array({Json{{"id_sede", 1}}})}}));
    OrvaneApp *app = crearApp();
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(app->navigator()->top()));
    QTRY_VERIFY(state->read<SedeNotifier>().state().cargado);
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 4}}}}));
    awaitTask(state->read<CajaNotifier>().abrir(1, std::nullopt, QString(), 0));
    QVERIFY(state->read<CajaNotifier>().state().hayCaja());

    // A refresh answered 401 and a verification answered 403 at the same moment.
    ApiClient::notificarSesionExpirada();
    ApiClient::notificarSesionExpirada();
    QTRY_COMPARE(titulosDeDialogos(app).size(), 1);
    waitUntil([&] { return !state->read<AuthNotifier>().haySesion() && platform->keychain.entries.isEmpty(); },
              "the session did not end");
    ApiClient::notificarSesionExpirada();  // after it finished: no session, nothing happens
    // Nothing is to come of it, so there is nothing to wait for: a while in which no second
    // dialog may open.
    QTest::qWait(100);
    QCOMPARE(titulosDeDialogos(app).size(), 1);

    // Over the sign-in form, the only page: going back leads nowhere.
    auto *home = qobject_cast<HomeScreen *>(app->navigator()->top());
    QVERIFY(home);
    QCOMPARE(home->mode(), HomeAuthMode::login);
    QCOMPARE(app->navigator()->depth(), 1);
    QVERIFY(!app->navigator()->pop());
    QVERIFY(!state->read<AuthNotifier>().haySesion());
    QVERIFY(platform->keychain.entries.isEmpty());
    QVERIFY(!state->read<SedeNotifier>().state().cargado);
    QVERIFY(!state->read<CajaNotifier>().state().hayCaja());
}

void TestRaiz::expiracionSinSesionNoHaceNada()
{
    OrvaneApp *app = crearApp();
    QTRY_VERIFY(qobject_cast<HomeScreen *>(app->navigator()->top()));
    QWidget *antes = app->navigator()->top();
    ApiClient::notificarSesionExpirada();
    QTest::qWait(100);  // a while in which nothing may happen: nothing to wait for
    QCOMPARE(app->navigator()->top(), antes);
    QVERIFY(Layers::of(app)->modals().isEmpty());
}

void TestRaiz::revalidacionUnaVezPorMinuto_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<int>("verificaciones");
    QTest::newRow("59_s") << 59 << 1;
    QTest::newRow("60_s") << 60 << 2;
}

void TestRaiz::revalidacionUnaVezPorMinuto()
{
    QFETCH(int, segundos);
    QFETCH(int, verificaciones);
    server->on("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}));
    OrvaneApp *app = crearApp();
    // The welcome screen with a session held.
    QTRY_VERIFY(qobject_cast<HomeScreen *>(app->navigator()->top()));
    awaitTask(TokenService::saveToken(u"tok"_s));
    state->read<AuthNotifier>().setState(sesionRaiz());

    auto &desktop = DesktopSettings::instance();
    desktop.setAppActiveForTesting(false);
    desktop.setAppActiveForTesting(true);
    QTRY_COMPARE(server->count("GET", u"/auth/verify"_s), 1);
    Clock::advanceForTesting(segundos);
    desktop.setAppActiveForTesting(false);
    desktop.setAppActiveForTesting(true);
    if (verificaciones > 1)
        QTRY_COMPARE(server->count("GET", u"/auth/verify"_s), verificaciones);
    else
        QTest::qWait(150);  // within the minute no verification may go out: nothing to wait for
    QCOMPARE(server->count("GET", u"/auth/verify"_s), verificaciones);
}

void TestRaiz::revalidacionTomaLaSesionDelServidor()
{
    Json nueva = sesionRaiz();
    nueva["ajustes_operativos"]["negocio_modo"] = "restaurante";
    server->enqueue("GET", u"/auth/verify"_s, ScriptedReply::json(500, Json::object()));
    server->enqueue("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", nueva}}));
    OrvaneApp *app = crearApp();
    QTRY_VERIFY(qobject_cast<HomeScreen *>(app->navigator()->top()));
    awaitTask(TokenService::saveToken(u"tok"_s));
    state->read<AuthNotifier>().setState(sesionRaiz());

    // A failed verification changes nothing; the next one (a minute later) replaces the session.
    awaitTask(app->revalidarSesion());
    QCOMPARE(state->read<ModoNegocioProvider>().value(), u"comercio"_s);
    Clock::advanceForTesting(60);
    awaitTask(app->revalidarSesion());
    QCOMPARE(state->read<ModoNegocioProvider>().value(), u"restaurante"_s);
    QCOMPARE(server->count("GET", u"/auth/verify"_s), 2);

    // A console operator's session inside a business was made here: it is never verified.
    state->read<AuthNotifier>().setState(contextoImpersonacion(Json{{"id_negocio", 4}, {"nombre_negocio", "La Fogata"}}));
    Clock::advanceForTesting(60);
    awaitTask(app->revalidarSesion());
    QCOMPARE(server->count("GET", u"/auth/verify"_s), 2);
    QVERIFY(esSesionImpersonada(state->read<AuthNotifier>().state()));
}

void TestRaiz::unaVerificacionPorRegresoConElShell()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"tok"_s);
    server->on("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz()}}));
    OrvaneApp *app = crearApp();
    auto *dash = qobject_cast<DashboardScreen *>(app->navigator()->top());
    QTRY_VERIFY((dash = qobject_cast<DashboardScreen *>(app->navigator()->top())) && dash->shell());
    const int alArrancar = server->count("GET", u"/auth/verify"_s);

    // The root view and the shell are both alive: one return to the application, one check;
    // a second return within the minute, none.
    auto &desktop = DesktopSettings::instance();
    for (int i = 0; i < 2; ++i) {
        desktop.setAppActiveForTesting(false);
        desktop.setAppActiveForTesting(true);
    }
    QTRY_COMPARE(server->count("GET", u"/auth/verify"_s), alArrancar + 1);
    QTest::qWait(150);  // a while in which no second check may go out: nothing to wait for
    QCOMPARE(server->count("GET", u"/auth/verify"_s), alArrancar + 1);
}

void TestRaiz::revalidacionConservaElCambioPendiente()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"tok"_s);
    server->enqueue("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sesionRaiz(1, true)}}));
    // The server's session no longer carries the flag (the change was asked by a 403 meanwhile,
    // or the server simply omits it): a re-verification must not end the pending change.
    Json sinMarca = sesionRaiz();
    sinMarca.erase("debe_cambiar_password");
    sinMarca["nombre_completo"] = "Ana María Pérez Gómez";
    server->on("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sinMarca}}));
    OrvaneApp *app = crearApp();
    DashboardScreen *dash = nullptr;
    QTRY_VERIFY((dash = qobject_cast<DashboardScreen *>(app->navigator()->top())) && dash->cambioObligatorio());
    auto *cambio = qobject_cast<CambiarPasswordObligatorioScreen *>(dash->cambioObligatorio());
    QVERIFY(cambio);
    cambio->temporal()->setText(u"temporal"_s);

    auto &desktop = DesktopSettings::instance();
    desktop.setAppActiveForTesting(false);
    desktop.setAppActiveForTesting(true);
    QTRY_COMPARE(server->count("GET", u"/auth/verify"_s), 2);
    // The rest of the server's session is taken; the forced change stays, with what was typed.
    QTRY_COMPARE(json::str(*state->read<AuthNotifier>().state(), "nombre_completo"), u"Ana María Pérez Gómez"_s);
    QVERIFY(json::isTrue(*state->read<AuthNotifier>().state(), "debe_cambiar_password"));
    QCOMPARE(dash->cambioObligatorio(), cambio);
    QVERIFY(!dash->shell());
    QCOMPARE(cambio->temporal()->text(), u"temporal"_s);
}

void TestRaiz::renovacionSoloConSesion()
{
    server->on("POST", u"/auth/refresh"_s, ScriptedReply::json(200, Json{{"access_token", "nuevo"}}));
    OrvaneApp *app = crearApp();
    QCOMPARE(app->refreshTimer()->interval(), 1200 * 1000);
    QVERIFY(app->refreshTimer()->isActive());
    QTRY_VERIFY(qobject_cast<HomeScreen *>(app->navigator()->top()));
    awaitTask(TokenService::saveRefreshToken(u"ref"_s));

    // On the welcome screen nobody is signed in: nothing is sent.
    awaitTask(app->renovarSesion());
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 0);

    state->read<AuthNotifier>().setState(sesionRaiz());
    awaitTask(app->renovarSesion());
    QCOMPARE(server->count("POST", u"/auth/refresh"_s), 1);
    QCOMPARE(*awaitTask(TokenService::getToken()), u"nuevo"_s);
}

ORVANE_TEST(TestRaiz)
#include "tst_raiz.moc"
