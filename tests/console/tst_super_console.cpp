// The console's pages and dialogs as an operator uses them, against the demo business served by
// the stand-in: signing in, the tenant list and its search, entering a tenant and coming back,
// signing out, the password reset with its temporary password shown once, the operator and
// access-word dialogs, and the business-type picker.
#include "console/super_admin_provider.h"
#include "console/super_console_modales.h"
#include "console/super_console_screen.h"
#include "console/super_login_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/password_toggle.h"
#include "shell/dashboard_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/demo_business.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These must match an operator account in the demo business, since the sign-in helpers succeed
// only if the demo accepts them. The name also comes back later as the chip "@operador" and as the
// username in the edit dialog.
const QString kOperador = u"operador"_s;
const QString kClaveOperador = u"consola2025"_s;

} // namespace

// Qt Test calls init() and cleanup() around every slot, so each test has its own window, server
// script and navigator, and none may count on what another left behind. The window, server, state
// and platform used below come from EntornoPrueba. The opening helpers build on each other:
// abrirConsola() calls ingresarOperador(), which calls abrirLogin().
class TestSuperConsole : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void signInSendsTrimmedNameAndPasswordAsTyped();
    void signInFailureAndClose();
    void passwordToggle();
    void consoleListAndSearch();
    void enterTenantAndComeBack();
    void salirLeavesNothingBehind();
    void resetShowsTemporaryPasswordOnce();
    void resetWithoutAccounts();
    void superuserDialog();
    void accessWordDialog();
    void businessTypePicker();

private:
    // The sign-in page, pushed on the navigator.
    SuperLoginScreen *abrirLogin();
    // Signs the operator in through the sign-in page: the console once it is on top (its first
    // load may still run).
    SuperConsoleScreen *ingresarOperador();
    // The same once the console has loaded.
    SuperConsoleScreen *abrirConsola();
    // A negative index means the topmost dialog. The result is null when no dialog is open or the
    // index is out of range.
    AppModal *dialogo(int index = -1) const;
    // The number of open dialogs, leaving out those already closing.
    int dialogos() const;

    // A child of the test window, made anew in init(), so the pointer holds for one test.
    Navigator *nav = nullptr;
    QWidget *debajo = nullptr;  // the page under the console sign-in (the ordinary sign-in)
};

// A failed check in here makes Qt Test skip the test function, so the tests can take the demo data
// and an exposed window for granted.
void TestSuperConsole::init()
{
    prepararEntorno({.token = std::nullopt, .ventana = {1280, 820}});
    QString error;
    // The demo goes in before any page exists. A test that wants another answer scripts it with
    // server->on() afterwards.
    QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));

    nav = new Navigator(window.get());
    nav->setGeometry(window->rect());
    // dialogo() and dialogos() find their modals through Layers::of(window), so the layers have to
    // be installed on this same window.
    Layers::install(window.get());
    // A plain page at the bottom of the stack. Closing the sign-in must uncover it, and the depth
    // check after signing in counts it as the first of two pages.
    debajo = new QWidget;
    debajo->setObjectName(u"Debajo"_s);
    nav->push(debajo);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestSuperConsole::cleanup()
{
    // Toasts are released first, while the environment they were shown in still stands.
    soltarToasts();
    soltarEntorno();
}

// Layers lists the barrier widgets, not the dialogs, so the AppModal is searched for beneath the
// barrier. A dialog that is still closing can be returned here although dialogos() no longer
// counts it, so tests keep their own pointer to a dialog they return to.
AppModal *TestSuperConsole::dialogo(int index) const
{
    const QList<QWidget *> modals = Layers::of(window.get())->modals();
    if (modals.isEmpty())
        return nullptr;
    // The last barrier is the one on top. QList::value() gives null instead of asserting when the
    // index is past the end.
    QWidget *barrier = index < 0 ? modals.last() : modals.value(index);
    return barrier ? barrier->findChild<AppModal *>() : nullptr;
}

// Skipping closing dialogs lets a wait such as QTRY_COMPARE(dialogos(), 1) succeed once the upper
// dialog starts to close, without depending on when its widget is destroyed.
int TestSuperConsole::dialogos() const
{
    int n = 0;
    for (QWidget *m : Layers::of(window.get())->modals())
        if (AppModal *modal = m->findChild<AppModal *>(); modal && !modal->isClosing())
            ++n;
    return n;
}

// The pointer is good while the page is on the navigator. A successful sign-in replaces the page,
// so it should not be used after that.
SuperLoginScreen *TestSuperConsole::abrirLogin()
{
    auto *login = new SuperLoginScreen(*state, nav);
    nav->push(login);
    return login;
}

SuperConsoleScreen *TestSuperConsole::ingresarOperador()
{
    SuperLoginScreen *login = abrirLogin();
    escribir(login->usuarioField(), kOperador);
    escribir(login->passwordField(), kClaveOperador);
    pulsar(login->autenticarButton());
    SuperConsoleScreen *consola = nullptr;
    // On failure QTRY_VERIFY executes a bare return, which does not compile in a function that
    // returns a pointer, so it sits in a void lambda called on the spot. A timeout is therefore
    // recorded as a failure, but this function goes on and returns null.
    [&] { QTRY_VERIFY((consola = qobject_cast<SuperConsoleScreen *>(nav->top()))); }();
    return consola;
}

SuperConsoleScreen *TestSuperConsole::abrirConsola()
{
    SuperConsoleScreen *consola = ingresarOperador();
    // The wait is on the provider's state, where the demo's five tenants arrive, so tests may
    // index negocios right after it. The lambda is there for the same reason as in
    // ingresarOperador().
    [&] { QTRY_COMPARE(state->read<SuperAdminNotifier>().state().negocios.size(), size_t(5)); }();
    return consola;
}

void TestSuperConsole::signInSendsTrimmedNameAndPasswordAsTyped()
{
    SuperLoginScreen *login = abrirLogin();
    escribir(login->usuarioField(), u"  operador "_s);
    escribir(login->passwordField(), u" consola2025"_s);
    // Return in the password field must submit just as the button does. The key goes to the inner
    // QLineEdit, which is the widget that takes the typing.
    QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(server->count("POST", u"/auth/superlogin"_s), 1);
    // Comparing the raw bytes fixes the key order as well as the values: the name has lost its
    // blanks and the password has kept its leading one.
    QCOMPARE(server->requests("POST", u"/auth/superlogin"_s)[0].body,
             QByteArray(R"({"username":"operador","password":" consola2025"})"));
    // The blank is part of the password: the demo refuses it, and the page stays.
    QTRY_COMPARE(login->errorText(), u"Usuario o contraseña de superusuario incorrectos"_s);
    QCOMPARE(nav->top(), login);
    // Trimming applies to what is sent, not to the field, which still shows the blanks.
    QCOMPARE(login->usuarioField()->text(), u"  operador "_s);

    // Just the password is typed again. The name still has its blanks, so this sign-in also passes
    // through the trimming, and it relies on escribir() replacing the old text.
    escribir(login->passwordField(), kClaveOperador);
    pulsar(login->autenticarButton());
    // Replaced, not pushed: going back from the console does not return to the sign-in.
    QTRY_VERIFY(qobject_cast<SuperConsoleScreen *>(nav->top()));
    // The two pages are debajo and the console. Had the console been pushed over the sign-in, the
    // depth would be 3.
    QCOMPARE(nav->depth(), 2);
    QVERIFY(TokenService::hasSuperToken());
    // The operator's token is available to TokenService, yet signing in has written nothing to the
    // keychain.
    QCOMPARE(platform->keychain.writes, 0);
}

void TestSuperConsole::signInFailureAndClose()
{
    SuperLoginScreen *login = abrirLogin();
    // Empty fields are sent as they are.
    pulsar(login->autenticarButton());
    // The wording of this refusal is left open; what matters is that an error appears and that the
    // request did go out with two empty strings.
    QTRY_VERIFY(!login->errorText().isEmpty());
    QCOMPARE(server->requests("POST", u"/auth/superlogin"_s)[0].body, QByteArray(R"({"username":"","password":""})"));

    // A 401 with an empty object as its body gives this general text, not the one shown when the
    // demo itself refuses a wrong password.
    server->on("POST", u"/auth/superlogin"_s, ScriptedReply::json(401, Json::object()));
    pulsar(login->autenticarButton());
    QTRY_COMPARE(server->count("POST", u"/auth/superlogin"_s), 2);
    QTRY_COMPARE(login->errorText(), u"Credenciales inválidas"_s);
    // A connection that breaks off without a reply must read differently from a refusal.
    server->on("POST", u"/auth/superlogin"_s, ScriptedReply::dropped());
    pulsar(login->autenticarButton());
    QTRY_COMPARE(login->errorText(), u"No se pudo conectar con el servidor"_s);
    // After a failure the page has to leave its loading state, or the operator could not try
    // again.
    QVERIFY(!login->isLoading());

    pulsar(login->cerrarButton());
    QTRY_COMPARE(nav->top(), debajo);
}

// The tooltip names what the next click will do, so it is the opposite of the field's state:
// obscured goes with "Mostrar contraseña". Two clicks bring back the starting state.
void TestSuperConsole::passwordToggle()
{
    SuperLoginScreen *login = abrirLogin();
    PasswordToggle *ojo = login->toggleButton();
    QVERIFY(login->passwordField()->isObscured());
    QCOMPARE(ojo->toolTip(), u"Mostrar contraseña"_s);
    pulsar(ojo);
    QVERIFY(!login->passwordField()->isObscured());
    QCOMPARE(ojo->toolTip(), u"Ocultar contraseña"_s);
    pulsar(ojo);
    QVERIFY(login->passwordField()->isObscured());
    QCOMPARE(ojo->toolTip(), u"Mostrar contraseña"_s);
}

void TestSuperConsole::consoleListAndSearch()
{
    // While the first load runs only the header, its three "—" and the spinner show.
    server->on("GET", u"/api/superadmin/metricas"_s, ScriptedReply::json(200, Json{{"total_negocios", 5}}, 400));
    // abrirConsola() would not do here, because it waits for the tenants to load and the spinner
    // could be gone by then.
    SuperConsoleScreen *consola = ingresarOperador();
    QVERIFY(consola);
    // Once the server has seen the metrics request the load is known to be under way, so the
    // spinner and the dashes are checked at the right moment.
    QTRY_COMPARE(server->count("GET", u"/api/superadmin/metricas"_s), 1);
    QVERIFY(consola->showsSpinner());
    for (AppKpiCard *k : consola->kpiCards())
        QCOMPARE(k->value(), u"—"_s);

    QTRY_VERIFY(!consola->showsSpinner());
    QTRY_COMPARE(consola->findChildren<QWidget *>(u"NegocioCard"_s).size(), 5);
    // A key the server left out reads "0".
    QCOMPARE(consola->kpiCards()[0]->value(), u"5"_s);
    // The scripted metrics hold nothing but total_negocios, so the first card reads 5 and this one
    // falls back to zero.
    QCOMPARE(consola->kpiCards()[1]->value(), u"0"_s);
    const QStringList chips = [&] {
        QStringList out;
        for (auto *chip : consola->findChildren<OrvanePressable *>(u"ChipConsola"_s))
            out.append(chip->toolTip());
        return out;
    }();
    // The order counts too: operators first, the access word last. Other tests pick their chip
    // with first() and last() on this same list.
    QCOMPARE(chips, QStringList({u"@operador"_s, u"@soporte"_s, u"Palabra clave configurada"_s}));
    // A tenant without NIT and city.
    QVERIFY(textosDe(consola).contains(u"NIT - · -"_s));

    struct Busqueda {
        QString texto;
        int tarjetas;
    };
    // Three blanks count as no filter and leave all 5 cards, "tAlLeR" finds its one tenant
    // whatever the case, digits match as well (one card for 457, two for 900), and "zzz" leaves
    // none, the one row where SinNegocios must exist.
    for (const Busqueda &b : {Busqueda{u"   "_s, 5}, Busqueda{u"457"_s, 1}, Busqueda{u"tAlLeR"_s, 1},
                              Busqueda{u"900"_s, 2}, Busqueda{u"zzz"_s, 0}}) {
        // Each row starts from an empty box; without the clear, "457" would be typed after the
        // blanks of the row before.
        consola->searchBar()->lineEdit()->clear();
        QTest::keyClicks(consola->searchBar()->lineEdit(), b.texto);
        QTRY_COMPARE(consola->findChildren<QWidget *>(u"NegocioCard"_s).size(), b.tarjetas);
        QCOMPARE(consola->findChild<QWidget *>(u"SinNegocios"_s) != nullptr, b.tarjetas == 0);
    }
    QCOMPARE(server->count("GET", u"/api/superadmin/negocios"_s), 1);  // the filter sends nothing
}

void TestSuperConsole::enterTenantAndComeBack()
{
    SuperConsoleScreen *consola = abrirConsola();
    // The baseline for two checks: that entering sends nothing, and where the list of the tenant's
    // own requests begins.
    const int enviadas = int(server->requests().size());
    // Looks the card up by its id_negocio property on every call, so it does not matter whether
    // the cards were rebuilt in between. It returns null when no card has that id.
    auto tarjeta = [&](qint64 id) -> QWidget * {
        for (QWidget *c : consola->findChildren<QWidget *>(u"NegocioCard"_s))
            if (c->property("id_negocio").toLongLong() == id)
                return c;
        return nullptr;
    };
    pulsar(tarjeta(5)->findChild<AppButton *>(u"EntrarNegocio"_s));
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(nav->top()));
    const auto &sesion = state->read<AuthNotifier>().state();
    QVERIFY(esSesionImpersonada(sesion));
    QCOMPARE(sesion->at("id_negocio"), 5);
    QCOMPARE(sesion->at("ajustes_operativos").at("negocio_modo"), "comercio");  // it has none
    // This comes before the wait for shell(), because the business's pages start asking the server
    // for data once they run.
    QCOMPARE(int(server->requests().size()), enviadas);  // entering sends nothing
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(nav->top())->shell());
    // Everything the business's pages ask for goes with the console's token.
    const std::optional<QString> token = awaitTask(TokenService::getToken());
    QVERIFY(token && !token->isEmpty());
    // At least one request must have arrived, or the loop below would run over an empty list and
    // prove nothing.
    QTRY_VERIFY(server->count("GET", u"/api/sedes/5"_s) >= 1);
    for (const RecordedRequest &r : server->requests().mid(enviadas))
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer " + token->toUtf8()));

    // Back to the console as it was, then into another tenant.
    nav->pop();
    // The same pointer as before: coming back uncovers the existing console instead of building
    // another.
    QTRY_COMPARE(nav->top(), consola);
    QCOMPARE(consola->findChildren<QWidget *>(u"NegocioCard"_s).size(), 5);
    pulsar(tarjeta(4)->findChild<AppButton *>(u"EntrarNegocio"_s));
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(nav->top()));
    QCOMPARE(state->read<AuthNotifier>().state()->at("nombre_negocio"), "Restaurante La Fogata Santandereana");
    // This tenant has a mode of its own, which is passed on, while tenant 5 above had none and got
    // "comercio".
    QCOMPARE(state->read<AuthNotifier>().state()->at("ajustes_operativos").at("negocio_modo"), "restaurante");
}

void TestSuperConsole::salirLeavesNothingBehind()
{
    // An ordinary user's access token, put in the keychain beforehand. It has to outlive the whole
    // visit to the console, signing out included.
    platform->keychain.entries.insert(TokenService::kAccessKey, u"usuario-acceso"_s);
    SuperConsoleScreen *consola = abrirConsola();
    // Entering a tenant first gives signing out more to clear: the tenant's session as well as the
    // operator's own state.
    consola->entrarNegocio(state->read<SuperAdminNotifier>().state().negocios[1]);
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(nav->top()));
    nav->pop();
    QTRY_COMPARE(nav->top(), consola);

    pulsar(boton(consola, u"Salir"_s));
    SuperLoginScreen *login = nullptr;
    QTRY_VERIFY((login = qobject_cast<SuperLoginScreen *>(nav->top())));
    QVERIFY(!TokenService::hasSuperToken());
    // Comparing with a default-constructed state covers all that its equality compares, so no
    // tenants, operators or metrics need to be checked one by one.
    QCOMPARE(state->read<SuperAdminNotifier>().state(), SuperAdminState{});
    QVERIFY(!state->read<AuthNotifier>().haySesion());
    QCOMPARE(platform->keychain.entries.value(TokenService::kAccessKey), u"usuario-acceso"_s);
    QVERIFY(login->usuarioField()->text().isEmpty());
    QVERIFY(login->passwordField()->text().isEmpty());

    pulsar(login->cerrarButton());
    // Closing the new sign-in lands directly on the first page, so no console was left between the
    // two.
    QTRY_COMPARE(nav->top(), debajo);
}

void TestSuperConsole::resetShowsTemporaryPasswordOnce()
{
    SuperConsoleScreen *consola = abrirConsola();
    // The first card is tenant 1, as the request path below shows, and its second account is user
    // 2.
    QWidget *primera = consola->findChildren<QWidget *>(u"NegocioCard"_s).first();
    pulsar(primera->findChild<QWidget *>(u"ResetPassword"_s));
    QTRY_COMPARE(dialogos(), 1);
    AppModal *lista = dialogo();
    QCOMPARE(lista->findChildren<QWidget *>(u"CuentaNegocio"_s).size(), 2);
    QVERIFY(textosDe(lista).contains(u"@cajero"_s));
    QVERIFY(textosDe(lista).contains(u"Laura Marcela Quintero Díaz · Cajero"_s));

    // The second account: cajero.
    pulsar(boton(lista->findChildren<QWidget *>(u"CuentaNegocio"_s)[1], u"Restablecer"_s));
    QTRY_COMPARE(dialogos(), 2);
    AppModal *confirmar = dialogo();
    auto *campo = confirmar->findChild<AppTextField *>();
    QVERIFY(campo->isObscured());
    // The count is taken before the empty attempt and compared after its message appears, which
    // shows that the dialog refuses an empty password without asking the server.
    const int antes = server->count("POST", u"/api/superadmin/negocios/1/usuarios/2/resetear-password"_s);
    pulsar(boton(confirmar, u"Restablecer"_s));
    QTRY_VERIFY(textosDe(confirmar).contains(u"Ingresa tu contraseña de superusuario"_s));
    QCOMPARE(server->count("POST", u"/api/superadmin/negocios/1/usuarios/2/resetear-password"_s), antes);

    escribir(campo, u"equivocada"_s);
    QTest::keyClick(campo->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(textosDe(confirmar).contains(u"Tu contraseña de superusuario no es correcta"_s));
    QCOMPARE(dialogos(), 2);  // the confirmation and the list under it stay

    escribir(campo, kClaveOperador);
    pulsar(boton(confirmar, u"Restablecer"_s));
    // dialogo() is called again on every try, because the topmost dialog changes from the
    // confirmation to the temporary password during the wait. The list stays open beneath, so
    // there is a modal to look in meanwhile.
    QTRY_VERIFY(dialogo()->findChild<QLabel *>(u"ValorTemporal"_s));
    AppModal *temporal = dialogo();
    // Copied out now, since the label goes away with the dialog and the text is needed for the
    // clipboard check and the final search.
    const QString password = temporal->findChild<QLabel *>(u"ValorTemporal"_s)->text();
    QVERIFY(!password.isEmpty());
    QCOMPARE(dialogos(), 2);  // the list, and the temporary password over it

    // Clicking around it does not close it; "Copiar" copies exactly the password.
    QVERIFY(!temporal->options().barrierDismissible);
    pulsar(temporal->findChild<QWidget *>(u"CopiarTemporal"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), password);
    QTRY_VERIFY(mensajesToast().contains(u"Copiada al portapapeles"_s));

    pulsar(boton(temporal, u"Listo"_s));
    QTRY_COMPARE(dialogos(), 1);
    // The search covers the whole window, not just the dialogs. It has to wait, because a closing
    // dialog is no longer counted by dialogos() while its label may still exist.
    QTRY_VERIFY(!textosDe(window.get()).contains(password));
    // A failure recorded inside a helper's lambda does not leave the test function by itself; this
    // check looks for one.
    QVERIFY(!QTest::currentTestFailed());
    // The clipboard is shared by the whole application, so the password is not left there for
    // later tests.
    QGuiApplication::clipboard()->clear();
}

void TestSuperConsole::resetWithoutAccounts()
{
    SuperConsoleScreen *consola = abrirConsola();
    // The last tenant in the demo has no accounts, so a toast takes the place of the account list.
    QWidget *ultima = consola->findChildren<QWidget *>(u"NegocioCard"_s).last();
    pulsar(ultima->findChild<QWidget *>(u"ResetPassword"_s));
    QTRY_VERIFY(mensajesToast().contains(u"Este negocio no tiene cuentas registradas"_s));
    QCOMPARE(dialogos(), 0);

    // Scripted after the console has loaded, so it affects just the detail request that the next
    // click makes. The wildcard stands for the tenant's id.
    server->on("GET", u"/api/superadmin/negocios/*"_s, ScriptedReply::json(500, Json::object()));
    pulsar(ultima->findChild<QWidget *>(u"ResetPassword"_s));
    QTRY_VERIFY(mensajesToast().contains(u"No se pudo cargar el negocio"_s));
    QCOMPARE(dialogos(), 0);
}

void TestSuperConsole::superuserDialog()
{
    SuperConsoleScreen *consola = abrirConsola();
    pulsar(boton(consola, u"Nuevo superusuario"_s));
    QTRY_COMPARE(dialogos(), 1);
    AppModal *nuevo = dialogo();
    // The fields come in the order full name, username, password; the edit dialog further down is
    // read by the same positions.
    const auto campos = nuevo->findChildren<AppTextField *>();
    QCOMPARE(campos.size(), 3);
    escribir(campos[0], u"  Camila Torres "_s);
    escribir(campos[1], u"  camila "_s);
    pulsar(boton(nuevo, u"Crear"_s));
    QTRY_VERIFY(textosDe(nuevo).contains(u"Usuario y contraseña son obligatorios"_s));
    // The missing password is caught in the dialog, before any request.
    QCOMPARE(server->count("POST", u"/api/superadmin/superusuarios"_s), 0);

    escribir(campos[2], u" clave nueva "_s);
    pulsar(boton(nuevo, u"Crear"_s));
    QTRY_COMPARE(dialogos(), 0);
    // Both names are trimmed and the password is sent with its blanks, the same rule as at
    // sign-in.
    QCOMPARE(server->requests("POST", u"/api/superadmin/superusuarios"_s)[0].body,
             QByteArray(R"({"username":"camila","password":" clave nueva ","nombre_completo":"Camila Torres"})"));
    // The console had three chips, two operators and the access word; the new operator makes four.
    QTRY_COMPARE(consola->findChildren<OrvanePressable *>(u"ChipConsola"_s).size(), 4);
    QVERIFY(esperarToast(u"Superusuario creado"_s));
    // Clears the creation toast, so that the empty check at the end of the test speaks for the
    // edit alone.
    soltarToasts();

    // Editing with the password left empty changes no password.
    OrvanePressable *chip = consola->findChildren<OrvanePressable *>(u"ChipConsola"_s).first();
    pulsar(chip);
    QTRY_COMPARE(dialogos(), 1);
    AppModal *editar = dialogo();
    const auto camposEditar = editar->findChildren<AppTextField *>();
    QCOMPARE(camposEditar[1]->text(), u"operador"_s);
    QCOMPARE(camposEditar[0]->text(), u"Valentina Ospina Mejía"_s);
    QVERIFY(camposEditar[2]->text().isEmpty());
    pulsar(boton(editar, u"Guardar"_s));
    QTRY_COMPARE(dialogos(), 0);
    // The password key is absent, not sent as an empty string, and that is how an unchanged
    // password is expressed.
    QCOMPARE(server->requests("PUT", u"/api/superadmin/superusuarios/9001"_s)[0].body,
             QByteArray(R"({"username":"operador","nombre_completo":"Valentina Ospina Mejía"})"));
    QVERIFY(mensajesToast().isEmpty());  // the edit shows in its chip
}

void TestSuperConsole::accessWordDialog()
{
    SuperConsoleScreen *consola = abrirConsola();
    server->on("GET", u"/api/superadmin/configuracion"_s,
               ScriptedReply::json(200, Json{{"clave_secreta_configurada", false}}));
    // The console has already loaded with the word configured, so it is loaded again to pick up
    // the scripted answer. QCoro::waitFor keeps the event loop running until the coroutine has
    // finished.
    QCoro::waitFor(state->read<SuperAdminNotifier>().cargarConsola());
    OrvanePressable *chip = nullptr;
    // The chip is fetched again on every try, because the reload may replace the widgets. When the
    // wait ends, chip points at the one whose tooltip matched.
    QTRY_VERIFY((chip = consola->findChildren<OrvanePressable *>(u"ChipConsola"_s).last())->toolTip()
                == u"Palabra clave sin configurar (ver logs del servidor)"_s);
    pulsar(chip);
    QTRY_COMPARE(dialogos(), 1);
    AppModal *d = dialogo();
    auto *campo = d->findChild<AppTextField *>();
    QVERIFY(campo->isObscured());  // a secret, shown only on request
    QVERIFY(d->findChild<PasswordToggle *>());
    // Blanks alone count as empty here, and nothing is sent.
    escribir(campo, u"   "_s);
    pulsar(boton(d, u"Guardar"_s));
    QTRY_VERIFY(textosDe(d).contains(u"La palabra clave es obligatoria"_s));
    QCOMPARE(server->count("PUT", u"/api/superadmin/configuracion"_s), 0);

    escribir(campo, u" faro-nuevo "_s);
    pulsar(boton(d, u"Guardar"_s));
    QTRY_COMPARE(dialogos(), 0);
    // Unlike the passwords, the access word is trimmed: " faro-nuevo " goes out as "faro-nuevo".
    QCOMPARE(server->requests("PUT", u"/api/superadmin/configuracion"_s)[0].body,
             QByteArray(R"({"clave_secreta_super":"faro-nuevo"})"));
    QVERIFY(esperarToast(u"Palabra clave guardada"_s));
    QTRY_COMPARE(consola->findChildren<OrvanePressable *>(u"ChipConsola"_s).last()->toolTip(),
                 u"Palabra clave configurada"_s);
}

void TestSuperConsole::businessTypePicker()
{
    SuperConsoleScreen *consola = abrirConsola();
    QWidget *taller = nullptr;
    for (QWidget *c : consola->findChildren<QWidget *>(u"NegocioCard"_s))
        if (c->property("id_negocio").toLongLong() == 2)
            taller = c;
    pulsar(taller->findChild<QWidget *>(u"TipoNegocio"_s));
    QTRY_COMPARE(dialogos(), 1);
    AppModal *tipo = dialogo();
    // The dialog shows the label "Servicios", while the request below carries the lower-case key
    // "servicios".
    QCOMPARE(tipo->findChild<QLabel *>(u"ModoActual"_s)->text(), u"Servicios"_s);

    // Cancelling the picker sends nothing.
    pulsar(tipo->findChild<AppButton *>(u"CambiarTipo"_s));
    QTRY_COMPARE(dialogos(), 2);
    // dialogo() is the picker here, being on top. The type dialog beneath is kept in tipo and
    // stays open for the rest of the test.
    pulsar(boton(dialogo(), u"Cancelar"_s));
    QTRY_COMPARE(dialogos(), 1);
    QCOMPARE(server->count("PUT", u"/api/superadmin/negocios/2/modo"_s), 0);
    // The button is busy while its picker is being dealt with, so each round waits for it to be
    // free before pressing it again.
    QTRY_VERIFY(!tipo->findChild<AppButton *>(u"CambiarTipo"_s)->isBusy());

    // Confirming the unchanged choice still sends it.
    pulsar(tipo->findChild<AppButton *>(u"CambiarTipo"_s));
    QTRY_COMPARE(dialogos(), 2);
    pulsar(boton(dialogo(), u"Confirmar"_s));
    QTRY_COMPARE(server->count("PUT", u"/api/superadmin/negocios/2/modo"_s), 1);
    QCOMPARE(server->requests("PUT", u"/api/superadmin/negocios/2/modo"_s)[0].body, QByteArray(R"({"modo":"servicios"})"));
    QTRY_VERIFY(!tipo->findChild<AppButton *>(u"CambiarTipo"_s)->isBusy());

    // A new choice: the whole console reloads and the dialog shows it.
    pulsar(tipo->findChild<AppButton *>(u"CambiarTipo"_s));
    QTRY_COMPARE(dialogos(), 2);
    AppModal *picker = dialogo();
    for (OrvanePressable *o : picker->findChildren<OrvanePressable *>(u"OpcionConsola"_s))
        if (o->toolTip() == u"Restaurante"_s)
            pulsar(o);
    // Choosing an option shows its description in the picker at once, before anything is
    // confirmed.
    QVERIFY(textosDe(picker).contains(u"Atiende en salón: mesas, cuentas abiertas, comandas a cocina, para llevar y "
                                    u"domicilio. Restaurantes, bares, cafeterías, comidas rápidas."_s));
    pulsar(boton(picker, u"Confirmar"_s));
    QTRY_COMPARE(tipo->findChild<QLabel *>(u"ModoActual"_s)->text(), u"Restaurante"_s);
    QTRY_VERIFY(mensajesToast().contains(u"Tipo de negocio actualizado"_s));
    // Tenant 2 is second in the list, hence index 1. This checks the provider's own data, not just
    // the label in the dialog.
    QCOMPARE(json::str(state->read<SuperAdminNotifier>().state().negocios[1], "negocio_modo"), u"restaurante"_s);
}

// Registers the class with the test runner. The .moc include after it is needed because a Q_OBJECT
// class is defined in this .cpp rather than in a header.
ORVANE_TEST(TestSuperConsole)
#include "tst_super_console.moc"
