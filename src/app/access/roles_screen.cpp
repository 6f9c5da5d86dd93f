#include "roles_screen.h"

#include "access/rol_modal.h"
#include "access/rol_provider.h"
#include "access/rol_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_search_bar.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoRol = boldGlyph(0xE3D4);       // plus
const Glyph kRoles = regularGlyph(0xEC34);        // shield check
const Glyph kRolSistema = regularGlyph(0xEC34);   // shield check
const Glyph kRolPropio = fillGlyph(0xE40A);       // shield, filled
const Glyph kEliminarRol = regularGlyph(0xE4A6);  // trash

using tabla::Celda;

QList<tabla::Columna> columnasRoles()
{
    return {
        {.titulo = u"ROL"_s, .peso = 22,
         .celda = [](const Json &r) {
             const Rol rol = Rol::de(r);
             Celda c = Celda::linea(rol.nombre.isEmpty() ? u"-"_s : rol.nombre, AppType::title().withWeight(700));
             c = c.conIcono(rol.esSistema ? kRolSistema : kRolPropio, rol.esSistema ? u"Rol del sistema"_s : u"Rol personalizado"_s);
             c.tono = rol.esSistema ? &OrvaneColors::accent : &OrvaneColors::text2;
             return c;
         }},
        {.titulo = u"DESCRIPCIÓN"_s, .peso = 30,
         .celda = [](const Json &r) {
             return Celda::linea(Rol::de(r).descripcion.value_or(u"—"_s), AppType::caption());
         }},
        {.titulo = u"SECCIONES"_s, .peso = 14,
         .celda = [](const Json &r) { return Celda::linea(QString::number(Rol::de(r).secciones), AppType::body()); }},
        {.titulo = u"USUARIOS"_s, .peso = 12,
         .celda = [](const Json &r) {
             return Celda::linea(QString::number(Rol::de(r).usuariosCount), AppType::body());
         }},
        {.titulo = u"TIPO"_s, .peso = 12,
         .celda = [](const Json &r) {
             if (Rol::de(r).esSistema) {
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
    o.porPagina = 1000;
    o.orden.clear();
    o.claveId = "id_rol";
    o.claveNombre = "nombre";
    o.textoVacio = u"Aún no hay roles personalizados"_s;
    o.iconoVacio = kRoles;
    o.recargasSilenciosas = true;
    return o;
}

qint64 negocioDe(AppState &state)
{
    return state.read<AuthNotifier>().idNegocio().value_or(0);
}

void cerrarDialogo(const QPointer<QWidget> &dentro, QVariant valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(std::move(valor));
}

} // namespace

RolesScreen::RolesScreen(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesRoles(), parent)
    , _state(state)
{
    setObjectName(u"rolesScreen"_s);
    QPointer<RolesScreen> self(this);
    setColumnas(columnasRoles());
    busqueda()->hide();  // no search and no filters here

    const auto propio = [](const Json &r) { return !Rol::de(r).esSistema && Rol::de(r).idRol.has_value(); };
    tabla::AccionFila editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s, [self](const Json &r) {
                                 if (self)
                                     self->abrirModal(r);
                             }};
    editar.habilitar = propio;
    editar.ayudaDe = [](const Json &r) { return Rol::de(r).esSistema ? u"Rol del sistema (no editable)"_s : u"Editar"_s; };
    tabla::AccionFila eliminar{u"eliminar"_s, kEliminarRol, &OrvaneColors::danger, u"Eliminar"_s, [self](const Json &r) {
                                   if (self)
                                       QCoro::connect(self->confirmarEliminar(r), self.data(), [] {});
                               }};
    eliminar.habilitar = propio;
    eliminar.ayudaDe = [](const Json &r) { return Rol::de(r).esSistema ? u"No eliminable"_s : u"Eliminar"_s; };
    setAcciones({editar, eliminar});

    AppButton::Options nuevo;
    nuevo.icon = kNuevoRol;
    nuevo.small = true;
    nuevo.onPressed = [this] { abrirModal(std::nullopt); };
    _nuevo = AppButton::primary(u"Nuevo rol"_s, nuevo);
    _nuevo->setObjectName(u"nuevoRol"_s);
    _kpiRoles = new AppKpiCard(u"Roles definidos"_s, QString(), kRoles);
    _kpiRoles->setObjectName(u"kpiRoles"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Define los roles de tu negocio y qué puede hacer cada uno"_s;
    o.actions = {_nuevo};
    o.metrics = {_kpiRoles};
    auto *encabezado = new AppPageHeader(u"Roles y Permisos"_s, o);
    encabezado->setObjectName(u"encabezadoRoles"_s);
    setEncabezado(encabezado);
    iniciar();
}

QString RolesScreen::avisoEliminar(const QString &nombre, qint64 usuarios)
{
    if (usuarios > 0)
        return u"Este rol tiene "_s
            + (usuarios == 1 ? u"1 usuario asignado"_s : QString::number(usuarios) + u" usuarios asignados"_s)
            + u". Reasígnalos antes de eliminarlo."_s;
    return u"El rol \""_s + nombre + u"\" se eliminará permanentemente."_s;
}

bool RolesScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().haySesion();
}

QCoro::Task<Resultado<PaginaRegistros>> RolesScreen::cargarPagina(ConsultaLista consulta)
{
    const Resultado<Json> r = co_await _state.read<RolNotifier>().cargar(negocioDe(_state), consulta.silenciosa);
    co_return r.mapear([](const Json &roles) {
        PaginaRegistros pagina;
        pagina.items = roles;
        pagina.total = qint64(roles.size());
        pagina.pagina = 1;
        pagina.totalPaginas = 1;
        return pagina;
    });
}

void RolesScreen::mostrarFiguras()
{
    _kpiRoles->setValue(sinFiguras() ? u"—"_s : QString::number(total()));
}

void RolesScreen::abrirModal(std::optional<Json> rol)
{
    // Only the sections of this business's mode; another mode's permissions go back unchanged.
    const Json catalogo = catalogoRolesDelModo(_state.read<RolNotifier>().state().catalogo,
                                               _state.read<ModoNegocioProvider>().value());
    QPointer<RolesScreen> self(this);
    RolModal::show(catalogo, this, [self] {
        if (self)
            self->recargarEnSilencio();
    }, _state, std::move(rol));
}

QCoro::Task<> RolesScreen::confirmarEliminar(Json registro)
{
    QPointer<RolesScreen> self(this);
    const Rol rol = Rol::de(registro);
    if (!rol.idRol)
        co_return;
    auto *body = new OrvaneLabel(avisoEliminar(rol.nombre, rol.usuariosCount), AppType::body());
    body->setObjectName(u"avisoEliminarRol"_s);
    body->setWordWrap(true);
    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] { cerrarDialogo(guardia, false); };
    AppButton::DangerOptions eliminar;
    eliminar.icon = kEliminarRol;
    eliminar.onPressed = [guardia] { cerrarDialogo(guardia, true); };
    AppModalOptions o;
    o.subtitle = rol.nombre;
    o.actions = {AppButton::ghost(u"Cancelar"_s, cancelar), AppButton::danger(u"Eliminar"_s, eliminar)};
    const QVariant respuesta = co_await AppModal::show(body, this, u"Eliminar rol"_s, std::move(o));
    if (!self || !(respuesta.isValid() && respuesta.toBool()))
        co_return;
    // The dialog is gone before the request goes; its outcome comes as a toast.
    const Resultado<Json> r = co_await RolService::eliminarRol(*rol.idRol);
    if (!self)
        co_return;
    if (!r) {
        OrvaneToast::error(this, r.mensaje());
        co_return;
    }
    OrvaneToast::success(this, r.mensaje());
    recargarEnSilencio();
}
