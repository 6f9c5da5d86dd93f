// The employee register as an administrator meets it, over real HTTP against the stand-in: the
// list's queries (first load, sort, one search after typing, filter) and counts, the row actions
// by grant and kind of employee, the failed load with its retry, the employee dialog's bodies
// (new, single- and multi-site; an edit that keeps what it did not touch; a refused save that keeps
// what was typed), the reactivation that sends nothing until saved, the delete that the server
// turns into a deactivation, and the account given to one employee.
#include "access/area_acceso.h"
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/textos_repetidos.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/casilla_tres_estados.h"
#include "kit/form_fields.h"
#include "kit/orvane_toast.h"
#include "payroll/empleado_modal.h"
#include "payroll/empleados_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The 3 is the business of the session that sesionPersonal(3) opens; a screen opened for another
// business would ask for a path that has no reply here.
const QString kRegistro = u"/api/empleados/3"_s;
// New employees and edits are both posted here, so tests tell them apart by the id_empleado in the
// body, not by the address.
const QString kGuardarEmpleado = u"/api/empleados/"_s;

// Tests pick these rows by position. Row 0 is complete and has an account; row 1 lacks code,
// document, job title, activo and tiene_acceso, to show what missing fields become; row 2 is
// inactive, with a labour state of "retirado".
const Json kPersonal = Json::parse(R"([
    {"id_empleado": 11, "codigo_comercial": "EMP-0001", "numero_documento": "1.098.100", "nombre_completo": "Ana Ruiz",
     "nombres": "Ana", "apellidos": "Ruiz", "cargo": "Cajera", "salario_base": 1423500, "activo": true, "tiene_acceso": true},
    {"id_empleado": 12, "nombre_completo": "Beto Gil", "nombres": "Beto", "apellidos": "Gil", "salario_base": 2000000},
    {"id_empleado": 13, "codigo_comercial": "EMP-0003", "numero_documento": "91.200", "nombre_completo": "Carla Díaz",
     "nombres": "Carla", "apellidos": "Díaz", "cargo": "Mesera", "salario_base": 1500000, "activo": false,
     "estado_laboral": "retirado"}
])");

// The total of 3 differs from the 9 and 7 of the counts on purpose, so a card that took its figure
// from the list would be caught. Passing null leaves the counts out of the answer altogether.
Json paginaPersonal(const Json &stats = Json{{"total_registros", 9}, {"activos", 7}, {"nuevos_mes", 1}})
{
    Json p{{"empleados", kPersonal}, {"total", 3}};
    if (!stats.is_null())
        p["stats"] = stats;
    return p;
}

// The user is not an administrator, so the two lists of grants alone decide what is allowed:
// EMPLEADOS for the register and USUARIOS for giving accounts. The defaults grant everything these
// tests press.
Json sesionPersonal(qint64 negocio, const Json &empleados = Json{"ver", "crear", "editar", "eliminar"},
                    const Json &usuarios = Json{"ver", "crear"})
{
    return Json{{"id_negocio", negocio},
                {"id_usuario", 1},
                {"permisos", Json{{"es_admin", false}, {"permisos", Json{{"EMPLEADOS", empleados}, {"USUARIOS", usuarios}}}}}};
}

// The body of a new employee with the three required fields, in the order the server reads it.
const QByteArray kCuerpoNuevo =
    R"({"id_negocio":3,"nombres":"Ana","apellidos":"Ruiz","tipo_documento":"CC","numero_documento":"123",)"
    R"("genero":"otro","fecha_nacimiento":null,"email":"","celular":"","departamento":null,"ciudad":null,)"
    R"("direccion":"","cargo":"","tipo_contrato":"indefinido","salario_base":0,"fecha_ingreso":null,)"
    R"("estado_laboral":"activo","eps":"","afp_pension":"","arl":"","caja_compensacion":"","banco":"",)"
    R"("tipo_cuenta":"ahorros","numero_cuenta":"","aplica_auxilio_transporte":null,"aporta_salud_empleador":true,)"
    R"("aporta_pension_empleador":true,"aporta_arl":true,"aporta_caja":true,"aporta_sena":true,"aporta_icbf":true})";

// Mind the two orders: the grants go edit, delete, create accounts, while the expected actions go
// edit, account, delete.
struct CasoAcciones {
    Json empleado;
    bool editar, eliminar, crearCuentas;
    AccionesEmpleado esperado;
};

} // namespace

// Qt Test stores a column by its metatype. The macro specialises a Qt template, so it has to stand
// at global scope, outside the anonymous namespace that holds the struct.
Q_DECLARE_METATYPE(CasoAcciones)

class TestEmpleadosScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts with a fresh environment and this standing reply for the register. A test
    // replaces it with on(), or puts a reply in front of it with enqueue(), which is used up by
    // one request before the standing one answers again.
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        server->on("GET", kRegistro, ScriptedReply::json(200, paginaPersonal()));
    }
    void cleanup() { soltarEntorno(); }

    void accionesDeFila_data();
    void accionesDeFila();

    void consultasYFiguras();
    void permisosYCargaFallida();
    void soloLaRespuestaMasNueva();
    void nuevoEmpleado();
    void nuevoEmpleadoMultisede();
    void edicionQueGuardaLoNoTocado();
    void reactivarYCancelar();
    void desactivarSegunElServidor();
    void accesoVinculado();
    void cabeAMilVeinticuatro();
    void respuestaGrandeSinCongelar();

private:
    EmpleadosScreen *abrir(const Json &s = sesionPersonal(3));
    // Holds the register's requests since the test began, in order of arrival. The tests lean on
    // the running count: size 2 means one reload after the first load, and index 2 is the third
    // request.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kRegistro); }
    void pulsarAccion(EmpleadosScreen *s, int fila, const QString &id);
    AppModal *esperarDialogo(const QString &texto);
    AppModal *abrirNuevo(EmpleadosScreen *s);
};

// Returns once the first load has ended, whether it succeeded or failed, so a caller can test for
// the error state straight away. The window is the parent and owns the screen.
EmpleadosScreen *TestEmpleadosScreen::abrir(const Json &s)
{
    // The session has to be in place before the screen is built, because the first request takes
    // the business from it.
    state->read<AuthNotifier>().setState(s);
    auto *pantalla = new EmpleadosScreen(*state, window.get());
    pantalla->resize(window->size());
    pantalla->show();
    waitUntil([&] { return !pantalla->cargando(); }, "the first load does not end");
    return pantalla;
}

// The actions of a row have no widget of their own to press, so the click is sent to the row area
// at the centre of the rectangle the table reports for that action.
void TestEmpleadosScreen::pulsarAccion(EmpleadosScreen *s, int fila, const QString &id)
{
    // The rectangle must lie wholly inside the row area; pressing earlier, while the rows are
    // still being laid out, would send the click to the wrong place and the test would fail far
    // from its cause.
    waitUntil([&] { return s->tabla()->areaFilas()->rect().contains(s->tabla()->rectAccion(fila, id)); },
              "the row action is not drawn");
    QTest::mouseClick(s->tabla()->areaFilas(), Qt::LeftButton, {}, s->tabla()->rectAccion(fila, id).center());
}

// Finds a dialog by a text it shows and leaves out those already closing, so a test that opens the
// same dialog twice does not get the first one back.
AppModal *TestEmpleadosScreen::esperarDialogo(const QString &texto)
{
    AppModal *m = nullptr;
    // Dialogs open over one another: the newest that holds the text.
    waitUntil([&] {
        // Cleared on every poll; otherwise a dialog found in one pass could be returned after it
        // had begun to close.
        m = nullptr;
        for (AppModal *d : window->findChildren<AppModal *>())
            if (!d->isClosing() && textosDe(d).join(u'\n').contains(texto))
                m = d;
        return m != nullptr;
    }, "the dialog does not open");
    return m;
}

AppModal *TestEmpleadosScreen::abrirNuevo(EmpleadosScreen *s)
{
    pulsar(s->nuevoEmpleado());
    return esperarDialogo(u"Registrar persona en el módulo de personal"_s);
}

// Each row crosses one kind of employee with a set of grants and gives, for each action, whether
// it is enabled and the text that goes with it. The text matters as much as the flag, since it
// tells the user why an action is off.
void TestEmpleadosScreen::accionesDeFila_data()
{
    QTest::addColumn<CasoAcciones>("c");
    const Json activo{{"id_empleado", 5}, {"activo", true}};
    const Json sinEstado{{"id_empleado", 5}};
    const Json conCuenta{{"id_empleado", 5}, {"tiene_acceso", true}};
    const Json inactivo{{"id_empleado", 5}, {"activo", false}};
    const AccionEmpleado sinPermiso{false, u"Sin permiso"_s};
    const AccionEmpleado editar{true, u"Editar"_s};
    const AccionEmpleado crear{true, u"Crear acceso"_s};
    QTest::newRow("activo_con_permisos") << CasoAcciones{activo, true, true, true, {editar, crear, {true, u"Eliminar"_s}}};
    // A row without `activo` counts as active.
    QTest::newRow("sin_activo") << CasoAcciones{sinEstado, true, true, true, {editar, crear, {true, u"Eliminar"_s}}};
    // With no account and no grant, each of the three actions gives the missing permission as its
    // reason.
    QTest::newRow("sin_permisos") << CasoAcciones{activo, false, false, false, {sinPermiso, sinPermiso, sinPermiso}};
    // An account already linked says so whatever the grants.
    QTest::newRow("con_cuenta_sin_permisos") << CasoAcciones{conCuenta, false, false, false,
        {sinPermiso, {false, u"Ya tiene cuenta"_s}, sinPermiso}};
    // Account creation is off although the grant is there, so it keeps its own label rather than
    // claiming a missing permission. The third action turns from deleting into reactivating.
    QTest::newRow("inactivo") << CasoAcciones{inactivo, true, true, true, {editar, {false, u"Crear acceso"_s}, {true, u"Reactivar"_s}}};
    // Reactivating hangs on the same grant as deleting: without it the third action reads "Sin
    // permiso", even though the user may edit.
    QTest::newRow("inactivo_sin_eliminar") << CasoAcciones{inactivo, true, false, true,
        {editar, {false, u"Crear acceso"_s}, sinPermiso}};
    // Without an integer id nothing can be sent about the employee.
    QTest::newRow("id_en_texto") << CasoAcciones{Json{{"id_empleado", "5"}}, true, true, true,
        {{false, u"Editar"_s}, {false, u"Crear acceso"_s}, {false, u"Eliminar"_s}}};
}

void TestEmpleadosScreen::accionesDeFila()
{
    QFETCH(CasoAcciones, c);
    TextosRepetidos comunes;
    // A row must come out even when the id is the text "5"; that case is about the actions being
    // switched off, not about the row being rejected.
    const std::optional<FilaEmpleado> fila = FilaEmpleado::leer(Json(c.empleado), comunes);
    QVERIFY(fila);
    QCOMPARE(AccionesEmpleado::de(*fila, c.editar, c.eliminar, c.crearCuentas), c.esperado);
}

// One long session in which the state builds up: the sort by salary and the typed search stay in
// the later queries, and the request count climbs from 1 to 6. A step added in the middle shifts
// every count after it.
void TestEmpleadosScreen::consultasYFiguras()
{
    auto *s = abrir();
    QCOMPARE(cargas().size(), 1);
    QCOMPARE(cargas().first().rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=asc&estado=TODOS");
    // The figures are those of the answer's counts, 9 and 7, not the 3 employees listed.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalEmpleados"_s)->value(), u"9"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiActivos"_s)->value(), u"7"_s);
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiNuevosMes"_s)->value(), u"+ 1"_s);
    tabla::TablaLista *t = s->tabla();
    // A sortable header cell tells assistive technology what pressing it does; the others, their title.
    QStringList cabeceras;
    // The header cells are found by the prefix of their object name. The list is compared whole,
    // so the order of the columns is checked along with their names.
    for (QWidget *c : t->findChildren<QWidget *>(QRegularExpression(u"^cabecera_"_s)))
        cabeceras << c->accessibleName();
    QCOMPARE(cabeceras, (QStringList{u"Ordenar por CÓDIGO"_s, u"Ordenar por DOCUMENTO"_s, u"Ordenar por NOMBRE"_s,
                                     u"Ordenar por CARGO"_s, u"Ordenar por SALARIO"_s, u"ACCESO"_s,
                                     u"Ordenar por ESTADO"_s, u"ACCIONES"_s}));
    QCOMPARE(t->filas(), 3);
    // The name is stored as "Ana Ruiz" and shown in capitals.
    QCOMPARE(t->celda(0, 2).texto, u"ANA RUIZ"_s);
    QCOMPARE(t->celda(0, 5).texto, u"Con acceso"_s);
    // Row 1 came without code, document or job title, and each shows a dash. Its missing
    // tiene_acceso reads as no access and its missing activo as active.
    QCOMPARE(t->celda(1, 0).texto, u"-"_s);
    QCOMPARE(t->celda(1, 1).texto, u"-"_s);
    QCOMPARE(t->celda(1, 3).texto, u"-"_s);
    QCOMPARE(t->celda(1, 4).texto, u"$ 2.000.000"_s);
    QCOMPARE(t->celda(1, 5).texto, u"Sin acceso"_s);
    QCOMPARE(t->celda(1, 6).texto, u"Activo"_s);
    QCOMPARE(t->celda(2, 6).texto, u"Inactivo"_s);

    // The same column flips the direction; another starts ascending. Sorting keeps the rows.
    s->toggleSort(u"NOMBRE"_s);
    // Checked before the new answer has been waited for: the old rows have to survive the press
    // itself.
    QCOMPARE(t->filas(), 3);
    // Both conditions are needed. The count goes up when the request reaches the server, which is
    // before the screen has taken in the answer.
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=desc&estado=TODOS");
    s->toggleSort(u"SALARIO"_s);
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&sort_by=SALARIO&order=asc&estado=TODOS");

    // Three quick letters: one request, after the pause. An answer without counts keeps them.
    server->on("GET", kRegistro, ScriptedReply::json(200, paginaPersonal(nullptr)));
    // The blank in the middle is one of the three keys and must arrive encoded, as a%20r.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"a r"_s);
    QTest::qWait(150);  // inside the pause nothing goes out
    QCOMPARE(cargas().size(), 3);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "no search");
    // The search goes between limit and sort_by, and the sort by salary chosen earlier is still
    // there.
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search=a%20r&sort_by=SALARIO&order=asc&estado=TODOS");
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiActivos"_s)->value(), u"7"_s);

    // A filter shows the skeleton (the rows go) until its page arrives.
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    // Read right after the call, with no wait in between: the loading state must begin with the
    // filter, not when the request goes out.
    QVERIFY(s->cargando());
    QVERIFY(hijoVisible(s, u"esqueletoEmpleados"_s));
    waitUntil([&] { return cargas().size() == 5 && !s->cargando(); }, "the filter does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search=a%20r&sort_by=SALARIO&order=asc&estado=INACTIVOS");

    // No rows and a total of 0, yet counts of 4: the empty message has to follow the list while
    // the cards follow the counts.
    server->on("GET", kRegistro, ScriptedReply::json(200, Json{{"empleados", Json::array()}, {"total", 0},
                                                             {"stats", {{"total_registros", 4}, {"activos", 4}, {"nuevos_mes", 0}}}}));
    s->recargar();
    waitUntil([&] { return cargas().size() == 6 && !s->cargando(); }, "no reload");
    QVERIFY(textosDe(s).contains(u"No se encontraron empleados"_s));
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalEmpleados"_s)->value(), u"4"_s);
}

// First a failed load under narrow grants, then the retry, then wider grants on the same open
// screen. No request is needed for the last step, since the actions are worked out again from the
// rows already loaded.
void TestEmpleadosScreen::permisosYCargaFallida()
{
    // Queued for a single request, so the first load fails and the retry falls through to the
    // standing reply.
    server->enqueue("GET", kRegistro, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    auto *s = abrir(sesionPersonal(3, Json{"ver", "editar"}, Json{"ver"}));
    QVERIFY(!s->nuevoEmpleado()->isVisible());
    // A failed load is an error to retry, never an empty register.
    QVERIFY(s->conError());
    // A dash, not a 0: a zero would state a figure that was never received.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalEmpleados"_s)->value(), u"—"_s);
    pulsar(s->findChild<QWidget *>(u"reintentarEmpleados"_s));
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 3; }, "the retry does not load");
    using Acciones = QList<QPair<QString, bool>>;
    // Row 1 is active and has no account, so only the grants can be what disables its last two
    // actions.
    QCOMPARE(s->tabla()->accionesDe(1), (Acciones{{u"editar"_s, true}, {u"crearAcceso"_s, false}, {u"eliminar"_s, false}}));
    // The grants are watched.
    state->read<AuthNotifier>().setState(sesionPersonal(3));
    QVERIFY(s->nuevoEmpleado()->isVisible());
    QCOMPARE(s->tabla()->accionesDe(1), (Acciones{{u"editar"_s, true}, {u"crearAcceso"_s, true}, {u"eliminar"_s, true}}));
    // Row 2 is inactive: even with full grants an account cannot be created for it, and the id of
    // the third action is "reactivar" in place of "eliminar".
    QCOMPARE(s->tabla()->accionesDe(2), (Acciones{{u"editar"_s, true}, {u"crearAcceso"_s, false}, {u"reactivar"_s, true}}));
}

void TestEmpleadosScreen::soloLaRespuestaMasNueva()
{
    auto *s = abrir();
    // The first search's answer comes after the second one's: the rows are the second's.
    ScriptedReply tardia = ScriptedReply::json(200, paginaPersonal());
    // Held back until releaseHeld() is called, which lets the test choose the order in which the
    // two answers arrive.
    tardia.held = true;
    // Queue order is request order: the late reply, with three rows, goes to the search for "b"
    // and the single row to the one for "beto".
    server->enqueue("GET", kRegistro, tardia);
    server->enqueue("GET", kRegistro, ScriptedReply::json(200, Json{{"empleados", Json::array({kPersonal[1]})}, {"total", 1}}));
    QTest::keyClicks(s->busqueda()->lineEdit(), u"b"_s);
    // The first search must really have left before more is typed; otherwise the pause after
    // typing would merge both into one request and there would be nothing to overtake.
    waitUntil([&] { return cargas().size() == 2; }, "no first search");
    QTest::keyClicks(s->busqueda()->lineEdit(), u"eto"_s);
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no second search");
    // A count of 1 proves that the first answer was still pending when the second had already been
    // shown.
    QCOMPARE(server->releaseHeld(), 1);
    // Lets the late answer reach the client before the checks. Without this wait they would pass
    // simply because it had not arrived yet.
    waitUntilClientIdle();
    QCOMPARE(s->tabla()->filas(), 1);
    QCOMPARE(s->tabla()->celda(0, 2).texto, u"BETO GIL"_s);
    QCOMPARE(s->total(), 1);
}

void TestEmpleadosScreen::nuevoEmpleado()
{
    server->on("POST", kGuardarEmpleado, ScriptedReply::json(201, Json{{"message", "Empleado registrado"}}));
    auto *s = abrir();
    // A guarded pointer, because the dialog may be destroyed once it closes; the waits further
    // down accept either a null pointer or a dialog that is closing.
    QPointer<AppModal> m = abrirNuevo(s);
    // Pressing outside must not dismiss the form, since that would throw away what was typed.
    QCOMPARE(m->options().width, 620);
    QVERIFY(!m->options().barrierDismissible);
    // No sites were loaded for this business, so the form offers no site to assign.
    QVERIFY(!textosDe(m).contains(u"SEDE ASIGNADA"_s));

    // Blanks are no name.
    escribir(campoConEtiqueta(m, u"NOMBRES"_s), u"   "_s);
    escribir(campoConEtiqueta(m, u"APELLIDOS"_s), u"Ruiz"_s);
    escribir(campoConEtiqueta(m, u"N° DOCUMENTO"_s), u"123"_s);
    pulsar(boton(m, u"Registrar"_s));
    QVERIFY(esperarToast(u"Nombres, apellidos y documento son obligatorios"_s));
    // The check is made in the dialog: a name of three blanks stops the save before anything is
    // sent.
    QCOMPARE(server->count("POST", kGuardarEmpleado), 0);

    // The transport allowance goes automatic → never → always → automatic.
    auto *auxilio = m->findChild<CasillaTresEstados *>(u"auxilioTransporte"_s);
    // Three presses run through the full cycle, so the box ends in its initial automatic state and
    // the body sent later carries null for the allowance.
    QStringList leyendas;
    for (int i = 0; i < 3; ++i) {
        pulsar(auxilio);
        leyendas << textoDe(m, u"estadoAuxilio"_s);
    }
    QCOMPARE(leyendas, (QStringList{u"Forzado: nunca aplica"_s, u"Forzado: siempre aplica"_s,
                                    u"Automático (aplica si devenga ≤ 2 SMMLV)"_s}));

    // Typed with blanks around it and sent as "Ana", as the expected body shows.
    escribir(campoConEtiqueta(m, u"NOMBRES"_s), u" Ana "_s);
    pulsar(boton(m, u"Registrar"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    const RecordedRequest enviada = server->requests("POST", kGuardarEmpleado).first();
    // Compared as raw bytes, so the order of the keys and the form of each value count, not just
    // the content.
    QCOMPARE(enviada.body, kCuerpoNuevo);
    QVERIFY(enviada.header("Idempotency-Key").startsWith("fe-"));
    waitUntil([&] { return cargas().size() == 2; }, "no reload after saving");
    // The message of a successful save is not shown; the closed dialog and the reloaded list are
    // the confirmation.
    QVERIFY(!mensajesToast().contains(u"Empleado registrado"_s));
}

// Covers the site field from both sides: a site chosen and sent, then a site chosen and taken
// back. Two dialogs are opened in turn, which also shows that the second starts clean.
void TestEmpleadosScreen::nuevoEmpleadoMultisede()
{
    server->on("GET", u"/api/sedes/3"_s, ScriptedReply::json(200, Json::parse(R"({"multisede": true, "sedes": [
        {"id_sede": 1, "nombre": "Sede Centro", "activo": true}, {"id_sede": 2, "nombre": "Bodega", "activo": true},
        {"id_sede": 3, "nombre": "Cerrada", "activo": false}]})")));
    server->on("POST", kGuardarEmpleado, ScriptedReply::json(201, Json::object()));
    auto *s = abrir();
    // The sites are loaded before the dialog is opened, so that it is built with the site field in
    // it.
    awaitTask(state->read<SedeNotifier>().cargar(3));
    QPointer<AppModal> m = abrirNuevo(s);
    auto *sede = m->findChild<AppDropdownField *>(u"sedeAsignada"_s);
    QCOMPARE(sede->shownText(), u"Sin asignar (sede principal)"_s);
    // Three entries: the unassigned choice plus the two active sites.
    QCOMPARE(sede->items().size(), 3);  // the inactive site is not offered
    elegir(sede, u"Bodega"_s);
    QCOMPARE(sede->shownText(), u"Bodega"_s);
    pulsar(m->findChild<AppSwitch *>(u"supernumerario"_s));
    escribir(campoConEtiqueta(m, u"NOMBRES"_s), u"Ana"_s);
    escribir(campoConEtiqueta(m, u"APELLIDOS"_s), u"Ruiz"_s);
    escribir(campoConEtiqueta(m, u"N° DOCUMENTO"_s), u"123"_s);
    escribir(campoConEtiqueta(m, u"CARGO"_s), u"Cajera"_s);
    pulsar(boton(m, u"Registrar"_s));
    waitUntil([&] { return server->count("POST", kGuardarEmpleado) == 1; }, "nothing was sent");
    const Json cuerpo = server->requests("POST", kGuardarEmpleado).first().json();
    QCOMPARE(cuerpo["id_sede"], Json(2));
    QCOMPARE(cuerpo["es_supernumerario"], Json(true));
    // The site goes between the job title and the contract.
    QStringList claves;
    // The items come in the order in which the body was written, which is what makes the check on
    // the position of the site possible.
    for (const auto &[clave, valor] : cuerpo.items())
        claves << QString::fromStdString(clave);
    QCOMPARE(claves.mid(claves.indexOf(u"cargo"_s), 4),
             (QStringList{u"cargo"_s, u"id_sede"_s, u"es_supernumerario"_s, u"tipo_contrato"_s}));

    // "Sin asignar" brings the site back to none.
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    m = abrirNuevo(s);
    // The field has to be looked up again: the earlier pointer belonged to the first dialog.
    sede = m->findChild<AppDropdownField *>(u"sedeAsignada"_s);
    // A real site is picked first, so the second choice has something to undo; a form that ignored
    // it would send 1.
    elegir(sede, u"Sede Centro"_s);
    elegir(sede, u"Sin asignar (sede principal)"_s);
    escribir(campoConEtiqueta(m, u"NOMBRES"_s), u"Ana"_s);
    escribir(campoConEtiqueta(m, u"APELLIDOS"_s), u"Ruiz"_s);
    escribir(campoConEtiqueta(m, u"N° DOCUMENTO"_s), u"124"_s);
    pulsar(boton(m, u"Registrar"_s));
    waitUntil([&] { return server->count("POST", kGuardarEmpleado) == 2; }, "nothing was sent");
    QVERIFY(server->requests("POST", kGuardarEmpleado).last().json()["id_sede"].is_null());
    // The switch turned on in the first dialog does not carry over to the second.
    QCOMPARE(server->requests("POST", kGuardarEmpleado).last().json()["es_supernumerario"], Json(false));
}

// Saves twice from one dialog. The refused first save shows what an edit sends back untouched; the
// second shows what a change does to the fields that depend on it.
void TestEmpleadosScreen::edicionQueGuardaLoNoTocado()
{
    // Each value is one the form cannot fully show or offer: a document type outside its list, a
    // salary with a fraction, a birth date from 1935, a date with a zone, and an extra key the
    // form does not know.
    const Json guardado = Json::parse(R"({"id_empleado": 12, "nombre_completo": "Beto Gil", "nombres": "Beto",
        "apellidos": "Gil", "tipo_documento": "NIT", "numero_documento": "900.1", "salario_base": 1300000.5,
        "fecha_nacimiento": "1935-02-01", "fecha_ingreso": "2024-03-01T05:00:00Z", "departamento": "Santander",
        "ciudad": "Bucaramanga", "aplica_auxilio_transporte": false, "aporta_caja": false, "extra": "x"})");
    server->on("GET", kRegistro, ScriptedReply::json(200, Json{{"empleados", Json::array({guardado})}, {"total", 1}}));
    // The refusal is queued for the first save only; the second gets the standing empty 200.
    server->enqueue("POST", kGuardarEmpleado, ScriptedReply::json(409, Json{{"error", "Documento duplicado"}}));
    server->on("POST", kGuardarEmpleado, ScriptedReply::empty(200));
    auto *s = abrir();
    pulsarAccion(s, 0, u"editar"_s);
    QPointer<AppModal> m = esperarDialogo(u"Editar empleado"_s);
    QCOMPARE(m->options().subtitle, u"Beto Gil"_s);
    // The document number is fixed once the employee exists.
    QVERIFY(!campoConEtiqueta(m, u"N° DOCUMENTO"_s)->lineEdit()->isEnabled());
    // A type the list does not offer shows the hint and is kept.
    QCOMPARE(m->findChild<AppDropdownField *>(u"tipoDocumento"_s)->shownText(), u"Selecciona..."_s);
    // The field shows whole pesos, while the fraction of 1300000.5 is kept behind it and goes back
    // as long as the field is not edited.
    QCOMPARE(campoConEtiqueta(m, u"SALARIO BASE"_s)->text(), u"1.300.000"_s);
    QCOMPARE(textoDe(m, u"estadoAuxilio"_s), u"Forzado: nunca aplica"_s);

    // Refused: the server's text, and the dialog stays with what was typed.
    escribir(campoConEtiqueta(m, u"CARGO"_s), u"Bodeguero"_s);
    pulsar(boton(m, u"Guardar"_s));
    QVERIFY(esperarToast(u"Documento duplicado"_s));
    QVERIFY(ultimoToastEsError());
    QVERIFY(!m->isClosing());
    QCOMPARE(campoConEtiqueta(m, u"CARGO"_s)->text(), u"Bodeguero"_s);
    // Taken from the refused request: the form builds the same kind of body whatever the answer
    // turns out to be.
    const Json primero = server->requests("POST", kGuardarEmpleado).first().json();
    // What was not touched goes back as stored: the type, the cents, a date outside the picker's
    // years, a date with its zone (in UTC), the flags.
    QCOMPARE(primero["tipo_documento"], Json("NIT"));
    QCOMPARE(primero["salario_base"], Json(1300000.5));
    QCOMPARE(primero["fecha_nacimiento"], Json("1935-02-01T00:00:00.000"));
    QCOMPARE(primero["fecha_ingreso"], Json("2024-03-01T05:00:00.000Z"));
    QCOMPARE(primero["ciudad"], Json("Bucaramanga"));
    QCOMPARE(primero["aplica_auxilio_transporte"], Json(false));
    QCOMPARE(primero["aporta_caja"], Json(false));
    QCOMPARE(primero["cargo"], Json("Bodeguero"));
    // The business opens the body and the employee's id closes it, after all the form's fields.
    QCOMPARE(primero.items().begin().key(), "id_negocio");
    QCOMPARE((--primero.end()).key(), "id_empleado");
    QCOMPARE(primero["id_empleado"], Json(12));
    // The body is built from the fields of the form, so a stored key that the form does not know
    // is not sent back.
    QVERIFY(!primero.contains("extra"));

    // Another department clears the town; a typed salary is read as pesos.
    elegir(m->findChild<AppDropdownField *>(u"departamento"_s), u"Antioquia"_s);
    escribir(campoConEtiqueta(m, u"SALARIO BASE"_s), u"2500000"_s);
    // The dots are separators of thousands added while typing; they must not be read as decimals.
    QCOMPARE(campoConEtiqueta(m, u"SALARIO BASE"_s)->text(), u"2.500.000"_s);
    pulsar(boton(m, u"Guardar"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "an empty success does not close the dialog");
    const Json segundo = server->requests("POST", kGuardarEmpleado).last().json();
    QCOMPARE(segundo["departamento"], Json("Antioquia"));
    // Bucaramanga belonged to Santander, so keeping it under Antioquia would store a pair that
    // does not exist.
    QVERIFY(segundo["ciudad"].is_null());
    // Counted in the raw text because parsing would hide the difference: with the comma right
    // after it, 2500000.0 would not match.
    QCOMPARE(server->requests("POST", kGuardarEmpleado).last().body.count("\"salario_base\":2500000,"), 1);
}

// Goes through the reactivation twice, first cancelled and then saved. Confirming the question
// only opens the edit form with the active state proposed; nothing changes on the server until
// that form is saved.
void TestEmpleadosScreen::reactivarYCancelar()
{
    server->on("POST", kGuardarEmpleado, ScriptedReply::json(200, Json{{"message", "Empleado actualizado"}}));
    auto *s = abrir();
    // The scripted reply ignores the filter and returns the same three rows, so the inactive
    // employee is still at position 2.
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "the filter does not reload");
    pulsarAccion(s, 2, u"reactivar"_s);
    QPointer<AppModal> pregunta = esperarDialogo(u"¿Deseas reactivar a Carla Díaz?"_s);
    QVERIFY(textosDe(pregunta).contains(u"Reactivar empleado"_s));
    pulsar(boton(pregunta, u"Reactivar"_s));
    QPointer<AppModal> m = esperarDialogo(u"Editar empleado"_s);
    // Behind the dialog the list reads its page again, with its filter.
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no reload behind the dialog");
    QCOMPARE(cargas()[2].rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=asc&estado=INACTIVOS");
    // The stored state is "retirado"; the form opened by the reactivation proposes the active one
    // instead.
    QCOMPARE(m->findChild<AppDropdownField *>(u"estadoLaboral"_s)->shownText(), u"Activo"_s);
    pulsar(boton(m, u"Cancelar"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    // Gives a request sent by mistake time to arrive; counting right after the dialog closes could
    // miss it.
    waitUntilClientIdle();
    QCOMPARE(server->count("POST", kGuardarEmpleado), 0);

    // Saved, it carries the labour state that brings the employee back.
    pulsarAccion(s, 2, u"reactivar"_s);
    pulsar(boton(esperarDialogo(u"¿Deseas reactivar a Carla Díaz?"_s), u"Reactivar"_s));
    m = esperarDialogo(u"Editar empleado"_s);
    pulsar(boton(m, u"Guardar"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    const Json cuerpo = server->requests("POST", kGuardarEmpleado).first().json();
    QCOMPARE(cuerpo["estado_laboral"], Json("activo"));
    QCOMPARE(cuerpo["id_empleado"], Json(13));
    // Only the labour state is sent. The activo flag stays out of the body, as it is for the
    // server to derive.
    QVERIFY(!cuerpo.contains("activo"));
}

// The answer of the eliminable query picks the dialog: with puede_eliminar false it offers to
// deactivate, yet the request that follows is still a DELETE.
void TestEmpleadosScreen::desactivarSegunElServidor()
{
    server->on("GET", u"/api/empleados/12/eliminable"_s,
               ScriptedReply::json(200, Json{{"nombre", "Beto Gil"}, {"puede_eliminar", false}, {"motivo", "Tiene nóminas"}}));
    server->on("DELETE", u"/api/empleados/12"_s, ScriptedReply::empty(200));
    auto *s = abrir();
    s->setFiltro(u"estado"_s, u"ACTIVOS"_s);
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "the filter does not reload");
    // Row 1 is employee 12, the one both scripted addresses are for.
    pulsarAccion(s, 1, u"eliminar"_s);
    QPointer<AppModal> m = esperarDialogo(u"Desactivar empleado"_s);
    pulsar(boton(m, u"Desactivar"_s));
    // An empty answer to the delete is a success.
    QVERIFY(esperarToast(u"Operación realizada"_s));
    QVERIFY(!ultimoToastEsError());
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no reload after the deactivation");
    // The reload keeps the filter that was on when the action was pressed.
    QCOMPARE(cargas()[2].rawQuery, "page=1&limit=20&sort_by=NOMBRE&order=asc&estado=ACTIVOS");
}

void TestEmpleadosScreen::accesoVinculado()
{
    registrarAreaAcceso();
    // Only one role can be assigned. The test does not pick it, and its id, 2, still has to appear
    // in the body.
    server->on("GET", u"/api/usuarios/3"_s, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"total", 0},
                                                                      {"roles_asignables", {{{"id_rol", 2}, {"nombre", "Cajero"}}}}}));
    server->on("POST", u"/api/usuarios/"_s, ScriptedReply::json(201, Json{{"id_usuario", 9}}));
    auto *s = abrir();
    pulsarAccion(s, 1, u"crearAcceso"_s);
    QPointer<AppModal> m = esperarDialogo(u"Nueva cuenta de acceso"_s);
    QCOMPARE(m->options().subtitle, u"Vinculada a Beto Gil"_s);
    QCOMPARE(campoConEtiqueta(m, u"NOMBRE COMPLETO"_s)->text(), u"Beto Gil"_s);
    escribir(campoConEtiqueta(m, u"NOMBRE DE USUARIO"_s), u"beto"_s);
    // The blank inside the password is deliberate: it has to be sent exactly as typed.
    escribir(campoConEtiqueta(m, u"CONTRASEÑA"_s), u"Clave 1"_s);
    pulsar(boton(m, u"Crear cuenta"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    // The id_empleado at the end is what ties the account to the employee; the rest comes from the
    // form, with the name already filled in from the row.
    QCOMPARE(server->requests("POST", u"/api/usuarios/"_s).first().body,
             QByteArray(R"({"id_negocio":3,"username":"beto","password":"Clave 1","nombre_completo":"Beto Gil","id_rol":2,"id_empleado":12})"));
    // The list is read again so that the access column can show the new account.
    waitUntil([&] { return cargas().size() == 2; }, "the register is not reloaded");
}

void TestEmpleadosScreen::cabeAMilVeinticuatro()
{
    // A 1024-wide window leaves 764 beside the menu: the eight columns, the three counts and the
    // search band fit there.
    auto *s = abrir();
    // 764 is what remains of 1024 once the menu takes 260.
    s->resize(764, 700);
    asentar();
    // The minimum size hint is what the layout needs, so a wider one would mean something no
    // longer fits; the failure prints the width reached.
    QVERIFY2(s->minimumSizeHint().width() <= 764, qPrintable(QString::number(s->minimumSizeHint().width())));
}

// Twenty thousand employees in one answer: read off the window's thread into compact rows and
// painted row by row, the window keeps its frames and the register holds at most three times the
// answer. That memory is the register's with the long answer less its memory with a short one,
// shown first in the same run (medirPantalla).
void TestEmpleadosScreen::respuestaGrandeSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    // Writes the answer as text with the row number in the id, code, document, name and email,
    // while the job title and the given names repeat, much as in a real register.
    const auto pagina = [](int empleados) -> QByteArray {
        QByteArray cuerpo = "{\"total\":" + QByteArray::number(empleados) + ",\"stats\":{\"total_registros\":"
                            + QByteArray::number(empleados) + ",\"activos\":" + QByteArray::number(empleados)
                            + ",\"nuevos_mes\":3},\"empleados\":[";
        for (int i = 0; i < empleados; ++i) {
            if (i > 0)
                cuerpo += ',';
            const QByteArray n = QByteArray::number(i + 1);
            cuerpo += "{\"id_empleado\":" + n + ",\"codigo_comercial\":\"EMP-" + n + "\",\"numero_documento\":\"1.098." + n
                      + "\",\"nombre_completo\":\"Ana María Ruiz Gómez " + n + "\",\"nombres\":\"Ana María\","
                      "\"apellidos\":\"Ruiz Gómez\",\"cargo\":\"Auxiliar de bodega\",\"salario_base\":1423500,"
                      "\"activo\":true,\"tiene_acceso\":false,\"estado_laboral\":\"activo\",\"email\":\"ana" + n
                      + "@ejemplo.co\",\"celular\":\"3001234567\"}";
        }
        cuerpo += "]}";
        return cuerpo;
    };
    state->read<AuthNotifier>().setState(sesionPersonal(3));
    // Returns a function that scripts the reply and opens the screen, so that both happen when
    // medirPantalla calls it. The body is captured by value, because the one-row body is a
    // temporary.
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        return [this, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            // The body is handed over as plain text, so its type has to be declared as JSON by
            // hand.
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", kRegistro, respuesta);
            auto *pantalla = new EmpleadosScreen(*state, window.get());
            pantalla->resize(window->size());
            pantalla->show();
            return pantalla;
        };
    };
    // Ready means that the table holds exactly the expected rows, 1 or 20000; an answer that
    // failed to load does not count as shown.
    const auto listoCon = [](int filas) {
        return [filas](QWidget *p) { return static_cast<EmpleadosScreen *>(p)->tabla()->filas() == filas; };
    };
    constexpr int kEmpleados = 20000;
    // Built before either measurement, so the cost of assembling the text falls outside both of
    // them, and kept because its size is the yardstick for the memory.
    const QByteArray cuerpo = pagina(kEmpleados);
    const CifrasDePantalla piso = medirPantalla(abrirCon(pagina(1)), listoCon(1));
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), listoCon(kEmpleados));
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga("empleados", "un empleado", piso, larga, cuerpo.size());
}

ORVANE_TEST(TestEmpleadosScreen)

#include "tst_empleados_screen.moc"
