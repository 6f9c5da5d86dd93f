/*
 * Shows the history of purchase returns as a paged table with two figures, and each return in a
 * detail dialog. `tipo` describes all of it to the generic list: its loader asks
 * `DevolucionCompraService` for a page, the columns draw the records, and `cuerpoDevolucion`
 * builds the dialog's content. When a return has an adjustment note, `bloqueAjuste` adds its state
 * and perhaps a retry button. That button calls back into the screen, which sends the request and,
 * on success, closes the dialog and reloads the list. Dialog, button and screen can each go away
 * during the request, so they are held through guarded pointers.
 */
#include "devoluciones_compra_screen.h"

#include "commerce/caja_acciones.h"
#include "commerce/historial_documentos.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_status_badge.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "purchases/piezas_detalle_compra.h"

#include <QtCore/QPointer>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kIconoDevoluciones = regularGlyph(0xE08A);  // arrow bending back
const Glyph kIconoSuma = regularGlyph(0xEA8C);          // hand with coins
using tabla::Celda;

using detalle_compra::filaMonto;
using detalle_compra::texto;

QString fechaDe(const DevolucionRegistrada &d)
{
    // An empty date is handed over as null, so the formatter sees a missing value and not a blank
    // text. Table and dialog both go through here and show the same date.
    return formatearFechaHora(d.fecha.isEmpty() ? Json() : Json(json::toStd(d.fecha)));
}

// The adjustment note to the purchase's support document: its badge and code, the DIAN's words
// and, while it is queued or was rejected, the button that sends it again.
QWidget *bloqueAjuste(ListaTipadaBase &lista, const DevolucionRegistrada &d)
{
    // Requires a return that has a note; `cuerpoDevolucion` checks this before calling.
    const NotaAjusteDevolucion &nota = *d.nota;
    const listas::Insignia i = devoluciones_compra::insigniaNota(nota);
    auto *badge = AppStatusBadge::ofKind(i.clase, i.etiqueta);
    badge->setObjectName(u"estadoNotaAjuste"_s);
    Row cabeza{badge};
    cabeza.spacing(8);
    if (nota.codigo)
        cabeza.add(texto(*nota.codigo, AppType::caption(), u"codigoNotaAjuste"_s));
    // The stretch goes in last to keep badge and code together at the left. The row is moved into
    // the column next, so nothing can be added to it afterwards.
    cabeza.add(st);
    Column col{std::move(cabeza)};
    col.spacing(Metrics::kGapInline);
    if (nota.dianMensaje)
        col.add(texto(*nota.dianMensaje, AppType::caption().withRole(&OrvaneColors::danger), u"mensajeNotaAjuste"_s));
    if (nota.reintentable()) {
        // The cast holds because this content is set up by `tipo`, which the screen's constructor
        // passes to its own base. Using it with another list class would be undefined behaviour.
        const QPointer<DevolucionesCompraScreen> pantalla(static_cast<DevolucionesCompraScreen *>(&lista));
        // The press handler must exist before the button it needs to know. This shared slot is
        // captured empty and filled once the button is made; its pointer turns null if the button
        // is destroyed.
        auto guardia = std::make_shared<QPointer<QWidget>>();
        AppButton::Options o;
        o.small = true;
        // A plain function that returns a task, not a coroutine itself. `reintentarAjuste` takes
        // its arguments by value, so the request does not depend on these captures, which go away
        // with the button. Turning this into a coroutine that uses its captures after a wait would
        // lose that.
        o.onPressedAsync = [pantalla, d, guardia]() -> QCoro::Task<> {
            if (!pantalla)
                return []() -> QCoro::Task<> { co_return; }();
            // The dialog is looked up from the button only when it is time to close it. If the
            // user has already closed it and the button is gone, nothing happens.
            const QPointer<QWidget> boton = *guardia;
            return pantalla->reintentarAjuste(d, [boton] {
                if (boton)
                    if (AppModal *m = AppModal::of(boton))
                        m->close();
            });
        };
        auto *boton = AppButton::secondary(u"Reintentar emisión"_s, o);
        boton->setObjectName(u"reintentarNotaAjuste"_s);
        *guardia = boton;
        col.add(Row{st, boton});
    }
    auto *w = col.emerge();
    w->setObjectName(u"bloqueNotaAjuste"_s);
    return w;
}

// Amounts are shown as the server sent them; the total is not added up again from the rows. Base
// and IVA always appear, while discount, freight and withholding appear only when positive.
QWidget *cuerpoDevolucion(ListaTipadaBase &lista, const DevolucionRegistrada &d)
{
    auto *w = new QWidget;
    w->setObjectName(u"detalleDevolucionCompra"_s);
    Column col{};
    col.spacing(Metrics::kGapRow);
    const listas::Insignia tipo = devoluciones_compra::insigniaTipo(d);
    col.add(Row{AppStatusBadge::ofKind(tipo.clase, tipo.etiqueta), st, texto(fechaDe(d), AppType::bodyMuted())});
    col.add(texto(u"Proveedor: "_s + d.proveedor.value_or(u"—"_s), AppType::body()));
    col.add(texto(u"Factura: "_s + d.numeroFactura.value_or(u"—"_s), AppType::body()));
    if (d.motivoDescripcion && !d.motivoDescripcion->isEmpty())
        col.add(texto(*d.motivoDescripcion, AppType::bodyMuted(), u"observacionDevolucion"_s));
    col.add(new Divider);
    for (const LineaDevuelta &l : d.lineas) {
        auto *monto = texto(moneda::formatoMoneda(l.subtotal), AppType::mono().withWeight(600));
        // Without wrapping, the amount stays on one line and the product name, which takes the
        // remaining width, is what breaks.
        monto->setWordWrap(false);
        col.add(Row{grow(texto(l.nombre + u"  x"_s + cantidad::formatearCantidad(l.cantidad), AppType::body())), monto}
                    .spacing(Metrics::kGapRow));
    }
    col.add(new Divider);
    col.add(filaMonto(u"Base"_s, moneda::formatoMoneda(d.subtotal)));
    // The amount arrives positive, so the minus sign is added as text. The withholding below works
    // the same way.
    if (d.descuento.esPositivo())
        col.add(filaMonto(u"Descuento"_s, u"- "_s + moneda::formatoMoneda(d.descuento)));
    if (d.flete.esPositivo())
        col.add(filaMonto(u"Flete"_s, moneda::formatoMoneda(d.flete)));
    col.add(filaMonto(u"IVA"_s, moneda::formatoMoneda(d.iva)));
    if (d.retencion.esPositivo())
        col.add(filaMonto(u"Ret. Fuente"_s, u"- "_s + moneda::formatoMoneda(d.retencion)));
    auto *total = texto(moneda::formatoMoneda(d.total), AppType::monoDisplay().withRole(&OrvaneColors::danger),
                        u"totalDevuelto"_s);
    total->setWordWrap(false);
    col.add(Row{grow(texto(u"TOTAL DEVUELTO"_s, AppType::label().withRole(&OrvaneColors::danger))), total}
                .spacing(Metrics::kGapRow));
    // This check is what allows `bloqueAjuste` to read the note without asking again.
    if (d.nota)
        col.add(bloqueAjuste(lista, d));
    col.attachTo(w);
    return w;
}

} // namespace

namespace devoluciones_compra {

listas::Insignia insigniaTipo(const DevolucionRegistrada &d)
{
    if (d.esTotal())
        return {AppStatusBadge::Kind::error, u"Total"_s};
    return {AppStatusBadge::Kind::warning, u"Parcial"_s};
}

// The rejected and pending states named here are the ones `NotaAjusteDevolucion::reintentable`
// accepts. A new state needs a decision in both places, or it shows as an internal record with no
// retry button.
listas::Insignia insigniaNota(const NotaAjusteDevolucion &nota)
{
    using K = AppStatusBadge::Kind;
    if (nota.estadoDian == u"emitida"_s)
        return {K::success, u"Nota de ajuste emitida DIAN"_s};
    if (nota.estadoDian == u"rechazada"_s)
        return {K::error, u"Nota de ajuste rechazada DIAN"_s};
    if (nota.estadoDian == u"pendiente"_s)
        return {K::warning, u"Nota de ajuste en cola DIAN"_s};
    return {K::neutral, u"Nota de ajuste (registro interno)"_s};
}

} // namespace devoluciones_compra

// Runs as an argument to the base constructor, before the screen exists as a list, so it must not
// touch the screen's state. The functions that need the list receive it when they are called.
DevolucionesCompraScreen::Tipo DevolucionesCompraScreen::tipo()
{
    Tipo t;
    t.modulo = u"DEVOLUCIONES_COMPRA"_s;
    // Replaces the whole set of list options, so it has to come before the individual settings
    // below.
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"DevolucionesCompra"_s;
    t.lista.pistaBusqueda = u"Buscar por código, compra o proveedor..."_s;
    // The same constant goes out in `fetchPaginado`, which keeps the list's page size equal to the
    // one requested.
    t.lista.porPagina = DevolucionCompraService::kPorPagina;
    t.lista.orden = QString();  // the server's order; no column sorts
    t.lista.textoVacio = u"Aún no hay devoluciones de compra"_s;
    t.lista.iconoVacio = kIconoDevoluciones;
    t.lista.error = VistaError{};
    t.lista.errorServidor.reset();
    t.encabezado = {.titulo = u"Devoluciones de compra"_s,
                    .subtitulo = u"Devoluciones de mercancía a proveedores"_s,
                    .nombre = u"encabezadoDevolucionesCompra"_s};
    t.figuras = {
        {u"Total devoluciones"_s, kIconoDevoluciones, u"kpiTotalDevoluciones"_s,
         [](const PaginaDevoluciones *p) -> std::optional<QString> { return moneda::formatoConteo(p->total); },
         listas::Guion::sinPagina},
        {u"Devuelto (página)"_s, kIconoSuma, u"kpiDevueltoPagina"_s,
         [](const PaginaDevoluciones *p) -> std::optional<QString> {
             // Adds up only the records of the loaded page, so the figure changes with the page,
             // while the count beside it comes from the answer's own total.
             Dinero suma;
             for (const DevolucionRegistrada &d : p->registros)
                 suma += d.total;
             return moneda::formatoMoneda(suma);
         },
         listas::Guion::sinPagina},
    };
    // Measured on the longer of the two labels `insigniaTipo` gives, so one width serves both.
    // Rounding up keeps a fraction of a pixel from being cut off: 61.2 becomes 62.
    const int anchoTipo = int(std::ceil(AppStatusBadge::naturalSize(u"Parcial"_s).width()));
    t.columnas = {
        {.titulo = u"CÓDIGO"_s, .peso = 12,
         .celda = [](const DevolucionRegistrada &d) {
             // A return without a code leaves this cell blank, while its row label and dialog
             // title fall back to "Devolución".
             return Celda::linea(d.codigo.value_or(QString()), AppType::caption().withWeight(700));
         },
         .entera = true},
        {.titulo = u"FECHA"_s, .peso = 18,
         .celda = [](const DevolucionRegistrada &d) {
             return Celda::linea(fechaDe(d), AppType::body());
         },
         .entera = true},
        {.titulo = u"COMPRA"_s, .peso = 15,
         .celda = [](const DevolucionRegistrada &d) {
             return Celda::linea(d.codigoCompra.value_or(u"—"_s), AppType::body().withWeight(600));
         }},
        {.titulo = u"PROVEEDOR"_s, .peso = 20,
         .celda = [](const DevolucionRegistrada &d) {
             return Celda::linea(d.proveedor.value_or(u"—"_s), AppType::body());
         }},
        {.titulo = u"TIPO"_s, .peso = 12,
         .celda = [](const DevolucionRegistrada &d) {
             const listas::Insignia i = devoluciones_compra::insigniaTipo(d);
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = anchoTipo},
        {.titulo = u"TOTAL"_s, .peso = 15, .alineacion = Qt::AlignRight,
         .celda = [](const DevolucionRegistrada &d) {
             return Celda::cifra(moneda::formatoMoneda(d.total), true, &OrvaneColors::danger);
         }},
    };
    t.etiquetaFila = [](const DevolucionRegistrada &d) { return d.codigo.value_or(u"Devolución"_s); };
    // Only page and search are passed on; there is no sort to send, in keeping with the empty
    // `orden` above.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        return DevolucionCompraService::fetchPaginado(l.negocio().value_or(0), c.pagina, c.busqueda);
    };
    t.detalle = {.titulo = [](const DevolucionRegistrada &d) { return d.codigo.value_or(u"Devolución"_s); },
                 .subtitulo =
                     [](const DevolucionRegistrada &d) -> QString {
                         return u"Sobre "_s + d.codigoCompra.value_or(u"compra"_s) + u" · "_s
                             + d.motivoNombre.value_or(QString());
                     },
                 .ancho = 520,
                 .cuerpo = cuerpoDevolucion};
    return t;
}

DevolucionesCompraScreen::DevolucionesCompraScreen(AppState &state, QWidget *parent)
    : ListaTipada<DevolucionRegistrada>(state, tipo(), parent)
{
    setObjectName(u"devolucionesCompra"_s);
}

// The record and the callback are taken by value because they are used after the wait, when the
// dialog that supplied them may be gone. The callback is called without a check, so it must not be
// empty.
QCoro::Task<> DevolucionesCompraScreen::reintentarAjuste(DevolucionRegistrada devolucion,
                                                          std::function<void()> cerrarDetalle)
{
    // Taken before the wait, since the screen may be destroyed while the request is running. After
    // the wait, no member may be used until this pointer has been checked.
    const QPointer<DevolucionesCompraScreen> self(this);
    const std::optional<qint64> negocio = this->negocio();
    // Without a business or a return id there is no address to ask, so it ends without a message.
    if (!negocio || !devolucion.id)
        co_return;
    const Resultado<Json> r = co_await DevolucionCompraService::reintentarAjuste(*negocio, *devolucion.id);
    if (!self)
        co_return;
    // On failure the dialog stays open, so the user can read the note and try again.
    if (!r) {
        OrvaneToast::error(this, r.mensajeO(u"No se pudo emitir"_s));
        co_return;
    }
    cerrarDetalle();
    OrvaneToast::success(this, u"Nota de ajuste emitida ante la DIAN"_s);
    // The records in the table still hold the note's earlier state; loading again brings the
    // current one.
    recargar();
}
