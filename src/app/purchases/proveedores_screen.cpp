#include "proveedores_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/orvane_toast.h"
#include "purchases/proveedor_modal.h"
#include "purchases/proveedor_provider.h"
#include "purchases/proveedor_service.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kProveedores = regularGlyph(0xE4B4);  // truck
const Glyph kNuevosProveedores = regularGlyph(0xE108);  // calendar

using tabla::Celda;

QList<tabla::Columna> columnasProveedores()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 10, .clave = u"CODIGO"_s,
         .celda = [](const Json &p) {
             return Celda::linea(ListaRegistros::textoO(p, "codigo_comercial"), AppType::caption());
         }},
        {.titulo = u"PROVEEDOR / RAZÓN SOCIAL"_s, .peso = 25, .clave = u"NOMBRE"_s,
         .celda = [](const Json &p) {
             return Celda::linea(json::str(p, "nombre_empresa"), AppType::title().withWeight(700));
         }},
        {.titulo = u"NIT / RUT"_s, .peso = 12, .clave = u"NIT"_s,
         .celda = [](const Json &p) {
             return Celda::linea(ListaRegistros::textoO(p, "nit"), AppType::body().withWeight(600));
         }},
        {.titulo = u"ASESOR"_s, .peso = 15,
         .celda = [](const Json &p) {
             return Celda::linea(ListaRegistros::textoO(p, "vendedor_nombre", u"Sin asesor"_s), AppType::body());
         }},
        {.titulo = u"TELÉFONO"_s, .peso = 10,
         .celda = [](const Json &p) {
             return Celda::linea(ListaRegistros::textoO(p, "vendedor_telefono"), AppType::bodyMuted());
         }},
        ListaRegistros::columnaEstado(10, u"ESTADO"_s),
        {.titulo = u"ACCIONES"_s, .peso = 8},
    };
}

OpcionesLista opcionesProveedores()
{
    OpcionesLista o;
    o.nombre = u"Proveedores"_s;
    o.pistaBusqueda = u"Buscar por nombre de empresa o NIT..."_s;
    o.porPagina = ProveedorState::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    o.botonFiltros = u"FILTROS"_s;
    o.filtros = {FiltroLista::porActividad()};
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
    : DirectorioTerceros(state, opcionesProveedores(), parent)
{
    setObjectName(u"proveedoresScreen"_s);
    QPointer<ProveedoresScreen> self(this);
    setColumnas(columnasProveedores());
    tabla()->setAtenuada([](const Json &p) { return !activo(p); });

    const auto editar = [self](const Json &p) {
        if (self)
            self->abrirModal(p);
    };
    const PeticionId eliminar = [self](qint64 idProveedor) {
        return ProveedorService::deleteProveedor(idProveedor, self ? self->_state.read<AuthNotifier>().idNegocio().value_or(0) : 0);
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

    ponerEncabezado({.titulo = u"Proveedores"_s,
                     .subtitulo = u"Directorio de proveedores y contactos comerciales"_s,
                     .nombre = u"Proveedores"_s,
                     .textoNuevo = u"Nuevo proveedor"_s,
                     .nombreNuevo = u"nuevoProveedor"_s,
                     .iconoTotal = kProveedores,
                     .textoTotal = u"Total proveedores"_s,
                     .nombreTotal = u"kpiTotalProveedores"_s,
                     .iconoNuevos = kNuevosProveedores,
                     .textoNuevos = u"Nuevos (30 días)"_s,
                     .nombreNuevos = u"kpiNuevosProveedores"_s});
    iniciar();
}

QCoro::Task<Resultado<PaginaRegistros>> ProveedoresScreen::cargarPagina(ConsultaLista consulta)
{
    ConsultaProveedores c;
    c.idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    c.filtroEstado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    c.search = consulta.busqueda;
    c.sortBy = consulta.ordenarPor;
    c.ascending = consulta.ascendente;
    ProveedorNotifier &proveedores = _state.read<ProveedorNotifier>();
    if (consulta.pagina > 1)
        return proveedores.irAPagina(std::move(c), consulta.pagina);
    return proveedores.cargarProveedores(std::move(c), !consulta.silenciosa, consulta.silenciosa);
}

std::pair<qint64, qint64> ProveedoresScreen::cifras() const
{
    const EstadisticasProveedores &stats = _state.read<ProveedorNotifier>().state().stats;
    return {stats.totalRegistros, stats.nuevosMes};
}

void ProveedoresScreen::abrirModal(std::optional<Json> proveedor)
{
    const bool nuevo = !proveedor;
    OpcionesProveedorModal o;
    o.proveedor = std::move(proveedor);
    // A new supplier is confirmed as purchase entry confirms it; an edit shows in its row.
    QPointer<ProveedoresScreen> self(this);
    std::function<void(const Json &)> recargar = recargaTrasGuardar();
    ProveedorModal::show(
        this,
        [self, nuevo, recargar](const Json &enviado) {
            if (self && nuevo)
                OrvaneToast::success(self, u"PROVEEDOR REGISTRADO EXITOSAMENTE"_s);
            recargar(enviado);
        },
        _state, std::move(o));
}
