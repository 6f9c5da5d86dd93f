#include "proveedores_screen.h"

#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"
#include "purchases/proveedor_modal.h"
#include "purchases/proveedor_provider.h"
#include "purchases/proveedor_service.h"
#include "core/auth_provider.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoProveedor = boldGlyph(0xE3D4);  // plus
const Glyph kProveedores = regularGlyph(0xE4B4);  // truck
const Glyph kNuevosProveedores = regularGlyph(0xE108);  // calendar

QString textoOGuionProveedor(const Json &p, const char *clave, const QString &siFalta = u"-"_s)
{
    const Json *v = json::find(p, clave);
    const QString t = v && !v->is_null() ? json::text(*v) : QString();
    return t.isEmpty() ? siFalta : t;
}

using tabla::Celda;

QList<tabla::Columna> columnasProveedores()
{
    return {
        {u"CÓDIGO"_s, 10, u"CODIGO"_s, Qt::AlignLeft,
         [](const Json &p) { return Celda::linea(textoOGuionProveedor(p, "codigo_comercial"), AppType::caption()); }},
        {u"PROVEEDOR / RAZÓN SOCIAL"_s, 25, u"NOMBRE"_s, Qt::AlignLeft,
         [](const Json &p) { return Celda::linea(json::str(p, "nombre_empresa"), AppType::title().withWeight(700)); }},
        {u"NIT / RUT"_s, 12, u"NIT"_s, Qt::AlignLeft,
         [](const Json &p) { return Celda::linea(textoOGuionProveedor(p, "nit"), AppType::body().withWeight(600)); }},
        {u"ASESOR"_s, 15, {}, Qt::AlignLeft,
         [](const Json &p) {
             return Celda::linea(textoOGuionProveedor(p, "vendedor_nombre", u"Sin asesor"_s), AppType::body());
         }},
        {u"TELÉFONO"_s, 10, {}, Qt::AlignLeft,
         [](const Json &p) {
             return Celda::linea(textoOGuionProveedor(p, "vendedor_telefono"), AppType::bodyMuted());
         }},
        {u"ESTADO"_s, 10, u"ESTADO"_s, Qt::AlignHCenter,
         [](const Json &p) {
             return ListaRegistros::activo(p) ? Celda::insignia(AppStatusBadge::Kind::success, u"Activo"_s)
                                              : Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
         },
         int(std::ceil(AppStatusBadge::naturalSize(u"Inactivo"_s).width()))},
        {u"ACCIONES"_s, 8, {}, Qt::AlignLeft, {}},
    };
}

OpcionesLista opcionesProveedores()
{
    OpcionesLista o;
    o.nombre = u"Proveedores"_s;
    o.pistaBusqueda = u"Buscar por nombre de empresa o NIT..."_s;
    o.porPagina = ProveedorState::kPageSize;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    o.botonFiltros = u"FILTROS"_s;
    o.filtros = {{u"estado"_s, u"Estado"_s, regularGlyph(0xE266),
                  {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}}, u"Todos"_s, {}}};
    o.claveId = "id_proveedor";
    o.claveNombre = "nombre_empresa";
    o.textoVacio = u"No se encontraron proveedores"_s;
    o.iconoVacio = kProveedores;
    o.recargasSilenciosas = true;
    o.primeraPaginaTrasCambio = true;
    return o;
}

} // namespace

ProveedoresScreen::ProveedoresScreen(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesProveedores(), parent)
    , _state(state)
{
    setObjectName(u"proveedoresScreen"_s);
    QPointer<ProveedoresScreen> self(this);
    setColumnas(columnasProveedores());
    tabla()->setAtenuada([](const Json &p) { return !activo(p); });

    const auto editar = [self](const Json &p) {
        if (self)
            self->abrirModal(p);
    };
    AppState *estado = &state;
    const PeticionId eliminar = [estado](qint64 idProveedor) {
        const auto &sesion = estado->read<AuthNotifier>().sesion();
        return ProveedorService::deleteProveedor(idProveedor, sesion ? sesion->idNegocio.value_or(0) : 0);
    };
    tabla::AccionFila eliminacion =
        accionEliminar(u"proveedor"_s, &ProveedorService::checkEliminable, eliminar, activo);
    eliminacion.ayuda = u"Eliminar / Inhabilitar"_s;
    // Reactivating sends only the state; the reloaded list tells how it went.
    const PeticionRegistro reactivar = [](const Json &p) {
        return ProveedorService::updateProveedor(json::intId(p, "id_proveedor").value_or(0), Json{{"activo", true}});
    };
    OpcionesReactivar comoReactivar;
    comoReactivar.pregunta = [](const QString &nombre) -> QString { return u"¿Desea habilitar nuevamente a "_s + nombre + u'?'; };
    comoReactivar.textoBoton = u"Activar ahora"_s;
    setAcciones({accionEditar(editar, activo), eliminacion,
                 accionReactivar(u"Reactivar proveedor"_s, reactivar, activo, comoReactivar)});

    AppButton::Options nuevoOpciones;
    nuevoOpciones.icon = kNuevoProveedor;
    nuevoOpciones.small = true;
    nuevoOpciones.onPressed = [self] {
        if (self)
            self->abrirModal();
    };
    auto *nuevo = AppButton::primary(u"Nuevo proveedor"_s, nuevoOpciones);
    nuevo->setObjectName(u"nuevoProveedor"_s);
    _kpiTotal = new AppKpiCard(u"Total proveedores"_s, QString(), kProveedores);
    _kpiTotal->setObjectName(u"kpiTotalProveedores"_s);
    _kpiNuevos = new AppKpiCard(u"Nuevos (30 días)"_s, QString(), kNuevosProveedores);
    _kpiNuevos->setObjectName(u"kpiNuevosProveedores"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Directorio de proveedores y contactos comerciales"_s;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiNuevos};
    auto *encabezado = new AppPageHeader(u"Proveedores"_s, o);
    encabezado->setObjectName(u"encabezadoProveedores"_s);
    setEncabezado(encabezado);
    iniciar();
}

bool ProveedoresScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().haySesion();
}

QCoro::Task<Resultado<PaginaRegistros>> ProveedoresScreen::cargarPagina(ConsultaLista consulta)
{
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    ConsultaProveedores c;
    c.idNegocio = sesion ? sesion->idNegocio.value_or(0) : 0;
    c.filtroEstado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    c.search = consulta.busqueda;
    c.sortBy = consulta.ordenarPor;
    c.ascending = consulta.ascendente;
    ProveedorNotifier &proveedores = _state.read<ProveedorNotifier>();
    if (consulta.pagina > 1)
        return proveedores.irAPagina(std::move(c), consulta.pagina);
    return proveedores.cargarProveedores(std::move(c), !consulta.silenciosa, consulta.silenciosa);
}

void ProveedoresScreen::mostrarFiguras()
{
    if (sinFiguras()) {
        _kpiTotal->setValue(u"—"_s);
        _kpiNuevos->setValue(u"—"_s);
        return;
    }
    const EstadisticasProveedores &stats = _state.read<ProveedorNotifier>().state().stats;
    _kpiTotal->setValue(moneda::formatoMiles(double(stats.totalRegistros)));
    _kpiNuevos->setValue(u"+ "_s + moneda::formatoMiles(double(stats.nuevosMes)));
}

void ProveedoresScreen::abrirModal(std::optional<Json> proveedor)
{
    QPointer<ProveedoresScreen> self(this);
    OpcionesProveedorModal o;
    o.proveedor = std::move(proveedor);
    ProveedorModal::show(this, [self](const Json &) {
        if (self)
            self->recargarEnSilencio();
    }, _state, std::move(o));
}
