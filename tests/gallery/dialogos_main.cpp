// Opens one dialog of the catalogue (or the registration wizard) against the demo business served
// in-process and saves what the window shows, page by page down the dialog's body, for people to
// compare before and after a change of layout:
//
//   orvane-dialogos --escena=servicio-plato --ancho=1280 [--dark] --salida=/tmp/servicio.png
//
// writes /tmp/servicio-1.png, /tmp/servicio-2.png, … (one per screenful of the body).
#include "catalog/producto_modal.h"
#include "catalog/servicio_modal.h"
#include "catalog/servicio_modal_modificadores.h"
#include "commerce/caja_provider.h"
#include "commerce/modal_cobro.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/paginas.h"
#include "core/secciones.h"
#include "inventory/area_inventario.h"
#include "inventory/importacion_screen.h"
#include "kit/documento/libro_xlsx.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "main/areas.h"
#include "sales/confirmar_venta_modal.h"
#include "session/auth_service.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "restaurant/tanda_modales.h"
#include "session/registro_screen.h"
#include "support/demo_business.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support_docs/documentos_soporte_screen.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "tax/cuentas_contables_modal.h"
#include "reports/reporte_viewer_screen.h"
#include "reports/reportes_prueba.h"
#include "tax/facturacion_config_modal.h"
#include "tax/lista_tarifas_ica.h"
#include "tax/resolucion_dian_modal.h"
#include "tax/tarifas_ica_modal.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The themed ground the scenes are drawn on, used both as the window itself and as the page
// underneath the import wizard. The colour is looked up at each paint, so a theme switched while
// the window is open shows at the next repaint.
class Fondo : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

// Runs the event loop in slices of at most 20 ms until `listo` holds, which lets replies and
// coroutines move on while main waits. The condition is tested before the clock, so one that
// already holds returns at once and one met in the last slice still counts. False means the time
// ran out; several callers ignore that and go on.
bool esperar(const std::function<bool()> &listo, int ms = 8000)
{
    QDeadlineTimer limite(ms);
    while (!listo()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Pumps events for the whole time given, with no condition to end it early. It serves where there
// is no state to wait on, such as a layout settling after a click. A plain sleep would leave the
// window frozen.
void pausa(int ms)
{
    QDeadlineTimer limite(ms);
    while (!limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// One service of the demo catalogue, as the edit dialogs receive it. The file is keyed by the
// business id as text, so 3 looks under "3"; the lookup is on a const value and inserts nothing,
// so the business must be in the file. An unreadable file or an unknown id gives an empty object.
Json leerServicio(int negocio, qint64 id)
{
    const auto todo = DemoBusiness::readJsonFile(DemoBusiness::dataDir() + u"/catalogo_servicios.json"_s);
    if (!todo)
        return Json::object();
    for (Json s : (*todo)[std::to_string(negocio)]["servicios"])
        if (json::integer(s, "id_servicio") == id) {
            // `s` is the loop's own copy, so taking the recipe and the groups out of it leaves the
            // parsed catalogue alone. The dialog is handed the service without them.
            s.erase("insumos");
            s.erase("grupos");
            return s;
        }
    return Json::object();
}

// The categories listed beside a business's services in the same file. An unreadable file or a
// business without the key gives an empty array, so callers can pass the result on without a test.
// As in leerServicio, the business id itself must be present.
Json categoriasDe(int negocio)
{
    const auto todo = DemoBusiness::readJsonFile(DemoBusiness::dataDir() + u"/catalogo_servicios.json"_s);
    return todo ? (*todo)[std::to_string(negocio)].value("categorias", Json::array()) : Json::array();
}

// Looks through the products of every business in the file, since the caller knows only the
// product's id, and returns the first match. An empty object stands for both an unreadable file
// and an id not found.
Json producto(qint64 id)
{
    const auto todo = DemoBusiness::readJsonFile(DemoBusiness::dataDir() + u"/productos.json"_s);
    if (todo)
        for (const auto &[negocio, productos] : todo->items())
            for (const Json &p : productos)
                if (json::integer(p, "id_producto") == id)
                    return p;
    return Json::object();
}

// The dialog shown last (the top one).
AppModal *modalArriba(QWidget *ventana)
{
    // Later matches overwrite earlier ones, so the last in the order findChildren gives wins.
    // Dialogs that are closing are passed over, or a scene could take one on its way out for the
    // one it has just opened. Null when none is open, which is what the waits below test.
    AppModal *arriba = nullptr;
    for (AppModal *m : ventana->findChildren<AppModal *>())
        if (m->isVisible() && !m->isClosing())
            arriba = m;
    return arriba;
}

// Types into the first field under `raiz` that carries a label with exactly this text, the " *" of
// a required field included. A label that matches nothing changes nothing and reports nothing, so
// a renamed label shows up only in the picture.
void escribir(QWidget *raiz, const QString &etiqueta, const QString &texto)
{
    for (auto *f : raiz->findChildren<AppTextField *>())
        for (auto *l : f->findChildren<OrvaneLabel *>())
            if (l->text() == etiqueta && f->lineEdit()) {
                // insert() adds at the cursor and replaces only a selection, so text already in
                // the field stays. Scenes that must overwrite a value call selectAll() first.
                f->lineEdit()->insert(texto);
                return;
            }
}

// A click in the middle of `w`, as the user would give it.
void pulsar(QWidget *w)
{
    // The events go straight to `w`, without the window's search for what lies under the cursor,
    // so a covered widget gets them too. `w` must not be null and must outlive the press, because
    // the release is sent to it afterwards. For a widget of 100 by 40 the point is (50, 20).
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Chooses a row of a dropdown, found by its object name, through its real menu rather than by
// setting a value. `indice` is the position in that menu. A missing dropdown is skipped.
void elegir(QWidget *raiz, const QString &nombre, int indice)
{
    auto *d = raiz->findChild<AppDropdownField *>(nombre);
    if (!d)
        return;
    d->openMenu();
    if (AppPopupMenu *menu = AppPopupMenu::current(d))
        menu->choose(indice);
    // Gives what depends on the choice time to follow: the registration scene chooses the
    // department and then, in the next call, a municipality.
    pausa(100);
}

} // namespace

// Sets up theme, demo service and session, in that order, then builds the scene in one long chain
// of branches and photographs the window. Returns 0 once the pages have been grabbed, 1 when the
// demo, the sign-in or the dialog fails, and 2 for a scene name no branch takes. A new scene needs
// its branch, perhaps a demo user, and a place in `esRegistro` if it ends without a dialog.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"escena"_s,
                      u"producto, producto-editar, producto-restaurante, servicio, servicio-editar, servicio-plato, "
                      u"categoria, grupo, grupo-editar, opcion, opcion-editar, receta-opcion, baja, registro, "
                      u"registro-2, registro-fecha, cobro, cobro-dividido, cobro-credito, venta, cuenta, cuenta-tanda, "
                      u"cuenta-modificadores, cuenta-entrega, reporte, reporte-ventas, reporte-menu, reporte-vacio, "
                      u"reportes, reportes-servicios, "
                      u"importacion, importacion-servicios, importacion-errores, "
                      u"importacion-avisos, importacion-resultado, facturacion, facturacion-ilegible, resolucion, "
                      u"tarifas-ica, tarifas-ica-fallo, tarifa-ica, tarifa-ica-editar, mapeo-contable, "
                      u"mapeo-contable-ilegible, soporte, soporte-detalle, soporte-anular, soporte-pago, soporte-pagado, "
                      u"soporte-formulario, soporte-formulario-caja, cxp, cxp-pago, cxp-exceso, cxp-historial, cxp-historial-fallo."_s,
                      u"escena"_s});
    parser.addOption({u"cuenta"_s, u"The account of the cuenta scenes."_s, u"id"_s, u"901"_s});
    parser.addOption({u"usuario"_s, u"The demo user of the e-invoicing and tax scenes: demo, restaurante or servicios."_s,
                      u"usuario"_s, u"demo"_s});
    parser.addOption({u"ancho"_s, u"Window width."_s, u"px"_s, u"1280"_s});
    parser.addOption({u"alto"_s, u"Window height."_s, u"px"_s, u"800"_s});
    parser.addOption({u"dark"_s, u"Dark theme."_s});
    parser.addOption({u"cambiar-tema"_s, u"Open in the light theme and switch to dark before saving."_s});
    parser.addOption({u"salida"_s, u"PNG path; pages get -1, -2, … before the extension."_s, u"png"_s});
    // process() ends the program itself on --help or an unknown option. The scene's name is not
    // checked here: a wrong one is noticed only at the end of the chain of branches, after the
    // sign-in.
    parser.process(app);

    AppFonts::registerAll();
    registrarAreas();
    // Switched off before any widget exists, so that a picture does not catch a dialog halfway
    // through its entrance and two runs of a scene can be compared.
    Anim::setDisabled(true);
    ThemeController::app().setThemes(buildAppTheme(false), buildAppDarkTheme(false), parser.isSet(u"dark"_s), false);
    ThemeController::app().applyToApplication();

    TestPlatform platform;
    StandInService servicio;
    QString error;
    // The data is installed before the service starts, and a failed install keeps it from starting
    // at all, since the second call is reached only when the first succeeds.
    if (!DemoBusiness::install(servicio, DemoBusiness::dataDir(), &error) || !servicio.start()) {
        qWarning("dialogos: demo stand-in: %s", qPrintable(error));
        return 1;
    }
    // Must come after start(), which the address belongs to, and before the sign-in below, or that
    // request would go to the address the application is otherwise set to.
    ApiConfig::setBaseUrlForTesting(servicio.baseUrl());

    const QString escena = parser.value(u"escena"_s);
    // The hardware store's user, kept by the scenes none of the tests below match. The tests run
    // in order and a later one overrides an earlier one.
    QString usuario = u"demo"_s, clave = u"demo1234"_s;
    if (escena.startsWith(u"servicio"_s) || escena == u"categoria"_s || escena == u"importacion-servicios"_s) {
        usuario = u"servicios"_s;
        clave = u"servicios123"_s;
    }
    if (escena == u"reportes-servicios"_s) {
        usuario = u"servicios"_s;
        clave = u"servicios123"_s;
    }
    // Has to follow the test on "servicio": "servicio-plato" matches that prefix too and is first
    // given the services user, then corrected here to the restaurant's, whose service 2001 it
    // opens.
    if (escena == u"servicio-plato"_s || escena == u"producto-restaurante"_s || escena.startsWith(u"grupo"_s)
        || escena.startsWith(u"opcion"_s) || escena == u"receta-opcion"_s || escena == u"baja"_s
        || escena.startsWith(u"cuenta"_s)) {
        usuario = u"restaurante"_s;
        clave = u"resto1234"_s;
    }

    // Kept in a variable because it is used twice: here to choose the user and the scripted
    // failures, and further down to choose the dialog. The prefix "tarifa" takes in "tarifas-ica",
    // "tarifas-ica-fallo", "tarifa-ica" and "tarifa-ica-editar".
    const bool escenaFiscal = escena.startsWith(u"facturacion"_s) || escena == u"resolucion"_s
        || escena.startsWith(u"tarifa"_s) || escena.startsWith(u"mapeo-contable"_s);
    if ((escena.startsWith(u"soporte"_s) || escena.startsWith(u"cxp"_s)) && parser.isSet(u"usuario"_s)) {
        const QHash<QString, QString> claves{
            {u"demo"_s, u"demo1234"_s}, {u"restaurante"_s, u"resto1234"_s}, {u"servicios"_s, u"servicios123"_s}};
        usuario = parser.value(u"usuario"_s);
        // A user missing from the table is still tried, with demo's password, so a mistyped name
        // is left for the sign-in to refuse.
        clave = claves.value(usuario, u"demo1234"_s);
    }
    if (escenaFiscal) {
        const QHash<QString, QString> claves{
            {u"demo"_s, u"demo1234"_s}, {u"restaurante"_s, u"resto1234"_s}, {u"servicios"_s, u"servicios123"_s}};
        usuario = parser.value(u"usuario"_s);
        clave = claves.value(usuario, u"demo1234"_s);
        // What the service answers when it cannot read the business's setup.
        if (escena == u"facturacion-ilegible"_s)
            servicio.on("GET", u"/api/facturacion-electronica/*/config"_s,
                        ScriptedReply::json(500, Json{{"error", "Error interno"}}));
        // Scripted before the dialog opens, so its first reading of the accounts already meets the
        // failure. Only this GET is replaced; the sign-in that follows uses another route.
        if (escena == u"mapeo-contable-ilegible"_s)
            servicio.on("GET", u"/api/contabilidad/*/cuentas"_s, ScriptedReply::json(500, Json{{"error", "Error interno"}}));
        if (escena == u"tarifas-ica-fallo"_s)
            servicio.on("GET", u"/api/config/tarifas-ica/*"_s, ScriptedReply::json(503, Json{{"error", "Servicio no disponible"}}));
    }

    AppState state;
    // The registration wizard is what somebody without an account sees, so its scenes run with no
    // session. The others need one before any screen is built.
    if (!escena.startsWith(u"registro"_s)) {
        std::optional<Json> sesion;
        // Kept apart from `sesion` so that a refused sign-in ends the wait at once. Waiting for
        // the session alone would hold the program for the full 8 seconds before it reported the
        // failure.
        bool hecho = false;
        QCoro::connect(AuthService::login(usuario, clave), &app, [&](const Resultado<Json> &r) {
            if (r)
                sesion = r.valor();
            hecho = true;
        });
        if (!esperar([&] { return hecho; }) || !sesion) {
            qWarning("dialogos: the demo sign-in failed");
            return 1;
        }
        // The demo's services business also sells products: the wizard of a business that only
        // gives services is looked at through its mode.
        if ((escena == u"importacion-servicios"_s || escena == u"reportes-servicios"_s)
            && sesion->contains("ajustes_operativos"))
            (*sesion)["ajustes_operativos"]["negocio_modo"] = "servicios";
        // Published only after the mode has been changed, so no screen can read the session with
        // the earlier mode.
        state.read<AuthNotifier>().setState(sesion);
    }

    // The layers are installed before any scene opens a dialog on the window. Width and height are
    // parsed with toInt(), which turns text that is not a number into 0.
    auto *ventana = new Fondo;
    Layers::install(ventana);
    ventana->resize(parser.value(u"ancho"_s).toInt(), parser.value(u"alto"_s).toInt());
    ventana->show();
    pausa(200);

    // The group and option dialogs belong to the modifiers section of a service, so these scenes
    // build that section for service 2001 and keep it hidden. abrirSeccion waits for the reload,
    // because grupos() is read right after it.
    QPointer<SeccionModificadores> seccion;
    auto abrirSeccion = [&] {
        auto *s = new SeccionModificadores(2001, true, Json::array(), Json::array(), false, ventana);
        s->hide();
        seccion = s;
        bool listo = false;
        QCoro::connect(s->recargar(), s, [&] { listo = true; });
        esperar([&] { return listo; });
    };
    // Valid only after abrirSeccion, and without a range check: the demo's service 2001 must have
    // a group at position `i`. The option scenes also need that group to hold at least one option.
    auto grupo = [&](int i) { return seccion->grupos()[size_t(i)]; };

    // Takes any arguments and drops them, so one lambda fits callbacks of different signatures.
    // Nothing is saved in these scenes, so there is nothing to react to.
    const auto nada = [](auto &&...) {};
    if (escena == u"producto"_s) {
        ProductoModal::show(ventana, nada, state);
    } else if (escena == u"producto-editar"_s) {
        ProductoModal::show(ventana, nada, state, producto(107));
    } else if (escena == u"producto-restaurante"_s) {
        ProductoModal::show(ventana, nada, state);
    } else if (escena == u"servicio"_s) {
        // QCoro::connect starts the coroutine and returns without blocking, so main can go on
        // while the dialog is open. The wait for an open dialog after the chain is what holds the
        // picture back until it appears.
        QCoro::connect(ServicioModal::show(ventana, state, categoriasDe(3), nada), ventana, [] {});
    } else if (escena == u"servicio-editar"_s) {
        QCoro::connect(ServicioModal::show(ventana, state, categoriasDe(3), nada, leerServicio(3, 3001)), ventana,
                       [] {});
    } else if (escena == u"servicio-plato"_s) {
        QCoro::connect(ServicioModal::show(ventana, state, categoriasDe(2), nada, leerServicio(2, 2001)), ventana,
                       [] {});
    } else if (escena == u"categoria"_s) {
        QCoro::connect(ServicioModal::show(ventana, state, categoriasDe(3), nada), ventana, [] {});
        // The category dialog opens from a button inside the service dialog, so that button has to
        // exist before it can be pressed. Should it never appear, the final wait is still met by
        // the service dialog and the picture shows that one.
        esperar([&] { return ventana->findChild<QWidget *>(u"nuevaCategoria"_s) != nullptr; });
        pausa(300);
        if (auto *b = ventana->findChild<QWidget *>(u"nuevaCategoria"_s))
            pulsar(b);
    } else if (escena == u"grupo"_s || escena == u"grupo-editar"_s) {
        abrirSeccion();
        // An empty optional opens the dialog for a new group, and a value opens it on that group.
        // The option scenes below work the same way.
        QCoro::connect(seccion->dialogoGrupo(escena == u"grupo"_s ? std::nullopt : std::optional<Json>(grupo(0))),
                       ventana, [] {});
    } else if (escena == u"opcion"_s || escena == u"opcion-editar"_s) {
        abrirSeccion();
        const Json g = grupo(0);
        QCoro::connect(seccion->dialogoOpcion(json::intId(g, "id_modificador_grupo"),
                                              escena == u"opcion"_s ? std::nullopt
                                                                    : std::optional<Json>(g["opciones"][0])),
                       ventana, [] {});
    } else if (escena == u"receta-opcion"_s) {
        abrirSeccion();
        // An option with a recipe of its own, if the demo has one.
        Json opcion = grupo(0)["opciones"][0];
        // The search does not stop at a match, so the last option with a non-empty "insumos" is
        // the one shown. If no option has any, the first option of the first group stays.
        for (const Json &g : seccion->grupos())
            for (const Json &o : g["opciones"])
                if (!o.value("insumos", Json::array()).empty())
                    opcion = o;
        QCoro::connect(seccion->dialogoInsumosOpcion(opcion), ventana, [] {});
    } else if (escena == u"baja"_s) {
        abrirSeccion();
        QCoro::connect(seccion->confirmarBaja(true, grupo(0)), ventana, [] {});
    } else if (escena == u"registro"_s || escena == u"registro-2"_s || escena == u"registro-fecha"_s) {
        auto *col = new QVBoxLayout(ventana);
        col->setContentsMargins(0, 0, 0, 0);
        auto *form = new RegistroForm;
        // The wizard is a page and not a dialog, so the layout above centres it in the window at a
        // fixed width, whatever --ancho says.
        form->setFixedWidth(620);
        col->addWidget(form, 0, Qt::AlignHCenter);
        pausa(300);
        // Both later scenes start from the second step, so the first is filled in and its
        // right-hand button pressed. The department is chosen before the municipality, which
        // depends on it.
        if (escena != u"registro"_s) {
            escribir(form, u"RAZÓN SOCIAL *"_s, u"Ferretería El Tornillo"_s);
            escribir(form, u"NIT *"_s, u"9001234567"_s);
            elegir(form, u"tipoNegocio"_s, 3);
            escribir(form, u"CORREO DE FACTURACIÓN *"_s, u"facturas@tornillo.co"_s);
            elegir(form, u"departamento"_s, 4);
            elegir(form, u"municipio"_s, 0);
            escribir(form, u"DIRECCIÓN *"_s, u"Calle 10 # 4-21"_s);
            pulsar(form->botonDerecho());
            pausa(300);
        }
        if (escena == u"registro-fecha"_s) {
            // The birth date's calendar dialog.
            for (QWidget *w : form->findChildren<QWidget *>())
                if (w->accessibleName().startsWith(u"Fecha: "_s) && w->isVisible()) {
                    // Only visible fields are considered, which leaves out those of a step not on
                    // screen. The search stops at the first, so a single calendar opens.
                    pulsar(w);
                    break;
                }
        }
    } else if (escena.startsWith(u"cuenta"_s)) {
        // The table-account page of the demo restaurant, alone or with one of its dialogs.
        auto *navigator = new Navigator(ventana);
        // No layout places the navigator inside the window, so it is given the window's size by
        // hand. The other page scenes do the same.
        navigator->resize(ventana->size());
        // Called through QWidget so that the plain show() of a widget is the one chosen, whatever
        // Navigator declares under that name.
        static_cast<QWidget *>(navigator)->show();
        auto *pagina = abrirCuentaMesa(state, navigator, parser.value(u"cuenta"_s).toLongLong());
        // The buttons pressed below are looked up on the page, so it must have finished loading
        // the account first.
        esperar([&] { return !pagina->cargando(); });
        pausa(300);
        const auto pulsarBoton = [&](const QString &nombre) {
            if (auto *b = pagina->findChild<AppButton *>(nombre))
                pulsar(b);
        };
        if (escena == u"cuenta-tanda"_s) {
            pulsarBoton(u"botonAgregar"_s);
            esperar([&] { return modalArriba(ventana) != nullptr; });
            pausa(1200);
            // Two pending lines, one with a note.
            if (auto *v = ventana->findChild<QListView *>(u"resultadosCarta"_s)) {
                // Rows count from 0, so these are the fourth and fifth dishes. The signal is
                // emitted directly, which works even for a row scrolled out of sight, and a
                // shorter list just yields an invalid index that is skipped.
                for (int fila : {3, 4}) {
                    const QModelIndex i = v->model()->index(fila, 0);
                    if (i.isValid())
                        Q_EMIT v->clicked(i);
                    pausa(300);
                }
            }
            pausa(300);
            if (auto *nota = ventana->findChild<AppTextField *>(u"notaBorrador"_s); nota && nota->lineEdit())
                nota->lineEdit()->insert(u"Sin cebolla, bien asado"_s);
        } else if (escena == u"cuenta-modificadores"_s) {
            const auto todo = DemoBusiness::readJsonFile(DemoBusiness::dataDir() + u"/catalogo_servicios.json"_s);
            Json g = Json::array();
            if (todo)
                for (const Json &srv : (*todo)["2"]["servicios"])
                    if (json::integer(srv, "id_servicio") == 2001)
                        g = srv.value("grupos", Json::array());
            // Opened directly with the groups of service 2001 from the demo file, without going
            // through the menu and the round of orders. The name and the price of 38000 are given
            // by hand. If the service is not found, the dialog gets an empty list.
            QCoro::connect(tanda_dialogos::elegirModificadores(pagina, g, u"Carne oreada"_s, 38000), ventana,
                           [](const auto &) {});
        } else if (escena == u"cuenta-entrega"_s) {
            pulsarBoton(u"botonEntrega"_s);
        }
    } else if (escena.startsWith(u"importacion"_s)) {
        // The data-migration wizard as the settings open it: a page pushed over the shell.
        registrarAreaInventario();
        auto *navigator = new Navigator(ventana);
        navigator->resize(ventana->size());
        static_cast<QWidget *>(navigator)->show();
        // A blank page goes in first, so that the wizard is not the navigator's bottom page and
        // stands over another, as it does in the application.
        navigator->push(new Fondo);
        navigator->push(Paginas::crear(Pagina::Importacion, state, navigator));
        pausa(400);
        auto *pagina = ventana->findChild<ImportacionScreen *>();
        // A workbook filled in as a user would, with the faults the scene shows.
        LibroXlsx libro;
        const int clientes = libro.hoja(u"Clientes"_s);
        const QStringList columnas{u"nombre"_s, u"identificacion"_s, u"email"_s, u"telefono"_s};
        for (int c = 0; c < columnas.size(); ++c)
            libro.texto(clientes, 0, c, columnas[c]);
        const QList<QStringList> filas{
            {u"Ferretería Los Andes S.A.S."_s, u"900777111"_s, u"compras@losandes.co"_s, u"6076350000"_s},
            {u"Julián Esteban Mora"_s, escena == u"importacion-errores"_s ? QString() : u"1098777123"_s,
             u"julian.mora@correo.com"_s, u"3157778899"_s},
            // With errors a malformed address; else one too long to keep, which is dropped.
            {u"Pinturas del Norte Ltda."_s, u"900321654-2"_s,
             escena == u"importacion-errores"_s ? u"sin-correo"_s
                                                 : u"cartera.y.pagos.pinturas@distribuidora-pinturas-del-norte.com.co"_s,
             u"3001112233"_s},
            {u"CONSTRUCTORA ANDINA S.A.S."_s, u"900456789-1"_s, u"compras@constructoraandina.co"_s, u"6076431200"_s},
        };
        // Row 0 holds the headings, so record `f` goes to row f + 1: the fourth record, f = 3,
        // lands in row 4.
        for (int f = 0; f < filas.size(); ++f)
            for (int c = 0; c < filas[f].size(); ++c)
                libro.texto(clientes, f + 1, c, filas[f][c]);
        if (escena == u"importacion-errores"_s)
            libro.hoja(u"Nómina"_s);
        const QString archivo = QDir::temp().filePath(u"clientes_sistema_anterior.xlsx"_s);
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly))
            f.write(libro.bytes());
        f.close();
        platform.filePicker.nextFile = archivo;
        // The two plain scenes stay on the wizard's first step. "importacion-errores" and
        // "importacion-avisos" stop once the file has been read, and only "importacion-resultado"
        // goes on to confirm.
        if (pagina && escena != u"importacion"_s && escena != u"importacion-servicios"_s) {
            bool listo = false;
            QCoro::connect(pagina->elegirArchivo(), pagina, [&] { listo = true; });
            esperar([&] { return listo; });
            if (escena == u"importacion-resultado"_s) {
                // The flag is shared by both waits. Left true from the first, it would end the
                // second before the import had finished.
                listo = false;
                QCoro::connect(pagina->confirmarImportacion(), pagina, [&] { listo = true; });
                esperar([&] { return listo; });
            }
        }
        pausa(300);
    } else if (escena == u"venta"_s) {
        // The point of sale's "Confirmar venta" after a preview with a withholding.
        VistaPreviaCobro vista;
        // The figures have to agree with each other: 95000 to collect plus 5000 withheld is
        // 100000, which is also the subtotal of 84033.61 plus the tax of 15966.39.
        vista.totalFinal = 95000;
        vista.valorRetencion = 5000;
        EntradaConfirmarVenta e;
        e.subtotal = *Dinero::deReal(84033.61);
        e.iva = *Dinero::deReal(15966.39);
        e.total = totalPrevisto(vista, 100000);
        e.retenciones = filasDeRetencion(vista, u"\u2212 "_s);
        e.cliente = Json{{"id_cliente", 1}, {"nombre", "FERRETERÍA LA 14 S.A.S."}, {"cupo_credito", 500000}};
        e.feDisponible = true;
        QCoro::connect(ConfirmarVentaModal::show(ventana, std::move(e)), ventana,
                       [](const std::optional<EleccionCobro> &) {});
        esperar([&] { return modalArriba(ventana) != nullptr; });
        pausa(300);
        // The label is searched for from the window down, so the dialog must already be open;
        // without the wait above nothing would be typed.
        escribir(ventana, u"DINERO RECIBIDO"_s, u"100000"_s);
    } else if (escena.startsWith(u"cobro"_s)) {
        // The shared charge dialog as a table account opens it: tip and customer allowed.
        OpcionesCobro o;
        o.feDisponible = true;
        o.resumen = {{u"Consumo"_s, u"$ 90.000"_s}, {u"Domicilio"_s, u"$ 10.000"_s}};
        o.titulo = u"Cobrar mesa"_s;
        o.subtitulo = u"Mesa 4 · Terraza"_s;
        o.total = 100000;
        // Smaller than the total on purpose of the scene: of the 100000, the 10000 of delivery are
        // left out and the 90000 of consumption are the base for the suggested tip.
        o.baseSugerenciaPropina = 90000;
        o.mostrarPropina = true;
        o.permitirCliente = true;
        QCoro::connect(ModalCobro::show(ventana, state, std::move(o)), ventana, [](const std::optional<Json> &) {});
        esperar([&] { return modalArriba(ventana) != nullptr; });
        pausa(300);
        auto *cobro = ventana->findChild<ModalCobro *>();
        if (cobro && escena == u"cobro-dividido"_s) {
            cobro->fijarPropinaPorcentaje(10);
            pausa(100);
            for (auto *b : cobro->findChildren<AppButton *>())
                if (b->label() == u"Dividir el pago"_s && b->isVisible())
                    pulsar(b);
            pausa(200);
            // Dividing the payment brings up several amount fields. Only those visible and still
            // empty get 40000, so an amount the dialog filled in itself is left as it was.
            for (auto *f : cobro->findChildren<AppTextField *>(u"monto"_s))
                if (f->isVisible() && f->text().isEmpty())
                    f->lineEdit()->insert(u"40000"_s);
        } else if (cobro && escena == u"cobro-credito"_s) {
            if (auto *tipo = cobro->findChild<QWidget *>(u"tipoVenta"_s)) {
                // The sale type is one widget with its choices side by side, so the click must
                // land in its right half. pulsar() always hits the centre; here a width of 200
                // gives x = 150.
                const QPointF at(tipo->width() * 0.75, tipo->height() / 2.0);
                QMouseEvent press(QEvent::MouseButtonPress, at, tipo->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, tipo->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(tipo, &press);
                QApplication::sendEvent(tipo, &release);
            }
        }
    } else if (escenaFiscal) {
        // The e-invoicing and tax dialogs, as the settings and reports screens open them.
        const auto &sesion = state.read<AuthNotifier>().sesion();
        const qint64 negocio = state.read<AuthNotifier>().idNegocio().value_or(0);
        const QString modo = sesion ? sesion->modo : u"comercio"_s;
        if (escena.startsWith(u"facturacion"_s)) {
            QCoro::connect(FacturacionConfigModal::show(ventana, negocio, modo), ventana, [] {});
        } else if (escena == u"resolucion"_s) {
            QCoro::connect(ResolucionDianModal::show(ventana, negocio), ventana, [](bool) {});
        } else if (escena.startsWith(u"mapeo-contable"_s)) {
            QCoro::connect(CuentasContablesModal::show(ventana, negocio), ventana, [] {});
        } else {
            TarifasIcaModal::show(ventana, negocio);
            if (escena == u"tarifa-ica"_s || escena == u"tarifa-ica-editar"_s) {
                // The list belongs to the dialog just opened, and the pause after it gives the
                // rates time to arrive. The edit scene needs row 0 to be there.
                esperar([&] { return ventana->findChild<ListaTarifasIca *>() != nullptr; });
                pausa(400);
                auto *lista = ventana->findChild<ListaTarifasIca *>();
                if (escena == u"tarifa-ica"_s) {
                    for (auto *b : ventana->findChildren<AppButton *>())
                        if (b->label() == u"Nueva tarifa"_s)
                            pulsar(b);
                } else if (lista) {
                    // The row's actions have no widget of their own to press, so the list is asked
                    // for the rectangle of "editar" in row 0. The point is in the viewport's
                    // coordinates, and the viewport is also where the events go, as item views
                    // take the mouse there.
                    const QPoint en = lista->rectAccion(0, u"editar"_s).center();
                    QMouseEvent press(QEvent::MouseButtonPress, en, lista->viewport()->mapToGlobal(en), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QMouseEvent release(QEvent::MouseButtonRelease, en, lista->viewport()->mapToGlobal(en),
                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(lista->viewport(), &press);
                    QApplication::sendEvent(lista->viewport(), &release);
                }
                esperar([&] { return ventana->findChild<QWidget *>(u"formularioTarifaIca"_s) != nullptr; });
                pausa(300);
                if (escena == u"tarifa-ica"_s) {
                    escribir(ventana, u"CÓDIGO DE ACTIVIDAD (CIIU) *"_s, u"4752"_s);
                    // Written with a decimal comma and per thousand: 7,5 stands for 0.75 %, or
                    // 7500 on a base of 1000000.
                    escribir(ventana, u"TARIFA POR MIL (‰) *"_s, u"7,5"_s);
                }
            }
        }
    } else if (escena.startsWith(u"reportes"_s)) {
        // The reports menu of the hardware store ("reportes") or of a business that only gives
        // services ("reportes-servicios").
        auto *navigator = new Navigator(ventana);
        // This branch must stay ahead of the one for "reporte", whose prefix also matches
        // "reportes" and "reportes-servicios".
        navigator->resize(ventana->size());
        static_cast<QWidget *>(navigator)->show();
        navigator->push(Secciones::crear(u"REPORTES"_s, ContextoSeccion{state, navigator, {}}));
        pausa(900);
    } else if (escena.startsWith(u"reporte"_s)) {
        // The report viewer as a page: summary card, banner, a highlighted row, breakdowns,
        // the row caret and the cash count; "reporte-ventas" a long sales report, "-menu" with
        // the print menu open, "-vacio" without rows.
        auto *navigator = new Navigator(ventana);
        navigator->resize(ventana->size());
        static_cast<QWidget *>(navigator)->show();
        ReporteData r = escena.startsWith(u"reporte-ventas"_s) ? reportes_prueba::ventas(40) : reportes_prueba::conDetalle();
        if (!escena.startsWith(u"reporte-ventas"_s)) {
            r.subtitulo = u"Compras registradas en el período, con sus facturas"_s;
            r.desde = u"2025-03-01"_s;
            r.hasta = u"2025-03-31"_s;
            // Marking rows by position needs a sample report of at least three rows.
            r.filas[2]["destacado"] = true;
            r.filas[1]["informativo"] = true;
            // The three totals are set together so that they add up: 1850000 paid plus 420000
            // pending is 2270000.
            r.totales["monto"] = 2270000;
            r.totales["abonado"] = 1850000;
            r.totales["saldo"] = 420000;
            r.meta["diferencia"] = 0;
            r.meta["saldo_esperado"] = 0;
        }
        // The rows go only after the marks above, which index rows 1 and 2. The totals stay, so
        // the page shows a report with figures but no rows.
        if (escena.endsWith(u"-vacio"_s))
            r.filas.clear();
        ReporteViewerOpciones o;
        o.etiquetaNegocio = u"Ferretería El Progreso"_s;
        o.alTocarFila = [](const Json &) {};
        navigator->push(new ReporteViewerScreen(r, o, navigator));
        pausa(400);
        if (escena.endsWith(u"-menu"_s))
            if (auto *b = navigator->top()->findChild<QWidget *>(u"menuImprimir"_s)) {
                pulsar(b);
                pausa(400);
            }
    } else if (escena.startsWith(u"soporte"_s)) {
        // The support-documents page ("soporte"), a document's detail ("soporte-detalle"), its
        // annulment ("soporte-anular") and the generation form ("soporte-formulario").
        auto *navigator = new Navigator(ventana);
        navigator->resize(ventana->size());
        static_cast<QWidget *>(navigator)->show();
        auto *pagina = new DocumentosSoporteScreen(state, navigator);
        navigator->push(pagina);
        pausa(900);
        ListaDocumentosSoporte *lista = pagina->lista();
        // Finds a document by the text of its badge. If none has that state it falls back to the
        // first in the list, so the scene still opens something; the result is empty only when the
        // list is.
        const auto conEstado = [&](const QString &estado) -> std::optional<DocumentoSoporte> {
            for (const DocumentoSoporte &d : lista->registros())
                if (badgeDocumentoSoporte(d).etiqueta == estado)
                    return d;
            return lista->registros().isEmpty() ? std::nullopt : std::optional(lista->registros().first());
        };
        if (escena == u"soporte-detalle"_s) {
            if (auto d = conEstado(u"Rechazada DIAN"_s))
                lista->verDetalle(*d);
        } else if (escena == u"soporte-anular"_s) {
            if (auto d = conEstado(u"Emitida DIAN"_s))
                QCoro::connect(lista->anular(*d), lista, [] {});
        } else if (escena == u"soporte-pago"_s || escena == u"soporte-pagado"_s) {
            // "soporte-pagado" pays 500.000 of it by transfer and shows the list read again.
            for (const DocumentoSoporte &d : lista->registros())
                if (d.saldoPendiente.esPositivo()) {
                    // Stops at the first document with a balance to pay, or one payment dialog
                    // would open for each.
                    QCoro::connect(lista->registrarPago(d), lista, [] {});
                    break;
                }
            if (escena == u"soporte-pagado"_s && esperar([&] { return modalArriba(ventana) != nullptr; })) {
                AppModal *m = modalArriba(ventana);
                if (auto *monto = m->findChild<AppTextField *>(u"montoPagoSoporte"_s)) {
                    // The amount field may already hold a value, so it is selected for the typing
                    // to replace it. Key events pass through the field's own handling of keys, as
                    // a user's would.
                    monto->lineEdit()->selectAll();
                    QTest::keyClicks(monto->lineEdit(), u"500000"_s);
                }
                for (auto *b : m->findChildren<AppButton *>())
                    if (b->label() == u"Registrar pago"_s)
                        pulsar(b);
                // Time for the payment to be saved and the list read again, since the picture of
                // this scene is of the list and not of the dialog.
                pausa(1200);
            }
        } else if (escena == u"soporte-formulario"_s || escena == u"soporte-formulario-caja"_s) {
            // "soporte-formulario-caja": a register open with 300.000 and 6.000.000 paid out of it,
            // which it lacks and which passes 100 UVT.
            if (escena == u"soporte-formulario-caja"_s) {
                // The register has to be open before the form is built. The flag is set whatever
                // the answer, so a refusal does not use up the whole wait.
                bool abierta = false;
                QCoro::connect(state.read<CajaNotifier>().abrir(state.read<AuthNotifier>().idNegocio().value_or(1),
                                                                std::nullopt, QString(), 300000),
                               &app, [&](const Resultado<Json> &) { abierta = true; });
                esperar([&] { return abierta; });
            }
            QCoro::connect(lista->nuevo(), lista, [] {});
            pausa(900);
            if (escena == u"soporte-formulario-caja"_s && esperar([&] { return modalArriba(ventana) != nullptr; })) {
                AppModal *m = modalArriba(ventana);
                if (auto *v = m->findChild<AppTextField *>(u"valorSoporte0"_s)) {
                    // Against the 300000 the register was opened with, this leaves it 5700000
                    // short.
                    QTest::keyClicks(v->lineEdit(), u"6000000"_s);
                }
                for (auto *w : m->findChildren<QWidget *>(u"cajaSoporte"_s))
                    if (w->isVisible())
                        pulsar(w);
                pausa(300);
            }
        }
    } else if (escena.startsWith(u"cxp"_s)) {
        // The accounts payable ("cxp"), the payment of the first overdue one ("cxp-pago", with an
        // amount above its balance in "cxp-exceso") and the payments of one ("cxp-historial", or a
        // history that cannot be read in "cxp-historial-fallo").
        if (escena == u"cxp-historial-fallo"_s)
            servicio.on("GET", u"/api/compras/cxp/pagos/*"_s, ScriptedReply::json(500, Json{{"error", "Error interno"}}));
        auto *pantalla = new CuentasPorPagarScreen(state, ventana);
        pantalla->resize(ventana->size());
        pantalla->show();
        // Waits for rows as well as for the end of loading, because an account is taken from the
        // list right below.
        esperar([&] { return !pantalla->cargando() && pantalla->lista()->filas() > 0; });
        pausa(300);
        // The payment scenes look for the first overdue row. The history scenes skip the loop
        // through its condition and use row 0, which is also what remains when nothing is overdue.
        int fila = 0;
        for (int i = 0; i < pantalla->lista()->filas() && !escena.startsWith(u"cxp-historial"_s); ++i)
            if (pantalla->lista()->vencida(i)) {
                fila = i;
                break;
            }
        // The row number found in the list is used as an index into the accounts, so both must
        // keep the same order.
        const Json cuenta = pantalla->cuentas()[size_t(fila)];
        if (escena == u"cxp-pago"_s || escena == u"cxp-exceso"_s) {
            QCoro::connect(pantalla->mostrarAbono(cuenta), pantalla, [] {});
            if (escena == u"cxp-exceso"_s && esperar([&] { return ventana->findChild<FormularioAbono *>() != nullptr; })) {
                auto *f = ventana->findChild<FormularioAbono *>();
                f->campoMonto()->lineEdit()->selectAll();
                QTest::keyClicks(f->campoMonto()->lineEdit(), u"99999999"_s);
                pulsar(f->findChild<QWidget *>(u"metodo_Otro"_s));
            }
        } else if (escena.startsWith(u"cxp-historial"_s)) {
            QCoro::connect(pantalla->verHistorial(cuenta), pantalla, [] {});
            pausa(900);
        }
    } else {
        qWarning("dialogos: unknown scene");
        return 2;
    }

    // Wider than its name: it marks the scenes whose picture is of a page, for which no dialog is
    // awaited. "cuenta", "soporte" and "cxp" are compared whole because their longer forms, such
    // as "cuenta-tanda", do open one. "soporte-pagado" is here because its dialog is gone by the
    // end.
    const bool esRegistro = escena == u"registro"_s || escena == u"registro-2"_s || escena == u"cuenta"_s
        || escena.startsWith(u"reporte"_s) || escena.startsWith(u"importacion"_s) || escena == u"soporte"_s
        || escena == u"soporte-pagado"_s || escena == u"cxp"_s;
    if (!esRegistro && !esperar([&] { return modalArriba(ventana) != nullptr; })) {
        qWarning("dialogos: the dialog did not open");
        return 1;
    }
    pausa(600);
    if (parser.isSet(u"cambiar-tema"_s)) {
        // What a switch while the dialog is open shows must match a dialog opened in dark.
        ThemeController::app().setDark(true, false);
        pausa(300);
    }

    QString salida = parser.value(u"salida"_s);
    if (salida.isEmpty())
        salida = u"/tmp/dialogo.png"_s;
    // Only a lower-case ".png" is removed before the page number is added. A path without it is
    // kept whole, so /tmp/x gives /tmp/x-1.png.
    const QString base = salida.endsWith(u".png"_s) ? salida.chopped(4) : salida;
    QScrollArea *scroll = nullptr;
    // An open dialog comes first, even over a page that scrolls. Among the page scenes "reportes"
    // is tested before "reporte", which is a prefix of it. With nothing to scroll, `barra` stays
    // null and a single picture is saved.
    if (AppModal *m = modalArriba(ventana))
        scroll = m->bodyScroll();
    else if (escena.startsWith(u"reportes"_s))
        scroll = ventana->findChild<QScrollArea *>(u"desplazamientoReportes"_s);
    else if (escena.startsWith(u"reporte"_s))
        scroll = ventana->findChild<QScrollArea *>(u"cuerpoVisor"_s);
    else if (esRegistro)
        scroll = ventana->findChild<QScrollArea *>();
    QScrollBar *barra = scroll ? scroll->verticalScrollBar() : nullptr;
    int pagina = 1;
    // Grabs first and then decides whether to scroll, so there is at least one picture and at most
    // eight. Each step is the visible height less 40 pixels, which two neighbouring pictures
    // share, and never under 1. With 500 visible and a maximum of 1000 the bar stands at 0, 460,
    // 920 and, held at its limit, 1000: four pictures.
    for (;;) {
        ventana->grab().save(base + u"-%1.png"_s.arg(pagina));
        if (!barra || barra->value() >= barra->maximum() || pagina >= 8)
            break;
        barra->setValue(barra->value() + std::max(1, scroll->viewport()->height() - 40));
        pausa(150);
        ++pagina;
    }
    return 0;
}
