/*
 * Shows the sign-in accounts as a paged, filterable table and starts the operations on them.
 * `tipo` builds the description the generic list works from: columns, filters, loader and row
 * actions. The loader turns the list's query into a service request, hands the roles of the answer
 * to RolesAsignablesNotifier and returns the accounts as rows; the dialog later reads the roles
 * from that notifier. What a row allows is worked out by AccionesCuenta from the account, the
 * session and the user's grants. The list is started at the end of the constructor, once the
 * button and the grants signal are connected.
 */
#include "usuarios_screen.h"

#include "access/resetear_password_dialog.h"
#include "access/roles_asignables_provider.h"
#include "access/usuario_modal.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "kit/app_button.h"
#include "kit/format/moneda.h"
#include "kit/sigue_en_pantalla.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevaCuenta = boldGlyph(0xE3D4);      // plus
const Glyph kCuentas = regularGlyph(0xE4D6);       // users
const Glyph kRestablecer = regularGlyph(0xE2D6);   // key
const Glyph kDesactivar = regularGlyph(0xE4CE);    // user minus
const Glyph kReactivar = regularGlyph(0xEAFA);     // user check

// Also the module under which the "editar" and "eliminar" grants are looked up.
const QString kModulo = u"USUARIOS"_s;

// The colours a role name picks from, by the sum of its UTF-16 code units.
struct TonoRol {
    // Points at a palette entry; when null, `color` holds a fixed colour instead.
    OrvaneColors::Slot tono;
    QColor color;
};
// A role's colour is a position in this table, so adding, removing or moving an entry recolours
// existing roles.
const TonoRol kTonosRol[] = {
    {&OrvaneColors::info, {}},
    {&OrvaneColors::warning, {}},
    {&OrvaneColors::success, {}},
    {nullptr, QColor(0x7E, 0x57, 0xC2)},
    {nullptr, QColor(0x26, 0xA6, 0x9A)},
};
const QColor kVioletaOperadores(0x45, 0x27, 0xA0);

// A badge's tint: the badge colour at alpha 20 of 255.
constexpr qreal kAlfaInsignia = 20.0 / 255.0;

using tabla::Celda;
using C = CuentaDeLista;

// The `clave` values are the ones the service sends as `sort_by`, so they must stay within what
// ConsultaUsuarios lists. Role, last access and actions have none.
QList<listas::Columna<C>> columnasCuentas()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"CODIGO"_s,
         .celda = [](const C &c) {
             return Celda::linea(c.cuenta.codigoComercial.isEmpty() ? u"-"_s : c.cuenta.codigoComercial, AppType::caption());
         }},
        {.titulo = u"USUARIO"_s, .peso = 14, .clave = u"USUARIO"_s,
         .celda = [](const C &c) { return Celda::linea(c.cuenta.arroba(), AppType::body().withWeight(600)); }},
        {.titulo = u"NOMBRE"_s, .peso = 20, .clave = u"NOMBRE"_s,
         .celda = [](const C &c) { return Celda::linea(c.cuenta.nombreCompleto.toUpper(), AppType::title().withWeight(700)); }},
        {.titulo = u"ROL"_s, .peso = 14,
         .celda = [](const C &c) {
             const InsigniaRol i = InsigniaRol::de(c.cuenta);
             // Exactly one of the two is meant to apply: a palette tone when there is one, else
             // the fixed colour.
             return i.tono ? Celda::insignia(i.texto, i.tono, kAlfaInsignia)
                           : Celda::insignia(i.texto, i.color, kAlfaInsignia);
         }},
        {.titulo = u"ÚLTIMO ACCESO"_s, .peso = 14,
         .celda = [](const C &c) { return Celda::linea(UsuariosScreen::fechaAcceso(c.cuenta.ultimoAcceso), AppType::caption()); },
         .entera = true},
        {.titulo = u"ESTADO"_s, .peso = 9, .clave = u"ESTADO"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const C &c) { return ListaRegistros::insigniaActividad(c.cuenta.activo); },
         .anchoCelda = ListaRegistros::anchoInsigniaActividad()},
        {.titulo = u"ACCIONES"_s, .peso = 14},
    };
}

// The texts here tie into other code: "NOMBRE" is the `clave` of a column, and "estado" is the key
// under which the loader looks up the chosen filter.
OpcionesLista opcionesCuentas()
{
    OpcionesLista o;
    o.nombre = u"Usuarios"_s;
    o.pistaBusqueda = u"Buscar por usuario o nombre..."_s;
    o.porPagina = UsuariosScreen::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    FiltroLista estado;
    estado.clave = u"estado"_s;
    estado.etiqueta = u"Estado"_s;
    estado.opciones = {{u"ACTIVOS"_s, u"Activas"_s}, {u"INACTIVOS"_s, u"Inactivas"_s}};
    estado.textoTodos = u"Todos"_s;
    estado.nombreObjeto = u"filtroEstado"_s;
    o.filtros = {estado};
    o.textoVacio = u"No se encontraron cuentas"_s;
    o.iconoVacio = kCuentas;
    o.recargasSilenciosas = true;
    return o;
}

} // namespace

// Works out, for one account, whether each action is enabled and the hint it shows. The checks run
// from the most specific reason to the most general, so the hint names the reason that matters:
// the system role first, then the user's own account, then its state, then the grants.
AccionesCuenta AccionesCuenta::de(const CuentaUsuario &cuenta, std::optional<qint64> idPropio, bool puedeEditar,
                                  bool puedeEliminar)
{
    AccionesCuenta a;
    // Returns before looking at the grants, so no permission opens these accounts to the actions.
    if (cuenta.esSistema()) {
        a.editar = a.restablecer = a.activar = {false, u"No editable"_s};
        return a;
    }
    // With no id in the session nothing counts as the user's own, even an account that has no id
    // either.
    const bool propia = idPropio && cuenta.idUsuario == idPropio;
    const bool conId = cuenta.idUsuario.has_value();
    a.editar = {puedeEditar && conId, puedeEditar ? u"Editar"_s : u"Sin permiso"_s};
    // Tested before the grants: on their own row users are pointed to the password change even
    // when they may not edit accounts.
    if (propia)
        a.restablecer = {false, u"Usa \"Cambiar contraseña\""_s};
    else if (!cuenta.activo)
        a.restablecer = {false, u"Cuenta desactivada"_s};
    else
        a.restablecer = {puedeEditar && conId, puedeEditar ? u"Restablecer contraseña"_s : u"Sin permiso"_s};
    // Users cannot deactivate their own account. The delete grant governs both directions, so
    // reactivating needs it too, although that goes through the account dialog.
    if (propia)
        a.activar = {false, u"Es tu cuenta"_s};
    else if (!puedeEliminar)
        a.activar = {false, u"Sin permiso"_s};
    else
        a.activar = {conId, cuenta.activo ? u"Desactivar"_s : u"Reactivar"_s};
    return a;
}

// Text and colour come from different fields: the text prefers the display name, while the two
// built-in roles are recognised by `rol` in lower case. Renaming one of those roles for display
// therefore keeps its colour.
InsigniaRol InsigniaRol::de(const CuentaUsuario &cuenta)
{
    const QString rol = cuenta.rol.toLower();
    const QString &nombre = cuenta.rolNombre;
    InsigniaRol i;
    // Only the first letter is raised: "cajero" reads "Cajero". With neither name nor role the
    // text stays empty, which is why the index is guarded.
    QString texto = nombre.isEmpty() ? rol : nombre;
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    i.texto = texto;
    if (rol == u"administrador"_s) {
        i.tono = &OrvaneColors::accent;
    } else if (rol == u"superusuario"_s) {
        i.color = kVioletaOperadores;
    } else {
        // Summed over the name as received, so the same name gets the same colour on every row.
        // "Caja" is 67 + 97 + 106 + 97 = 367, and 367 % 5 = 2 picks `success`; "caja" adds to 399
        // and picks entry 4. An empty name takes entry 0.
        uint suma = 0;
        for (const QChar c : nombre)
            suma += c.unicode();
        const TonoRol &t = kTonosRol[suma % std::size(kTonosRol)];
        i.tono = t.tono;
        i.color = t.color;
    }
    return i;
}

UsuariosScreen::Tipo UsuariosScreen::tipo(AppState &state)
{
    Tipo t;
    t.modulo = kModulo;
    t.lista = opcionesCuentas();
    t.requiereNegocio = false;
    // The button's press is the screen's own (it waits for the roles): set once the screen stands.
    t.encabezado = {.titulo = u"Usuarios y Accesos"_s,
                    .subtitulo = u"Cuentas de ingreso y roles del sistema"_s,
                    .nombre = u"encabezadoUsuarios"_s,
                    .boton = listas::BotonEncabezado{u"Nueva cuenta"_s, u"nuevaCuenta"_s, kNuevaCuenta, u"crear"_s, {}}};
    t.figuras = {{u"Total cuentas"_s, kCuentas, u"kpiTotalCuentas"_s,
                  [](const PaginaTipo *p) -> std::optional<QString> { return moneda::formatoConteo(p->total); }}};
    t.columnas = columnasCuentas();
    t.atenuada = [](const C &c) { return !c.cuenta.activo; };
    t.accionesFila = accionesDeFila(state);
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<PaginaTipo>> {
        // The list may be destroyed while the request is under way. What is needed afterwards, the
        // app state, is taken beforehand, and `l` is not touched after the wait.
        const QPointer<ListaTipadaBase> lista(&l);
        AppState *estado = &l.state();
        ConsultaUsuarios c;
        c.page = consulta.pagina;
        c.search = consulta.busqueda;
        c.estado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
        c.sortBy = consulta.ordenarPor;
        c.ascending = consulta.ascendente;
        // With no business chosen the request goes out with 0 as the business.
        Resultado<PaginaUsuarios> r = co_await UsuarioService::fetchUsuarios(l.negocio().value_or(0), kPorPagina, c);
        if (!r)
            co_return Resultado<PaginaTipo>::falloDe(r);
        // The roles an account may be given come with every page.
        if (lista)
            estado->read<RolesAsignablesNotifier>().tomar(r.valor());
        // Not const, so that the accounts can be moved into the rows; the notifier has been given
        // the page by then, while it was still whole.
        PaginaUsuarios &p = r.valor();
        PaginaTipo pagina{{}, p.total, consulta.pagina, p.paginas(kPorPagina), {}};
        pagina.registros.reserve(p.usuarios.size());
        for (CuentaUsuario &cuenta : p.usuarios) {
            // Copied out first, because the next line moves the account away.
            const std::optional<qint64> id = cuenta.idUsuario;
            pagina.registros.append({id, std::move(cuenta)});
        }
        co_return Resultado<PaginaTipo>::exito(std::move(pagina), {}, r.cuerpo(), r.status());
    };
    return t;
}

QList<listas::AccionFila<CuentaDeLista>> UsuariosScreen::accionesDeFila(AppState &state)
{
    // Each action asks the row's rules with the session and the grants of the moment.
    AppState *estado = &state;
    // Holds a pointer to the app state, which must outlive the actions. Nothing is cached, so a
    // changed grant counts the next time a row is asked.
    const auto reglas = [estado](const C &c) {
        const auto &sesion = estado->read<AuthNotifier>().sesion();
        const PuedeProvider &puede = estado->read<PuedeProvider>();
        return AccionesCuenta::de(c.cuenta, sesion ? sesion->idUsuario : std::nullopt, puede.puede(kModulo, u"editar"_s),
                                  puede.puede(kModulo, u"eliminar"_s));
    };
    // The member pointer picks one of the three rules, so that an action's enabled state and its
    // hint come from the same one.
    const auto segun = [reglas](listas::AccionFila<C> &a, AccionCuenta AccionesCuenta::*regla) {
        a.habilitar = [reglas, regla](const C &c) { return (reglas(c).*regla).habilitada; };
        a.ayudaDe = [reglas, regla](const C &c) { return (reglas(c).*regla).ayuda; };
    };
    // The cast is unchecked: these actions may only be given to a list that is a UsuariosScreen,
    // as the constructor does through `tipo`.
    const auto pantalla = [](ListaTipadaBase &l) -> UsuariosScreen & { return static_cast<UsuariosScreen &>(l); };

    listas::AccionFila<C> editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
                                 [pantalla](ListaTipadaBase &l, const C &c) { pantalla(l).abrirModal(c.cuenta.recibido); }};
    segun(editar, &AccionesCuenta::editar);
    listas::AccionFila<C> restablecer{u"restablecer"_s, kRestablecer, &OrvaneColors::warning,
                                      u"Restablecer contraseña"_s, [pantalla](ListaTipadaBase &l, const C &c) {
                                          // The press handler cannot wait, so the coroutine is
                                          // started here and bound to the list, with nothing to do
                                          // at its end.
                                          QCoro::connect(pantalla(l).resetearPassword(c.cuenta), &l, [] {});
                                      }};
    segun(restablecer, &AccionesCuenta::restablecer);
    // An active account goes through the delete confirmation (the server deletes or deactivates);
    // an inactive one is reactivated in the account dialog, with its active switch.
    listas::AccionFila<C> desactivar{u"desactivar"_s, kDesactivar, &OrvaneColors::danger, u"Desactivar"_s,
                                     [](ListaTipadaBase &l, const C &c) {
                                         // A row without an id has nothing to send; the check also
                                         // guards the dereference below.
                                         if (c.id)
                                             QCoro::connect(l.eliminarRegistro(u"cuenta"_s, &UsuarioService::checkEliminable,
                                                                               &UsuarioService::eliminarUsuario, *c.id),
                                                            &l, [] {});
                                     },
                                     [](const C &c) { return c.cuenta.activo; }};
    // Deactivating and reactivating share one rule, whose hint already depends on `activo`. Their
    // last conditions are opposites, so an account gets one or the other.
    segun(desactivar, &AccionesCuenta::activar);
    listas::AccionFila<C> reactivar{u"reactivar"_s, kReactivar, &OrvaneColors::info, u"Reactivar"_s,
                                    [pantalla](ListaTipadaBase &l, const C &c) { pantalla(l).abrirModal(c.cuenta.recibido); },
                                    [](const C &c) { return !c.cuenta.activo; }};
    segun(reactivar, &AccionesCuenta::activar);
    return {editar, restablecer, desactivar, reactivar};
}

UsuariosScreen::UsuariosScreen(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(state), parent, Inicio::porLaPantalla)
{
    setObjectName(u"usuariosScreen"_s);
    // The button belongs to the screen: while it can be pressed the screen stands.
    nuevaCuenta()->setOnPressedAsync([this] { return abrirNuevaCuenta(); });
    // The row actions follow the user's grants: a change of them shows at once.
    connect(&state.read<PuedeProvider>(), &Provider::changed, this, [this] { tabla()->refrescar(); });
    // Comes last so that the button and the grants connection are in place before the list begins.
    iniciar();
}

// Keeps two cases apart: no value means the account never signed in, while a value that cannot be
// shown as a date reads "-".
QString UsuariosScreen::fechaAcceso(const std::optional<QString> &ultimoAcceso)
{
    if (!ultimoAcceso)
        return u"Nunca"_s;
    return iso8601::mostrar(*ultimoAcceso, u"dd/MM/yyyy HH:mm"_s).value_or(u"-"_s);
}

// The session is the only condition asked here; the list is declared as not requiring a business.
bool UsuariosScreen::puedeCargar() const
{
    return state().read<AuthNotifier>().haySesion();
}

// Without an account the dialog creates one. The roles passed are those the notifier holds at this
// moment. The callback may run after the screen is gone, hence the guarded pointer rather than
// `this`.
void UsuariosScreen::abrirModal(std::optional<Json> usuario)
{
    QPointer<UsuariosScreen> self(this);
    UsuarioModal::show(this, [self] {
        if (self)
            self->recargarEnSilencio();
    }, state(), state().read<RolesAsignablesNotifier>().state(), std::move(usuario));
}

QCoro::Task<> UsuariosScreen::abrirNuevaCuenta()
{
    QPointer<UsuariosScreen> self(this);
    // The roles offered are those the server gives now, so a dialog never offers roles another
    // session left behind.
    co_await load(true);
    // The outcome of the load is not examined: after a failed one the dialog still opens, with the
    // roles the notifier holds. The screen may have been closed or left during the wait, so it is
    // checked before opening anything over it.
    if (sigueEnPantalla(self))
        self->abrirModal(std::nullopt);
}

// Takes the account by value because the coroutine can outlive the row it was pressed on.
QCoro::Task<> UsuariosScreen::resetearPassword(CuentaUsuario cuenta)
{
    if (!cuenta.idUsuario)
        co_return;
    const qint64 id = *cuenta.idUsuario;
    // Captures only the id, so the operation depends on neither the screen nor the account when
    // the dialog runs it.
    OperacionResetPassword resetear = [id] { return UsuarioService::resetearPassword(id); };
    // The list is not reloaded: nothing on it changed.
    co_await confirmarResetearPassword(this, cuenta.arroba(), std::move(resetear));
}
