// Roles and their permissions over real HTTP against the stand-in: the chip rule of the editor,
// the catalogue's groups and chips, the bodies the editor sends (selection order, another mode's
// permissions sent back unchanged), the catalogue asked for once across visits, the locked
// built-in roles, the deletion warning and flow, and a failed load with its retry.
#include "access/rol_modal.h"
#include "access/rol_provider.h"
#include "access/roles_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion_negocio.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The 4 is the business id that sesionEnModo puts in the session and that the expected bodies
// carry as id_negocio. Changed in one place only, the screen would ask for a path with no scripted
// reply.
const QString kRutaRoles = u"/api/roles/4"_s;
const QString kRutaCatalogo = u"/api/roles/catalogo"_s;

// Each section covers a case. INICIO and REPORTES have no group, VENTAS lists its actions out of
// order and without "editar", REPORTES has no label, and SALON is alone in its group. Tests reach
// VENTAS as index 1 and expect six sections, so adding or moving one changes their results.
const Json kCatalogoPermisos = Json::parse(R"j({"secciones": [
    {"codigo": "INICIO", "label": "Dashboard", "acciones": ["ver"]},
    {"codigo": "VENTAS", "label": "Ventas (POS)", "grupo": "VENTAS", "acciones": ["eliminar", "crear", "ver"]},
    {"codigo": "CLIENTES", "label": "Clientes", "grupo": "VENTAS", "acciones": ["ver", "crear", "editar", "eliminar"]},
    {"codigo": "SALON", "label": "Salón", "grupo": "RESTAURANTE", "acciones": ["ver", "crear", "editar", "eliminar"]},
    {"codigo": "SERVICIOS", "label": "Servicios", "grupo": "CATÁLOGO", "acciones": ["ver", "editar"]},
    {"codigo": "REPORTES", "acciones": ["ver"]}],
  "acciones": ["ver", "crear", "editar", "eliminar"]})j");

// Tests address these by row. Row 0 is the built-in role, row 1 an editable role with three
// accounts and a permission on SALON, and row 2 a role with a null description and neither count
// nor permissions. Cajero's "X" is in no section of the catalogue.
const Json kRolesDelNegocio = Json::parse(R"({"roles": [
    {"id_rol": 1, "nombre": "Administrador", "descripcion": "Todo", "es_sistema": true, "usuarios_count": 1,
     "secciones": ["INICIO", "VENTAS"], "permisos": {"INICIO": ["ver"]}},
    {"id_rol": 7, "nombre": "Cajero", "es_sistema": false, "usuarios_count": 3, "secciones": ["VENTAS", "SALON", "X"],
     "permisos": {"SALON": ["ver", "editar"], "VENTAS": ["ver"]}},
    {"id_rol": 8, "nombre": "Contador", "descripcion": null}]})");

// One sequence of chip presses and the permissions it must leave. The actions are JSON arrays, so
// the comparison also fixes their order.
struct CasoChips {
    QList<QPair<QString, QString>> pulsaciones;  // (section, action) in order
    Json esperado;
};

// The mode decides what the editor shows: with "comercio" the SALON section is missing, with
// "restaurante" it is there and the services are called "Carta".
Json sesionEnModo(const char *modo)
{
    return Json{{"id_negocio", 4}, {"id_usuario", 1}, {"ajustes_operativos", {{"negocio_modo", modo}}}};
}

} // namespace

// The macro specialises a Qt template, so it has to stay at global scope, outside the unnamed
// namespace that holds the struct.
Q_DECLARE_METATYPE(CasoChips)

class TestRoles : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // QtTest calls init before every test function and every data row, so request counts start
        // from zero each time.
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        // These are standing replies. A test that needs a failure enqueues one, which is served
        // once before the standing reply takes over again.
        server->on("GET", kRutaRoles, ScriptedReply::json(200, kRolesDelNegocio));
        server->on("GET", kRutaCatalogo, ScriptedReply::json(200, kCatalogoPermisos));
    }
    void cleanup() { soltarEntorno(); }

    void reglaDeChips_data();
    void reglaDeChips();
    void gruposChipsYCuerpo();

    void catalogoUnaVezYFilas();
    void editorEnviaLoQueNoMuestra();
    void nuevoRolYSusErrores();
    void eliminar();
    void cargaFallidaConReintento();

private:
    RolesScreen *abrir(const char *modo = "comercio");
    QWidget *chip(AppModal *m, const QString &seccion, const QString &accion);
};

// Returns a screen whose first load has ended, because callers read rows and request counts
// straight away. The window is its parent and owns it, though a test may delete it earlier.
RolesScreen *TestRoles::abrir(const char *modo)
{
    // The session goes in before the screen is built, so the first load already belongs to
    // business 4.
    state->read<AuthNotifier>().setState(sesionEnModo(modo));
    auto *s = new RolesScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return !s->cargando(); }, "the first load does not end");
    return s;
}

// Returns null when the editor draws no such chip, and tests rely on that to prove that a section
// or an action is not offered. Check the result before pressing it.
QWidget *TestRoles::chip(AppModal *m, const QString &seccion, const QString &accion)
{
    // All the chips share one object name; only their two dynamic properties tell them apart.
    for (QWidget *c : m->findChildren<QWidget *>(u"AccionChip"_s))
        if (c->property("seccion").toString() == seccion && c->property("accion").toString() == accion)
            return c;
    return nullptr;
}

void TestRoles::reglaDeChips_data()
{
    QTest::addColumn<CasoChips>("c");
    // Any action other than "ver" brings "ver" with it, added after the one pressed: "crear" alone
    // gives crear, ver.
    QTest::newRow("crear_da_ver") << CasoChips{{{u"V"_s, u"crear"_s}}, Json::parse(R"({"V":["crear","ver"]})")};
    // The first press turns "ver" on by itself, so the third press turns it off. That takes crear
    // and eliminar along and removes the key V altogether, leaving an empty object and not an
    // empty list.
    QTest::newRow("ver_limpia_la_seccion")
        << CasoChips{{{u"V"_s, u"crear"_s}, {u"V"_s, u"eliminar"_s}, {u"V"_s, u"ver"_s}}, Json::object()};
    // Pressing an action twice takes back only that action; the "ver" it brought stays.
    QTest::newRow("quitar_deja_ver") << CasoChips{{{u"V"_s, u"crear"_s}, {u"V"_s, u"crear"_s}}, Json::parse(R"({"V":["ver"]})")};
    // In the order the sections and actions were chosen.
    QTest::newRow("orden_de_seleccion") << CasoChips{{{u"VENTAS"_s, u"editar"_s}, {u"CLIENTES"_s, u"ver"_s}},
                                                     Json::parse(R"({"VENTAS":["editar","ver"],"CLIENTES":["ver"]})")};
    // Clearing a section leaves the others alone: VENTAS goes, CLIENTES keeps its "ver".
    QTest::newRow("ver_quita_la_seccion")
        << CasoChips{{{u"VENTAS"_s, u"editar"_s}, {u"CLIENTES"_s, u"ver"_s}, {u"VENTAS"_s, u"ver"_s}},
                     Json::parse(R"({"CLIENTES":["ver"]})")};
}

void TestRoles::reglaDeChips()
{
    QFETCH(CasoChips, c);
    SeleccionPermisos s;
    for (const auto &[seccion, accion] : c.pulsaciones)
        s.toggle(seccion, accion);
    QCOMPARE(s.permisos(), c.esperado);
}

// Works on the modal's static functions and never opens the screen, so a failure here points at
// the grouping or the body and not at the dialog.
void TestRoles::gruposChipsYCuerpo()
{
    const QList<GrupoPermisos> grupos = RolModal::grupos(kCatalogoPermisos["secciones"]);
    QStringList nombres;
    for (const GrupoPermisos &g : grupos)
        nombres.append(g.nombre + u':' + QString::number(g.secciones.size()));
    // Groups come in order of first appearance. INICIO has no group and is the first section, so
    // OTROS leads, and REPORTES at the end still joins it: 2 + 2 + 1 + 1 makes the six sections.
    QCOMPARE(nombres, (QStringList{u"OTROS:2"_s, u"VENTAS:2"_s, u"RESTAURANTE:1"_s, u"CATÁLOGO:1"_s}));
    // The four actions in their fixed order, whatever order the section lists them in.
    QCOMPARE(RolModal::chips(kCatalogoPermisos["secciones"][1]), (QStringList{u"ver"_s, u"crear"_s, u"eliminar"_s}));
    // Only listed actions become chips: the fixed order puts "ver" first, and "crear" and
    // "eliminar" are not filled in.
    QCOMPARE(RolModal::chips(Json{{"acciones", {"editar", "ver"}}}), (QStringList{u"ver"_s, u"editar"_s}));

    // Section A has null where a list belongs; it is dropped, as the body below has only B.
    SeleccionPermisos s = SeleccionPermisos::de(Json::parse(R"({"B": ["crear", "ver"], "A": null})"));
    // A name of blanks gives a null body, which tells the caller there is nothing to send.
    QVERIFY(RolModal::cuerpo(4, u"   "_s, {}, s).is_null());
    // The name is trimmed, and a description of blanks is sent as an empty string, not left out.
    QCOMPARE(RolModal::cuerpo(4, u" Caja "_s, u"   "_s, s),
             Json::parse(R"({"id_negocio":4,"nombre":"Caja","descripcion":"","permisos":{"B":["crear","ver"]}})"));
}

void TestRoles::catalogoUnaVezYFilas()
{
    RolesScreen *s = abrir();
    // The figure counts the built-in role too: one of the system plus two of the business.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiRoles"_s)->value(), u"3"_s);
    tabla::TablaLista *t = s->tabla();
    QCOMPARE(t->celda(0, 4).texto, u"Sistema"_s);
    QCOMPARE(t->celda(1, 4).texto, u"Personalizado"_s);
    QCOMPARE(t->celda(1, 2).texto, u"3"_s);
    // Row 2 has a null description and no count; they read as a dash and as zero instead of blank
    // cells.
    QCOMPARE(t->celda(2, 1).texto, u"—"_s);
    QCOMPARE(t->celda(2, 2).texto, u"0"_s);
    using Acciones = QList<QPair<QString, bool>>;
    // The flag in each pair says whether the action is enabled. A built-in role keeps both
    // buttons, switched off, so that their tooltips can say why.
    QCOMPARE(t->accionesDe(0), (Acciones{{u"editar"_s, false}, {u"eliminar"_s, false}}));
    QCOMPARE(t->accionesDe(1), (Acciones{{u"editar"_s, true}, {u"eliminar"_s, true}}));
    // The angle brackets match the whole text of an element in the tooltip's markup, so a longer
    // wording would fail.
    QVERIFY(t->tooltipEn(t->rectAccion(0, u"editar"_s).center()).contains(u">Rol del sistema (no editable)<"_s));
    QVERIFY(t->tooltipEn(t->rectAccion(0, u"eliminar"_s).center()).contains(u">No eliminable<"_s));

    // A second visit asks for the roles only.
    delete s;
    // The new screen shares the application state with the deleted one. The catalogue is held
    // there and not in the screen, which gives one catalogue request against two for the roles.
    abrir();
    QCOMPARE(server->count("GET", kRutaCatalogo), 1);
    QCOMPARE(server->count("GET", kRutaRoles), 2);

    // Another business signs in: nothing of this one's roles is left, the catalogue is asked again.
    state->read<NegocioActualProvider>();  // the shell watches the session's business
    // The check that follows does not wait, so the roles have to be dropped during the session
    // change itself.
    state->read<AuthNotifier>().setState(Json{{"id_negocio", 5}});
    QVERIFY(state->read<RolNotifier>().state().catalogo.empty());
}

void TestRoles::editorEnviaLoQueNoMuestra()
{
    server->on("PUT", u"/api/roles/7"_s, ScriptedReply::json(200, Json::object()));
    RolesScreen *s = abrir("comercio");
    pulsarAccionDeFila(s->tabla(), 1, u"editar"_s);
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Editar rol"_s);
    // A shop has no dining room: its sections are not shown; the catalogue's order and groups are.
    QVERIFY(!chip(m, u"SALON"_s, u"ver"_s));
    // SALON is the only section of RESTAURANTE, so once it is hidden the group's heading must go
    // too.
    QVERIFY(!textosDe(m).contains(u"RESTAURANTE"_s));
    QVERIFY(textosDe(m).contains(u"OTROS"_s));
    QVERIFY(textosDe(m).contains(u"REPORTES"_s));  // a section without a label shows its code
    // The accessible name carries the chip's state, which lets the test read on or off without
    // looking at colours.
    QCOMPARE(chip(m, u"VENTAS"_s, u"ver"_s)->accessibleName(), u"Ver activado"_s);
    QVERIFY(!chip(m, u"VENTAS"_s, u"editar"_s));  // not offered by the section

    // The role starts with SALON [ver, editar] and VENTAS [ver]. This press adds CLIENTES [editar,
    // ver], the next one removes VENTAS, and SALON travels as it was loaded. If hidden sections
    // were left out of the body, saving from a shop would erase them.
    pulsar(chip(m, u"CLIENTES"_s, u"editar"_s));
    QCOMPARE(chip(m, u"CLIENTES"_s, u"ver"_s)->accessibleName(), u"Ver activado"_s);
    pulsar(chip(m, u"VENTAS"_s, u"ver"_s));  // viewing off clears the section
    escribir(campoConEtiqueta(m, u"DESCRIPCIÓN (opcional)"_s), u"  "_s);
    pulsar(boton(m, u"Guardar"_s));
    // A closed dialog may already be destroyed. The QPointer is then null and has to be tested
    // before isClosing is called.
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    // Compared byte by byte, which also fixes the order of the keys.
    QCOMPARE(server->requests("PUT", u"/api/roles/7"_s).first().body,
             QByteArray(R"({"id_negocio":4,"nombre":"Cajero","descripcion":"","permisos":{"SALON":["ver","editar"],"CLIENTES":["editar","ver"]}})"));
    // Saved: the list again, silently, and no toast.
    waitUntil([&] { return server->count("GET", kRutaRoles) == 2; }, "no reload after saving");
    QVERIFY(mensajesToast().isEmpty());
}

void TestRoles::nuevoRolYSusErrores()
{
    // The first request that reaches the server takes this refusal and the second gets the 201
    // below, so one dialog goes through both answers.
    server->enqueue("POST", u"/api/roles/"_s, ScriptedReply::json(409, Json{{"error", "Ya existe un rol con ese nombre"}}));
    server->on("POST", u"/api/roles/"_s, ScriptedReply::empty(201));
    RolesScreen *s = abrir("restaurante");
    pulsar(s->nuevoRol());
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Nuevo rol"_s);
    QVERIFY(textosDe(m).contains(u"Carta"_s));  // the restaurant's name for its services
    pulsar(boton(m, u"Crear rol"_s));
    QVERIFY(esperarToast(u"El nombre del rol es obligatorio"_s));
    // The missing name is caught in the dialog: the warning appears and no request leaves.
    QCOMPARE(server->count("POST", u"/api/roles/"_s), 0);

    escribir(campoConEtiqueta(m, u"NOMBRE DEL ROL"_s), u"Mesero"_s);
    pulsar(chip(m, u"SALON"_s, u"crear"_s));
    pulsar(boton(m, u"Crear rol"_s));
    QVERIFY(esperarToast(u"Ya existe un rol con ese nombre"_s));
    QVERIFY(!m->isClosing());
    // Pressed again with nothing retyped: the refusal must leave the name and the chips as they
    // were, and the last body checked below proves it.
    pulsar(boton(m, u"Crear rol"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    const auto enviadas = server->requests("POST", u"/api/roles/"_s);
    QCOMPARE(enviadas.size(), 2);
    QCOMPARE(enviadas.last().body,
             QByteArray(R"({"id_negocio":4,"nombre":"Mesero","descripcion":"","permisos":{"SALON":["crear","ver"]}})"));
}

void TestRoles::eliminar()
{
    // The count picks the wording: 1 takes the singular and 3 the plural, both without the role's
    // name, while 0 warns that the named role goes for good.
    QCOMPARE(RolesScreen::avisoEliminar(u"Caja"_s, 1), u"Este rol tiene 1 usuario asignado. Reasígnalos antes de eliminarlo."_s);
    QCOMPARE(RolesScreen::avisoEliminar(u"Caja"_s, 3), u"Este rol tiene 3 usuarios asignados. Reasígnalos antes de eliminarlo."_s);
    QCOMPARE(RolesScreen::avisoEliminar(u"Caja"_s, 0), u"El rol \"Caja\" se eliminará permanentemente."_s);

    server->enqueue("DELETE", u"/api/roles/7"_s,
                    ScriptedReply::json(409, Json{{"error", "El rol tiene usuarios asignados"}}));
    server->on("DELETE", u"/api/roles/8"_s, ScriptedReply::json(200, Json{{"message", "Rol Contador eliminado"}}));
    RolesScreen *s = abrir();
    // Offered while accounts hold the role: the server decides.
    pulsarAccionDeFila(s->tabla(), 1, u"eliminar"_s);
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Eliminar rol"_s);
    QVERIFY(textosDe(m).contains(RolesScreen::avisoEliminar(u"Cajero"_s, 3)));
    pulsar(boton(m, u"Eliminar"_s));
    QVERIFY(esperarToast(u"El rol tiene usuarios asignados"_s));
    QVERIFY(ultimoToastEsError());
    // A refused deletion changes nothing, so the list is not asked for again.
    QCOMPARE(server->count("GET", kRutaRoles), 1);

    // Row 2 is Contador, id 8, whose deletion is scripted to succeed; the toast then repeats the
    // server's message.
    pulsarAccionDeFila(s->tabla(), 2, u"eliminar"_s);
    m = esperarDialogoCon(window.get(), u"Eliminar rol"_s);
    pulsar(boton(m, u"Eliminar"_s));
    QVERIFY(esperarToast(u"Rol Contador eliminado"_s));
    // The count rises as soon as the request arrives, before the answer is shown, so the end of
    // the load has to be awaited as well.
    waitUntil([&] { return server->count("GET", kRutaRoles) == 2 && !s->cargando(); }, "no reload after deleting");
    QVERIFY(s->tabla()->isVisible());
}

void TestRoles::cargaFallidaConReintento()
{
    // Both requests fail once; the standing replies from init remain behind them and answer the
    // retry.
    server->enqueue("GET", kRutaCatalogo, ScriptedReply::json(500, Json::object()));
    server->enqueue("GET", kRutaRoles, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    state->read<AuthNotifier>().setState(sesionEnModo("comercio"));
    // Built by hand because this test waits for the error state, while abrir waits only for
    // loading to end.
    auto *s = new RolesScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return s->conError(); }, "no error state");
    // After a failed load the number of roles is unknown, so the card shows a dash and not a zero.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiRoles"_s)->value(), u"—"_s);
    // A failed answer must not be stored as a catalogue, or the retry would find one held and not
    // ask again.
    QVERIFY(state->read<RolNotifier>().state().catalogo.empty());
    pulsar(s->findChild<QWidget *>(u"reintentarRoles"_s));
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 3; }, "the retry does not load");
    // The failed catalogue is asked for again with the retry.
    QCOMPARE(server->count("GET", kRutaCatalogo), 2);
    QCOMPARE(state->read<RolNotifier>().state().catalogo.size(), 6u);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
ORVANE_TEST(TestRoles)
#include "tst_roles.moc"
