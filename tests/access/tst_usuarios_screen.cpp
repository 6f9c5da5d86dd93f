// The accounts section as an administrator meets it, over real HTTP against the stand-in: the
// list's queries (first load, sort, search, filter, page), the row actions by kind of account and
// grant, the role badge and last access, the account dialog's bodies and warnings, the temporary
// password shown once and found nowhere afterwards, the deactivation, and the roles an account
// may be given forgotten when another business signs in.
#include "access/roles_asignables_provider.h"
#include "access/usuario_modal.h"
#include "access/usuarios_screen.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion_negocio.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_toast.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The 3 is the business that sesion(3) signs in to; the two have to agree for the list to be
// answered.
const QString kLista = u"/api/usuarios/3"_s;

// Tests use these accounts by row. Row 0 is the signed-in user's own, row 1 a system account with
// no code or state, row 2 an active one that never signed in, and row 3 an inactive one whose last
// access has no time zone.
const Json kFilas = Json::parse(R"([
    {"id_usuario": 1, "codigo_comercial": "USR-001", "username": "demo", "nombre_completo": "Camilo Prada",
     "rol": "administrador", "rol_nombre": "Administrador", "id_rol": 1, "activo": true,
     "ultimo_acceso": "2025-03-07T19:05:00Z"},
    {"id_usuario": 2, "username": "soporte", "nombre_completo": "Operador", "rol": "SuperUsuario", "id_rol": 9},
    {"id_usuario": 5, "username": "laura", "nombre_completo": "Laura Quintero", "rol": "cajero", "rol_nombre": "Cajero",
     "id_rol": 2, "activo": true, "ultimo_acceso": null, "id_empleado": 40},
    {"id_usuario": 6, "username": "pedro", "nombre_completo": "Pedro Gil", "rol": "bodega", "rol_nombre": "Bodega",
     "id_rol": 3, "activo": false, "ultimo_acceso": "2025-01-02 08:00:00"}
])");

// The order matters: the first role, Cajero, is the one a new account starts with.
const Json kRoles = Json::parse(R"([{"id_rol": 2, "nombre": "Cajero"}, {"id_rol": 3, "nombre": "Bodega"}])");

// The total is independent of the four rows sent, so pagina(41) can stand for a longer list. There
// is no total_pages, which makes the screen work the pages out.
Json pagina(qint64 total = 4)
{
    return Json{{"usuarios", kFilas}, {"total", total}, {"roles_asignables", kRoles}};
}

// es_admin is false, so the listed actions alone decide what the user may do. The user id 1 is the
// account in row 0 of kFilas.
Json sesion(qint64 negocio, const Json &acciones = Json{"ver", "crear", "editar", "eliminar"})
{
    return Json{{"id_negocio", negocio},
                {"id_usuario", 1},
                {"permisos", Json{{"es_admin", false}, {"permisos", Json{{"USUARIOS", acciones}}}}}};
}

// The two flags are the grants of the signed-in user; the expected value holds the edit, reset and
// deactivate actions in that order.
struct CasoFila {
    Json cuenta;
    bool puedeEditar, puedeEliminar;
    AccionesCuenta esperado;
};

// One filling of the form. With an account it is an edit, without one a creation, and a warning
// means that no body is compared.
struct CasoFormulario {
    std::optional<Json> usuario;
    std::optional<Json> empleado;
    QList<RolAsignable> roles;
    QString nombre, username, password;
    std::optional<QString> aviso;
    Json cuerpo;  // when no warning
};

} // namespace

// Both declarations stay outside the unnamed namespace because the macro specialises a Qt template
// at global scope.
Q_DECLARE_METATYPE(CasoFila)
Q_DECLARE_METATYPE(CasoFormulario)

class TestUsuariosScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The zone is set once for the whole class, before any row is drawn, since the expected
    // last-access times are written for UTC-5.
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        // The standing answer for the list. Tests replace it with another call to on, or put a
        // single failure before it with enqueue.
        server->on("GET", kLista, ScriptedReply::json(200, pagina()));
    }
    void cleanup() { soltarEntorno(); }

    void accionesDeFila_data();
    void accionesDeFila();
    void insigniaYUltimoAcceso();
    void formulario_data();
    void formulario();

    void consultasDeLaLista();
    void permisosVigilados();
    void errorConReintento();
    void nuevaCuentaVinculada();
    void edicionQueFalla();
    void passwordTemporalUnaVez();
    void desactivar();
    void otroNegocioOlvidaLosRoles();

private:
    UsuariosScreen *abrir(const Json &s = sesion(3));
    // Reads the server's record afresh on each call, so it can be used inside waiting conditions
    // to see new requests arrive.
    QList<RecordedRequest> cargas() const { return server->requests("GET", kLista); }

    // Optional, so that the zone's life is bounded by initTestCase and cleanupTestCase and not by
    // the test object's own.
    std::optional<ZonaFija> _zona;
};

UsuariosScreen *TestUsuariosScreen::abrir(const Json &s)
{
    // The session comes first because the screen needs its business for the path and its grants
    // for the buttons.
    state->read<AuthNotifier>().setState(s);
    auto *pantalla = new UsuariosScreen(*state, window.get());
    pantalla->resize(window->size());
    pantalla->show();
    // The load has ended on return, so a test can count that first request as number one.
    waitUntil([&] { return !pantalla->cargando(); }, "the first load does not end");
    return pantalla;
}

void TestUsuariosScreen::accionesDeFila_data()
{
    QTest::addColumn<CasoFila>("c");
    const Json activa{{"id_usuario", 5}, {"rol", "cajero"}, {"activo", true}};
    const Json inactiva{{"id_usuario", 6}, {"rol", "cajero"}, {"activo", false}};
    const Json sistema{{"id_usuario", 2}, {"rol", "SuperUsuario"}};
    const Json propia{{"id_usuario", 1}, {"rol", "administrador"}};
    // Each action pairs whether it is enabled with its tooltip; a disabled one gives the reason
    // there.
    const AccionCuenta noEditable{false, u"No editable"_s};
    const AccionCuenta sinPermiso{false, u"Sin permiso"_s};
    QTest::newRow("activa_con_permisos") << CasoFila{activa, true, true,
        {{true, u"Editar"_s}, {true, u"Restablecer contraseña"_s}, {true, u"Desactivar"_s}}};
    QTest::newRow("activa_sin_permisos") << CasoFila{activa, false, false, {sinPermiso, sinPermiso, sinPermiso}};
    // The role is written "SuperUsuario", so recognising a system account must ignore case. Being
    // one outweighs both grants.
    QTest::newRow("sistema_en_mayusculas") << CasoFila{sistema, true, true, {noEditable, noEditable, noEditable}};
    // Users may edit their own account but neither reset its password here nor deactivate it, even
    // with every grant.
    QTest::newRow("propia") << CasoFila{propia, true, true,
        {{true, u"Editar"_s}, {false, u"Usa \"Cambiar contraseña\""_s}, {false, u"Es tu cuenta"_s}}};
    // Reactivating hangs on the delete grant, not on the edit one. For the reset, the account
    // being inactive is given as the reason even though the edit grant is missing too.
    QTest::newRow("inactiva_sin_editar") << CasoFila{inactiva, false, true,
        {sinPermiso, {false, u"Cuenta desactivada"_s}, {true, u"Reactivar"_s}}};
    // The opposite grants: editing is allowed, while the third button loses "Reactivar" and says
    // the permission is missing.
    QTest::newRow("inactiva_sin_eliminar") << CasoFila{inactiva, true, false,
        {{true, u"Editar"_s}, {false, u"Cuenta desactivada"_s}, sinPermiso}};
    // Without an integer id nothing can be sent about the account.
    QTest::newRow("id_en_texto") << CasoFila{Json{{"id_usuario", "5"}, {"rol", "cajero"}}, true, true,
        {{false, u"Editar"_s}, {false, u"Restablecer contraseña"_s}, {false, u"Desactivar"_s}}};
}

void TestUsuariosScreen::accionesDeFila()
{
    QFETCH(CasoFila, c);
    // The 1 is the signed-in user's id, which makes only the "propia" row that user's own account.
    QCOMPARE(AccionesCuenta::de(CuentaUsuario::de(c.cuenta), 1, c.puedeEditar, c.puedeEliminar), c.esperado);
}

void TestUsuariosScreen::insigniaYUltimoAcceso()
{
    const auto insignia = [](const Json &cuenta) { return InsigniaRol::de(CuentaUsuario::de(cuenta)); };
    // The identifying name is matched without regard to case and sets the tone, while the text
    // comes from rol_nombre with its first letter raised.
    InsigniaRol admin = insignia(Json{{"rol", "ADMINISTRADOR"}, {"rol_nombre", "administrador general"}});
    QCOMPARE(admin.texto, u"Administrador general"_s);
    QCOMPARE(admin.tono, &OrvaneColors::accent);
    // Without a rol_nombre the badge falls back on the identifying name, and the system role has a
    // colour of its own.
    InsigniaRol operador = insignia(Json{{"rol", "superusuario"}});
    QCOMPARE(operador.texto, u"Superusuario"_s);
    QCOMPARE(operador.color, QColor(0x45, 0x27, 0xA0));
    // Picked by the sum of the name's code units modulo 5: "ab" 0, "Cajero" 1, "Bodega" 3,
    // "Mesero" 4; whatever the identifying name.
    QCOMPARE(insignia(Json{{"rol", "z"}, {"rol_nombre", "ab"}}).tono, &OrvaneColors::info);
    // Cajero adds up to 67 + 97 + 106 + 101 + 114 + 111 = 596, and 596 modulo 5 is 1. The next
    // line changes only the identifying name and must get the same tone.
    QCOMPARE(insignia(Json{{"rol", "x"}, {"rol_nombre", "Cajero"}}).tono, &OrvaneColors::warning);
    QCOMPARE(insignia(Json{{"rol", "y"}, {"rol_nombre", "Cajero"}}).tono, &OrvaneColors::warning);
    QCOMPARE(insignia(Json{{"rol", "x"}, {"rol_nombre", "Bodega"}}).color, QColor(0x7E, 0x57, 0xC2));
    QCOMPARE(insignia(Json{{"rol", "x"}, {"rol_nombre", "Mesero"}}).color, QColor(0x26, 0xA6, 0x9A));
    // An account with no role at all gives an empty text, not a placeholder.
    QCOMPARE(insignia(Json::object()).texto, QString());

    // No date means the account never signed in and reads "Nunca"; a date that can't be read, as
    // in the last check, gives "-". The two must stay distinct.
    QCOMPARE(UsuariosScreen::fechaAcceso(std::nullopt), u"Nunca"_s);
    QCOMPARE(UsuariosScreen::fechaAcceso(u"2025-03-07T19:05:00Z"_s), u"07/03/2025 14:05"_s);  // Bogotá, UTC-5
    QCOMPARE(UsuariosScreen::fechaAcceso(u"2025-01-02 08:00:00"_s), u"02/01/2025 08:00"_s);  // no zone: local
    QCOMPARE(UsuariosScreen::fechaAcceso(u"ayer"_s), u"-"_s);
}

void TestUsuariosScreen::formulario_data()
{
    QTest::addColumn<CasoFormulario>("c");
    const QList<RolAsignable> roles{{2, u"Cajero"_s}, {3, u"Bodega"_s}};
    // Role 7 is deliberately not among the roles on offer, so the edits below show that the
    // account's own role is sent and not the first of the list.
    const Json cuenta{{"id_usuario", 5}, {"username", "laura"}, {"nombre_completo", "Laura"}, {"id_rol", 7},
                      {"activo", false}, {"id_empleado", 40}};
    const Json empleado{{"id_empleado", 41}, {"nombre_completo", "Óscar Zapata"}};
    // The name and the user name lose their outer blanks, but the password keeps them, since they
    // may be part of it. With no role chosen, the first one, id 2, is taken.
    QTest::newRow("crear_primer_rol") << CasoFormulario{{}, {}, roles, u" Ana Ruiz "_s, u" ana "_s, u" clave "_s, {},
        Json::parse(R"({"id_negocio":3,"username":"ana","password":" clave ","nombre_completo":"Ana Ruiz","id_rol":2})")};
    // No name is typed, so the employee's stands, and the link is added to the body as id_empleado
    // 41.
    QTest::newRow("crear_para_empleado") << CasoFormulario{{}, empleado, roles, {}, u"oscar"_s, u"x"_s, {},
        Json::parse(R"({"id_negocio":3,"username":"oscar","password":"x","nombre_completo":"Óscar Zapata","id_rol":2,"id_empleado":41})")};
    // With no role to offer there is no default either, so the form warns instead of sending an
    // account without one.
    QTest::newRow("crear_sin_roles") << CasoFormulario{{}, {}, {}, u"Ana"_s, u"ana"_s, u"x"_s,
                                                       u"Selecciona un rol para la cuenta"_s, {}};
    // Blanks alone do not count as a user name, even with a password given.
    QTest::newRow("crear_usuario_en_blanco") << CasoFormulario{{}, {}, roles, u"Ana"_s, u"   "_s, u"x"_s,
                                                               u"Usuario y contraseña son obligatorios"_s, {}};
    QTest::newRow("nombre_en_blanco") << CasoFormulario{cuenta, {}, roles, u"  "_s, {}, {},
                                                        u"El nombre completo es obligatorio"_s, {}};
    // The account's role stands when the user chose none; no password typed, none sent; the link
    // and the user name are not the edit's to change.
    QTest::newRow("editar_sin_password") << CasoFormulario{cuenta, {}, roles, u"Laura Q"_s, {}, {}, {},
        Json::parse(R"({"nombre_completo":"Laura Q","id_rol":7,"activo":false})")};
    // Only an empty password is left out. Three blanks count as typed and are sent as they are.
    QTest::newRow("editar_password_en_blanco") << CasoFormulario{cuenta, {}, roles, u"Laura"_s, {}, u"   "_s, {},
        Json::parse(R"({"nombre_completo":"Laura","id_rol":7,"activo":false,"password":"   "})")};
}

void TestUsuariosScreen::formulario()
{
    QFETCH(CasoFormulario, c);
    FormularioCuenta f = FormularioCuenta::desde(c.usuario, c.empleado, c.roles);
    // In a creation, an empty name in the row means "not typed" and leaves what desde filled in,
    // such as the employee's name.
    if (!c.nombre.isEmpty() || c.usuario)
        f.nombreCompleto = c.nombre;
    // In the same way an empty user name keeps the account's, as the dialog does with its locked
    // field.
    f.username = c.username.isEmpty() ? f.username : c.username;
    f.password = c.password;
    QCOMPARE(f.aviso(), c.aviso);
    // The body is compared only for a form without a warning, with 3 as the business.
    if (!c.aviso)
        QCOMPARE(f.cuerpo(Json(3)), c.cuerpo);
}

// Walks one screen through its queries in turn. Each step builds on the sort, search and filter
// left by the previous one, so the expected counts and queries depend on the order of the steps.
void TestUsuariosScreen::consultasDeLaLista()
{
    auto *s = abrir();
    QCOMPARE(cargas().size(), 1);
    QCOMPARE(cargas().first().rawQuery, "page=1&limit=20&estado=TODOS&sort_by=NOMBRE&order=asc");
    // The card shows the total of the answer, not the number of rows on the page; with 41 further
    // down the two differ.
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"4"_s);
    tabla::TablaLista *t = s->tabla();
    // A sortable header cell tells assistive technology what pressing it does; the others, their title.
    QStringList cabeceras;
    for (QWidget *c : t->findChildren<QWidget *>(QRegularExpression(u"^cabecera_"_s)))
        cabeceras << c->accessibleName();
    // The role, last access and actions columns can't be sorted, so their names are the bare
    // titles.
    QCOMPARE(cabeceras, (QStringList{u"Ordenar por CÓDIGO"_s, u"Ordenar por USUARIO"_s, u"Ordenar por NOMBRE"_s, u"ROL"_s,
                                     u"ÚLTIMO ACCESO"_s, u"Ordenar por ESTADO"_s, u"ACCIONES"_s}));
    QCOMPARE(t->filas(), 4);
    // The cells are dressed for display: an @ before the user name, the full name in capitals, and
    // a dash for the code that row 1 lacks.
    QCOMPARE(t->celda(0, 1).texto, u"@demo"_s);
    QCOMPARE(t->celda(0, 2).texto, u"CAMILO PRADA"_s);
    QCOMPARE(t->celda(1, 0).texto, u"-"_s);
    QCOMPARE(t->celda(0, 4).texto, u"07/03/2025 14:05"_s);
    QCOMPARE(t->celda(2, 4).texto, u"Nunca"_s);
    QCOMPARE(t->celda(3, 5).texto, u"Inactivo"_s);
    // The roles arrive with the list and are kept in shared state, where the account dialog can
    // find them.
    QCOMPARE(state->read<RolesAsignablesNotifier>().state().size(), 2);

    // The same column flips the direction; another starts ascending. Sorting keeps the rows.
    s->toggleSort(u"NOMBRE"_s);
    // Checked before waiting, while the new answer is still to come: the old rows must not vanish
    // in between.
    QCOMPARE(t->filas(), 4);
    // The request is recorded before its answer is shown, so both the count and the end of loading
    // are needed before reading on.
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&estado=TODOS&sort_by=NOMBRE&order=desc");
    s->toggleSort(u"CODIGO"_s);
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "the sort does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&estado=TODOS&sort_by=CODIGO&order=asc");

    // Three quick letters: one request, after the pause.
    QTest::keyClicks(s->busqueda()->lineEdit(), u"l a"_s);
    QTest::qWait(150);
    // After 150 ms the pause is not over and nothing may have been sent; one request per key would
    // show here as six.
    QCOMPARE(cargas().size(), 3);
    waitUntil([&] { return cargas().size() == 4 && !s->cargando(); }, "no search");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search=l%20a&estado=TODOS&sort_by=CODIGO&order=asc");

    // The filter is added to the search and the sort already chosen, and replaces only the state
    // in the query.
    s->setFiltro(u"estado"_s, u"INACTIVOS"_s);
    waitUntil([&] { return cargas().size() == 5 && !s->cargando(); }, "the filter does not reload");
    QCOMPARE(cargas().last().rawQuery, "page=1&limit=20&search=l%20a&estado=INACTIVOS&sort_by=CODIGO&order=asc");

    server->on("GET", kLista, ScriptedReply::json(200, pagina(41)));
    // The last total the screen saw was 4, a single page, yet page 3 is requested as told: the
    // jump is not held to the old count.
    s->irAPagina(3);
    waitUntil([&] { return cargas().size() == 6 && !s->cargando(); }, "no page 3");
    QVERIFY(cargas().last().rawQuery.startsWith("page=3&limit=20&"));
    // 41 / 20 is a little over 2, rounded up to 3.
    QCOMPARE(s->totalPaginas(), 3);  // 41 accounts, no total_pages
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"41"_s);

    // An answer without roles keeps the ones held; an empty list replaces them.
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"total", 0}}));
    s->recargar();
    waitUntil([&] { return !s->cargando() && cargas().size() == 7; }, "no reload");
    QCOMPARE(state->read<RolesAsignablesNotifier>().state().size(), 2);
    // An empty list still counts as one page.
    QCOMPARE(s->totalPaginas(), 1);
    QVERIFY(textosDe(s).contains(u"No se encontraron cuentas"_s));
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"0"_s);
    // This answer has the roles' key with an empty list, unlike the one before, which had no key.
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"roles_asignables", Json::array()}}));
    s->recargar();
    waitUntil([&] { return !s->cargando() && cargas().size() == 8; }, "no reload");
    QVERIFY(state->read<RolesAsignablesNotifier>().state().isEmpty());
}

void TestUsuariosScreen::permisosVigilados()
{
    // Without the create grant the button is hidden, while a row action without its grant stays in
    // place, disabled.
    auto *s = abrir(sesion(3, Json{"ver", "editar"}));
    QVERIFY(!s->nuevaCuenta()->isVisible());
    using Acciones = QList<QPair<QString, bool>>;
    QCOMPARE(s->tabla()->accionesDe(2),
             (Acciones{{u"editar"_s, true}, {u"restablecer"_s, true}, {u"desactivar"_s, false}}));
    // The screen is already open when the grants change. It must follow the session at once, since
    // the checks below do not wait.
    state->read<AuthNotifier>().setState(sesion(3));
    QVERIFY(s->nuevaCuenta()->isVisible());
    QCOMPARE(s->tabla()->accionesDe(2),
             (Acciones{{u"editar"_s, true}, {u"restablecer"_s, true}, {u"desactivar"_s, true}}));
    // Row 3 is inactive: its third action is "reactivar" in place of "desactivar", and the reset
    // stays off whatever the grants.
    QCOMPARE(s->tabla()->accionesDe(3),
             (Acciones{{u"editar"_s, true}, {u"restablecer"_s, false}, {u"reactivar"_s, true}}));
}

// Builds the screen by hand, because abrir waits for the end of loading and this test needs the
// error state.
void TestUsuariosScreen::errorConReintento()
{
    server->enqueue("GET", kLista, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    state->read<AuthNotifier>().setState(sesion(3));
    auto *s = new UsuariosScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return s->conError(); }, "no error state");
    QCOMPARE(s->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"—"_s);
    QWidget *reintentar = s->findChild<QWidget *>(u"reintentarUsuarios"_s);
    // The pointer is tested first, so a missing button fails the check instead of crashing it.
    QVERIFY(reintentar && reintentar->isVisible());
    pulsar(reintentar);
    // The error must be gone and the rows there; the end of loading alone would also fit a second
    // failure.
    waitUntil([&] { return !s->conError() && !s->cargando() && s->tabla()->filas() == 4; }, "the retry does not load");
}

void TestUsuariosScreen::nuevaCuentaVinculada()
{
    // Óscar has a job title and Diana none, which gives the two forms of the label checked below.
    server->on("GET", u"/api/empleados/3"_s, ScriptedReply::json(200, Json::parse(R"({"empleados": [
        {"id_empleado": 40, "nombre_completo": "Laura Quintero", "cargo": "Cajera", "tiene_acceso": true},
        {"id_empleado": 41, "nombre_completo": "Óscar Zapata", "cargo": "Técnico"},
        {"id_empleado": 42, "nombre_completo": "Diana Mesa"}]})")));
    // The answer carries an id but no message, so the confirmation at the end has to come from the
    // service's own text.
    server->on("POST", u"/api/usuarios/"_s, ScriptedReply::json(201, Json{{"id_usuario", 9}}));
    auto *s = abrir();

    // The roles offered are asked for again before the dialog opens.
    pulsar(s->nuevaCuenta());
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Nueva cuenta de acceso"_s);
    // One request from opening the screen and one from pressing the button.
    QCOMPARE(cargas().size(), 2);
    auto *empleados = m->findChild<AppDropdownField *>(u"DropdownEmpleado"_s);
    // The employees are fetched separately and may come in after the dialog is shown, so their
    // arrival is awaited.
    waitUntil([&] { return empleados->items().size() == 3; }, "the employees do not arrive");
    QCOMPARE(empleados->items()[1].second, u"Óscar Zapata · Técnico"_s);
    QCOMPARE(empleados->items()[2].second, u"Diana Mesa · Sin cargo"_s);
    QCOMPARE(server->count("GET", u"/api/empleados/3"_s), 1);
    // The employees come in a single request of up to 200, active ones only.
    QCOMPARE(server->requests("GET", u"/api/empleados/3"_s).first().rawQuery, "page=1&limit=200&estado=ACTIVOS");
    auto *rol = m->findChild<AppDropdownField *>(u"rolCuenta"_s);
    // The first assignable role is already selected when the dialog opens.
    QCOMPARE(rol->shownText(), u"Cajero"_s);

    // An empty name takes the employee's; a typed one would stay.
    elegir(empleados, u"Óscar Zapata · Técnico"_s);
    QCOMPARE(campoConEtiqueta(m, u"NOMBRE COMPLETO"_s)->text(), u"Óscar Zapata"_s);
    escribir(campoConEtiqueta(m, u"NOMBRE COMPLETO"_s), u"Óscar I. Zapata"_s);
    // Picking another employee changes the link but not the typed name. The body below therefore
    // joins "Óscar I. Zapata" with id_empleado 42, which is Diana's.
    elegir(empleados, u"Diana Mesa · Sin cargo"_s);
    QCOMPARE(campoConEtiqueta(m, u"NOMBRE COMPLETO"_s)->text(), u"Óscar I. Zapata"_s);
    elegir(rol, u"Bodega"_s);
    escribir(campoConEtiqueta(m, u"NOMBRE DE USUARIO"_s), u" oscar "_s);
    pulsar(boton(m, u"Crear cuenta"_s));
    // The password is still empty; the warning stops the request, and the dialog keeps what was
    // typed.
    QVERIFY(esperarToast(u"Usuario y contraseña son obligatorios"_s));
    QCOMPARE(server->count("POST", u"/api/usuarios/"_s), 0);
    escribir(campoConEtiqueta(m, u"CONTRASEÑA"_s), u"Clave 1"_s);
    QVERIFY(campoConEtiqueta(m, u"CONTRASEÑA"_s)->isObscured());
    pulsar(boton(m, u"Crear cuenta"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    // Shows each choice at its end point: the user name trimmed, the password with its inner
    // blank, role 3 for Bodega and the employee chosen last.
    QCOMPARE(server->requests("POST", u"/api/usuarios/"_s).first().body,
             QByteArray(R"({"id_negocio":3,"username":"oscar","password":"Clave 1","nombre_completo":"Óscar I. Zapata","id_rol":3,"id_empleado":42})"));
    waitUntil([&] { return cargas().size() == 3; }, "no reload after saving");
    // A new account is confirmed in the operation's own words when the service sends none.
    QVERIFY(esperarToast(u"Cuenta creada"_s));
    QVERIFY(!ultimoToastEsError());
}

void TestUsuariosScreen::edicionQueFalla()
{
    // The refusal is a standing reply, so it holds until the same route is scripted again further
    // down.
    server->on("PUT", u"/api/usuarios/6"_s, ScriptedReply::json(409, Json{{"error", "Rol no asignable"}}));
    auto *s = abrir();
    // An inactive account is reactivated in its dialog.
    pulsarAccionDeFila(s->tabla(), 3, u"reactivar"_s);
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Editar cuenta"_s);
    QCOMPARE(m->options().subtitle, u"Pedro Gil"_s);
    // A click outside must not close the form, which could hold unsaved changes.
    QVERIFY(!m->options().barrierDismissible);
    // The user name can be seen but not edited, and the body sent below does not include it.
    QVERIFY(!campoConEtiqueta(m, u"NOMBRE DE USUARIO"_s)->lineEdit()->isEnabled());
    QVERIFY(textosDe(m).contains(u"Cuenta desactivada"_s));
    // The row's action only opens the dialog. The account becomes active through this switch,
    // whose text follows at once, and nothing is sent until "Guardar".
    pulsar(m->findChild<AppSwitch *>(u"cuentaActiva"_s));
    QVERIFY(textosDe(m).contains(u"Puede iniciar sesión"_s));
    pulsar(boton(m, u"Guardar"_s));
    QVERIFY(esperarToast(u"Rol no asignable"_s));
    QVERIFY(ultimoToastEsError());
    QVERIFY(!m->isClosing());
    // The role is the account's own, 3, and no password key is present because none was typed.
    QCOMPARE(server->requests("PUT", u"/api/usuarios/6"_s).first().body,
             QByteArray(R"({"nombre_completo":"Pedro Gil","id_rol":3,"activo":true})"));
    // A refused save leaves the list alone; the single request is the first load.
    QCOMPARE(cargas().size(), 1);

    // Accepted the second time: the dialog closes and the list tells, with no toast of its own.
    soltarToasts();
    server->on("PUT", u"/api/usuarios/6"_s, ScriptedReply::json(200, Json{{"message", "Cuenta actualizada"}}));
    pulsar(boton(m, u"Guardar"_s));
    waitUntil([&] { return !m || m->isClosing(); }, "the dialog stays open");
    waitUntil([&] { return cargas().size() == 2; }, "no reload after saving");
    QCOMPARE(mensajesToast(), QStringList());
}

void TestUsuariosScreen::passwordTemporalUnaVez()
{
    const QString secreto = u"Tq7#mZ2p"_s;
    server->on("POST", u"/api/usuarios/5/resetear-password"_s,
               ScriptedReply::json(200, Json{{"password_temporal", json::toStd(secreto)}, {"mensaje", "Listo"}}));
    // Static because the handler below becomes a plain function pointer and so can't capture a
    // local. It is cleared since its contents outlive a single run.
    static QStringList registro;
    registro.clear();
    // Collects everything logged from here on, before the screen exists, so the whole life of the
    // password is covered.
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        registro.append(m);
    });
    auto *s = abrir();

    // Dismissed by clicking outside: nothing is sent.
    pulsarAccionDeFila(s->tabla(), 2, u"restablecer"_s);
    QPointer<AppModal> confirmar = esperarDialogoCon(window.get(), u"Restablecer contraseña"_s);
    QCOMPARE(confirmar->options().subtitle, u"@laura"_s);
    // The point lies near the corner of the barrier, well away from the dialog at its centre.
    QTest::mouseClick(confirmar->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
    waitUntil([&] { return !confirmar || confirmar->isClosing(); }, "the confirmation does not close");
    QCOMPARE(server->count("POST", u"/api/usuarios/5/resetear-password"_s), 0);

    pulsarAccionDeFila(s->tabla(), 2, u"restablecer"_s);
    confirmar = esperarDialogoCon(window.get(), u"Restablecer contraseña"_s);
    pulsar(boton(confirmar, u"Restablecer"_s));
    QPointer<AppModal> temporal = esperarDialogoCon(window.get(), u"Contraseña temporal generada"_s);
    // The password can't be asked for again, so a stray click outside must not close this dialog.
    QVERIFY(!temporal->options().barrierDismissible);
    QCOMPARE(temporal->findChild<QLabel *>(u"ValorTemporal"_s)->text(), secreto);
    pulsar(temporal->findChild<QWidget *>(u"CopiarTemporal"_s));
    // The copy is the one place where the password is meant to go, and only when the user presses
    // the button.
    QCOMPARE(QGuiApplication::clipboard()->text(), secreto);
    QVERIFY(esperarToast(u"Copiada al portapapeles"_s));
    pulsar(boton(temporal, u"Listo"_s));
    waitUntil([&] { return !temporal || temporal->isClosing(); }, "the password stays on screen");
    // The clipboard belongs to the whole desktop, so the value is not left there after the test.
    QGuiApplication::clipboard()->clear();
    // Late replies and deferred work may still log something, so the handler stays in place until
    // the client is idle and a moment has passed.
    waitUntilClientIdle();
    QTest::qWait(50);
    qInstallMessageHandler(anterior);

    // Shown once and kept nowhere: not on screen, in the log, the preferences or the keychain;
    // the list was not asked for again.
    QCOMPARE(cargas().size(), 1);
    // Retried, because a closing dialog may keep its labels for a short while.
    QTRY_VERIFY(!textosDe(window.get()).join(u'\n').contains(secreto));
    QVERIFY(!registro.join(u'\n').contains(secreto));
    // as_const keeps the loop from detaching, and so copying, the shared container.
    for (const QVariant &v : std::as_const(platform->preferences))
        QVERIFY(!v.toString().contains(secreto));
    for (const QString &v : std::as_const(platform->keychain.entries))
        QVERIFY(!v.contains(secreto));
}

void TestUsuariosScreen::desactivar()
{
    // The check answers that the account can't be deleted and gives a reason. The dialog must
    // still let the user deactivate it, as the DELETE that follows shows.
    server->on("GET", u"/api/usuarios/5/eliminable"_s,
               ScriptedReply::json(200, Json{{"nombre", "Laura Quintero"}, {"puede_eliminar", false}, {"motivo", "Tiene ventas"}}));
    server->on("DELETE", u"/api/usuarios/5"_s, ScriptedReply::json(200, Json{{"message", "Cuenta desactivada"}}));
    auto *s = abrir();
    // A filter other than the initial one is set first, so that the reload can prove it was kept.
    s->setFiltro(u"estado"_s, u"ACTIVOS"_s);
    waitUntil([&] { return cargas().size() == 2 && !s->cargando(); }, "the filter does not reload");
    pulsarAccionDeFila(s->tabla(), 2, u"desactivar"_s);
    QPointer<AppModal> m = esperarDialogoCon(window.get(), u"Desactivar cuenta"_s);
    pulsar(boton(m, u"Desactivar"_s));
    QVERIFY(esperarToast(u"Cuenta desactivada"_s));
    // The list reads its page again, with its filter.
    waitUntil([&] { return cargas().size() == 3 && !s->cargando(); }, "no reload after the deactivation");
    QCOMPARE(cargas()[2].rawQuery, "page=1&limit=20&estado=ACTIVOS&sort_by=NOMBRE&order=asc");
}

// The roles belong to one business. Left in shared state, they would be offered for accounts of
// the next one.
void TestUsuariosScreen::otroNegocioOlvidaLosRoles()
{
    state->read<NegocioActualProvider>();  // the shell watches the session's business
    abrir();
    QCOMPARE(state->read<RolesAsignablesNotifier>().state().size(), 2);
    // Only the business changes; the user and the grants are the same, so the business id alone
    // must trigger the reset, with no wait before the check.
    state->read<AuthNotifier>().setState(sesion(8));
    QVERIFY(state->read<RolesAsignablesNotifier>().state().isEmpty());
}

// As with any Q_OBJECT class defined in a source file, the generated moc code is included right
// after.
ORVANE_TEST(TestUsuariosScreen)
#include "tst_usuarios_screen.moc"
