/*
 * Describes the service-order list as data and hosts it in a section that can swap it for the
 * order form. tipo() gathers the columns, counters, loader, detail view and row actions, and the
 * base list is constructed from that description. What a row offers depends on its stored state,
 * put to the ordenes_estados rules. Creating and editing leave the list through the
 * _abrirFormulario callback, while invoicing is handed to venderDocumento. Once built, the section
 * also picks up a pending request for a new order.
 */
#include "ordenes_servicio_screen.h"

#include "commerce/certificado_retencion_modal.h"
#include "commerce/historial_documentos.h"
#include "commerce/venta_de_documento.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "orders/abrir_nueva_orden_provider.h"
#include "orders/orden_detalle_view.h"
#include "orders/orden_servicio_form_screen.h"
#include "orders/ordenes_servicio_estados.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoOrdenesMes = regularGlyph(0xE108);   // calendar
const Glyph kIconoPendientes = regularGlyph(0xE5D4);   // wrench
const Glyph kIconoPorFacturar = regularGlyph(0xE3EC);  // receipt
const Glyph kIconoAnularOrd = regularGlyph(0xE4E0);    // warning

using tabla::Celda;
using listas::Boton;
using Lista = ListaOrdenesServicio;

const QString kModuloOrdenes = u"ORDENES_SERVICIO"_s;

// Turns "no next step" into an empty text, and that emptiness is what withholds the advance action
// below. A caller that needs a real destination has to test for it first.
QString siguienteDe(const OrdenServicio &o)
{
    return ordenes_estados::siguienteEstado(o.estadoGuardado()).value_or(QString());
}

QList<listas::Columna<OrdenServicio>> columnasOrdenes()
{
    // Each optional field has its own replacement text, so an order without a date, customer or
    // technician still fills its cells: "Sin programar", "-" and "Sin asignar".
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 10, .clave = u"id_orden"_s,
         .celda = [](const OrdenServicio &o) {
             return Celda::linea(o.numero(), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"PROGRAMADA"_s, .peso = 16, .clave = u"fecha_programada"_s,
         .celda = [](const OrdenServicio &o) {
             if (!o.fechaProgramada)
                 return Celda::linea(u"Sin programar"_s, AppType::body(), &OrvaneColors::text3);
             // A text that is not a date-time is shown as the server wrote it.
             return Celda::linea(fechaHoraOrden(o.fechaProgramada).value_or(*o.fechaProgramada), AppType::body());
         },
         .entera = true},
        {.titulo = u"CLIENTE"_s, .peso = 18,
         .celda = [](const OrdenServicio &o) {
             return Celda::linea(o.cliente.value_or(u"-"_s), AppType::body().withWeight(600));
         }},
        {.titulo = u"TÉCNICO"_s, .peso = 14,
         .celda = [](const OrdenServicio &o) {
             return Celda::linea(o.tecnico.value_or(u"Sin asignar"_s), AppType::body(), &OrvaneColors::text3);
         }},
        {.titulo = u"ESTADO"_s, .peso = 14, .clave = u"estado"_s,
         .celda = [](const OrdenServicio &o) {
             const listas::Insignia i = estadosOrden().insignia(o.estadoGuardado());
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = estadosOrden().anchoInsignias()},
        {.titulo = u"TOTAL"_s, .peso = 16, .clave = u"total"_s, .alineacion = Qt::AlignRight,
         .celda = historial_documentos::celdaTotalDe<OrdenServicio>},
    };
}

// A count, its thousands grouped.
listas::Figura<OrdenServicio, ResumenOrdenes> contador(QString etiqueta, Glyph icono, QString nombre,
                                                       qint64 ResumenOrdenes::*campo)
{
    // The pointer to member is captured by value, so one function serves the three counters. The
    // history is read through `h` directly, so the figure must be asked for only with a loaded
    // page.
    return {std::move(etiqueta), icono, std::move(nombre),
            [campo](const HistorialOrdenes *h) -> std::optional<QString> {
                return moneda::formatoConteo(h->resumen.*campo);
            }};
}

} // namespace

// Static because it runs while the base class is still being constructed: no member of the list
// exists yet. That is why the functions stored here receive the list as an argument instead of
// capturing it.
ListaOrdenesServicio::Tipo ListaOrdenesServicio::tipo()
{
    Tipo t;
    t.modulo = kModuloOrdenes;
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"Ordenes"_s;
    t.lista.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    // The loader below does not pass this number on: the query keeps ConsultaOrdenes's own
    // default, also 50. Changing the page size means changing both.
    t.lista.porPagina = 50;
    t.lista.iconoVacio = kIconoPendientes;
    t.lista.filtros = {FiltroLista::porEstado(u"filtroEstadoOrden"_s, estadosOrden().opciones())};
    t.encabezado = {.titulo = u"Órdenes de servicio"_s,
                    .subtitulo = u"Agenda, ejecución y facturación del ciclo de servicios"_s,
                    .nombre = u"encabezadoOrdenes"_s,
                    .boton = listas::BotonEncabezado{u"Nueva orden"_s, u"nuevaOrden"_s, {}, u"crear"_s,
                                                     [](ListaTipadaBase &l) {
                                                         // The cast holds because tipo() is private and its
                                                         // result goes only to this class's constructor. The
                                                         // callback is looked up at the click, by which time
                                                         // the member has been initialised.
                                                         auto &lista = static_cast<Lista &>(l);
                                                         if (lista._abrirFormulario)
                                                             lista._abrirFormulario(std::nullopt);
                                                     }}};
    t.figuras = {
        contador(u"Órdenes del mes"_s, kIconoOrdenesMes, u"kpiOrdenesMes"_s, &ResumenOrdenes::delMes),
        contador(u"Pendientes de ejecutar"_s, kIconoPendientes, u"kpiPendientes"_s, &ResumenOrdenes::pendientes),
        contador(u"Por facturar"_s, kIconoPorFacturar, u"kpiPorFacturar"_s, &ResumenOrdenes::porFacturar),
        {u"Total registros"_s, regularGlyph(0xE1DE), u"kpiTotalRegistros"_s,
         [](const HistorialOrdenes *h) -> std::optional<QString> { return moneda::formatoConteo(totalRegistros(*h)); }},
    };
    t.columnas = columnasOrdenes();
    t.ayudaFila = [](const OrdenServicio &o) -> QString { return u"Orden "_s + o.numero(); };
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        // The window of programmed days is left unset, so this list is not narrowed by date.
        ConsultaOrdenes consulta;
        consulta.search = c.busqueda;
        // No chosen filter becomes the empty text, which the query reads as every state.
        consulta.estado = c.filtro(u"estado"_s).value_or(QString());
        // A list without a business sends 0 as the id. The service takes its arguments by value,
        // so the request does not depend on this function's locals after it returns.
        return OrdenServicioService::fetchHistorialPaginado(l.negocio().value_or(0), c.pagina, c.ordenarPor, c.ascendente,
                                                            std::move(consulta));
    };
    t.conFacturacionElectronica = true;
    t.detalle = {.titulo = tituloOrdenDetalle,
                 .subtitulo = [](const OrdenServicio &o) { return o.cliente.value_or(QString()); },
                 .cuerpo = [](ListaTipadaBase &, const OrdenServicio &o) -> QWidget * { return new OrdenDetalleView(o); }};
    // A local copy that the advance action can capture by value, since the stored functions
    // outlive this call.
    const auto ruta = OrdenServicioService::ruta;
    // Edit, advance, annul and invoice each pair a permission with a test of the order's state. An
    // order in "ejecutada" passes the tests for edit, annul and invoice but not for advance; one
    // in "facturada" or "anulada" passes none of the four.
    t.acciones = {
        documentos::certificadoRetencion<OrdenServicio>(DocumentoConRetencion::ordenServicio),
        {.etiqueta = u"Editar"_s, .nombre = u"editarOrden"_s, .permiso = listas::Permiso{u"editar"_s},
         .ofrecer = [](const OrdenServicio &o) { return ordenes_estados::puedeEditarContenido(o.estadoGuardado()); },
         .flujo = listas::flujo(&Lista::editar)},
        {.etiquetaDe = [](const OrdenServicio &o) -> QString { return u"Marcar "_s + estadosOrden().etiqueta(siguienteDe(o)).toLower(); },
         .nombre = u"avanzarOrden"_s, .permiso = listas::Permiso{u"editar"_s},
         .ofrecer = [](const OrdenServicio &o) { return !siguienteDe(o).isEmpty(); },
         .enviar = [ruta](const OrdenServicio &o) { return DocumentoService::cambiarEstado(ruta, *o.id, siguienteDe(o)); },
         .exito = [](const OrdenServicio &o) -> QString {
             // Names the step that follows the state held by `o`, so it needs the order as it was
             // before the change. For "programada" that step is "en_proceso"; given the order
             // already moved, it would name "ejecutada" instead.
             return u"Orden marcada como "_s + estadosOrden().etiqueta(siguienteDe(o)).toLower();
         },
         .fallo = u"No se pudo actualizar el estado"_s},
        documentos::anulacion<OrdenServicio>(
            {ruta, u"Anular orden de servicio"_s,
             u"Vas a anular esta orden. Queda como registro histórico, pero ya no podrás editarla, moverla de estado "
             u"ni facturarla."_s,
             kIconoAnularOrd, u"confirmarAnularOrden"_s, u"anularOrden"_s, u"Orden anulada"_s},
            [](const OrdenServicio &o) { return ordenes_estados::puedeAnular(o.estadoGuardado()); },
            listas::Permiso{u"eliminar"_s}),
        {.etiqueta = u"Facturar"_s, .nombre = u"facturarOrden"_s, .boton = Boton::primario,
         .permiso = listas::Permiso{u"crear"_s, u"VENTAS"_s},
         .ofrecer = [](const OrdenServicio &o) { return ordenes_estados::puedeFacturar(o.estadoGuardado()); },
         .flujo = listas::flujo(&Lista::facturar)},
    };
    return t;
}

ListaOrdenesServicio::ListaOrdenesServicio(AppState &state, std::function<void(std::optional<Json>)> abrirFormulario,
                                           QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
    , _abrirFormulario(std::move(abrirFormulario))
{
    // iniciar() comes last, when the object name and the form callback are both in place; the base
    // constructor ran before either was set.
    setObjectName(u"listaOrdenesServicio"_s);
    iniciar();
}

QCoro::Task<> ListaOrdenesServicio::editar(OrdenServicio o)
{
    // The list may be destroyed while the detail is being fetched. The guard is tested first after
    // the wait, before _abrirFormulario, which is a member and must not be touched once the list
    // is gone.
    QPointer<ListaOrdenesServicio> self(this);
    // The form opens on the order's full detail map, not on the row, so it is fetched anew. With
    // no detail the method ends without opening anything. The order is a by-value parameter and so
    // stays alive across the wait.
    const std::optional<Json> detalle =
        co_await leerParaEditar(o.id, &OrdenServicioService::fetchDetalle, u"No se pudo cargar la orden para editarla"_s);
    if (self && detalle && _abrirFormulario)
        _abrirFormulario(*detalle);
}

QCoro::Task<> ListaOrdenesServicio::facturar(OrdenServicio o)
{
    // Only the route, the action and the wording are particular to orders; the sale itself is run
    // by venderDocumento.
    VentaDeDocumento venta{OrdenServicioService::ruta, u"facturar"_s, {}, {}, u"Orden facturada"_s,
                           u"No se pudo facturar la orden"_s};
    venta.cobro.titulo = u"Facturar orden de servicio"_s;
    // Has to be read before `o` is moved away at the end of the method.
    venta.cobro.subtitulo = o.cliente.value_or(QString());
    venta.textos.tituloYaVendida = u"Ya estaba facturada"_s;
    // Ends in a space so that the sale's code can follow it; the next text is a whole sentence for
    // when there is no code.
    venta.textos.textoYaVendida = u"Esta orden ya se había facturado antes, en la venta "_s;
    venta.textos.textoYaVendidaSinCodigo = u"Esta orden ya se había facturado antes en una venta."_s;
    co_await venderDocumento(this, std::move(o), std::move(venta));
}

// ---- The section ---------------------------------------------------------------------------------

OrdenesServicioScreen::OrdenesServicioScreen(AppState &state, QWidget *parent)
    : SeccionConFormularioDe(state, Reapertura::reemplaza, parent)
{
    setObjectName(u"ordenesServicioScreen"_s);
    QPointer<OrdenesServicioScreen> self(this);
    // A zero delay puts this off until control returns to the event loop, after the whole section
    // has been constructed. `state` is captured by reference, so it must still exist at that
    // moment.
    QTimer::singleShot(0, this, [self, &state] {
        if (!self)
            return;
        // The home panel's "Nueva orden" asks for a new order once; only a user who may create
        // orders gets the form.
        const bool pedida = state.read<AbrirNuevaOrdenProvider>().tomar();
        // The request has been taken by now whatever the permission says, so a user who may not
        // create orders does not leave it pending for a later visit.
        if (pedida && state.read<PuedeProvider>().puede(kModuloOrdenes, u"crear"_s))
            self->abrirFormulario(std::nullopt);
    });
}
