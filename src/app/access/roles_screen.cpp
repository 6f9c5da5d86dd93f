/*
 * Configures the generic typed list for roles and adds the editor and the deletion dialog. tipo()
 * describes the columns, the row actions and the loader; the loader fetches the catalogue and then
 * the roles, and turns each record into a row holding both the parsed Rol and the original JSON.
 * Row actions come back as callbacks on the base list, which are cast to this screen to open the
 * editor or start a deletion. A successful deletion and the editor's callback both end in a silent
 * reload, so the rows shown come from the server and are not patched locally.
 */
#include "roles_screen.h"

#include "access/rol_modal.h"
#include "access/rol_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoRol = boldGlyph(0xE3D4);       // plus
const Glyph kRoles = regularGlyph(0xEC34);        // shield check
const Glyph kRolSistema = regularGlyph(0xEC34);   // shield check
const Glyph kRolPropio = fillGlyph(0xE40A);       // shield, filled
const Glyph kEliminarRol = regularGlyph(0xE4A6);  // trash

using tabla::Celda;
using F = RolDeLista;

// The last column has only a title and a width, with no cell function; its buttons are described
// apart, in the row actions of tipo().
QList<listas::Columna<F>> columnasRoles()
{
    return {
        {.titulo = u"ROL"_s, .peso = 22,
         .celda = [](const F &f) {
             const Rol &rol = f.rol;
             Celda c = Celda::linea(rol.nombre.isEmpty() ? u"-"_s : rol.nombre, AppType::title().withWeight(700));
             c = c.conIcono(rol.esSistema ? kRolSistema : kRolPropio, rol.esSistema ? u"Rol del sistema"_s : u"Rol personalizado"_s);
             c.tono = rol.esSistema ? &OrvaneColors::accent : &OrvaneColors::text2;
             return c;
         }},
        {.titulo = u"DESCRIPCIÓN"_s, .peso = 30,
         .celda = [](const F &f) { return Celda::linea(f.rol.descripcion.value_or(u"—"_s), AppType::caption()); }},
        {.titulo = u"SECCIONES"_s, .peso = 14,
         .celda = [](const F &f) { return Celda::linea(moneda::formatoConteo(f.rol.secciones), AppType::body()); }},
        {.titulo = u"USUARIOS"_s, .peso = 12,
         .celda = [](const F &f) { return Celda::linea(moneda::formatoConteo(f.rol.usuariosCount), AppType::body()); }},
        {.titulo = u"TIPO"_s, .peso = 12,
         .celda = [](const F &f) {
             if (f.rol.esSistema) {
                 Celda c = Celda::insignia(u"Sistema"_s, &OrvaneColors::accent);
                 c.fondo = &OrvaneColors::accentSoft;
                 return c;
             }
             return Celda::insignia(u"Personalizado"_s, &OrvaneColors::info, 26.0 / 255.0);
         },
         .anchoCelda = int(std::ceil(AppStatusBadge::naturalSize(u"Personalizado"_s).width()))},
        {.titulo = u"ACCIONES"_s, .peso = 10},
    };
}

OpcionesLista opcionesRoles()
{
    OpcionesLista o;
    o.nombre = u"Roles"_s;
    o.conBusqueda = false;
    // The loader brings all roles in one answer and wraps them with paginaUnica, so the page size
    // only has to exceed any realistic number of roles.
    o.porPagina = 1000;
    o.orden.clear();
    o.textoVacio = u"Aún no hay roles personalizados"_s;
    o.iconoVacio = kRoles;
    o.recargasSilenciosas = true;
    return o;
}

// Decides whether edit and delete are enabled. The id matters as well as the type: a custom role
// without one could not be named in the request path.
bool propio(const F &f)
{
    return !f.rol.esSistema && f.rol.idRol.has_value();
}

// Closes the modal around a widget with the given answer. It does nothing when the widget is
// already gone or sits in no modal, so a late click is harmless.
void cerrarDialogo(const QPointer<QWidget> &dentro, QVariant valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(std::move(valor));
}

} // namespace

RolesScreen::Tipo RolesScreen::tipo()
{
    Tipo t;
    t.modulo = u"ROLES"_s;
    t.lista = opcionesRoles();
    t.requiereNegocio = false;
    t.encabezado = {.titulo = u"Roles y Permisos"_s,
                    .subtitulo = u"Define los roles de tu negocio y qué puede hacer cada uno"_s,
                    .nombre = u"encabezadoRoles"_s,
                    .boton = listas::BotonEncabezado{u"Nuevo rol"_s, u"nuevoRol"_s, kNuevoRol, {},
                                                     [](ListaTipadaBase &l) {
                                                         static_cast<RolesScreen &>(l).abrirModal(std::nullopt);
                                                     }}};
    t.figuras = {{u"Roles definidos"_s, kRoles, u"kpiRoles"_s,
                  [](const PaginaTipo *p) -> std::optional<QString> { return moneda::formatoConteo(p->total); }}};
    t.columnas = columnasRoles();
    listas::AccionFila<F> editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
                                 [](ListaTipadaBase &l, const F &f) {
                                     // Passes the record as received, not the parsed Rol, because
                                     // the editor needs the permissions it does not show in order
                                     // to send them back.
                                     static_cast<RolesScreen &>(l).abrirModal(f.recibido);
                                 }};
    editar.habilitar = &propio;
    editar.ayudaDe = [](const F &f) { return f.rol.esSistema ? u"Rol del sistema (no editable)"_s : u"Editar"_s; };
    listas::AccionFila<F> eliminar{u"eliminar"_s, kEliminarRol, &OrvaneColors::danger, u"Eliminar"_s,
                                   [](ListaTipadaBase &l, const F &f) {
                                       // The role goes into the coroutine by value, since the row
                                       // behind `f` may be replaced by a reload while the dialog
                                       // is open.
                                       QCoro::connect(static_cast<RolesScreen &>(l).confirmarEliminar(f.rol), &l,
                                                      [] {});
                                   }};
    eliminar.habilitar = &propio;
    eliminar.ayudaDe = [](const F &f) { return f.rol.esSistema ? u"No eliminable"_s : u"Eliminar"_s; };
    t.accionesFila = {editar, eliminar};
    // The permission catalogue while none is held (it is kept across visits), then the roles.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista) -> QCoro::Task<Resultado<PaginaTipo>> {
        const QPointer<ListaTipadaBase> lista(&l);
        AppState *state = &l.state();
        // The list does not require a business, so the id may be missing; the request then goes
        // out with 0 as the id.
        const qint64 negocio = state->read<AuthNotifier>().idNegocio().value_or(0);
        co_await state->read<RolNotifier>().cargarCatalogo();
        // The screen may have been destroyed during the catalogue request. The roles are then not
        // requested, and the failure carries an empty text.
        if (!lista)
            co_return Resultado<PaginaTipo>::fallo(QString(), TipoFallo::Red);
        const Resultado<Json> r = co_await RolService::fetchRoles(negocio);
        // mapear converts the checked array into rows; a role without an id still gets a row, with
        // its actions disabled by propio.
        co_return listas::paginaUnica(r.mapear([](const Json &roles) {
            QList<F> filas;
            for (const Json &rol : roles) {
                Rol leido = Rol::de(rol);
                const std::optional<qint64> id = leido.idRol;
                filas.append({id, std::move(leido), rol});
            }
            return filas;
        }));
    };
    return t;
}

// Loading is started by hand at the end of this body. A virtual call made from here reaches the
// puedeCargar of this class; one made inside the base constructor would not, because this part of
// the object does not exist yet.
RolesScreen::RolesScreen(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
{
    setObjectName(u"rolesScreen"_s);
    busqueda()->hide();  // no search and no filters here
    iniciar();
}

// With 1 account the text reads "1 usuario asignado", with 3 it reads "3 usuarios asignados"; with
// 0 it names the role and says the deletion is permanent. The count comes from the last load and
// only chooses the wording, it does not block the deletion.
QString RolesScreen::avisoEliminar(const QString &nombre, qint64 usuarios)
{
    if (usuarios > 0)
        return u"Este rol tiene "_s
            + (usuarios == 1 ? u"1 usuario asignado"_s : moneda::formatoConteo(usuarios) + u" usuarios asignados"_s)
            + u". Reasígnalos antes de eliminarlo."_s;
    return u"El rol \""_s + nombre + u"\" se eliminará permanentemente."_s;
}

bool RolesScreen::puedeCargar() const
{
    return state().read<AuthNotifier>().haySesion();
}

// Opens the editor, empty for nullopt or filled from a record. The callback holds a guarded
// pointer because the screen may be gone by the time it runs.
void RolesScreen::abrirModal(std::optional<Json> rol)
{
    // Only the sections of this business's mode; another mode's permissions go back unchanged.
    const Json catalogo = catalogoRolesDelModo(state().read<RolNotifier>().state().catalogo,
                                               state().read<ModoNegocioProvider>().value());
    QPointer<RolesScreen> self(this);
    RolModal::show(catalogo, this, [self] {
        if (self)
            self->recargarEnSilencio();
    }, state(), std::move(rol));
}

// Runs the whole deletion: ask, send, report, reload. It waits twice, and after each wait `self`
// is tested before `this` is used again.
QCoro::Task<> RolesScreen::confirmarEliminar(Rol rol)
{
    QPointer<RolesScreen> self(this);
    if (!rol.idRol)
        co_return;
    auto *body = new OrvaneLabel(avisoEliminar(rol.nombre, rol.usuariosCount), AppType::body());
    body->setObjectName(u"avisoEliminarRol"_s);
    body->setWordWrap(true);
    // The buttons find their modal through the body widget; the guarded pointer becomes null once
    // that widget is destroyed.
    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] { cerrarDialogo(guardia, false); };
    AppButton::DangerOptions eliminar;
    eliminar.icon = kEliminarRol;
    eliminar.onPressed = [guardia] { cerrarDialogo(guardia, true); };
    AppModalOptions o;
    o.subtitle = rol.nombre;
    o.actions = {AppButton::ghost(u"Cancelar"_s, cancelar), AppButton::danger(u"Eliminar"_s, eliminar)};
    o.accionPrincipal = o.actions.last();
    const QVariant respuesta = co_await AppModal::show(body, this, u"Eliminar rol"_s, std::move(o));
    // Only an explicit true goes on. A dialog closed without a value gives an invalid QVariant,
    // which counts as a cancel.
    if (!self || !(respuesta.isValid() && respuesta.toBool()))
        co_return;
    // The dialog is gone before the request goes; its outcome comes as a toast.
    const Resultado<Json> r = co_await RolService::eliminarRol(*rol.idRol);
    if (!self)
        co_return;
    // After a refusal the list stays as it was and the message is shown; only a success reloads
    // it.
    if (!r) {
        OrvaneToast::error(this, r.mensaje());
        co_return;
    }
    OrvaneToast::success(this, r.mensaje());
    recargarEnSilencio();
}
