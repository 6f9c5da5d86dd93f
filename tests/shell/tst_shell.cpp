// The signed-in root and its sidebar shell through real widgets against the loopback stand-in:
// the section router, groups opening with the selection, the user block, the impersonation band,
// sideways scrolling below 1140, the sites loaded once, sign-out, and the business state reset
// whenever the session's business changes.
#include "commerce/sede_provider.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/sesion_negocio.h"
#include "home/home_panel_screen.h"
#include "kit/layers.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "platform/desktop_settings.h"
#include "session/home_screen.h"
#include "shell/app_shell.h"
#include "shell/dashboard_screen.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

Json sesionShell(qint64 negocio = 1)
{
    return sesionPrueba({.negocio = negocio,
                         .nombre = "Ana María Pérez Gómez",
                         .nombreNegocio = "Ferretería El Progreso",
                         .modo = "comercio",
                         .admin = false,
                         .secciones = {"INICIO", "CLIENTES", "VENTAS", "HISTORIAL_VENTAS", "REPORTES"},
                         .acciones = Json::object(),
                         .extra = {{"nit", "900123456-7"}, {"username", "ana"}, {"genero", "femenino"}}});
}

QWidget *hijo(QWidget *root, const QString &name)
{
    return root->findChild<QWidget *>(name);
}

} // namespace

class TestShell : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void anchoYDesplazamiento_data();
    void anchoYDesplazamiento();
    void enrutadorDeSecciones();
    void gruposSiguenLaSeleccion();
    void bloqueDeUsuario();
    void bandaDeImpersonacion();
    void sedesUnaVezYSaludo();
    void cerrarSesion();
    void cambioDeNegocioReiniciaSuEstado();

private:
    DashboardScreen *abrir(const Json &s, int width = 1280);

    Navigator *navigator = nullptr;
};

void TestShell::initTestCase()
{
    Anim::setDisabled(true);
}

void TestShell::init()
{
    prepararEntorno({.refresh = u"ref"_s});
    server->on("GET", u"/api/sedes/*"_s, ScriptedReply::json(200, Json{{"sedes", {{{"id_sede", 1}}}}, {"multisede", true}}));
    state->read<NegocioActualProvider>();
}

void TestShell::cleanup()
{
    DesktopSettings::instance().setAppActiveForTesting(std::nullopt);
    soltarEntorno();
}

DashboardScreen *TestShell::abrir(const Json &s, int width)
{
    window = std::make_unique<QWidget>();
    window->resize(width, 760);
    navigator = new Navigator(window.get());
    navigator->setGeometry(0, 0, width, 760);
    Layers::install(window.get());
    state->read<AuthNotifier>().setState(s);
    auto *dash = new DashboardScreen(*state, navigator);
    navigator->push(dash);
    window->show();
    return dash;
}

void TestShell::anchoYDesplazamiento_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<bool>("desplaza");
    QTest::newRow("1000") << 1000 << true;
    QTest::newRow("1139") << 1139 << true;
    QTest::newRow("1140") << 1140 << false;
    QTest::newRow("1200") << 1200 << false;
}

void TestShell::anchoYDesplazamiento()
{
    QFETCH(int, ancho);
    QFETCH(bool, desplaza);
    DashboardScreen *dash = abrir(sesionShell(), ancho);
    AppShell *shell = dash->shell();
    QTRY_COMPARE(shell->width(), ancho);
    QCOMPARE(shell->scrollsHorizontally(), desplaza);
    QScrollBar *barra = shell->scrollArea()->horizontalScrollBar();
    QCOMPARE(barra->isVisible(), desplaza);
    // Laid out 1140 wide below 1140, else the available width; the sidebar keeps 260.
    QCOMPARE(shell->scrollArea()->widget()->width(), std::max(ancho, AppShell::kAnchoMinimo));
    QCOMPARE(shell->sidebar()->width(), AppShell::kAnchoSidebar);
    if (desplaza)
        QCOMPARE(barra->maximum(), AppShell::kAnchoMinimo - ancho);
}

void TestShell::enrutadorDeSecciones()
{
    DashboardScreen *dash = abrir(sesionShell());
    QCOMPARE(dash->seccionActual(), u"INICIO"_s);
    QVERIFY(qobject_cast<HomePanelScreen *>(dash->contenido()));
    QWidget *inicio = dash->contenido();

    // The current key again keeps the screen and its state.
    dash->seleccionar(u"INICIO"_s);
    QCOMPARE(dash->contenido(), inicio);
    // A section with a screen of its own shows that screen.
    QTest::mouseClick(hijo(dash, u"nav_REPORTES"_s), Qt::LeftButton);
    QCOMPARE(dash->seccionActual(), u"REPORTES"_s);
    QVERIFY(dash->contenido() != inicio);
    QCOMPARE(dash->contenido()->objectName(), u"reportes"_s);
    // A key without a screen of its own shows the home panel, created anew.
    dash->seleccionar(u"TARIFAS_ICA"_s);
    QVERIFY(qobject_cast<HomePanelScreen *>(dash->contenido()));
    QVERIFY(dash->contenido() != inicio);
}

void TestShell::gruposSiguenLaSeleccion()
{
    DashboardScreen *dash = abrir(sesionShell());
    QWidget *grupo = hijo(dash, u"grupo_VENTAS"_s);
    QWidget *clientes = hijo(dash, u"nav_CLIENTES"_s);
    QVERIFY(grupo && clientes);
    // Closed while none of its entries is current.
    QVERIFY(!clientes->isVisible());

    // Picking one of its entries from elsewhere opens it.
    dash->seleccionar(u"VENTAS"_s);
    QTRY_VERIFY(clientes->isVisible());
    // Closing the group of the current section is allowed; it stays closed...
    QTest::mouseClick(grupo->findChildren<QWidget *>().first(), Qt::LeftButton);
    QTRY_VERIFY(!clientes->isVisible());
    dash->seleccionar(u"REPORTES"_s);
    QVERIFY(!clientes->isVisible());
    // ...until the section changes to one of its entries.
    dash->seleccionar(u"CLIENTES"_s);
    QTRY_VERIFY(clientes->isVisible());
}

void TestShell::bloqueDeUsuario()
{
    struct Caso {
        Json nombre;
        QString inicial, linea;
    };
    const QList<Caso> casos{{"Ana María Pérez Gómez", u"A"_s, u"Ana María"_s},
                            {"  ", u"O"_s, u" "_s},
                            {nullptr, u"U"_s, u"Usuario"_s},
                            {" luis  rojas", u"L"_s, u" luis"_s},
                            {"ñandú", u"Ñ"_s, u"ñandú"_s}};
    for (const Caso &caso : casos) {
        Json s = Json::object();
        if (!caso.nombre.is_null())
            s["nombre_completo"] = caso.nombre;
        QCOMPARE(shell::inicialDe(s), caso.inicial);
        QCOMPARE(shell::nombreCortoDe(s), caso.linea);
    }
}

void TestShell::bandaDeImpersonacion()
{
    Json s = sesionShell();
    DashboardScreen *dash = abrir(s);
    QVERIFY(!dash->shell()->banda());

    s["es_impersonado"] = true;
    s.erase("nombre_negocio");
    // The console pushes the signed-in root over itself; "Volver a consola" closes that page.
    auto *consola = new QWidget;
    navigator->pushRemovingAll(consola);
    dash = new DashboardScreen(*state, navigator);
    state->read<AuthNotifier>().setState(s);
    navigator->push(dash);
    QWidget *banda = dash->shell()->banda();
    QVERIFY(banda);
    QTRY_VERIFY(banda->isVisible());
    QCOMPARE(dash->shell()->textoBanda(), u"Modo superusuario · Operando en negocio"_s);
    // The shell verifies nothing on a return to the application (the root view does, once,
    // and never for a session the console made): the band stays.
    server->on("GET", u"/auth/verify"_s, ScriptedReply::json(200, Json{{"usuario", sesionShell()}}));
    DesktopSettings::instance().setAppActiveForTesting(false);
    DesktopSettings::instance().setAppActiveForTesting(true);
    QTest::qWait(50);  // a while in which no verification may go out: nothing to wait for
    QCOMPARE(server->count("GET", u"/auth/verify"_s), 0);
    QVERIFY(dash->shell()->banda());
    QTest::mouseClick(hijo(banda, u"volverConsola"_s), Qt::LeftButton);
    QCOMPARE(navigator->top(), consola);
}

void TestShell::sedesUnaVezYSaludo()
{
    DashboardScreen *dash = abrir(sesionShell());
    QTRY_VERIFY(state->read<SedeNotifier>().state().cargado);
    QCOMPARE(server->count("GET", u"/api/sedes/1"_s), 1);
    QTRY_VERIFY(!OrvaneToast::items().isEmpty());
    QCOMPARE(OrvaneToast::items().last().message, u"Bienvenida, Ana"_s);

    // A re-verification of the same business keeps them; no second load.
    state->read<AuthNotifier>().setState(sesionShell());
    dash->seleccionar(u"VENTAS"_s);
    QVERIFY(waitUntilClientIdle());  // whatever the change sent has been answered
    QVERIFY(state->read<SedeNotifier>().state().cargado);
    QCOMPARE(server->count("GET", u"/api/sedes/1"_s), 1);
}

void TestShell::cerrarSesion()
{
    DashboardScreen *dash = abrir(sesionShell());
    QTRY_VERIFY(state->read<SedeNotifier>().state().cargado);
    awaitTask(dash->shell()->logout());
    auto *home = qobject_cast<HomeScreen *>(navigator->top());
    QVERIFY(home);
    QCOMPARE(home->mode(), HomeAuthMode::login);
    QCOMPARE(navigator->depth(), 1);
    QTRY_VERIFY(!state->read<AuthNotifier>().haySesion());
    QVERIFY(platform->keychain.entries.isEmpty());
    QVERIFY(!state->read<SedeNotifier>().state().cargado);
    QVERIFY(Layers::of(navigator)->modals().isEmpty());
}

void TestShell::cambioDeNegocioReiniciaSuEstado()
{
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", {{"id_caja_sesion", 4}}}}));
    auto &auth = state->read<AuthNotifier>();
    auto &caja = state->read<CajaNotifier>();
    auto &sedes = state->read<SedeNotifier>();
    const auto cargar = [&] {
        awaitTask(sedes.cargar(1));
        awaitTask(caja.abrir(1, std::nullopt, QString(), 0));
        QVERIFY(sedes.state().cargado && caja.state().hayCaja());
    };

    auth.setState(sesionShell(1));
    cargar();
    // The same business verified again: kept.
    Json igual = sesionShell(1);
    igual["nombre_completo"] = "Otra";
    auth.setState(igual);
    QVERIFY(sedes.state().cargado && caja.state().hayCaja());
    // A console operator moving to another business: nothing of the first one stays.
    Json otro = sesionShell(2);
    otro["es_impersonado"] = true;
    auth.setState(otro);
    QVERIFY(!sedes.state().cargado);
    QVERIFY(!caja.state().hayCaja());
    cargar();
    auth.setState(std::nullopt);
    QVERIFY(!sedes.state().cargado);
    QVERIFY(!caja.state().hayCaja());
}

ORVANE_TEST(TestShell)
#include "tst_shell.moc"
