// The table-account page on real widgets against the stand-in: loading and its failure, the
// buttons by state and permission, the line actions, adding a batch with modifiers (and keeping
// the typed lines when the server refuses it; a menu that could not be read said as such and read
// again), sending to the kitchen with its printed tickets
// and reprint, and the bodies of annul, split, merge, move and the delivery data.
#include "commerce/campo_busqueda_cliente.h"
#include "commerce/modal_cobro.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/linea_mensaje.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/search_dropdown.h"
#include "commerce/caja_provider.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "restaurant/casilla_linea.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id 77 ties the fixtures together: abrir() opens the page with it, cuentaMesa() carries it as
// id_cuenta_mesa, and the write paths scripted in the tests spell it out. Changing it here alone
// would leave those requests without their scripted reply.
const QString kCuenta = u"/api/salon/cuentas/77"_s;

// With no first argument the session is an administrator's and its action list is null. With one,
// it is a waiter's limited to the CUENTAS_MESA actions given, and VENTAS becomes an empty list
// when left out, so a test that passes only "editar" grants nothing on sales.
Json sesionMesero(const Json &cuentasMesa = Json(), const Json &ventas = Json())
{
    const bool admin = cuentasMesa.is_null();
    const Json venta = ventas.is_null() ? Json::array() : ventas;
    return sesionPrueba(
        {.negocio = 2,
         .usuario = 10,
         .rol = admin ? "Administrador" : "Mesero",
         .modo = "restaurante",
         .admin = admin,
         .secciones = {"INICIO", "SALON"},
         .acciones = admin ? Json() : Json{{"CUENTAS_MESA", cuentasMesa}, {"VENTAS", venta}}});
}

// Each line is 2 units at 10000, so it adds 20000 to the total unless extra changes that. The
// extra keys are written last and win over the defaults.
Json lineaCuenta(qint64 id, const char *estado, const char *nombre, Json extra = Json::object())
{
    Json l{{"id_detalle_cuenta_mesa", id}, {"nombre_item", nombre}, {"cantidad", 2}, {"precio_unitario", 10000}};
    // A null estado leaves the key out altogether, which is how enviarACocinaYReimprimir() makes a
    // line without a state.
    if (estado)
        l["estado_linea"] = estado;
    for (const auto &[k, v] : extra.items())
        l[k] = v;
    return l;
}

// One line in each of four states, in an order the tests rely on by position: row 0 is ordered,
// row 1 in preparation, row 2 served, row 3 annulled. The ordered line has no batch number, the
// others belong to batches 1, 3 and 3. Without the annulled line the total is 3 x 20000 = 60000.
Json cuentaMesa(const char *estado = "abierta")
{
    return Json{{"id_cuenta_mesa", 77}, {"id_mesa", 3}, {"tipo_pedido", "mesa"}, {"estado", estado},
                {"comensales", 4}, {"abierta_en", "2025-03-14T19:00:00"},
                {"lineas", Json::array({lineaCuenta(1, "pedida", "Arepa", Json{{"nota_libre", "Sin queso"}}),
                                        lineaCuenta(2, "en_preparacion", "Carne", Json{{"numero_tanda", 1}}),
                                        lineaCuenta(3, "servida", "Jugo", Json{{"numero_tanda", 3}}),
                                        lineaCuenta(4, "anulada", "Sopa", Json{{"numero_tanda", 3}})})}};
}

// Table 3 is the one cuentaMesa() sits at, which gives the title its zone. Table 5 is named so
// that the merge list can label the account that sits there.
Json respuestaZonas()
{
    return Json{{"zonas", Json::array({Json{{"id_zona", 1}, {"nombre", "Terraza"},
                                            {"mesas", Json::array({Json{{"id_mesa", 3}, {"nombre", "3"}},
                                                                   Json{{"id_mesa", 5}, {"nombre", "5"}}})}}})}};
}

// What the user types into a field, replacing its text.
void teclear(AppTextField *f, const QString &texto)
{
    // A failed QVERIFY marks the test as failed but returns only from this helper, so the calling
    // test goes on with its next statement.
    QVERIFY(f);
    if (QLineEdit *l = f->lineEdit()) {
        // With the whole text selected, insert() replaces it instead of adding to it. For an empty
        // text, del() removes the selection.
        l->selectAll();
        if (texto.isEmpty())
            l->del();
        else
            l->insert(texto);
    } else {
        // A field without a line edit is a multi-line one, and its text lives in the plain text
        // editor.
        f->textEdit()->setPlainText(texto);
    }
}

// Looks through the labels at any depth and wants the whole text to match, not a part of it.
// Hidden labels count too, and a null root gives false, so the result of modalArriba() can be
// passed straight in.
bool muestraTexto(QWidget *raiz, const QString &texto)
{
    if (!raiz)
        return false;
    for (QLabel *l : raiz->findChildren<QLabel *>())
        if (l->text() == texto)
            return true;
    return false;
}

} // namespace

// Each test scripts the server's replies, opens account 77 with abrir(), works the page through
// real clicks and then checks the recorded requests, the last toast and the dialogs. The server,
// window, state and platform come from the base class. Replies must be scripted before the action
// that asks for them, and a count of earlier reads taken before the click that should cause a new
// one.
class TestCuentaMesaScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function, and again for every row of the
    // data-driven ones, so no scripted reply or open dialog is meant to carry over from one to the
    // next.
    void init();
    void cleanup();

    void cargaYTitulo();
    void falloYReintento();
    void botonesPorEstadoYPermiso_data();
    void botonesPorEstadoYPermiso();
    void accionesDeLinea();
    void editarYAnularLinea();
    void agregarTandaConModificadores();
    void tandaRechazadaConservaLineas();
    void cartaFallidaSeLeeDeNuevo_data();
    void cartaFallidaSeLeeDeNuevo();
    void enviarACocinaYReimprimir();
    void dividirUnirMover();
    void anularCuenta();
    void entrega();
    void cobroSinYConCliente();
    void busquedaDeClienteFallidaEnElCobro();
    void cobroConCajaCerrada();

private:
    // The defaults open the four-line account as an administrator. They are built anew on each
    // call, so a test may alter its own copy freely.
    CuentaMesaScreen *abrir(const Json &cuenta = cuentaMesa(), const Json &sesion = sesionMesero());
    AppModal *modalArriba() const;
    AppButton *botonDialogo(const QString &texto) const;
    void pulsar(CuentaMesaScreen *s, const QString &nombre);
    void elegir(const QString &nombre, int indice);
    // A successful write is followed by a new read of the account. Tests keep this count before a
    // click and wait for it to grow to know that the reload began, or check that it stayed equal
    // after a refusal.
    int lecturas() const { return server->count("GET", kCuenta); }

    // Made again in init() on the window of the moment, so a pointer to it must not be kept
    // between tests.
    Navigator *navigator = nullptr;
};

// Scripts the two reads that the page makes besides the account itself: the zones, for its title,
// and the electronic invoicing settings, for feDisponible(). Tests that need other answers script
// the same path again.
void TestCuentaMesaScreen::init()
{
    // This has to come first, since the lines below use the window and the server it prepares.
    prepararEntorno({.ventana = {1280, 800}});
    navigator = new Navigator(window.get());
    navigator->resize(window->size());
    server->on("GET", u"/api/salon/2/zonas"_s, ScriptedReply::json(200, respuestaZonas()));
    server->on("GET", u"/api/facturacion-electronica/2/config"_s,
               ScriptedReply::json(200, Json{{"fe_activa", true}, {"fe_credenciales_completas", true}}));
}

void TestCuentaMesaScreen::cleanup()
{
    soltarEntorno();
}

// Signs in, scripts the account and opens its page, returning once the first load is over so that
// callers can look at rows and buttons at once. The session and the reply are set before the page
// exists because it starts reading as it opens.
CuentaMesaScreen *TestCuentaMesaScreen::abrir(const Json &cuenta, const Json &sesion)
{
    state->read<AuthNotifier>().setState(sesion);
    server->on("GET", kCuenta, ScriptedReply::json(200, Json{{"cuenta", cuenta}}));
    auto *screen = abrirCuentaMesa(*state, navigator, 77);
    window->show();
    // The wait ends when loading stops, whether it went well or not, so a test about a failed load
    // opens the page by itself and waits for cargaFallida().
    waitUntil([screen] { return !screen->cargando(); }, "the account loads");
    return screen;
}

// Looked up afresh on each call, because dialogs stack and the top one changes as they open and
// close. It is null when none is open, and the tests wait on that to know that a dialog has gone.
AppModal *TestCuentaMesaScreen::modalArriba() const
{
    return dialogoArriba(window.get());
}

// Waits for a dialog and then looks for the button with that text in the top one. Several tests
// call it only for the wait and ignore the result. The wait is met by whatever dialog is up, so it
// does not by itself tell a new dialog from the one before.
AppButton *TestCuentaMesaScreen::botonDialogo(const QString &texto) const
{
    waitUntil([this] { return modalArriba() != nullptr; }, "a dialog opens");
    return botonAunOculto(modalArriba(), texto);
}

// Clicks a button of the page by its object name, not its text. It hides the free function
// pulsar() inside this class, which is why some tests write ::pulsar for the latter.
void TestCuentaMesaScreen::pulsar(CuentaMesaScreen *s, const QString &nombre)
{
    auto *b = s->findChild<AppButton *>(nombre);
    // On a missing button the failure message is the name looked for, and the return protects the
    // click below from a null pointer.
    QVERIFY2(b, qPrintable(nombre));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Picks an entry of a drop-down in the top dialog by its position in the menu, counted from 0. It
// waits for the field itself and not just for the dialog, since a dialog may open before the
// choices it needs have been read.
void TestCuentaMesaScreen::elegir(const QString &nombre, int indice)
{
    waitUntil([this, nombre] { return modalArriba() && modalArriba()->findChild<AppDropdownField *>(nombre); },
              "the drop-down shows");
    auto *d = modalArriba()->findChild<AppDropdownField *>(nombre);
    d->openMenu();
    // The menu can only be asked for after openMenu(), because it is a popup tied to the field and
    // not a child to be found in the dialog beforehand.
    AppPopupMenu *menu = AppPopupMenu::current(d);
    QVERIFY(menu);
    menu->choose(indice);
}

void TestCuentaMesaScreen::cargaYTitulo()
{
    // A table named only by a number, in a named zone.
    auto *screen = abrir();
    // The name in the fixture is just "3", so the page puts "Mesa" before it and the zone in
    // brackets after it.
    QCOMPARE(screen->titulo(), u"Mesa 3 (Terraza)"_s);
    // Both flags follow from the settings scripted in init(): invoicing active and its credentials
    // complete. An unknown state would mean that the settings could not be told.
    QVERIFY(screen->feDisponible() && !screen->feDesconocida());
    // The annulled line is listed but counts nothing.
    QCOMPARE(screen->findChildren<QWidget *>(u"filaLinea"_s).size(), 4);
    // Three lines that count, each 2 x 10000, give 60000. With the annulled one it would read
    // 80.000.
    QCOMPARE(screen->findChild<QLabel *>(u"totalParcial"_s)->text(), u"$ 60.000"_s);

    // The zones are read once per page; a table missing from them reads "#" and its id.
    Json otra = cuentaMesa();
    // The scripted zones hold tables 3 and 5 only, so 40 cannot be resolved to a name.
    otra["id_mesa"] = 40;
    server->on("GET", kCuenta, ScriptedReply::json(200, Json{{"cuenta", otra}}));
    // Loads on the same page instead of opening another one, which is what makes the count of zone
    // reads below meaningful.
    awaitTask(screen->cargar());
    QCOMPARE(screen->titulo(), u"#40"_s);
    QCOMPARE(server->count("GET", u"/api/salon/2/zonas"_s), 1);
    // Inactive zones are asked for as well, so an account on a table of such a zone can still be
    // named.
    QCOMPARE(server->requests("GET", u"/api/salon/2/zonas"_s).first().target(),
             u"/api/salon/2/zonas?incluir_inactivas=1"_s);
}

// Opens the page by hand because abrir() would script a good answer over the failing one.
void TestCuentaMesaScreen::falloYReintento()
{
    state->read<AuthNotifier>().setState(sesionMesero());
    server->on("GET", kCuenta, ScriptedReply::json(500, Json{{"error", "caído"}}));
    auto *screen = abrirCuentaMesa(*state, navigator, 77);
    window->show();
    QVERIFY(waitUntil([screen] { return screen->cargaFallida(); }, "the load fails"));
    // With no account read there is no state to decide the buttons by, so none is offered, and the
    // title falls back to a general one.
    QVERIFY(screen->botones().isEmpty());
    QCOMPARE(screen->titulo(), u"Cuenta de mesa"_s);
    QCOMPARE(screen->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    // The good answer has to be in place before the press, as the retry asks at once.
    server->on("GET", kCuenta, ScriptedReply::json(200, Json{{"cuenta", cuentaMesa()}}));
    pulsar(screen, u"reintentarCuenta"_s);
    // Loading is also false before the retry begins, so the wait needs the account to be present
    // too.
    QVERIFY(waitUntil([screen] { return screen->cuenta() && !screen->cargando(); }, "the retry loads"));
    QVERIFY(!screen->cargaFallida());
}

// Each row gives an account, a session and the exact buttons expected. The first rows vary the
// account under an administrator, the last two vary the permissions on the same open account.
void TestCuentaMesaScreen::botonesPorEstadoYPermiso_data()
{
    QTest::addColumn<Json>("cuenta");
    QTest::addColumn<Json>("sesion");
    QTest::addColumn<QStringList>("botones");
    // Only the order type changes, and it swaps "Mover" for "Entrega": a takeaway order has
    // delivery data to edit in place of a table to move from.
    Json llevar = cuentaMesa();
    llevar["tipo_pedido"] = "llevar";
    // The single line carries no batch number, so there is nothing to reprint and a closed account
    // ends up with no button at all.
    Json sinTandas = cuentaMesa("cerrada");
    sinTandas["lineas"] = Json::array({lineaCuenta(1, "servida", "Arepa")});
    QTest::newRow("admin_mesa_abierta")
        << cuentaMesa() << sesionMesero()
        << QStringList{u"Agregar"_s, u"Enviar a cocina"_s, u"Reimprimir"_s, u"Mover"_s, u"Unir"_s, u"Dividir"_s,
                       u"Anular"_s, u"Cobrar"_s};
    QTest::newRow("admin_llevar_abierta")
        << llevar << sesionMesero()
        << QStringList{u"Agregar"_s, u"Enviar a cocina"_s, u"Reimprimir"_s, u"Entrega"_s, u"Unir"_s, u"Dividir"_s,
                       u"Anular"_s, u"Cobrar"_s};
    // Closing takes away the buttons that change the account, even for an administrator.
    // Reprinting stays because the fixture's lines still name batches 1 and 3.
    QTest::newRow("cerrada_solo_reimprimir") << cuentaMesa("cerrada") << sesionMesero() << QStringList{u"Reimprimir"_s};
    QTest::newRow("cerrada_sin_tandas") << sinTandas << sesionMesero() << QStringList();
    // "editar" alone covers adding, sending, moving and merging. Splitting, annulling and charging
    // are absent, as they hang on other permissions.
    QTest::newRow("mesero_editar") << cuentaMesa() << sesionMesero(Json::array({"editar"}))
                                   << QStringList{u"Agregar"_s, u"Enviar a cocina"_s, u"Reimprimir"_s, u"Mover"_s,
                                                  u"Unir"_s};
    // "crear" on table accounts and on sales brings splitting and charging without any editing.
    // "Reimprimir" shows here as well as for the waiter who may only edit.
    QTest::newRow("cajero_crear_ventas") << cuentaMesa() << sesionMesero(Json::array({"crear"}), Json::array({"crear"}))
                                         << QStringList{u"Reimprimir"_s, u"Dividir"_s, u"Cobrar"_s};
}

void TestCuentaMesaScreen::botonesPorEstadoYPermiso()
{
    QFETCH(Json, cuenta);
    QFETCH(Json, sesion);
    QFETCH(QStringList, botones);
    auto *screen = abrir(cuenta, sesion);
    // Comparing the lists checks the order of the buttons as well as which ones are there.
    QCOMPARE(screen->botones(), botones);
}

void TestCuentaMesaScreen::accionesDeLinea()
{
    // Editar without eliminar: never "Anular (merma)".
    auto *screen = abrir(cuentaMesa(), sesionMesero(Json::array({"editar"})));
    // The page is captured by reference on purpose: screen is pointed at a second page further
    // down, and the same lambda must then read that one. Rows are taken by position, in the order
    // of the lines in cuentaMesa().
    const auto acciones = [&screen](int fila) {
        QStringList a;
        const QWidget *w = screen->findChildren<QWidget *>(u"filaLinea"_s).at(fila);
        for (auto *b : w->findChildren<AppRowActionButton *>())
            a << b->objectName();
        return a;
    };
    // An ordered line has not reached the kitchen, so it can still be edited or removed. One in
    // preparation can only be marked as served, and the served and annulled ones offer nothing to
    // this waiter.
    QCOMPARE(acciones(0), (QStringList{u"Editar línea"_s, u"Quitar línea"_s}));
    QCOMPARE(acciones(1), QStringList{u"Marcar servida"_s});
    QCOMPARE(acciones(2), QStringList());
    QCOMPARE(acciones(3), QStringList());

    // A second page, now as administrator. The right to annul adds "Anular (merma)" to the line in
    // preparation and to the served one.
    screen = abrir();
    QCOMPARE(acciones(1), (QStringList{u"Marcar servida"_s, u"Anular (merma)"_s}));
    QCOMPARE(acciones(2), QStringList{u"Anular (merma)"_s});

    // Serving sends the line, shows the server's text and reloads.
    server->on("POST", u"/api/salon/cuentas/77/servir"_s, ScriptedReply::json(200, Json{{"mensaje", "Servido"}}));
    const int antes = lecturas();
    QTest::mouseClick(screen->findChildren<QWidget *>(u"filaLinea"_s).at(1)->findChild<AppRowActionButton *>(
                          u"Marcar servida"_s),
                      Qt::LeftButton);
    // Both conditions are needed: the count shows that the new read was asked for, and the loading
    // flag that its answer has been applied.
    QVERIFY(waitUntil([this, antes, screen] { return lecturas() > antes && !screen->cargando(); }, "the account reloads"));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/servir"_s).first().json(),
             (Json{{"lineas", Json::array({2})}}));
    QCOMPARE(ultimoToast(), u"Servido"_s);

    // A refused write keeps the page as it is and says why (the fallback without a message).
    server->on("DELETE", u"/api/salon/lineas/1"_s, ScriptedReply::json(409, Json::object()));
    const int despues = lecturas();
    QTest::mouseClick(screen->findChildren<QWidget *>(u"filaLinea"_s).at(0)->findChild<AppRowActionButton *>(
                          u"Quitar línea"_s),
                      Qt::LeftButton);
    QTest::mouseClick(botonDialogo(u"Quitar"_s), Qt::LeftButton);
    QVERIFY(waitUntil([] { return ultimoToast() == u"No se pudo completar la operación"_s; }, "the refusal"));
    // An equal count shows that a refused removal does not read the account again.
    QCOMPARE(lecturas(), despues);
}

void TestCuentaMesaScreen::editarYAnularLinea()
{
    auto *screen = abrir();
    server->on("PUT", u"/api/salon/lineas/1"_s, ScriptedReply::json(200, Json::object()));
    // Opens the editor of the ordered line, fills it and saves. The fields are taken by position,
    // quantity first and note second, so a field added before them in the dialog would break this
    // helper.
    const auto editar = [this, screen](const QString &cantidad) {
        QTest::mouseClick(screen->findChildren<QWidget *>(u"filaLinea"_s).at(0)->findChild<AppRowActionButton *>(
                              u"Editar línea"_s),
                          Qt::LeftButton);
        AppButton *guardar = botonDialogo(u"Guardar"_s);
        auto campos = modalArriba()->findChildren<AppTextField *>();
        teclear(campos.at(0), cantidad);
        // The spaces around the note are there to show that it is trimmed: the request below
        // carries "Bien tostada".
        teclear(campos.at(1), u"  Bien tostada "_s);
        QTest::mouseClick(guardar, Qt::LeftButton);
    };
    // A quantity of 0, or none, is refused before anything is sent.
    for (const QString &mala : {u"0"_s, QString()}) {
        // The null QString leaves the quantity field empty, which is refused with the same warning
        // as 0.
        editar(mala);
        QVERIFY(waitUntil([] { return ultimoToast() == u"La cantidad debe ser mayor que cero"_s; }, "the warning"));
        // The dialog closes even when the quantity is refused, so each pass opens it again, and
        // the next one must not start until this one has gone.
        QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
        QCOMPARE(server->count("PUT", u"/api/salon/lineas/1"_s), 0);
    }
    // The decimal comma is read as such: "2,5" goes out as the number 2.5, not as text and not as
    // 25.
    editar(u"2,5"_s);
    QVERIFY(waitUntil([this] { return server->count("PUT", u"/api/salon/lineas/1"_s) == 1; }, "the update"));
    QCOMPARE(server->requests("PUT", u"/api/salon/lineas/1"_s).first().json(),
             (Json{{"cantidad", 2.5}, {"nota_libre", "Bien tostada"}}));

    // Annulling a dish that went to the kitchen warns of waste and needs a reason.
    server->on("POST", u"/api/salon/lineas/2/anular"_s, ScriptedReply::json(200, Json::object()));
    QTest::mouseClick(screen->findChildren<QWidget *>(u"filaLinea"_s).at(1)->findChild<AppRowActionButton *>(
                          u"Anular (merma)"_s),
                      Qt::LeftButton);
    AppButton *anular = botonDialogo(u"Anular línea"_s);
    QVERIFY(modalArriba()->findChild<QWidget *>(u"avisoMerma"_s));
    // The button starts disabled and a reason made only of spaces keeps it so, since the text is
    // judged after trimming. The same trimming turns " Se cayó " into "Se cayó" in the request.
    QVERIFY(!anular->isEnabled());
    auto *motivo = modalArriba()->findChild<AppTextField *>();
    teclear(motivo, u"   "_s);
    QVERIFY(!anular->isEnabled());
    teclear(motivo, u" Se cayó "_s);
    QVERIFY(anular->isEnabled());
    QTest::mouseClick(anular, Qt::LeftButton);
    QVERIFY(waitUntil([this] { return server->count("POST", u"/api/salon/lineas/2/anular"_s) == 1; }, "annul"));
    QCOMPARE(server->requests("POST", u"/api/salon/lineas/2/anular"_s).first().json(),
             (Json{{"motivo", "Se cayó"}}));
}

void TestCuentaMesaScreen::agregarTandaConModificadores()
{
    // The catalogue mixes a product, a dish with modifiers and a delivery charge. The last one is
    // marked es_cargo_envio and must not be offered as something to order.
    server->on("GET", u"/api/catalogo/2"_s,
               ScriptedReply::json(200, Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7},
                                                          {"nombre", "Gaseosa"}, {"precio_venta", 4000}},
                                                     Json{{"tipo_item", "servicio"}, {"id_servicio", 2001},
                                                          {"nombre", "Carne oreada"}, {"precio_venta", 18000}},
                                                     Json{{"tipo_item", "servicio"}, {"id_servicio", 9},
                                                          {"nombre", "Domicilio"}, {"es_cargo_envio", true}}})));
    // One required group that takes a single choice. "Bien asado" adds 2000 to the dish, while
    // "Medio" has no price difference.
    server->on("GET", u"/api/servicios/2001/modificadores"_s,
               ScriptedReply::json(
                   200, Json{{"grupos", Json::array({Json{{"id_modificador_grupo", 1}, {"nombre", "Término"},
                                                          {"obligatorio", true}, {"max_selecciones", 1},
                                                          {"opciones", Json::array({Json{{"id_modificador", 11},
                                                                                         {"nombre", "Medio"}},
                                                                                    Json{{"id_modificador", 12},
                                                                                         {"nombre", "Bien asado"},
                                                                                         {"delta_precio", 2000}}})}}})}}));
    server->on("POST", u"/api/salon/cuentas/77/lineas"_s,
               ScriptedReply::json(201, Json{{"mensaje", "Líneas agregadas"}}));
    auto *screen = abrir();
    pulsar(screen, u"botonAgregar"_s);
    AppButton *agregarTanda = botonDialogo(u"Agregar tanda"_s);
    auto *vista = modalArriba()->findChild<QListView *>(u"resultadosCarta"_s);
    // Two of the three catalogue entries remain, as the delivery charge is left out.
    QVERIFY(waitUntil([vista] { return vista->model()->rowCount() == 2; }, "the menu lists its dishes"));
    // The list does not keep the catalogue's order: the dish is row 0 and the product row 1. The
    // clicks below depend on these positions.
    QCOMPARE(vista->model()->index(0, 0).data().toString(), u"Carne oreada"_s);

    // The dish asks for its modifiers; "Agregar" waits for the required group.
    Q_EMIT vista->clicked(vista->model()->index(0, 0));
    AppButton *agregarMods = nullptr;
    // The modifier dialog opens over the batch dialog after its groups have been read. Until then
    // the top dialog is still the batch one, which has no such button, so the lookup is repeated
    // on each try.
    QVERIFY(waitUntil([this, &agregarMods] {
        AppModal *m = modalArriba();
        agregarMods = m ? m->findChild<AppButton *>(u"agregarModificadores"_s) : nullptr;
        return agregarMods != nullptr;
    }, "the modifier dialog"));
    AppModal *mods = modalArriba();
    QVERIFY(!agregarMods->isEnabled());
    QCOMPARE(mods->findChild<LineaMensaje *>(u"faltaElegir"_s)->mensaje(), u"Falta elegir: Término"_s);
    mods->findChild<CasillaLinea *>(u"opcion_12"_s)->click();
    // 18000 for the dish plus 2000 for the option.
    QCOMPARE(mods->findChild<QLabel *>(u"precioVista"_s)->text(), u"$ 20.000"_s);
    // Choosing the chosen one again clears it.
    mods->findChild<CasillaLinea *>(u"opcion_12"_s)->click();
    // The group is required, so clearing the only choice must block the button again.
    QVERIFY(!agregarMods->isEnabled());
    mods->findChild<CasillaLinea *>(u"opcion_12"_s)->click();
    QVERIFY(agregarMods->isEnabled());
    QTest::mouseClick(agregarMods, Qt::LeftButton);
    AppModal *tanda = nullptr;
    // Once the modifier dialog is gone the batch dialog is on top again. Waiting for its first
    // draft line makes sure that tanda points to it and not to the dialog that is closing.
    QVERIFY(waitUntil([this, &tanda] {
        tanda = modalArriba();
        return tanda && tanda->findChildren<QWidget *>(u"lineaBorrador"_s).size() == 1;
    }, "the dish is pending"));

    // The same product twice gives two lines of their own.
    Q_EMIT vista->clicked(vista->model()->index(1, 0));
    // The product has no modifiers to ask for, so it joins the draft with no dialog in between.
    Q_EMIT vista->clicked(vista->model()->index(1, 0));
    QVERIFY(waitUntil([tanda] { return tanda->findChildren<QWidget *>(u"lineaBorrador"_s).size() == 3; }, "two more"));
    // Positions follow the order of adding: 0 is the dish, 1 and 2 are the two products. These
    // lists are read only now, when all three lines exist.
    auto cantidades = tanda->findChildren<AppTextField *>(u"cantidadBorrador"_s);
    auto notas = tanda->findChildren<AppTextField *>(u"notaBorrador"_s);
    teclear(notas.at(0), u" término medio, porfa "_s);
    // A quantity of 0 drops that line from the batch without refusing the rest, so two of the
    // three drafts are sent.
    teclear(cantidades.at(2), u"0"_s);
    const int antes = lecturas();
    QTest::mouseClick(agregarTanda, Qt::LeftButton);
    QVERIFY(waitUntil([this, antes, screen] { return lecturas() > antes && !screen->cargando(); }, "the account reloads"));
    // Quantities that were not typed go as 1. The product has neither nota_libre nor
    // modificadores: an empty note or choice is left out instead of being sent empty.
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/lineas"_s).first().json(),
             (Json{{"items", Json::array({Json{{"tipo_item", "servicio"}, {"id_servicio", 2001}, {"cantidad", 1},
                                               {"nota_libre", "término medio, porfa"},
                                               {"modificadores", Json::array({12})}},
                                          Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"cantidad", 1}}})}}));
    QCOMPARE(ultimoToast(), u"Líneas agregadas"_s);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
}

void TestCuentaMesaScreen::tandaRechazadaConservaLineas()
{
    server->on("GET", u"/api/catalogo/2"_s,
               ScriptedReply::json(200, Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7},
                                                          {"nombre", "Gaseosa"}, {"codigo_comercial", "BEB-1"}}})));
    server->on("POST", u"/api/salon/cuentas/77/lineas"_s,
               ScriptedReply::json(409, Json{{"mensaje", "La cuenta ya no está abierta"}}));
    auto *screen = abrir();
    pulsar(screen, u"botonAgregar"_s);
    // The dialog and its button are kept as pointers, so that the comparison after the refusal
    // proves that it is the same dialog and not a new one opened in its place.
    AppButton *agregarTanda = botonDialogo(u"Agregar tanda"_s);
    AppModal *tanda = modalArriba();
    auto *vista = tanda->findChild<QListView *>(u"resultadosCarta"_s);
    QVERIFY(waitUntil([vista] { return vista->model()->rowCount() == 1; }, "the menu"));
    Q_EMIT vista->clicked(vista->model()->index(0, 0));
    QVERIFY(waitUntil([tanda] { return tanda->findChildren<QWidget *>(u"lineaBorrador"_s).size() == 1; }, "pending"));
    teclear(tanda->findChild<AppTextField *>(u"notaBorrador"_s), u"Fría"_s);
    const int antes = lecturas();
    QTest::mouseClick(agregarTanda, Qt::LeftButton);
    QVERIFY(waitUntil([] { return ultimoToast() == u"La cuenta ya no está abierta"_s; }, "the refusal"));
    // A busy button would not take the next press, so the test waits for it before confirming
    // again.
    QVERIFY(waitUntil([agregarTanda] { return !agregarTanda->isBusy(); }, "the button is free again"));
    // The dialog stays with the line as typed, ready to send again.
    QCOMPARE(modalArriba(), tanda);
    QCOMPARE(tanda->findChild<AppTextField *>(u"notaBorrador"_s)->text(), u"Fría"_s);
    QCOMPARE(lecturas(), antes);

    // Confirming with every quantity at 0 closes the dialog and sends nothing.
    teclear(tanda->findChild<AppTextField *>(u"cantidadBorrador"_s), u"0"_s);
    QTest::mouseClick(agregarTanda, Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
    // The one request counted is the earlier refused one.
    QCOMPARE(server->count("POST", u"/api/salon/cuentas/77/lineas"_s), 1);
}

void TestCuentaMesaScreen::cartaFallidaSeLeeDeNuevo_data()
{
    // The answer (status 0: the connection drops with none) and the hint it is worded with.
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("ayuda");
    const QString delServidor = u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s;
    QTest::newRow("404") << 404 << QByteArray(R"({"error":"No encontrado"})") << delServidor;
    QTest::newRow("500") << 500 << QByteArray(R"({"error":"Fallo interno"})") << delServidor;
    // The status is a success but the body is not JSON, so the hint speaks of the answer's format
    // and not of the connection or of a server fault.
    QTest::newRow("ilegible") << 200 << QByteArray("<html>mantenimiento</html>")
                              << u"La respuesta del servidor no tiene el formato esperado"_s;
    QTest::newRow("sin_respuesta") << 0 << QByteArray() << u"Verifica tu conexión e inténtalo de nuevo"_s;
}

// A menu that could not be read is never "Sin resultados": the dialog says so by what it was,
// "Reintentar" reads it again, and so does the next opening, so a waiter on a flaky connection is
// not left unable to add a dish until the program restarts.
void TestCuentaMesaScreen::cartaFallidaSeLeeDeNuevo()
{
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, ayuda);
    const QString kCarta = u"/api/catalogo/2"_s;
    // A scripted reply stays in force until the path is scripted again, so the first opening and
    // the retry both fail in the same way.
    server->on("GET", kCarta, estado ? ScriptedReply::text(estado, cuerpo) : ScriptedReply::dropped());
    auto *screen = abrir();
    const auto abrirTanda = [&] {
        pulsar(screen, u"botonAgregar"_s);
        botonDialogo(u"Agregar tanda"_s);
    };
    // Looks the failure up again on each call and counts it only when visible. A pointer kept from
    // before the retry could refer to a widget that has been hidden or replaced.
    const auto falloMostrado = [this] {
        AppModal *m = modalArriba();
        return m ? hijoVisible(m, u"falloCarta"_s) : nullptr;
    };
    abrirTanda();
    QVERIFY(waitUntil([&] { return falloMostrado() != nullptr; }, "the failure shows"));
    // (A dropped connection is asked twice by the network layer itself.)
    const int leidas = server->count("GET", kCarta);
    QCOMPARE(textoDe(falloMostrado(), u"tituloError"_s), u"No se pudo cargar la carta"_s);
    QCOMPARE(textoDe(falloMostrado(), u"ayudaError"_s), ayuda);
    QVERIFY(!hijoVisible(modalArriba(), u"sinResultados"_s));
    // The row's tag is part of the name, so the rows of this test do not write over each other's
    // capture.
    capturar(window.get(), u"agregar_cuenta_fallo_"_s + QString::fromLatin1(QTest::currentDataTag()));

    // "Reintentar" reads it again.
    ::pulsar(hijoVisible<AppButton>(falloMostrado(), u"reintentarCarta"_s));
    // The failure panel may still be the first one, so the higher count is needed to know that the
    // menu was asked for again.
    QVERIFY(waitUntil([&] { return server->count("GET", kCarta) > leidas && falloMostrado(); }, "read again, failed again"));
    const int releidas = server->count("GET", kCarta);

    // Closed and opened again once the connection is back: the menu is read anew and listed.
    ::pulsar(boton(modalArriba(), u"Cancelar"_s));
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
    server->on("GET", kCarta, ScriptedReply::json(200, Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7},
                                                                        {"nombre", "Gaseosa"}, {"precio_venta", 4000}}})));
    abrirTanda();
    auto *vista = modalArriba()->findChild<QListView *>(u"resultadosCarta"_s);
    QVERIFY(waitUntil([vista] { return vista->isVisible() && vista->model()->rowCount() == 1; }, "the menu lists its dish"));
    // Exactly one more read shows that a failed menu is not remembered as an empty one. The same
    // figure after the third opening shows that a good one is kept.
    QCOMPARE(server->count("GET", kCarta), releidas + 1);
    QVERIFY(!falloMostrado());

    // A menu that was read is not asked for again on the next opening.
    ::pulsar(boton(modalArriba(), u"Cancelar"_s));
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
    abrirTanda();
    QVERIFY(waitUntil([this] { return hijoVisible(modalArriba(), u"resultadosCarta"_s); }, "the menu shows"));
    QCOMPARE(server->count("GET", kCarta), releidas + 1);
}

void TestCuentaMesaScreen::enviarACocinaYReimprimir()
{
    Json cuenta = cuentaMesa();
    // A second ordered line gives something to send once the first is unticked. The line with no
    // state must not be offered.
    cuenta["lineas"].push_back(lineaCuenta(5, "pedida", "Limonada"));
    cuenta["lineas"].push_back(lineaCuenta(6, nullptr, "Sin estado"));
    // One batch for two stations, the second without a name. It serves both the sending and the
    // reprint, and each use should give two tickets.
    const Json tanda{{"numero", 4}, {"nombre_mesa", "3"}, {"nombre_zona", "Terraza"},
                     {"por_estacion", Json::array({Json{{"nombre_estacion", "Parrilla"},
                                                        {"lineas", Json::array({Json{{"cantidad", 2},
                                                                                     {"nombre", "Arepa"}}})}},
                                                   Json{{"lineas", Json::array({Json{{"cantidad", 1},
                                                                                     {"nombre", "Limonada"}}})}}})}};
    server->on("POST", u"/api/salon/cuentas/77/enviar-cocina"_s,
               ScriptedReply::json(200, Json{{"mensaje", "Enviado a cocina"}, {"tanda", tanda}}));
    auto *screen = abrir(cuenta);

    // Only "pedida" lines are offered (not a line without a state); the unticked one stays.
    pulsar(screen, u"botonEnviarCocina"_s);
    botonDialogo(u"Enviar a cocina"_s);
    const auto filas = modalArriba()->findChildren<CasillaLinea *>(u"lineaCocina"_s);
    QCOMPARE(filas.size(), 2);
    // The subtitle is the quantity, followed by the note when there is one. The other line has no
    // note, so it shows just "2".
    QCOMPARE(filas.at(0)->subtitulo(), u"2 · Sin queso"_s);
    QCOMPARE(filas.at(1)->subtitulo(), u"2"_s);
    filas.at(0)->click();
    const int antes = lecturas();
    QTest::mouseClick(botonDialogo(u"Enviar a cocina"_s), Qt::LeftButton);
    // Reloaded first, then one ticket per station.
    QVERIFY(waitUntil([this] { return platform->printer.jobNames.size() == 2; }, "the tickets print"));
    QVERIFY(lecturas() > antes);
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/enviar-cocina"_s).first().json(),
             (Json{{"lineas", Json::array({5})}}));

    // Unticking everything sends nothing.
    pulsar(screen, u"botonEnviarCocina"_s);
    botonDialogo(u"Enviar a cocina"_s);
    for (CasillaLinea *f : modalArriba()->findChildren<CasillaLinea *>(u"lineaCocina"_s))
        f->click();
    QTest::mouseClick(botonDialogo(u"Enviar a cocina"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
    QCOMPARE(server->count("POST", u"/api/salon/cuentas/77/enviar-cocina"_s), 1);

    // Reprint: batches 1 and 3 (an annulled line's included), the highest first.
    server->on("GET", u"/api/salon/cuentas/77/tandas/*"_s, ScriptedReply::json(200, Json{{"tanda", tanda}}));
    pulsar(screen, u"botonReimprimir"_s);
    botonDialogo(u"Reimprimir"_s);
    auto *campo = modalArriba()->findChild<AppDropdownField *>(u"tandaReimprimir"_s);
    QCOMPARE(campo->items().size(), 2);
    QCOMPARE(campo->shownText(), u"Tanda 3"_s);
    // The field starts on batch 3, but position 0 of its menu is batch 1. Choosing it proves that
    // the reprint follows the choice and not the initial value.
    elegir(u"tandaReimprimir"_s, 0);
    QCOMPARE(campo->shownText(), u"Tanda 1"_s);
    QTest::mouseClick(botonDialogo(u"Reimprimir"_s), Qt::LeftButton);
    // The two tickets from the sending plus two from the reprint make four.
    QVERIFY(waitUntil([this] { return platform->printer.jobNames.size() == 4; }, "reprinted"));
    QCOMPARE(server->requests("GET", u"/api/salon/cuentas/77/tandas/*"_s).first().path, u"/api/salon/cuentas/77/tandas/1"_s);

    // A batch the server no longer gives prints nothing.
    server->on("GET", u"/api/salon/cuentas/77/tandas/*"_s, ScriptedReply::json(404, Json::object()));
    pulsar(screen, u"botonReimprimir"_s);
    QTest::mouseClick(botonDialogo(u"Reimprimir"_s), Qt::LeftButton);
    QVERIFY(waitUntil([] { return ultimoToast() == u"No se pudo recuperar esa tanda"_s; }, "the failure"));
    QCOMPARE(platform->printer.jobNames.size(), 4);
}

void TestCuentaMesaScreen::dividirUnirMover()
{
    // Table 3 is the account's own, 5 is free and 6 has an open account, so 5 is the only one left
    // to choose.
    server->on("GET", u"/api/salon/2/mapa"_s,
               ScriptedReply::json(200, Json{{"zonas", Json::array({Json{
                                                {"nombre", "Terraza"},
                                                {"mesas", Json::array({Json{{"id_mesa", 3}, {"nombre", "3"}},
                                                                       Json{{"id_mesa", 5}, {"nombre", "5"}},
                                                                       Json{{"id_mesa", 6}, {"nombre", "6"},
                                                                            {"cuentas_abiertas", Json::array({Json::object()})}}})}}})}}));
    server->on("POST", u"/api/salon/cuentas/77/dividir"_s, ScriptedReply::json(201, Json::object()));
    server->on("POST", u"/api/salon/cuentas/77/unir"_s, ScriptedReply::json(200, Json::object()));
    server->on("POST", u"/api/salon/cuentas/77/mover"_s, ScriptedReply::json(200, Json::object()));
    // The list holds the account itself, a takeaway order and the account on table 5. Only the
    // last can be merged into this one.
    server->on("GET", u"/api/salon/2/cuentas"_s,
               ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id_cuenta_mesa", 77}, {"id_mesa", 3}},
                                                                    Json{{"id_cuenta_mesa", 80}, {"tipo_pedido", "llevar"}},
                                                                    Json{{"id_cuenta_mesa", 81}, {"id_mesa", 5}}})}}));
    auto *screen = abrir();

    // Split: three live lines offered; all ticked is refused; one ticked goes with the table.
    pulsar(screen, u"botonDividir"_s);
    botonDialogo(u"Dividir"_s);
    auto filas = modalArriba()->findChildren<CasillaLinea *>(u"lineaDividir"_s);
    // The annulled line is not offered, which leaves three of the four.
    QCOMPARE(filas.size(), 3);
    // Unlike the kitchen dialog, the lines start unticked here, so clicking each one selects them
    // all.
    for (CasillaLinea *f : filas)
        f->click();
    QTest::mouseClick(botonDialogo(u"Dividir"_s), Qt::LeftButton);
    QVERIFY(waitUntil([] { return ultimoToast() == u"Elige al menos una línea, y no todas: eso es mover, no dividir"_s; },
                      "all is refused"));
    pulsar(screen, u"botonDividir"_s);
    botonDialogo(u"Dividir"_s);
    modalArriba()->findChildren<CasillaLinea *>(u"lineaDividir"_s).at(1)->click();
    // The free tables leave out the account's own and the occupied one.
    QCOMPARE(modalArriba()->findChild<AppDropdownField *>(u"mesaDividir"_s)->items().size(), 1);
    elegir(u"mesaDividir"_s, 0);
    QTest::mouseClick(botonDialogo(u"Dividir"_s), Qt::LeftButton);
    // The toast and the finished reload are awaited together, so the next dialog is opened on a
    // page that has settled.
    QVERIFY(waitUntil([this, screen] {
        return server->count("POST", u"/api/salon/cuentas/77/dividir"_s) == 1 && ultimoToast() == u"Cuenta dividida"_s
               && !screen->cargando();
    }, "split"));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/dividir"_s).first().json(),
             (Json{{"lineas", Json::array({2})}, {"id_mesa_destino", 5}}));

    // Merge: only other open table accounts, named by their short label; none chosen sends nothing.
    pulsar(screen, u"botonUnir"_s);
    botonDialogo(u"Unir"_s);
    auto *origen = modalArriba()->findChild<AppDropdownField *>(u"cuentaOrigen"_s);
    QCOMPARE(origen->items().size(), 1);
    // The zone and the table name come from the zones read on opening, as this list gives only the
    // id of the table.
    QCOMPARE(origen->items().first().second, u"Cuenta #81 · Mesa 5 (Terraza)"_s);
    QTest::mouseClick(botonDialogo(u"Unir"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "closes"));
    QCOMPARE(server->count("POST", u"/api/salon/cuentas/77/unir"_s), 0);
    QCOMPARE(server->requests("GET", u"/api/salon/2/cuentas"_s).first().target(),
             u"/api/salon/2/cuentas?page=1&per_page=100&estado=abierta"_s);
    pulsar(screen, u"botonUnir"_s);
    elegir(u"cuentaOrigen"_s, 0);
    QTest::mouseClick(botonDialogo(u"Unir"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this, screen] {
        return server->count("POST", u"/api/salon/cuentas/77/unir"_s) == 1 && ultimoToast() == u"Cuentas unidas"_s
               && !screen->cargando();
    }, "merge"));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/unir"_s).first().json(),
             (Json{{"id_cuenta_origen", 81}}));

    // Move to the free table.
    pulsar(screen, u"botonMover"_s);
    botonDialogo(u"Mover"_s);
    QCOMPARE(modalArriba()->options().subtitle, u"De Mesa 3 (Terraza) a..."_s);
    elegir(u"mesaDestino"_s, 0);
    QTest::mouseClick(botonDialogo(u"Mover"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this, screen] {
        return server->count("POST", u"/api/salon/cuentas/77/mover"_s) == 1 && ultimoToast() == u"Cuenta movida"_s
               && !screen->cargando();
    }, "move"));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/mover"_s).first().json(), (Json{{"id_mesa_destino", 5}}));

    // A plan that could not be read is said where the table is chosen, never as no free table;
    // "Reintentar" reads it again.
    server->on("GET", u"/api/salon/2/mapa"_s, ScriptedReply::json(500, Json::object()));
    pulsar(screen, u"botonMover"_s);
    botonDialogo(u"Mover"_s);
    QVERIFY(waitUntil([this] { return textoDe(modalArriba(), u"tituloError"_s) == u"No se pudieron cargar las mesas"_s; },
                      "the failure where the table goes"));
    QCOMPARE(textoDe(modalArriba(), u"ayudaError"_s), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    // The failure stands where the drop-down would be, so there is no empty list that could pass
    // for a full restaurant.
    QVERIFY(!hijoVisible(modalArriba(), u"mesaDestino"_s));
    QVERIFY(ultimoToast() != u"No hay ninguna mesa libre para mover esta cuenta"_s);
    server->on("GET", u"/api/salon/2/mapa"_s,
               ScriptedReply::json(200, Json{{"zonas", Json::array({Json{
                                                {"nombre", "Terraza"},
                                                {"mesas", Json::array({Json{{"id_mesa", 3}, {"nombre", "3"}},
                                                                       Json{{"id_mesa", 5}, {"nombre", "5"}}})}}})}}));
    pulsarListo(hijoVisible<AppButton>(modalArriba(), u"reintentarEleccion"_s));
    QVERIFY(waitUntil([this] { return hijoVisible(modalArriba(), u"mesaDestino"_s) != nullptr; }, "the tables after Reintentar"));
    // This plan has only tables 3 and 5, and the account's own is left out again.
    QCOMPARE(modalArriba()->findChild<AppDropdownField *>(u"mesaDestino"_s)->items().size(), 1);
    QTest::mouseClick(botonDialogo(u"Cancelar"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "closes"));

    // The same for the accounts a merge is chosen from.
    server->on("GET", u"/api/salon/2/cuentas"_s, ScriptedReply::json(503, Json::object()));
    pulsar(screen, u"botonUnir"_s);
    botonDialogo(u"Unir"_s);
    QVERIFY(waitUntil([this] {
        return textoDe(modalArriba(), u"tituloError"_s) == u"No se pudieron cargar las cuentas abiertas"_s;
    }, "the failure where the account goes"));
    QVERIFY(!hijoVisible(modalArriba(), u"cuentaOrigen"_s));
    QTest::mouseClick(botonDialogo(u"Cancelar"_s), Qt::LeftButton);
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "closes"));

    // No free table at all: nothing to choose.
    server->on("GET", u"/api/salon/2/mapa"_s,
               ScriptedReply::json(200, Json{{"zonas", Json::array({Json{{"nombre", "Terraza"},
                                                                        {"mesas", Json::array({Json{{"id_mesa", 3}, {"nombre", "3"}}})}}})}}));
    pulsar(screen, u"botonMover"_s);
    QVERIFY(waitUntil([] { return ultimoToast() == u"No hay ninguna mesa libre para mover esta cuenta"_s; }, "none"));
}

void TestCuentaMesaScreen::anularCuenta()
{
    server->on("POST", u"/api/salon/cuentas/77/anular"_s, ScriptedReply::json(200, Json{{"mensaje", "Cuenta anulada"}}));
    auto *screen = abrir();
    pulsar(screen, u"botonAnular"_s);
    AppButton *anular = botonDialogo(u"Anular cuenta"_s);
    auto *motivo = modalArriba()->findChild<AppTextField *>();
    teclear(motivo, u"   "_s);
    QVERIFY(!anular->isEnabled());
    teclear(motivo, u" Se fueron sin pedir "_s);
    QTest::mouseClick(anular, Qt::LeftButton);
    QVERIFY(waitUntil([] { return ultimoToast() == u"Cuenta anulada"_s; }, "annulled"));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/anular"_s).first().json(),
             (Json{{"motivo", "Se fueron sin pedir"}}));
}

void TestCuentaMesaScreen::entrega()
{
    Json domicilio = cuentaMesa();
    // A delivery has no table, so the title is made from the order type and the account's id.
    domicilio.erase("id_mesa");
    domicilio["tipo_pedido"] = "domicilio";
    domicilio["nombre_receptor"] = "Ana";
    domicilio["telefono_contacto"] = "300";
    domicilio["direccion_entrega"] = "Cra 1";
    domicilio["id_empleado_repartidor"] = 63;
    domicilio["cargo_envio"] = 3500.75;
    server->on("GET", u"/api/empleados/2"_s,
               ScriptedReply::json(200, Json{{"empleados", Json::array({Json{{"id_empleado", 63}, {"nombres", "Yurley"},
                                                                             {"apellidos", "Pabón"}},
                                                                        Json{{"id_empleado", 64},
                                                                             {"nombre_completo", "Jhon Ardila"}}})}}));
    // A queued reply is used once and before the standing one, so the first save is refused and
    // the second accepted.
    server->enqueue("PUT", u"/api/salon/cuentas/77/entrega"_s,
                    ScriptedReply::json(400, Json{{"mensaje", "Teléfono inválido"}}));
    server->on("PUT", u"/api/salon/cuentas/77/entrega"_s, ScriptedReply::json(200, Json::object()));
    auto *screen = abrir(domicilio);
    QCOMPARE(screen->titulo(), u"Domicilio #77"_s);
    pulsar(screen, u"botonEntrega"_s);
    // Waits for the save button instead of any dialog, since the list of employees is read for the
    // form.
    QVERIFY(waitUntil([this] { return modalArriba() && modalArriba()->findChild<AppButton *>(u"guardarEntrega"_s); },
                      "the delivery dialog"));
    AppModal *m = modalArriba();
    QCOMPARE(server->requests("GET", u"/api/empleados/2"_s).first().target(),
             u"/api/empleados/2?page=1&limit=200&sort_by=NOMBRE&estado=ACTIVOS"_s);
    auto *rep = m->findChild<AppDropdownField *>(u"repartidor"_s);
    // The name is put together from nombres and apellidos. The other employee has only
    // nombre_completo, the other form in which a name can come.
    QCOMPARE(rep->shownText(), u"Yurley Pabón"_s);
    // Finds a field by the text of its first label, as the fields have no object names to tell
    // them apart. It gives null when the label is not there.
    const auto campo = [m](const QString &etiqueta) -> AppTextField * {
        for (auto *f : m->findChildren<AppTextField *>())
            if (f->findChild<QLabel *>() && f->findChildren<QLabel *>().first()->text() == etiqueta)
                return f;
        return nullptr;
    };
    // The cents are cut off for display, not rounded: 3500.75 reads 3.500 and not 3.501.
    QCOMPARE(campo(u"CARGO DE ENVÍO"_s)->text(), u"3.500"_s);

    // An empty address is refused in the dialog; a refused save shows the server's reason there.
    teclear(campo(u"DIRECCIÓN DE ENTREGA"_s), u"  "_s);
    auto *guardar = m->findChild<AppButton *>(u"guardarEntrega"_s);
    QTest::mouseClick(guardar, Qt::LeftButton);
    auto *error = m->findChild<LineaMensaje *>(u"errorEntrega"_s);
    // Checked without waiting because the refusal is decided in the dialog, before any request is
    // made.
    QCOMPARE(error->mensaje(), u"La dirección de entrega no puede quedar vacía"_s);
    QCOMPARE(server->count("PUT", u"/api/salon/cuentas/77/entrega"_s), 0);
    teclear(campo(u"DIRECCIÓN DE ENTREGA"_s), u" Calle 9 "_s);
    QTest::mouseClick(guardar, Qt::LeftButton);
    QVERIFY(waitUntil([error] { return error->mensaje() == u"Teléfono inválido"_s; },
                      "the refusal in the dialog"));
    QVERIFY(waitUntil([guardar] { return !guardar->isBusy() && guardar->label() == u"Guardar"_s; }, "ready again"));
    // Saved with the charge untouched: its cents go back as they were.
    const int antes = lecturas();
    QTest::mouseClick(guardar, Qt::LeftButton);
    QVERIFY(waitUntil([this, antes, screen] { return lecturas() > antes && !screen->cargando(); }, "saved and reloaded"));
    // The last request is the accepted one. It carries 3500.75 although the field shows 3.500, so
    // an untouched charge is not read back from its displayed text, and the address is trimmed.
    QCOMPARE(server->requests("PUT", u"/api/salon/cuentas/77/entrega"_s).last().json(),
             (Json{{"nombre_receptor", "Ana"}, {"telefono_contacto", "300"}, {"direccion_entrega", "Calle 9"},
                   {"id_empleado_repartidor", 63}, {"cargo_envio", 3500.75}}));
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "the dialog closes"));
}

// The charge dialog once it is up (the newest one when several were opened).
static ModalCobro *dialogoCobro(QWidget *window)
{
    return esperarEnDialogo<ModalCobro>(window, {}, "the charge dialog");
}

void TestCuentaMesaScreen::cobroSinYConCliente()
{
    server->on("POST", u"/api/salon/cuentas/77/previsualizar"_s, ScriptedReply::json(200, Json{{"total_final", 60000}}));
    // The first charge answers with a sale and the later ones with an empty object, which covers
    // both the message with a code and the one without.
    server->enqueue("POST", u"/api/salon/cuentas/77/cobrar"_s,
                    ScriptedReply::json(201, Json{{"venta", Json{{"id_venta", 500}, {"codigo_comercial", "V-101"}}}}));
    server->on("POST", u"/api/salon/cuentas/77/cobrar"_s, ScriptedReply::json(201, Json::object()));
    auto *screen = abrir();

    // One line still ordered: the singular warning first. A second press meanwhile does nothing.
    pulsar(screen, u"botonCobrar"_s);
    AppButton *igual = botonDialogo(u"Cobrar igual"_s);
    // The warning is already up, so this press must not start a second charge. The count of 1
    // further down confirms it.
    pulsar(screen, u"botonCobrar"_s);
    // The warning counts lines and not units: the ordered line has a quantity of 2 but is spoken
    // of as 1 dish.
    QVERIFY(muestraTexto(modalArriba(),
             u"Hay 1 plato que todavía no se envió a cocina. Si cobras ahora, la cocina no lo recibirá."_s));
    QTest::mouseClick(igual, Qt::LeftButton);
    ModalCobro *cobro = dialogoCobro(window.get());
    QCOMPARE(AppModal::of(cobro)->options().subtitle, u"Mesa 3 (Terraza)"_s);
    // The amount comes from the scripted total_final of the preview.
    QCOMPARE(cobro->montoACobrar(), 60000);
    QTest::mouseClick(cobro->botonConfirmar(), Qt::LeftButton);

    // Charged without a customer: the dialog's body unchanged, with a key of its own.
    QVERIFY(waitUntil([] { return ultimoToast() == u"Mesa cobrada · Venta V-101"_s; }, "charged"));
    const RecordedRequest primero = server->requests("POST", u"/api/salon/cuentas/77/cobrar"_s).first();
    QVERIFY(!primero.json().contains("id_cliente"));
    QCOMPARE(primero.json().value("tipo_venta", ""), "Contado");
    QVERIFY(!primero.header("Idempotency-Key").isEmpty());
    // After a charge with a sale a further dialog offers the receipt. It has to be answered before
    // the page can be charged again.
    AppButton *no = botonDialogo(u"No"_s);
    QCOMPARE(modalArriba()->options().subtitle, u"Venta V-101"_s);
    QTest::mouseClick(no, Qt::LeftButton);
    // The button is looked up again on each try, because the reload may rebuild the page's
    // buttons.
    QVERIFY(waitUntil([this, screen] {
        auto *b = screen->findChild<AppButton *>(u"botonCobrar"_s);
        return b && !b->isBusy() && !screen->cargando() && !modalArriba();
    }, "free again"));
    QCOMPARE(server->count("POST", u"/api/salon/cuentas/77/cobrar"_s), 1);

    // With a customer chosen in the dialog: its preview, then its id in the charge.
    pulsar(screen, u"botonCobrar"_s);
    QTest::mouseClick(botonDialogo(u"Cobrar igual"_s), Qt::LeftButton);
    cobro = dialogoCobro(window.get());
    // Waiting for the task makes sure that the new preview has been answered before the requests
    // are looked at.
    awaitTask(cobro->elegirCliente(Json{{"id_cliente", 31}, {"nombre", "Ana Ruiz"}}));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/previsualizar"_s).last().json(),
             (Json{{"id_cliente", 31}}));
    // Removed and chosen again: the preview without a customer goes with a null id.
    awaitTask(cobro->elegirCliente(std::nullopt));
    QCOMPARE(server->requests("POST", u"/api/salon/cuentas/77/previsualizar"_s).last().json(),
             (Json{{"id_cliente", nullptr}}));
    awaitTask(cobro->elegirCliente(Json{{"id_cliente", 31}, {"nombre", "Ana Ruiz"}}));
    QTest::mouseClick(cobro->botonConfirmar(), Qt::LeftButton);
    // A success without a sale says so without a code and offers no receipt.
    QVERIFY(waitUntil([] { return ultimoToast() == u"Mesa cobrada"_s; }, "charged again"));
    const RecordedRequest segundo = server->requests("POST", u"/api/salon/cuentas/77/cobrar"_s).last();
    QCOMPARE(segundo.json().value("id_cliente", Json()), Json(31));
    // Each charge has its own key. With a repeated one, a server that honours it would take the
    // second charge for a repetition of the first.
    QVERIFY(segundo.header("Idempotency-Key") != primero.header("Idempotency-Key"));
    QVERIFY(waitUntil([this] { return !modalArriba(); }, "no receipt offer"));
}

// The charge dialog's customer search, typed as a person types: a search that failed says so
// (not "No se encontraron resultados"), and the same text typed again asks again.
void TestCuentaMesaScreen::busquedaDeClienteFallidaEnElCobro()
{
    const QString kClientes = u"/api/clientes/2"_s;
    server->on("POST", u"/api/salon/cuentas/77/previsualizar"_s, ScriptedReply::json(200, Json{{"total_final", 60000}}));
    server->on("GET", kClientes, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
    auto *screen = abrir();
    pulsar(screen, u"botonCobrar"_s);
    QTest::mouseClick(botonDialogo(u"Cobrar igual"_s), Qt::LeftButton);
    ModalCobro *cobro = dialogoCobro(window.get());
    auto *campo = cobro->findChild<ClienteSearchField *>(u"buscadorCliente"_s);
    QVERIFY(campo);
    QLineEdit *entrada = campo->campo()->lineEdit();
    entrada->setFocus();
    QTest::keyClicks(entrada, u"ana"_s);
    QVERIFY(waitUntil([campo] { return campo->panel() && campo->panel()->isVisible(); }, "the panel shows"));
    // The panel opens by itself with the failure, and the empty-result text must not be shown
    // alongside it.
    QVERIFY(campo->panel()->showsFallo());
    QCOMPARE(textoDe(campo->panel(), u"tituloError"_s), u"No se pudo buscar"_s);
    QCOMPARE(textoDe(campo->panel(), u"ayudaError"_s),
             u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QVERIFY(!campo->panel()->showsEmptyText());
    capturar(window.get(), u"cobro_busqueda_cliente_fallida"_s);

    // Three keystrokes led to a single request, so the search waits for the typing to pause.
    QCOMPARE(server->count("GET", kClientes), 1);
    entrada->setFocus();
    // Selecting everything first makes the typing replace the old text, so the search ends on the
    // same word as before.
    entrada->selectAll();
    QTest::keyClicks(entrada, u"ana"_s);
    QVERIFY(waitUntil([&] { return server->count("GET", kClientes) == 2; }, "the same text asks again"));
    // The count rises as soon as the request arrives, so the test lets the client finish before
    // looking at what the panel shows.
    waitUntilClientIdle();
    QVERIFY(campo->panel() && campo->panel()->showsFallo());
}

void TestCuentaMesaScreen::cobroConCajaCerrada()
{
    server->on("POST", u"/api/salon/cuentas/77/previsualizar"_s, ScriptedReply::json(200, Json::object()));
    // The first charge is refused because the register is closed, and the one after it goes
    // through. The requiere_caja flag is what sets this refusal apart from an ordinary error.
    server->enqueue("POST", u"/api/salon/cuentas/77/cobrar"_s,
                    ScriptedReply::json(403, Json{{"requiere_caja", true}, {"mensaje", "Abre la caja primero"}}));
    server->on("POST", u"/api/salon/cuentas/77/cobrar"_s,
               ScriptedReply::json(201, Json{{"venta", Json{{"codigo_comercial", "V-102"}}}}));
    // A null register means that none is open, and that is what leads to the offer to open one.
    // The replies after it serve the opening dialog.
    server->on("GET", u"/api/caja/2/actual"_s, ScriptedReply::json(200, Json{{"caja", nullptr}}));
    server->on("GET", u"/api/caja/2/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    server->on("GET", u"/api/caja/2/base-sugerida"_s, ScriptedReply::json(200, Json::object()));
    server->on("GET", u"/api/sedes/2"_s, ScriptedReply::json(200, Json{{"multisede", false}, {"sedes", Json::array()}}));
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 9}}}}));
    Json todoEnviado = cuentaMesa();
    // Removes the only ordered line, so the warning about unsent dishes has no reason to appear.
    todoEnviado["lineas"].erase(0);
    auto *screen = abrir(todoEnviado);

    // Nothing left to send: straight to the charge dialog.
    pulsar(screen, u"botonCobrar"_s);
    ModalCobro *cobro = dialogoCobro(window.get());
    QTest::mouseClick(cobro->botonConfirmar(), Qt::LeftButton);

    // The register is read again and offered once the charge dialog is gone, with no error shown.
    QVERIFY(waitUntil([this] { return modalArriba() && !modalArriba()->findChild<ModalCobro *>(); }, "the offer"));
    AppButton *abrirCaja = botonDialogo(u"Abrir caja"_s);
    QVERIFY(server->count("GET", u"/api/caja/2/actual"_s) >= 1);
    QVERIFY(muestraTexto(modalArriba(),
             u"Debes abrir tu caja antes de cobrar esta mesa. Ábrela para continuar."_s));
    QVERIFY(ultimoToast() != u"Abre la caja primero"_s);
    QTest::mouseClick(abrirCaja, Qt::LeftButton);
    QVERIFY(waitUntil([this] { return modalArriba() && modalArriba()->findChild<QWidget *>(u"abrirCaja"_s); },
                      "the opening dialog"));
    QTest::mouseClick(botonDialogo(u"Abrir"_s), Qt::LeftButton);

    // Opened: the same charge again, at once, with a new key.
    QVERIFY(waitUntil([this] { return server->count("POST", u"/api/salon/cuentas/77/cobrar"_s) == 2; }, "re-sent"));
    QVERIFY(state->read<CajaNotifier>().state().hayCaja());
    const auto cobros = server->requests("POST", u"/api/salon/cuentas/77/cobrar"_s);
    // The second charge repeats the first body byte for byte, so nothing entered in the charge
    // dialog is lost while the register is opened.
    QCOMPARE(cobros[1].body, cobros[0].body);
    QVERIFY(cobros[1].header("Idempotency-Key") != cobros[0].header("Idempotency-Key"));
    // Without asking again.
    for (ModalCobro *m : window->findChildren<ModalCobro *>())
        QVERIFY(!AppModal::of(m) || AppModal::of(m)->isClosing());
    QVERIFY(waitUntil([] { return ultimoToast() == u"Mesa cobrada · Venta V-102"_s; }, "charged"));
    QTest::mouseClick(botonDialogo(u"No"_s), Qt::LeftButton);
}

ORVANE_TEST(TestCuentaMesaScreen)
#include "tst_cuenta_mesa_screen.moc"
