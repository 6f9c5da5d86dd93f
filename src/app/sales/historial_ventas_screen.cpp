/*
 * Sets up a paged list of sales and runs what can be done with one of them. The list description
 * supplies columns, figures and a loader, which turns each answer into rows with ready-made texts
 * and the full sale packed beside them. Pressing a row unpacks that sale and opens its dialog,
 * where the reprint, retry and note buttons start static coroutines. Those hold the sale by value
 * and guarded pointers to the screen and the dialog, since either may be gone after a wait. A
 * registered note or an accepted retry closes the dialog and reloads the list.
 */
#include "historial_ventas_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/caja_acciones.h"
#include "commerce/certificado_retencion_modal.h"
#include "commerce/historial_documentos.h"
#include "commerce/recibo_venta_pdf.h"
#include "commerce/venta_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/fila_compacta.h"
#include "core/filas_de_pagina.h"
#include "core/iso8601.h"
#include "core/sesion.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "sales/venta_detalle_view.h"
#include "commerce/facturacion_electronica_service.h"

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoVentas = regularGlyph(0xE3EC);    // receipt
const Glyph kIconoVendido = regularGlyph(0xEA8C);   // hand with coins
const Glyph kIconoImprimir = regularGlyph(0xE3DC);   // printer

using tabla::Celda;
using V = FilaVenta;

// "nombre_usuario"/"nombre_cliente", or `siFalta` when the sale has none.
QString nombreO(const Json &venta, const char *clave, const QString &siFalta)
{
    // A missing key and an explicit null count the same, so both give `siFalta`.
    const Json *v = json::find(venta, clave);
    return v && !v->is_null() ? json::text(*v) : siFalta;
}

// The day of a sale's date on the local calendar, like the dates the rows show.
QDate diaLocal(const Json &venta)
{
    // A date that does not parse gives an invalid QDate, which figurasHoy leaves out of today's
    // figures.
    const auto fecha = iso8601::parse(json::str(venta, "fecha"));
    return fecha ? fecha->date() : QDate();
}

QList<listas::Columna<V>> columnasHistorial()
{
    // The width is measured on a real badge and rounded up, so a fraction of a pixel is not lost:
    // 97.2 would give 98.
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Devuelta parcial"_s).width()));
    return {
        // The code and the date tell nothing once cut: those two columns keep them whole.
        {.titulo = u"ID"_s, .peso = 8, .clave = u"id_venta"_s,
         .celda = [](const V &v) { return Celda::linea(v.numero, AppType::caption().withWeight(700)); },
         .entera = true},
        {.titulo = u"FECHA Y HORA"_s, .peso = 18, .clave = u"fecha"_s,
         .celda = [](const V &v) { return Celda::linea(v.fecha, AppType::body()); },
         .entera = true},
        {.titulo = u"VENDEDOR"_s, .peso = 15,
         .celda = [](const V &v) { return Celda::linea(v.vendedor, AppType::body()); }},
        {.titulo = u"CLIENTE"_s, .peso = 15,
         .celda = [](const V &v) { return Celda::linea(v.cliente, AppType::body()); }},
        {.titulo = u"MÉTODO"_s, .peso = 18, .clave = u"metodo_pago"_s,
         .celda = [](const V &v) {
             return Celda::linea(v.metodo, AppType::caption().withWeight(600), &OrvaneColors::accent);
         }},
        {.titulo = u"ESTADO"_s, .peso = 14,
         .celda = [](const V &v) {
             // A state that estadoVenta does not know leaves the cell blank instead of showing a
             // badge for it.
             const auto insignia = estadoVenta(v.estado);
             return insignia ? Celda::insignia(insignia->clase, insignia->etiqueta)
                             : Celda::linea(QString(), AppType::body());
         },
         .anchoCelda = anchoEstado},
        {.titulo = u"TOTAL"_s, .peso = 18, .clave = u"total"_s, .alineacion = Qt::AlignRight,
         .celda = historial_documentos::celdaTotalDe<V>},
    };
}

OpcionesLista opcionesHistorial()
{
    OpcionesLista o = historial_documentos::opciones();
    o.nombre = u"Ventas"_s;
    o.pistaBusqueda = u"Buscar por código, cliente o vendedor..."_s;
    o.porPagina = VentaService::kVentasPorPagina;
    o.iconoVacio = kIconoVentas;
    return o;
}

std::optional<qint64> negocioDe(AppState &state)
{
    return state.read<AuthNotifier>().idNegocio();
}

// One set of links serves all the screens. The static local is built on first use, so
// setEnlacesNotas can fill it before a screen exists.
HistorialVentasScreen::EnlacesNotas &enlacesNotas()
{
    static HistorialVentasScreen::EnlacesNotas enlaces;
    return enlaces;
}

// The pointer is taken by value, so the coroutine keeps its own guard: a screen closed before the
// reload starts is simply not reloaded.
QCoro::Task<> recargarSiSigue(QPointer<HistorialVentasScreen> screen)
{
    if (screen)
        co_await screen->load();
}

} // namespace

Json FilaVenta::registro() const
{
    return fila_compacta::registro(empacado);
}

std::optional<FilaVenta> FilaVenta::leer(Json &&venta, TextosRepetidos &comunes)
{
    // The detail is read here only as a test: a sale that the detail dialog could not read gives
    // no row, so a row shown can also be opened. It comes first, before any text is built.
    if (!DetalleVenta::de(venta))
        return std::nullopt;
    FilaVenta v;
    v.id = json::intId(venta, "id_venta");
    v.numero = numeroVenta(venta);
    // A sale without a date hands a null value to the formatter, so the column text is still
    // decided in one place.
    const Json *fecha = json::find(venta, "fecha");
    v.fecha = comunes.uno(formatearFechaHora(fecha ? *fecha : Json()));
    v.dia = diaLocal(venta);
    v.vendedor = comunes.uno(nombreO(venta, "nombre_usuario", u"N/A"_s));
    v.cliente = comunes.uno(nombreO(venta, "nombre_cliente", u"Consumidor final"_s));
    v.metodo = comunes.uno(sentenceCase(json::str(venta, "metodo_pago")));
    v.estado = comunes.uno(json::str(venta, "estado"));
    v.total = Dinero::leer(venta, "total").value_or(0);
    // Packed whole, with no copy made first.
    v.empacado = fila_compacta::de(std::as_const(venta), {});
    return v;
}

// Static because the constructor passes the result to the base class, before this object can be
// used.
HistorialVentasScreen::Tipo HistorialVentasScreen::tipo()
{
    Tipo t;
    t.modulo = u"VENTAS"_s;
    t.lista = opcionesHistorial();
    t.encabezado = {.titulo = u"Historial de ventas"_s,
                    .subtitulo = u"Registro de todas las transacciones realizadas"_s,
                    .nombre = u"encabezadoHistorialVentas"_s};
    using Pagina = listas::Pagina<V, ResumenHoy>;
    // The day is asked of the clock at each evaluation, not captured when the screen is built, so
    // figures worked out after midnight use the new day.
    const auto hoy = [](const Pagina *p) { return figurasHoy(p->resumen, p->registros, Clock::today()); };
    t.figuras = {
        {u"Ventas de hoy"_s, kIconoVentas, u"kpiVentasHoy"_s,
         [hoy](const Pagina *p) -> std::optional<QString> { return moneda::formatoConteo(hoy(p).ventas); }},
        {u"Vendido hoy"_s, kIconoVendido, u"kpiVendidoHoy"_s,
         [hoy](const Pagina *p) -> std::optional<QString> { return moneda::formatoMoneda(hoy(p).vendido); }},
        historial_documentos::figuraTotalRegistros<V, ResumenHoy>(&moneda::formatoConteo),
    };
    t.columnas = columnasHistorial();
    t.ayudaFila = [](const V &v) -> QString { return u"Venta "_s + v.numero; };
    // The service receives filas.fila() and feeds the rows through it, so `filas` has to stay
    // alive across the wait; as a local of the coroutine it does. Without a business the request
    // goes out with id 0.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<Pagina>> {
        FilasDePagina<V> filas(&V::leer);
        Resultado<PaginaVentas> r = co_await VentaService::fetchHistorialVentasPaginado(
            l.negocio().value_or(0), consulta.pagina, consulta.busqueda, consulta.ordenarPor, consulta.ascendente,
            filas.fila());
        if (!r)
            co_return Resultado<Pagina>::falloDe(r);
        // A reference into `r`, which therefore must not be moved from before the page is built.
        const PaginaRegistros &leida = r.valor().registros;
        std::optional<QList<V>> ventas = filas.tomar(leida);
        // If the rows cannot be taken, the whole load fails as unreadable, with the status kept,
        // rather than showing a page with part of its sales.
        if (!ventas)
            co_return Resultado<Pagina>::ilegible(r.status());
        // The two figures of today are passed on as optionals, so that figurasHoy can still tell a
        // figure that was not sent from a real 0.
        Pagina p{std::move(*ventas), leida.total, leida.pagina, leida.totalPaginas,
                 {r.valor().ventasHoy, r.valor().vendidoHoy}};
        co_return Resultado<Pagina>::exito(std::move(p), {}, r.cuerpo(), r.status());
    };
    return t;
}

// The base is told that the screen starts the list, so iniciar() is called here, last, once the
// row handler is in place.
HistorialVentasScreen::HistorialVentasScreen(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
{
    setObjectName(u"historialVentas"_s);
    QPointer<HistorialVentasScreen> self(this);
    // The table hands over the row's position as a JSON integer, not the sale. The position is
    // checked against the records held now: with 50 sales, 0 to 49 open a detail and anything else
    // is ignored. Only the pressed sale is unpacked.
    tabla()->setAlPulsarFila([self](const Json &fila) {
        if (!self || !fila.is_number_integer())
            return;
        const auto i = fila.get<qint64>();
        const QList<FilaVenta> &ventas = self->registros();
        if (i >= 0 && i < ventas.size())
            self->verDetalle(ventas[qsizetype(i)].registro());
    });
    iniciar();
}

HistorialVentasScreen::FigurasHoy HistorialVentasScreen::figurasHoy(const Json &respuesta, const QDate &hoy)
{
    // Rows are built with just the day and the total, the two fields the other overload reads.
    // They must not be used as full rows.
    QList<FilaVenta> ventas;
    if (const Json *items = json::find(respuesta, "items"); items && items->is_array())
        for (const Json &venta : *items) {
            FilaVenta v;
            v.dia = diaLocal(venta);
            v.total = Dinero::leer(venta, "total").value_or(0);
            ventas.append(std::move(v));
        }
    // An answer without readable figures becomes an empty summary, so both figures are then
    // counted from the sales.
    return figurasHoy(ResumenHoy::leer(respuesta).value_or(ResumenHoy()), ventas, hoy);
}

HistorialVentasScreen::FigurasHoy HistorialVentasScreen::figurasHoy(const ResumenHoy &resumen,
                                                                    const QList<FilaVenta> &ventas, const QDate &hoy)
{
    // Each figure falls back on its own. If the server sends 12 sales but no amount, and the page
    // holds 3 sales of today adding up to 45000, the result is 12 sales and 45000: the loop counts
    // 3, then the server's 12 replaces it. The fallback sees only the sales it is given, so it can
    // be lower than the day's real figure.
    FigurasHoy f;
    // The page's own sales of today, on the local calendar like the dates the rows show.
    if (!resumen.ventas || !resumen.vendido) {
        for (const FilaVenta &venta : ventas) {
            // Two invalid dates compare equal, so without the validity check undated sales would
            // match an invalid `hoy`.
            if (!venta.dia.isValid() || venta.dia != hoy)
                continue;
            ++f.ventas;
            f.vendido += venta.total;
        }
    }
    f.ventas = resumen.ventas.value_or(f.ventas);
    f.vendido = resumen.vendido.value_or(f.vendido);
    return f;
}

void HistorialVentasScreen::verDetalle(Json venta)
{
    // Starts the dialog's coroutine without waiting for it; the empty callback is there because
    // nothing follows its end.
    QCoro::connect(mostrarDetalle(fila_compacta::registro(venta)), this, [] {});
}

QCoro::Task<> HistorialVentasScreen::mostrarDetalle(Json venta)
{
    // A sale that does not read opens no dialog at all.
    const auto detalle = DetalleVenta::de(venta);
    if (!detalle)
        co_return;
    QPointer<HistorialVentasScreen> self(this);
    auto *cuerpo = new VentaDetalleView(*detalle);
    // Follows the body, not the modal: it turns null when the body is destroyed, and AppModal::of
    // finds the modal to close from it.
    const QPointer<QWidget> dialogo(cuerpo);

    // What the user may do is read as the dialog opens.
    const bool esAdmin = state().read<EsAdminProvider>().value();
    const QString estadoDian = json::str(venta, "estado_dian");

    // The withholding certificate's button goes first, and the debit note ("Emitir nota débito")
    // and the annulment by credit note ("Anular venta") go last.
    QList<QWidget *> acciones;
    if (const auto idVenta = json::intId(venta, "id_venta"); idVenta && tieneRetencionesPracticadas(venta))
        acciones.append(BotonCertificadoRetencion::crear(DocumentoConRetencion::venta, *idVenta));
    // The lambda copies the sale and passes it by value to a static coroutine. The work therefore
    // survives the button, and its lambda, being destroyed while it waits.
    auto *reimprimirBoton = AppButton::ghost(
        u"Reimprimir recibo"_s,
        {.icon = kIconoImprimir, .onPressedAsync = [self, venta] { return reimprimir(self, venta); }, .small = true});
    reimprimirBoton->setObjectName(u"reimprimirRecibo"_s);
    acciones.append(reimprimirBoton);
    // A retry needs all three: a rejected or pending invoice, an administrator, and a sale id to
    // send.
    if ((estadoDian == u"rechazada"_s || estadoDian == u"pendiente"_s) && esAdmin
        && json::intId(venta, "id_venta")) {
        auto *reintentar = AppButton::secondary(
            u"Reintentar emisión"_s,
            {.icon = glifo::reintentar,
             .onPressedAsync = [self, venta, dialogo] { return reintentarEmision(self, venta, dialogo); },
             .small = true});
        reintentar->setObjectName(u"reintentarEmision"_s);
        acciones.append(reintentar);
    }

    // An annulled sale is offered neither note. Otherwise each button needs its own link and its
    // own create permission, so one may appear without the other.
    if (json::str(venta, "estado") != u"anulada"_s) {
        const PuedeProvider &puede = state().read<PuedeProvider>();
        const EnlacesNotas &notas = enlacesNotas();
        if (notas.notaDebito && puede.puede(u"NOTAS_DEBITO"_s, u"crear"_s)) {
            auto *debito = AppButton::secondary(
                u"Emitir nota débito"_s,
                {.onPressedAsync = [self, venta, dialogo, abrir = notas.notaDebito] {
                     return emitirNota(self, abrir, venta, dialogo);
                 },
                 .small = true});
            debito->setObjectName(u"emitirNotaDebito"_s);
            acciones.append(debito);
        }
        if (notas.notaCredito && puede.puede(u"NOTAS_CREDITO"_s, u"crear"_s)) {
            auto *anular = AppButton::danger(
                u"Anular venta"_s,
                {.onPressedAsync = [self, venta, dialogo, abrir = notas.notaCredito] {
                     return emitirNota(self, abrir, venta, dialogo);
                 },
                 .small = true});
            anular->setObjectName(u"anularVenta"_s);
            acciones.append(anular);
        }
    }

    AppModalOptions o;
    o.subtitle = subtituloVentaDetalle(venta);
    o.actions = acciones;
    o.envolverAcciones = true;
    o.width = 520;
    // The coroutine stays here while the dialog is open and touches no member afterwards, so the
    // screen may go away meanwhile.
    co_await AppModal::show(cuerpo, this, tituloVentaDetalle(venta), std::move(o));
}

QCoro::Task<> HistorialVentasScreen::reimprimir(QPointer<HistorialVentasScreen> self, Json venta)
{
    if (!self)
        co_return;
    // The session is copied before the first wait, so the receipt carries the business data of the
    // moment the button was pressed.
    const std::optional<Sesion> sesion = self->state().read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    std::optional<QString> fallo;
    try {
        const QByteArray logo = co_await logoParaImprimir(self->state());
        // Fetching the logo may outlast the screen; in that case nothing is printed.
        if (!self)
            co_return;
        co_await ReciboVentaPdf::imprimir(std::move(venta), sesion->datos, logo);
    } catch (const std::exception &e) {
        // The text is copied because the exception ends with the handler, while the warning is
        // shown after it and only if the screen still exists.
        fallo = QString::fromUtf8(e.what());
    }
    if (self && fallo)
        OrvaneToast::warning(self, u"No se pudo abrir la impresión: "_s + *fallo);
}

void HistorialVentasScreen::setEnlacesNotas(EnlacesNotas enlaces)
{
    // Replaces both links at once. A dialog already open keeps the ones it copied into its
    // buttons.
    enlacesNotas() = std::move(enlaces);
}

QCoro::Task<> HistorialVentasScreen::emitirNota(QPointer<HistorialVentasScreen> self, EnlacesNotas::Abrir abrir,
                                                Json venta, QPointer<QWidget> dialogo)
{
    if (!self || !abrir)
        co_return;
    const auto negocio = negocioDe(self->state());
    if (!negocio)
        co_return;
    const std::optional<bool> registrada = co_await abrir(self, *negocio, std::move(venta));
    // Both "no answer" and false mean that no note was registered, so the dialog and the list stay
    // as they are.
    if (!self || registrada != true)
        co_return;
    // The sale changed: its detail would show it as it was.
    if (dialogo)
        if (AppModal *m = AppModal::of(dialogo))
            m->close();
    co_await self->load();
}

QCoro::Task<> HistorialVentasScreen::reintentarEmision(QPointer<HistorialVentasScreen> self, Json venta,
                                                       QPointer<QWidget> dialogo)
{
    if (!self)
        co_return;
    // The business is read when the button is pressed, not when the dialog opened; without it or
    // the sale id nothing is sent.
    const auto negocio = negocioDe(self->state());
    const auto idVenta = json::intId(venta, "id_venta");
    if (!negocio || !idVenta)
        co_return;
    // Accepted: the dialog closes and the same page is read again; refused: the dialog stays. The
    // service always names why it failed; the fixed text stands in should it ever not.
    solicitud::Opciones opciones;
    opciones.cerrando(dialogo)
        .conTextoExito(u"Factura emitida ante la DIAN"_s)
        .conTextoFallo(u"No se pudo emitir"_s)
        .recargando([self] { return recargarSiSigue(self); });
    co_await solicitud::enviar(self, FacturacionElectronicaService::reintentarFactura(*negocio, *idVenta),
                               std::move(opciones));
}
