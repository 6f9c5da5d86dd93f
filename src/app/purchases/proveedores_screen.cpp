/*
 * Describes the supplier directory to the generic list screen it derives from: heading, columns,
 * filter, row actions and the function that loads a page. tipo() gathers all of this before the
 * base is constructed, and the base then drives the screen through those functions. A load goes
 * through ProveedorService, and each record becomes a ProveedorDirectorio that also keeps the
 * received JSON. That JSON is what abrirModal() hands to the supplier dialog for an edit, and a
 * successful save comes back through a callback that reloads the list.
 */
#include "proveedores_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/lector_registro.h"
#include "kit/orvane_toast.h"
#include "purchases/proveedor_modal.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kProveedores = regularGlyph(0xE4B4);  // truck
const Glyph kNuevosProveedores = regularGlyph(0xE108);  // calendar

using tabla::Celda;
using P = ProveedorDirectorio;

// Only an empty text is replaced; one made of blanks is shown as it is.
QString oTexto(const QString &texto, const QString &siFalta = u"-"_s)
{
    return texto.isEmpty() ? siFalta : texto;
}

// A `clave` is the name the server sorts by, so it has to be one that the service's `sortBy`
// accepts. The advisor and telephone columns have none, and the actions column has no cell of its
// own either.
QList<listas::Columna<P>> columnasProveedores()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 10, .clave = u"CODIGO"_s,
         .celda = [](const P &p) { return Celda::linea(oTexto(p.codigo), AppType::caption()); }},
        {.titulo = u"PROVEEDOR / RAZÓN SOCIAL"_s, .peso = 25, .clave = u"NOMBRE"_s,
         .celda = [](const P &p) { return Celda::linea(p.nombre, AppType::title().withWeight(700)); }},
        {.titulo = u"NIT / RUT"_s, .peso = 12, .clave = u"NIT"_s,
         .celda = [](const P &p) { return Celda::linea(oTexto(p.nit), AppType::body().withWeight(600)); }},
        {.titulo = u"ASESOR"_s, .peso = 15,
         .celda = [](const P &p) { return Celda::linea(oTexto(p.asesor, u"Sin asesor"_s), AppType::body()); }},
        {.titulo = u"TELÉFONO"_s, .peso = 10,
         .celda = [](const P &p) { return Celda::linea(oTexto(p.telefono), AppType::bodyMuted()); }},
        listas::columnaEstado<P>(10, u"ESTADO"_s),
        {.titulo = u"ACCIONES"_s, .peso = 8},
    };
}

// The initial order names the `clave` of the supplier name column, and the page size is the same
// constant that the load in tipo() sends as its limit.
OpcionesLista opcionesProveedores()
{
    OpcionesLista o;
    o.nombre = u"Proveedores"_s;
    o.pistaBusqueda = u"Buscar por nombre de empresa o NIT..."_s;
    o.porPagina = ProveedoresScreen::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    o.botonFiltros = u"FILTROS"_s;
    o.filtros = {FiltroLista::porActividad()};
    o.textoVacio = u"No se encontraron proveedores"_s;
    o.iconoVacio = kProveedores;
    o.recargasSilenciosas = true;
    o.primeraPaginaTrasCambio = true;
    return o;
}

QList<listas::AccionFila<P>> accionesProveedores(AppState &state)
{
    // The delete runs long after this function returns, so it captures the pointer by value. The
    // application state must outlive the screen.
    AppState *estado = &state;
    // The check and the delete are handed over as two separate requests. The business is read when
    // the delete is sent, not when the actions are built, and goes as 0 if the session has none.
    listas::AccionFila<P> eliminar = listas::eliminarFila<P>(
        u"proveedor"_s, &ProveedorService::checkEliminable, [estado](qint64 idProveedor) {
            return ProveedorService::deleteProveedor(idProveedor, estado->read<AuthNotifier>().idNegocio().value_or(0));
        });
    eliminar.ayuda = u"Eliminar / Inhabilitar"_s;
    OpcionesReactivar comoReactivar;
    comoReactivar.pregunta = [](const QString &nombre) -> QString {
        return u"¿Desea habilitar nuevamente a "_s + nombre + u'?';
    };
    comoReactivar.textoBoton = u"Activar ahora"_s;
    // Reactivating sends only the state; the reloaded list tells how it went.
    return {listas::editarFila<P>([](ListaTipadaBase &l, const P &p) {
                static_cast<ProveedoresScreen &>(l).abrirModal(p);
            }),
            eliminar,
            listas::reactivarFila<P>(
                u"Reactivar proveedor"_s, [](const P &p) { return p.nombre; },
                [](const P &p) { return ProveedorService::updateProveedor(p.id.value_or(0), Json{{"activo", true}}); },
                comoReactivar)};
}

} // namespace

// The braces fill the fields by position, so their order must follow the struct's declaration. The
// text fields are all QString: swapping two of them, say the NIT and the name, would still compile
// and show each under the wrong heading.
ProveedorDirectorio ProveedorDirectorio::de(const Json &proveedor)
{
    // The service has checked the record (an object, its integer id, a boolean `activo`).
    const LectorRegistro l(proveedor);
    return {l.id("id_proveedor"), l.texto("codigo_comercial"), l.texto("nombre_empresa"), l.texto("nit"),
            l.texto("vendedor_nombre"), l.texto("vendedor_telefono"), ListaRegistros::activo(proveedor), proveedor};
}

// Static because the constructor calls it to build the base's argument, when no screen exists yet.
// What needs the screen later, such as the load, receives it as a parameter.
ProveedoresScreen::Tipo ProveedoresScreen::tipo(AppState &state)
{
    Tipo t;
    t.modulo = u"PROVEEDORES"_s;
    t.lista = opcionesProveedores();
    t.requiereNegocio = false;
    ponerEncabezado(t,
                    {.titulo = u"Proveedores"_s,
                     .subtitulo = u"Directorio de proveedores y contactos comerciales"_s,
                     .nombre = u"Proveedores"_s,
                     .textoNuevo = u"Nuevo proveedor"_s,
                     .nombreNuevo = u"nuevoProveedor"_s,
                     .iconoTotal = kProveedores,
                     .textoTotal = u"Total proveedores"_s,
                     .nombreTotal = u"kpiTotalProveedores"_s,
                     .iconoNuevos = kNuevosProveedores,
                     .textoNuevos = u"Nuevos (30 días)"_s,
                     .nombreNuevos = u"kpiNuevosProveedores"_s},
                    [](const EstadisticasProveedores &s) { return std::pair{s.totalRegistros, s.nuevosMes}; });
    t.columnas = columnasProveedores();
    // Inactive suppliers stay in the list, set apart by a dimmed row.
    t.atenuada = [](const P &p) { return !p.activo; };
    t.accionesFila = accionesProveedores(state);
    // This lambda is a coroutine, so it captures nothing: captures live in the closure, not in the
    // coroutine's frame, and could be gone when it resumes. `consulta` is taken by value for the
    // same reason, as its page number is read after the await. `l` is used only to build the
    // request, before the suspension.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<PaginaTipo>> {
        OpcionesListaProveedores opciones;
        opciones.page = consulta.pagina;
        opciones.search = consulta.busqueda;
        opciones.sortBy = consulta.ordenarPor;
        opciones.ascending = consulta.ascendente;
        const Resultado<PaginaProveedores> r = co_await ProveedorService::fetchProveedores(
            l.state().read<AuthNotifier>().idNegocio().value_or(0), consulta.filtro(u"estado"_s).value_or(u"TODOS"_s),
            kPorPagina, opciones);
        // The page shown is the one asked for, whatever page the answer names.
        co_return r.mapear([&consulta](const PaginaProveedores &p) {
            PaginaTipo pagina;
            for (const Json &proveedor : p.proveedores)
                pagina.registros.append(ProveedorDirectorio::de(proveedor));
            pagina.total = p.total;
            pagina.pagina = consulta.pagina;
            pagina.totalPaginas = p.totalPages;
            pagina.resumen = p.stats;
            return pagina;
        });
    };
    return t;
}

ProveedoresScreen::ProveedoresScreen(AppState &state, QWidget *parent)
    : DirectorioTerceros(state, tipo(state), parent)
{
    setObjectName(u"proveedoresScreen"_s);
    iniciar();
}

// With no argument the dialog opens empty for a new supplier; with a row it receives the whole
// record as the server sent it, including keys the directory does not show.
void ProveedoresScreen::abrirModal(std::optional<ProveedorDirectorio> proveedor)
{
    const bool nuevo = !proveedor;
    OpcionesProveedorModal o;
    if (proveedor)
        o.proveedor = std::move(proveedor->recibido);
    // A new supplier is confirmed as purchase entry confirms it; an edit shows in its row.
    QPointer<ProveedoresScreen> self(this);
    // Obtained before the dialog opens and copied into the callback, because show() returns at
    // once and these locals are gone by the time a save succeeds.
    std::function<void(const Json &)> recargar = recargaTrasGuardar();
    ProveedorModal::show(
        this,
        [self, nuevo, recargar](const Json &enviado) {
            // The toast needs a living screen to open over, hence the test of `self`. After an
            // edit `nuevo` is false, so only the reload below runs.
            if (self && nuevo)
                OrvaneToast::success(self, u"PROVEEDOR REGISTRADO EXITOSAMENTE"_s);
            recargar(enviado);
        },
        state(), std::move(o));
}
