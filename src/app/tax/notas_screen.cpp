/*
 * Builds the credit-note and debit-note sections from a single description of a paged list. The
 * constructor takes the differences table for its note class, and tipo() turns it into the module
 * key, figures, columns, loader, detail and row action that the ListaTipada base works with. Pages
 * come from NotaService; the badge helpers serve both the table cells and the detail body.
 * Re-emission is the one write here: it asks the server, shows a toast and reloads the list, so a
 * note's new state is read back and not edited in place.
 */
#include "notas_screen.h"

#include "commerce/caja_acciones.h"
#include "commerce/detalle_documento.h"
#include "commerce/historial_documentos.h"
#include "core/app_state.h"
#include "kit/app_status_badge.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/franja_aviso.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoNotas = regularGlyph(0xE08A);  // arrow bending back
const Glyph kIconoSuma = regularGlyph(0xEA8C);   // hand with coins
using tabla::Celda;
using Insignia = listas::Insignia;

// A note without a client is shown as the final consumer, in the table and in the detail alike.
QString clienteDe(const Nota &n)
{
    return n.cliente.value_or(u"Consumidor Final"_s);
}

AppStatusBadge *insigniaDe(const Insignia &i)
{
    return AppStatusBadge::ofKind(i.clase, i.etiqueta);
}

// Builds the detail body from the note already loaded with its page, without another request.
// Optional fields add their row when present, so a note with no DIAN number, reason or DIAN
// message just gets a shorter body. The object names are set on the parts that come and go and on
// the total, which lets them be found from outside.
QWidget *cuerpoDetalle(const Nota &n, const DiferenciasNotas &d)
{
    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"detalleNota"_s);
    Column col{};
    col.spacing(Metrics::kGapRow);

    Row insignias{insigniaDe(notas::estadoDian(n.estadoDian))};
    // Driven by the section's table and not by the note: credit notes have conCobro false, so
    // their metodoCobro is not read here.
    if (d.conCobro)
        insignias.add(insigniaDe(notas::cobro(n.metodoCobro)));
    insignias.spacing(8);
    // An absent date goes in as a default Json, because the formatter takes a JSON value and not
    // an optional string.
    col.add(Row{std::move(insignias), st,
                new OrvaneLabel(formatearFechaHora(n.fecha ? Json(json::toStd(*n.fecha)) : Json()),
                                AppType::bodyMuted())});
    col.add(new OrvaneLabel(u"Cliente: "_s + clienteDe(n), AppType::body()));
    // The CUDE is tied to the number: a note with a CUDE but no DIAN number shows neither, while a
    // number without its CUDE shows a dash in its place.
    if (n.numeroDian) {
        auto *dian = new OrvaneLabel(u"N° DIAN: "_s + *n.numeroDian + u"  ·  CUDE: "_s + n.cude.value_or(u"—"_s),
                                     AppType::caption());
        dian->setObjectName(u"numeroDianNota"_s);
        dian->setWordWrap(true);
        col.add(dian);
    }
    if (n.motivoDescripcion) {
        auto *motivo = new OrvaneLabel(*n.motivoDescripcion, AppType::bodyMuted());
        motivo->setWordWrap(true);
        col.add(motivo);
    }
    col.add(new Divider);
    for (const LineaNota &l : n.lineas) {
        auto *nombre = new OrvaneLabel(l.nombre + u"  x"_s + cantidad::formatearCantidad(l.cantidad), AppType::body());
        nombre->setWordWrap(true);
        col.add(Row{grow(nombre), new OrvaneLabel(moneda::formatoMoneda(l.subtotal), AppType::mono().withWeight(700))});
    }
    col.add(new Divider);
    col.add(detalle_documento::filaDesglose(u"Subtotal"_s, moneda::formatoMoneda(n.subtotal)));
    col.add(detalle_documento::filaDesglose(u"IVA"_s, moneda::formatoMoneda(n.iva)));
    // Label and tone come from the section's table; the amounts are the server's own and are not
    // recomputed from the lines above.
    auto *total = detalle_documento::filaTotal(d.etiquetaTotal, n.total, d.tonoTotalDetalle);
    total->setObjectName(u"totalNota"_s);
    col.add(total);
    if (n.dianMensaje) {
        auto *mensaje = new FranjaAviso(glifo::error, &OrvaneColors::danger);
        mensaje->setObjectName(u"mensajeDianNota"_s);
        mensaje->setText(*n.dianMensaje);
        col.add(mensaje);
    }
    col.attachTo(w);
    return w;
}

} // namespace

// The comparison is exact and case-sensitive: "emitida" gives the success badge, while "Emitida",
// an empty text or a state not listed here falls through to the neutral "Interna". A new server
// state needs its own branch, or it will read as an internal document.
listas::Insignia notas::estadoDian(const QString &estado)
{
    using K = AppStatusBadge::Kind;
    if (estado == u"emitida"_s)
        return {K::success, u"Emitida DIAN"_s};
    if (estado == u"rechazada"_s)
        return {K::error, u"Rechazada"_s};
    if (estado == u"pendiente"_s)
        return {K::warning, u"En cola DIAN"_s};
    return {K::neutral, u"Interna"_s};
}

// An empty or unknown method ends in the last return with the warning tone, so the detail of a
// debit note has a badge whatever the server sent.
listas::Insignia notas::cobro(const QString &metodo)
{
    using K = AppStatusBadge::Kind;
    if (metodo == u"efectivo"_s)
        return {K::success, u"Efectivo"_s};
    if (metodo == u"no_efectivo"_s)
        return {K::info, u"Otro medio"_s};
    if (metodo == u"cxc"_s)
        return {K::warning, u"Pendiente"_s};
    return {K::warning, u"CxC"_s};
}

// Both returns are positional aggregates, so the values must keep the order of the fields in
// DiferenciasNotas. Several neighbours are plain strings, and swapping two of them would still
// compile and show the wrong text.
DiferenciasNotas DiferenciasNotas::de(ClaseNota clase)
{
    if (clase == ClaseNota::credito)
        return {clase,
                u"Notas crédito"_s,
                u"Devoluciones y anulaciones de facturas"_s,
                u"Acreditado (página)"_s,
                u"Aún no hay notas crédito"_s,
                &OrvaneColors::danger,
                u"Nota crédito"_s,
                u"Total acreditado"_s,
                &OrvaneColors::danger,
                false};
    // The null slot is tonoTotal: debit totals keep the normal text colour in the table, though
    // the detail's total row has the accent.
    return {clase,
            u"Notas débito"_s,
            u"Cargos adicionales sobre facturas ya emitidas"_s,
            u"Cobrado (página)"_s,
            u"Aún no hay notas débito"_s,
            nullptr,
            u"Nota débito"_s,
            u"Total cobrado"_s,
            &OrvaneColors::accent,
            true};
}

// Static because it runs while the base class is being constructed, before _d exists; all it needs
// arrives in `d`. That reference is to a temporary of the constructor, so the lambdas stored in
// the result copy what they use.
NotasScreen::Tipo NotasScreen::tipo(const DiferenciasNotas &d)
{
    Tipo t;
    t.modulo = d.clase == ClaseNota::credito ? u"NOTAS_CREDITO"_s : u"NOTAS_DEBITO"_s;
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"Notas"_s;
    t.lista.pistaBusqueda = u"Buscar por código, factura o cliente..."_s;
    t.lista.porPagina = NotaService::kPorPagina;
    t.lista.orden = QString();  // the server's order; no column sorts
    t.lista.textoVacio = d.textoVacio;
    t.lista.iconoVacio = kIconoNotas;
    // One view for every failed load, as the other lists of documents without a server view.
    t.lista.error = VistaError{};
    t.lista.errorServidor.reset();
    t.encabezado = {.titulo = d.titulo, .subtitulo = d.subtitulo, .nombre = u"encabezadoNotas"_s};
    // The two figures have different reach. With 120 matching notes and 50 on the page, the first
    // shows 120 and the second adds up those 50 totals, so it changes from page to page.
    t.figuras = {
        {u"Total notas"_s, kIconoNotas, u"kpiTotalNotas"_s,
         [](const PaginaNotas *p) -> std::optional<QString> { return moneda::formatoConteo(p->total); },
         listas::Guion::alCargar},
        {d.figuraPagina, kIconoSuma, u"kpiSumaPagina"_s,
         [](const PaginaNotas *p) -> std::optional<QString> {
             Dinero suma;
             for (const Nota &n : p->registros)
                 suma += n.total;
             return moneda::formatoMoneda(suma);
         },
         listas::Guion::alCargar},
    };
    // The state column is sized once from this label's badge, rounded up so that a fractional
    // width is not cut: 91.2 would give 92. A longer label in estadoDian() would have to be
    // measured here instead.
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Emitida DIAN"_s).width()));
    const OrvaneColors::Slot tonoTotal = d.tonoTotal;
    t.columnas = {
        {.titulo = u"CÓDIGO"_s, .peso = 12,
         .celda = [](const Nota &n) { return Celda::linea(n.codigo, AppType::caption().withWeight(700)); }},
        {.titulo = u"FECHA"_s, .peso = 18,
         .celda = [](const Nota &n) {
             return Celda::linea(formatearFechaHora(n.fecha ? Json(json::toStd(*n.fecha)) : Json()),
                                 AppType::body());
         },
         .entera = true},
        {.titulo = u"FACTURA"_s, .peso = 15,
         .celda = [](const Nota &n) {
             return Celda::linea(n.codigoVenta.value_or(u"—"_s), AppType::body().withWeight(600));
         }},
        {.titulo = u"CLIENTE"_s, .peso = 18,
         .celda = [](const Nota &n) { return Celda::linea(clienteDe(n), AppType::body()); }},
        {.titulo = u"ESTADO"_s, .peso = 15,
         .celda = [](const Nota &n) {
             const Insignia i = notas::estadoDian(n.estadoDian);
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = anchoEstado},
        {.titulo = u"TOTAL"_s, .peso = 15, .alineacion = Qt::AlignRight,
         .celda = [tonoTotal](const Nota &n) { return Celda::cifra(moneda::formatoMoneda(n.total), true, tonoTotal); }},
    };
    // The class is copied into the lambda, but the business is read at each load, so a reload uses
    // the one current then; with none, the request carries id 0.
    t.cargar = [clase = d.clase](ListaTipadaBase &l, ConsultaLista c) {
        return NotaService::fetchNotasPaginado(clase, l.negocio().value_or(0), c.pagina, c.busqueda);
    };
    // These lambdas run when a detail is opened, long after the constructor's temporary has gone,
    // hence the copy of `d`. A note without a code is titled by its class, for example "Nota
    // crédito".
    t.detalle = {.titulo = [d](const Nota &n) { return n.codigo.isEmpty() ? d.tituloSinCodigo : n.codigo; },
                 .subtitulo =
                     [](const Nota &n) -> QString {
                         return u"Sobre "_s + n.codigoVenta.value_or(u"venta"_s) + u" · "_s + n.motivoNombre.value_or(QString());
                     },
                 .ancho = 520,
                 .cuerpo = [d](ListaTipadaBase &, const Nota &n) { return cuerpoDetalle(n, d); }};
    // Offered on the exact state "rechazada": queued, issued and internal notes get no such
    // button.
    t.acciones = {
        {.etiqueta = u"Reintentar emisión"_s, .nombre = u"reintentarEmisionNota"_s, .boton = listas::Boton::primario,
         .ofrecer = [](const Nota &n) { return n.estadoDian == u"rechazada"_s; },
         .flujo = listas::flujo(&NotasScreen::reintentar)},
    };
    return t;
}

// The table is built twice because the base is initialised before _d and cannot read it; _d then
// serves reintentar() and diferencias().
NotasScreen::NotasScreen(AppState &state, ClaseNota clase, QWidget *parent)
    : ListaTipada<Nota>(state, tipo(DiferenciasNotas::de(clase)), parent)
    , _d(DiferenciasNotas::de(clase))
{
    setObjectName(clase == ClaseNota::credito ? u"notasCredito"_s : u"notasDebito"_s);
}

// Takes the note by value so that the coroutine holds its own copy: a reload may replace the
// page's records while the request is running.
QCoro::Task<> NotasScreen::reintentar(Nota nota)
{
    // The screen can be destroyed during the wait, so no member may be touched after the co_await
    // until this pointer is checked.
    QPointer<NotasScreen> self(this);
    const std::optional<qint64> negocio = this->negocio();
    // Without a business or a note id there is no address to post to; it ends with no request and
    // no toast.
    if (!negocio || !nota.id)
        co_return;
    const Resultado<Json> r = co_await NotaService::reintentar(_d.clase, *negocio, *nota.id);
    if (!self)
        co_return;
    if (r)
        OrvaneToast::success(this, r.mensaje());
    else
        OrvaneToast::error(this, r.mensaje());
    // Reloads after a failure too, since the state held by the server may differ from the one on
    // the page.
    recargar();
}

NotasCreditoScreen::NotasCreditoScreen(AppState &state, QWidget *parent)
    : NotasScreen(state, ClaseNota::credito, parent)
{
}

NotasDebitoScreen::NotasDebitoScreen(AppState &state, QWidget *parent)
    : NotasScreen(state, ClaseNota::debito, parent)
{
}
