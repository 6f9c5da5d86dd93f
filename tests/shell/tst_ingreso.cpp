// The pre-sign-in screens and the forced password change against the loopback stand-in: the
// console access check that comes first, validation, one sign-in per press, the messages, the
// forced change and its two ways out, and the legal documents read as plain text.
#include "commerce/sede_provider.h"
#include "console/super_login_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/sesion_negocio.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/layers.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/theme_controller.h"
#include "platform/desktop_settings.h"
#include "session/cambiar_password_obligatorio_screen.h"
#include "session/documento_legal_modal.h"
#include "session/home_screen.h"
#include "session/login_screen.h"
#include "session/registro_branding.h"
#include "session/registro_screen.h"
#include "shell/dashboard_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

using Tipo = BloqueLegal::Tipo;
// One row of the markdown table: the source, then the expected kind and text of each block,
// matched by position. It stands outside the unnamed namespace because Q_DECLARE_METATYPE has to
// be used at global scope, and the test table needs that declaration to carry the type.
struct MarkdownCase {
    QString contenido;
    QList<Tipo> tipos;
    QStringList textos;
};
Q_DECLARE_METATYPE(MarkdownCase)

struct CambioCase {
    QString temporal, nueva, confirmacion;
    // An empty string means that the field must show no error.
    QStringList errores;  // temporal, nueva, confirmacion
};
Q_DECLARE_METATYPE(CambioCase)

namespace {

// The flag decides whether the dashboard shows the forced change or the shell. Everything else is
// the same on each call, which lets cambioAceptadoMuestraElShell compare the whole stored session
// with sesionIngreso(false).
Json sesionIngreso(bool debeCambiar = false)
{
    return sesionPrueba({.negocio = 1,
                         .rol = "Cajera",
                         .nombre = "Ana María Pérez",
                         .modo = "comercio",
                         .extra = {{"username", "ana"}, {"debe_cambiar_password", debeCambiar}}});
}

} // namespace

// QObject has to be the first base for the meta-object system. EntornoPrueba supplies the state,
// window, service and platform, which init prepares and cleanup releases for each case, so tests
// share no session.
class TestIngreso : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void vacioConsultaLaConsolaYNoIngresa();
    void palabraDeConsolaNoIniciaSesion();
    void unaPulsacionUnIngreso();
    void ocupadoDesdeLaConsultaDeAcceso();
    void mensajesDeFallo();
    void volverMuestraLasOpciones();
    void formularioAbiertoConMovimientoTieneElFoco();
    void registroAlojadoEnLaBienvenida();
    void panelSigueAlTema_data();
    void panelSigueAlTema();

    void cambioValidaciones_data();
    void cambioValidaciones();
    void cambioAceptadoMuestraElShell();
    void cambioRechazadoMuestraElMensaje();
    void cambioCerrarSesion();
    void cambioSigueAlTema_data();
    void cambioSigueAlTema();

    void markdown_data();
    void markdown();
    void negritas();
    void documentoSinTokenYReintento();
    void documentoAbreArriba();
    void tituloLegibleEnOscuro();

private:
    HomeScreen *abrirHome(HomeAuthMode mode);
    DashboardScreen *abrirDashboard(const Json &s);

    // A child of the window and made anew in each init, so no test deletes it and no pointer to it
    // may be kept from one case to the next.
    Navigator *navigator = nullptr;
};

void TestIngreso::initTestCase()
{
    Anim::setDisabled(true);
}

// Starts without a token and with a window of 1280 points, wide enough for the two-panel layout
// that some cases require. The navigator is not in a layout, so its size is set by hand. By
// default the access check answers that the name is not the console word; a test that needs
// another answer scripts its own.
void TestIngreso::init()
{
    prepararEntorno({.token = std::nullopt, .ventana = {1280, 800}});
    state->read<NegocioActualProvider>();
    navigator = new Navigator(window.get());
    navigator->setGeometry(0, 0, 1280, 800);
    Layers::install(window.get());
    window->show();
    server->on("POST", u"/auth/clave-acceso-super"_s, ScriptedReply::json(200, Json{{"acceso", false}}));
}

void TestIngreso::cleanup()
{
    soltarEntorno();
}

// Removes the other pages, so the screen is the only one and the depth is 1. Tests that count the
// depth afterwards rely on this.
HomeScreen *TestIngreso::abrirHome(HomeAuthMode mode)
{
    auto *home = new HomeScreen(*state, navigator, mode);
    navigator->pushRemovingAll(home);
    return home;
}

// The session is stored before the dashboard is built, because the debe_cambiar_password flag in
// it decides what the dashboard shows.
DashboardScreen *TestIngreso::abrirDashboard(const Json &s)
{
    state->read<AuthNotifier>().setState(s);
    auto *dash = new DashboardScreen(*state, navigator);
    navigator->pushRemovingAll(dash);
    return dash;
}

void TestIngreso::vacioConsultaLaConsolaYNoIngresa()
{
    auto *form = qobject_cast<LoginForm *>(abrirHome(HomeAuthMode::login)->rightContent());
    QVERIFY(form);
    awaitTask(form->handleLogin());
    // The access check goes out first, also with an empty field; then validation stops.
    QCOMPARE(server->count("POST", u"/auth/clave-acceso-super"_s), 1);
    QCOMPARE(server->requests().first().json(), (Json{{"clave", ""}}));
    QCOMPARE(server->count("POST", u"/auth/login"_s), 0);
    // Both errors appear after the same attempt: validation does not stop at the first empty
    // field.
    QCOMPARE(form->usuario()->errorText(), u"Campo requerido"_s);
    QCOMPARE(form->password()->errorText(), u"Campo requerido"_s);

    // A user name of blanks fails; a password of blanks passes.
    escribir(form->usuario(), u"   "_s);
    escribir(form->password(), u"   "_s);
    awaitTask(form->handleLogin());
    QCOMPARE(form->usuario()->errorText(), u"Campo requerido"_s);
    QCOMPARE(form->password()->errorText(), QString());
    // The second attempt sends no sign-in either, because the blank user name alone is enough to
    // stop it.
    QCOMPARE(server->count("POST", u"/auth/login"_s), 0);
}

void TestIngreso::palabraDeConsolaNoIniciaSesion()
{
    server->on("POST", u"/auth/clave-acceso-super"_s, ScriptedReply::json(200, Json{{"acceso", true}}));
    auto *form = qobject_cast<LoginForm *>(abrirHome(HomeAuthMode::login)->rightContent());
    escribir(form->usuario(), u" palabra "_s);
    escribir(form->password(), u"x"_s);
    awaitTask(form->handleLogin());
    // The word is taken from the user name field and trimmed, so " palabra " goes out as
    // "palabra". The exact match also shows that the password is not part of this request.
    QCOMPARE(server->requests().first().json(), (Json{{"clave", "palabra"}}));
    QCOMPARE(server->count("POST", u"/auth/login"_s), 0);
    QCOMPARE(form->usuario()->text(), QString());
    QCOMPARE(form->password()->text(), QString());
    // The console sign-in opens over the form; closing it uncovers the form, still empty.
    auto *consola = qobject_cast<SuperLoginScreen *>(navigator->top());
    QVERIFY(consola);
    // The console page is pushed over the home screen instead of replacing it, which is why
    // closing it can uncover the same form.
    QCOMPARE(navigator->depth(), 2);
    QTest::mouseClick(consola->cerrarButton(), Qt::LeftButton);
    QTRY_COMPARE(navigator->depth(), 1);
    QCOMPARE(form->usuario()->text(), QString());
}

void TestIngreso::unaPulsacionUnIngreso()
{
    // The delay on the sign-in reply keeps the form loading long enough for the fourth press to
    // arrive in the middle of it.
    server->on("POST", u"/auth/login"_s,
               ScriptedReply::json(200, Json{{"access_token", "a"}, {"refresh_token", "r"}, {"usuario", sesionIngreso()}}, 200));
    auto *form = qobject_cast<LoginForm *>(abrirHome(HomeAuthMode::login)->rightContent());
    escribir(form->usuario(), u"  ana "_s);
    escribir(form->password(), u" clave con blancos "_s);

    // Four presses in all: two clicks and a Return before the loading state is waited for, then a
    // click during the sign-in. Only the first may count, so the service sees one access check and
    // one sign-in.
    QTest::mouseClick(form->ingresar(), Qt::LeftButton);
    QTest::mouseClick(form->ingresar(), Qt::LeftButton);
    QTest::keyClick(form->password()->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(form->isLoading());
    QTest::mouseClick(form->ingresar(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(navigator->top()));

    QCOMPARE(server->count("POST", u"/auth/clave-acceso-super"_s), 1);
    const auto logins = server->requests("POST", u"/auth/login"_s);
    QCOMPARE(logins.size(), 1);
    // The user name trimmed, the password exactly as typed.
    QCOMPARE(logins[0].json(), (Json{{"username", "ana"}, {"password", " clave con blancos "}}));
    QCOMPARE(json::str(*state->read<AuthNotifier>().state(), "username"), u"ana"_s);
    // The dashboard takes the place of the home screen, so there is no sign-in page left
    // underneath to go back to.
    QCOMPARE(navigator->depth(), 1);
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), u"a"_s);
}

void TestIngreso::ocupadoDesdeLaConsultaDeAcceso()
{
    // A slow access check: "INGRESAR" is busy at once and ignores presses until it answers.
    server->on("POST", u"/auth/clave-acceso-super"_s, ScriptedReply::json(200, Json{{"acceso", false}}, 400));
    // This reply comes without delay and is a refusal, so its toast marks the end of the attempt
    // and the form stays in place to be checked.
    server->on("POST", u"/auth/login"_s, ScriptedReply::json(401, Json{{"mensaje", "No"}}));
    auto *form = qobject_cast<LoginForm *>(abrirHome(HomeAuthMode::login)->rightContent());
    escribir(form->usuario(), u"ana"_s);
    escribir(form->password(), u"clave"_s);
    QTest::mouseClick(form->ingresar(), Qt::LeftButton);
    QVERIFY(form->ingresar()->isBusy());
    // Waiting until the check has reached the service puts the next click and Return inside its
    // delay, the period during which they must be ignored.
    QTRY_COMPARE(server->count("POST", u"/auth/clave-acceso-super"_s), 1);
    QTest::mouseClick(form->ingresar(), Qt::LeftButton);
    QTest::keyClick(form->password()->lineEdit(), Qt::Key_Return);
    QVERIFY(form->ingresar()->isBusy());
    // The sign-in may not start before the access check has answered, so none has been sent at
    // this point.
    QCOMPARE(server->count("POST", u"/auth/login"_s), 0);
    QTRY_VERIFY(mensajesToast().contains(u"No"_s));
    QVERIFY(!form->ingresar()->isBusy());
    QCOMPARE(server->count("POST", u"/auth/clave-acceso-super"_s), 1);
    QCOMPARE(server->count("POST", u"/auth/login"_s), 1);
}

void TestIngreso::mensajesDeFallo()
{
    // Queued replies are used up in order, one for each attempt: the first has a message with tags
    // in it, the second has no message at all.
    server->enqueue("POST", u"/auth/login"_s, ScriptedReply::json(401, Json{{"mensaje", "<b>Usuario</b> bloqueado"}}));
    server->enqueue("POST", u"/auth/login"_s, ScriptedReply::json(401, Json::object()));
    auto *form = qobject_cast<LoginForm *>(abrirHome(HomeAuthMode::login)->rightContent());
    escribir(form->usuario(), u"ana"_s);
    escribir(form->password(), u"mala"_s);
    awaitTask(form->handleLogin());
    awaitTask(form->handleLogin());
    QVERIFY(mensajesToast().contains(u"<b>Usuario</b> bloqueado"_s));
    // A refusal without a message falls back to this general text, while the first one is passed
    // on exactly as received, tags included.
    QVERIFY(mensajesToast().contains(u"Credenciales inválidas"_s));
    // The fields keep what was typed; the form is idle again.
    QCOMPARE(form->usuario()->text(), u"ana"_s);
    QVERIFY(!form->isLoading());
    QVERIFY(!state->read<AuthNotifier>().haySesion());
}

void TestIngreso::volverMuestraLasOpciones()
{
    HomeScreen *home = abrirHome(HomeAuthMode::login);
    auto *form = qobject_cast<LoginForm *>(home->rightContent());
    escribir(form->usuario(), u"ana"_s);
    form->toggleHidden();
    QVERIFY(!form->password()->isObscured());
    QTest::mouseClick(form->findChild<AppButton *>(u"volver"_s), Qt::LeftButton);
    QCOMPARE(home->mode(), HomeAuthMode::welcome);
    QCOMPARE(home->rightContent()->objectName(), u"welcome"_s);
    // Coming back starts empty, the password hidden again.
    home->goTo(HomeAuthMode::login);
    // The form has to be fetched again, because returning to the sign-in gives a new one and the
    // earlier pointer belongs to the form that was left.
    form = qobject_cast<LoginForm *>(home->rightContent());
    QCOMPARE(form->usuario()->text(), QString());
    QVERIFY(form->password()->isObscured());
}

void TestIngreso::formularioAbiertoConMovimientoTieneElFoco()
{
    // From the welcome options with motion on, the cashier types the user name at once.
    Anim::setDisabled(false);
    // A failed check returns from the test at once, so the guard is what turns motion off again
    // for the cases that follow.
    const auto restaurar = qScopeGuard([] { Anim::setDisabled(true); });
    HomeScreen *home = abrirHome(HomeAuthMode::welcome);
    // A widget can hold the keyboard focus only in an active window, so without this wait the last
    // check could fail for reasons outside the form.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(home->findChild<QWidget *>(u"opcionIniciarSesion"_s), Qt::LeftButton);
    QCOMPARE(home->mode(), HomeAuthMode::login);
    auto *form = qobject_cast<LoginForm *>(home->rightContent());
    QVERIFY(form);
    QTRY_VERIFY(form->usuario()->isVisible());
    // Polled, since the focus may settle only while the transition runs.
    QTRY_VERIFY(form->usuario()->lineEdit()->hasFocus());
}

void TestIngreso::registroAlojadoEnLaBienvenida()
{
    HomeScreen *home = abrirHome(HomeAuthMode::welcome);
    // The side panel checked below belongs to the wide layout, so this condition is confirmed
    // first.
    QVERIFY(home->isWide());
    QTest::mouseClick(home->findChild<QWidget *>(u"opcionUnirse"_s), Qt::LeftButton);
    QCOMPARE(home->mode(), HomeAuthMode::registro);
    auto *form = qobject_cast<RegistroForm *>(home->rightContent());
    QVERIFY(form);
    auto *panel = qobject_cast<RegistroBrandingContent *>(home->leftContent());
    QVERIFY(panel);
    // The side panel follows the wizard's steps.
    Q_EMIT form->pasoCambiado(1);
    // The signal is emitted by hand, so only the host's reaction is under test: the form itself
    // has not left its first step. Step 1 marks row 0 as done and row 1 as active.
    QCOMPARE(home->registroStep(), 1);
    QVERIFY(panel->fila(0)->hecho());
    QVERIFY(panel->fila(1)->activo());

    // "Volver al inicio" discards everything; coming back starts at the first step.
    QTRY_VERIFY(panel->botonVolver()->isVisible() && !panel->botonVolver()->rect().isEmpty());
    QTest::mouseClick(panel->botonVolver(), Qt::LeftButton);
    QCOMPARE(home->mode(), HomeAuthMode::welcome);
    home->goTo(HomeAuthMode::registro);
    form = qobject_cast<RegistroForm *>(home->rightContent());
    QCOMPARE(form->paso(), 0);
    // Polled because a new form reports its step only after it is shown; the earlier value of 1
    // must not remain.
    QTRY_COMPARE(home->registroStep(), 0);
    QVERIFY(qobject_cast<RegistroBrandingContent *>(home->leftContent())->fila(0)->activo());

    // A registration signs nobody in: it opens an empty sign-in form.
    Q_EMIT form->registrado();
    QCOMPARE(home->mode(), HomeAuthMode::login);
    auto *login = qobject_cast<LoginForm *>(home->rightContent());
    QVERIFY(login);
    QCOMPARE(login->usuario()->text(), QString());
    // The change to the sign-in happens inside the same home screen, with no page pushed.
    QCOMPARE(navigator->top(), home);
    QCOMPARE(platform->keychain.writes, 0);
}

// Each row names the theme to end with; the test starts from the opposite one, so the switch is
// always a real change. The mode is kept as an int and converted back in the test.
void TestIngreso::panelSigueAlTema_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("oscuroAlFinal");
    QTest::newRow("bienvenida_a_oscuro") << int(HomeAuthMode::welcome) << true;
    QTest::newRow("bienvenida_a_claro") << int(HomeAuthMode::welcome) << false;
    QTest::newRow("ingreso_a_oscuro") << int(HomeAuthMode::login) << true;
}

// The theme chosen after the screen was built (the stored preference read at start, a switch
// later) repaints the whole right panel: no patch of the old theme stays behind the options.
void TestIngreso::panelSigueAlTema()
{
    QFETCH(int, modo);
    QFETCH(bool, oscuroAlFinal);
    ThemeController::app().applyToApplication();
    ThemeController::app().setDark(!oscuroAlFinal, false);
    // The theme belongs to the whole application, so it returns to light even when a check ends
    // the test early.
    const auto restaurar = qScopeGuard([] { ThemeController::app().setDark(false, false); });
    HomeScreen *home = abrirHome(HomeAuthMode(modo));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(home->isWide());
    ThemeController::app().setDark(oscuroAlFinal, false);
    // Lets the pending repaint events run before the picture is taken.
    QTest::qWait(0);
    const QImage imagen = home->grab().toImage();
    // Read after the switch, so the expected colour comes from the new theme. The screen was built
    // under the old one, and any part that failed to repaint would differ from it.
    const QColor esperado = OrvaneColorsX::c(home).surface;
    // Corners of the panel, clear of the options and the form.
    const QWidget *derecha = home->rightContent();
    // The panel's rectangle is translated to the coordinates of the home screen, because the
    // picture covers the whole screen and the points are looked up in it.
    const QRect panel(derecha->mapTo(home, QPoint(0, 0)), derecha->size());
    for (const QPoint punto : {panel.topLeft() + QPoint(8, 8), panel.bottomRight() - QPoint(8, 8)})
        QCOMPARE(imagen.pixelColor(punto).name(), esperado.name());
}

void TestIngreso::cambioValidaciones_data()
{
    QTest::addColumn<CambioCase>("c");
    // The confirmation shows no error of its own here: it is as empty as the new password, so the
    // two match.
    QTest::newRow("todo_vacio") << CambioCase{{}, {}, {}, {u"Campo requerido"_s, u"Campo requerido"_s, QString()}};
    // The two differ only by a final blank, so the comparison must use the text exactly as typed,
    // without trimming.
    QTest::newRow("blanco_final") << CambioCase{u"t"_s, u"nueva"_s, u"nueva "_s,
                                                {QString(), QString(), u"Las contraseñas no coinciden"_s}};
}

void TestIngreso::cambioValidaciones()
{
    QFETCH(CambioCase, c);
    DashboardScreen *dash = abrirDashboard(sesionIngreso(true));
    auto *cambio = qobject_cast<CambiarPasswordObligatorioScreen *>(dash->cambioObligatorio());
    QVERIFY(cambio);
    // The forced change stands in place of the shell, so the user can't reach the shell before
    // changing the password.
    QVERIFY(!dash->shell());
    escribir(cambio->temporal(), c.temporal);
    escribir(cambio->nueva(), c.nueva);
    escribir(cambio->confirmacion(), c.confirmacion);
    awaitTask(cambio->guardar());
    QCOMPARE((QStringList{cambio->temporal()->errorText(), cambio->nueva()->errorText(),
                          cambio->confirmacion()->errorText()}),
             c.errores);
    QCOMPARE(server->count("POST", u"/auth/cambiar-password"_s), 0);
    // Showing the new password shows its confirmation too.
    cambio->toggleNueva();
    QVERIFY(!cambio->nueva()->isObscured());
    QVERIFY(!cambio->confirmacion()->isObscured());
    // The temporary password is not tied to that switch and stays hidden.
    QVERIFY(cambio->temporal()->isObscured());
}

void TestIngreso::cambioAceptadoMuestraElShell()
{
    // The token is stored first because the change is sent in the name of the signed-in user,
    // which the Authorization check below confirms.
    awaitTask(TokenService::saveToken(u"tok"_s));
    server->on("POST", u"/auth/cambiar-password"_s, ScriptedReply::json(200, Json{{"mensaje", "Listo"}}, 100));
    DashboardScreen *dash = abrirDashboard(sesionIngreso(true));
    auto *cambio = qobject_cast<CambiarPasswordObligatorioScreen *>(dash->cambioObligatorio());
    escribir(cambio->temporal(), u" temp"_s);
    escribir(cambio->nueva(), u"nueva "_s);
    escribir(cambio->confirmacion(), u"nueva "_s);
    // The call runs as far as its first wait before it returns, so the screen is already saving on
    // the next line. The task is kept and awaited only after the second attempt, which must find
    // the first one still running.
    auto tarea = cambio->guardar();
    QVERIFY(cambio->isSaving());
    awaitTask(cambio->guardar());  // ignored while saving
    awaitTask(std::move(tarea));

    const auto sent = server->requests("POST", u"/auth/cambiar-password"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].json(), (Json{{"password_actual", " temp"}, {"password_nueva", "nueva "}}));
    QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer tok"));
    // The shell comes back with the rest of the session unchanged; no message.
    QVERIFY(dash->shell());
    QVERIFY(!dash->cambioObligatorio());
    // Only the flag may differ from the session that was opened; a change that replaced or lost
    // any other field would fail this comparison.
    Json esperado = sesionIngreso(false);
    QCOMPARE(*state->read<AuthNotifier>().state(), esperado);
    QVERIFY(!mensajesToast().contains(u"Listo"_s));
}

void TestIngreso::cambioRechazadoMuestraElMensaje()
{
    awaitTask(TokenService::saveToken(u"tok"_s));
    server->on("POST", u"/auth/cambiar-password"_s, ScriptedReply::json(400, Json{{"error", "La actual no coincide"}}));
    DashboardScreen *dash = abrirDashboard(sesionIngreso(true));
    auto *cambio = qobject_cast<CambiarPasswordObligatorioScreen *>(dash->cambioObligatorio());
    escribir(cambio->temporal(), u"t"_s);
    escribir(cambio->nueva(), u"n"_s);
    escribir(cambio->confirmacion(), u"n"_s);
    awaitTask(cambio->guardar());
    QVERIFY(mensajesToast().contains(u"La actual no coincide"_s));
    // The flag stays set after a refusal, so the password change is still required, and the typed
    // text is kept for another attempt.
    QVERIFY(json::isTrue(*state->read<AuthNotifier>().state(), "debe_cambiar_password"));
    QCOMPARE(cambio->temporal()->text(), u"t"_s);
}

void TestIngreso::cambioCerrarSesion()
{
    platform->keychain.entries.insert(TokenService::kAccessKey, u"tok"_s);
    platform->keychain.entries.insert(TokenService::kRefreshKey, u"ref"_s);
    server->on("GET", u"/api/sedes/1"_s, ScriptedReply::json(200, Json{{"sedes", Json::array()}}));
    state->read<AuthNotifier>().setState(sesionIngreso(true));
    // The branches are loaded on purpose, even from an empty list: the final check that they are
    // no longer loaded would mean nothing if they never had been.
    awaitTask(state->read<SedeNotifier>().cargar(1));
    QVERIFY(state->read<SedeNotifier>().state().cargado);
    DashboardScreen *dash = abrirDashboard(sesionIngreso(true));

    // Signing out is the other way to leave the forced change, and it has to work without any
    // password being typed.
    awaitTask(qobject_cast<CambiarPasswordObligatorioScreen *>(dash->cambioObligatorio())->cerrarSesion());
    // The welcome options, not the sign-in form; no tokens; nothing of the business kept.
    auto *home = qobject_cast<HomeScreen *>(navigator->top());
    QVERIFY(home);
    QCOMPARE(home->mode(), HomeAuthMode::welcome);
    QCOMPARE(navigator->depth(), 1);
    QVERIFY(platform->keychain.entries.isEmpty());
    QVERIFY(!state->read<AuthNotifier>().haySesion());
    QVERIFY(!state->read<SedeNotifier>().state().cargado);
}

// The value is the theme at the end; the test begins with the opposite one.
void TestIngreso::cambioSigueAlTema_data()
{
    QTest::addColumn<bool>("oscuroAlFinal");
    QTest::newRow("a_oscuro") << true;
    QTest::newRow("a_claro") << false;
}

// A theme chosen while the forced change shows (the system's, followed) repaints the whole page:
// no patch of the old theme stays around its card.
void TestIngreso::cambioSigueAlTema()
{
    QFETCH(bool, oscuroAlFinal);
    ThemeController::app().applyToApplication();
    ThemeController::app().setDark(!oscuroAlFinal, false);
    const auto restaurar = qScopeGuard([] { ThemeController::app().setDark(false, false); });
    DashboardScreen *dash = abrirDashboard(sesionIngreso(true));
    QWidget *cambio = dash->cambioObligatorio();
    QVERIFY(cambio);
    // The page must be on screen under the old theme before the switch, since the point is that
    // something already painted is painted again.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(0);
    ThemeController::app().setDark(oscuroAlFinal, false);
    QTest::qWait(0);
    const QImage imagen = window->grab().toImage();
    // The page's corners, clear of the card.
    const QColor esperado = OrvaneColorsX::c(cambio).bg;
    // Points 8 in from two opposite corners of the page, mapped to the window because the picture
    // is of the whole window. Colours are compared by name so that a failure prints readable
    // values.
    for (const QPoint punto : {QPoint(8, 8), QPoint(cambio->width() - 8, cambio->height() - 8)})
        QCOMPARE(imagen.pixelColor(cambio->mapTo(window.get(), punto)).name(), esperado.name());
}

void TestIngreso::markdown_data()
{
    QTest::addColumn<MarkdownCase>("c");
    // One line for each marker: the marker and its blank are removed and only the text remains, so
    // "## Dos" gives an h2 with "Dos". A line without a marker is a paragraph.
    QTest::newRow("marcas") << MarkdownCase{u"# Uno\n## Dos\n### Tres\n> Cita\n- Punto\nTexto"_s,
                                            {Tipo::h1, Tipo::h2, Tipo::h3, Tipo::cita, Tipo::vineta, Tipo::parrafo},
                                            {u"Uno"_s, u"Dos"_s, u"Tres"_s, u"Cita"_s, u"Punto"_s, u"Texto"_s}};
    // Four lines give four blocks: two empty lines in a row are not merged, and a line of blanks
    // counts as empty and keeps no text.
    QTest::newRow("dos_lineas_en_blanco") << MarkdownCase{u"a\n\n  \nb"_s,
                                                          {Tipo::parrafo, Tipo::espacio, Tipo::espacio, Tipo::parrafo},
                                                          {u"a"_s, QString(), QString(), u"b"_s}};
    // Markers count only at the very start and with their blank.
    QTest::newRow("sangria_y_sin_blanco") << MarkdownCase{u"  ## Dos\n#Titulo\n-guion\n1. uno"_s,
                                                          {Tipo::parrafo, Tipo::parrafo, Tipo::parrafo, Tipo::parrafo},
                                                          {u"  ## Dos"_s, u"#Titulo"_s, u"-guion"_s, u"1. uno"_s}};
    // The blanks and the carriage return at the end are dropped, so "## Dos  \r" becomes "Dos".
    // Tags are ordinary characters and stay in the text.
    QTest::newRow("blancos_finales_y_crlf") << MarkdownCase{u"## Dos  \r\n<b>html</b>"_s, {Tipo::h2, Tipo::parrafo},
                                                            {u"Dos"_s, u"<b>html</b>"_s}};
}

void TestIngreso::markdown()
{
    QFETCH(MarkdownCase, c);
    const auto bloques = leerMarkdownLegal(c.contenido);
    QList<int> tipos, esperados;
    QStringList textos;
    for (const auto &b : bloques) {
        tipos << int(b.tipo);
        textos << b.texto;
    }
    for (const Tipo t : c.tipos)
        esperados << int(t);
    // Kinds and texts are compared separately, so a failure tells whether a line was classified
    // wrongly or its text was cut wrongly.
    QCOMPARE(tipos, esperados);
    QCOMPARE(textos, c.textos);
}

void TestIngreso::negritas()
{
    using T = QList<QPair<QString, bool>>;
    // The text is split at each pair of asterisks: two bold pieces with plain text before, between
    // and after them make five. The asterisks are removed, while the blanks around the words stay
    // with the plain pieces.
    QCOMPARE(tramosNegrita(u"Lee **esto** y **aquello**."_s),
             (T{{u"Lee "_s, false}, {u"esto"_s, true}, {u" y "_s, false}, {u"aquello"_s, true}, {u"."_s, false}}));
    // A lone pair, and four asterisks with nothing between them, are shown as written.
    QCOMPARE(tramosNegrita(u"un ** suelto"_s), (T{{u"un ** suelto"_s, false}}));
    QCOMPARE(tramosNegrita(u"****"_s), (T{{u"****"_s, false}}));
    // Headings keep their asterisks.
    QCOMPARE(leerMarkdownLegal(u"# **Hola**"_s).first().texto, u"**Hola**"_s);
}

void TestIngreso::documentoSinTokenYReintento()
{
    awaitTask(TokenService::saveToken(u"tok"_s));
    state->read<AuthNotifier>().setState(sesionIngreso());
    // The first request fails and the second succeeds, so one body goes through both the error and
    // the retry.
    server->enqueue("GET", u"/api/documentos/desconocido"_s, ScriptedReply::json(500, Json::object()));
    server->enqueue("GET", u"/api/documentos/desconocido"_s,
                    ScriptedReply::json(200, Json{{"contenido", "# Hola\nUn **texto**"}, {"version", "3"}}));
    // A key without a title of its own gets the general one, so an unfamiliar document still opens
    // with a heading.
    QCOMPARE(DocumentoLegalModal::tituloDe(u"desconocido"_s), u"Documento legal"_s);
    QCOMPARE(DocumentoLegalModal::tituloDe(u"encargo"_s), u"Acuerdo de Tratamiento de Datos"_s);

    // The body starts loading by itself when it is built, so this takes the failed reply, and the
    // later call to cargar takes the good one.
    DocumentoLegalCuerpo cuerpo(u"desconocido"_s);
    QTRY_VERIFY(!cuerpo.isLoading());
    QVERIFY(cuerpo.hasError());
    awaitTask(cuerpo.cargar());
    QVERIFY(!cuerpo.hasError());
    // The version line, then the document, as plain text.
    QCOMPARE(cuerpo.texto()->toPlainText(), u"Versión 3\nHola\nUn texto"_s);
    // Checks the failed request and the retry alike. A token is stored and a session is set above,
    // so the missing Authorization header can't be explained by having nothing to send.
    for (const auto &r : server->requests()) {
        QCOMPARE(r.path, u"/api/documentos/desconocido"_s);
        QVERIFY(r.headers.isEmpty() || !r.hasHeader("Authorization"));
    }
}

void TestIngreso::documentoAbreArriba()
{
    // With the application's style sheet, as in the running program: the dialog opens on the
    // version line, nothing of the text scrolled away inside its box.
    ThemeController::app().applyToApplication();
    QString contenido = u"# Términos\n"_s;
    // Sixty paragraphs make the text long, so opening at the top is tested on a document with
    // plenty of content below the version line.
    for (int i = 0; i < 60; ++i)
        contenido += u"Párrafo %1 con **negrita** y texto suficiente para ocupar una línea entera.\n"_s.arg(i);
    server->on("GET", u"/api/documentos/terminos"_s,
               ScriptedReply::json(200, Json{{"contenido", json::toStd(contenido)}, {"version", "2.1"}}));
    abrirHome(HomeAuthMode::login);
    // The task is not awaited, so the test can go on and examine the dialog while it is open. The
    // window is the context of the empty callback.
    QCoro::connect(DocumentoLegalModal::mostrar(navigator->top(), u"terminos"_s), window.get(), [] {});
    DocumentoLegalCuerpo *cuerpo = nullptr;
    // The search is repeated until it finds the body, because the dialog may not exist yet right
    // after the call, and then until the document has arrived.
    QTRY_VERIFY((cuerpo = window->findChild<DocumentoLegalCuerpo *>()) && !cuerpo->isLoading());
    // Shown and laid out: the whole text inside its box.
    waitUntil(
        [cuerpo] {
            const DocumentoLegalTexto *t = cuerpo->texto();
            return t && t->isVisible() && t->viewport()->height() >= t->document()->size().height();
        },
        "the text was not laid out");
    DocumentoLegalTexto *texto = cuerpo->texto();
    QVERIFY(texto->isVisible());
    QCOMPARE(texto->toPlainText().section(u'\n', 0, 0), u"Versión 2.1"_s);
    // The text box must be as tall as its document and not scrolled; a box even slightly too short
    // could hide the version line with its own scrolling.
    QCOMPARE(texto->verticalScrollBar()->value(), 0);
    QVERIFY(texto->viewport()->height() >= texto->document()->size().height());
    // Goes up through the parents, since any scroll area around the text could also have moved it
    // away from the top.
    for (QWidget *w = texto->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            QCOMPARE(area->verticalScrollBar()->value(), 0);
}

void TestIngreso::tituloLegibleEnOscuro()
{
    // The main heading's deep ink is the dark theme's own background: there it takes the text
    // colour, so it can be read.
    const auto tintaDelTitulo = [](bool oscuro) {
        ThemeController::app().setDark(oscuro, false);
        DocumentoLegalTexto texto;
        // Without a version there is no version line, so the heading is the first block and its
        // first fragment carries the ink to be examined. The text is built after the theme is set,
        // so it takes the colours of that theme.
        texto.setDocumento(std::nullopt, u"# Términos"_s);
        const QColor tinta = texto.document()->begin().begin().fragment().charFormat().foreground().color();
        return std::pair{tinta, OrvaneColorsX::c(&texto)};
    };
    const auto [claro, paletaClara] = tintaDelTitulo(false);
    QCOMPARE(claro, paletaClara.sidebarBg);
    const auto [oscuro, paletaOscura] = tintaDelTitulo(true);
    // The light theme is restored before the last comparison, so a failure there does not leave
    // later cases in the dark one. The palette was returned by the helper, so it still holds the
    // dark colours.
    ThemeController::app().setDark(false, false);
    QCOMPARE(oscuro, paletaOscura.text);
}

ORVANE_TEST(TestIngreso)
#include "tst_ingreso.moc"
