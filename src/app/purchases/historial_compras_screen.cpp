/*
 * Sets up the purchase history by describing it: tipo() fills one structure with the search,
 * figures, columns, loader, detail and actions, and the ListaTipada base receives it. A purchase's
 * detail comes from cuerpoCompra(), which lays out the record it is given and puts a PagosCompra
 * inside; that box asks for the payments by itself and fills in later. The two actions are
 * coroutines that work on their own copy of the purchase, check that the screen still exists after
 * waiting, and load the list again when its data may have changed.
 */
#include "historial_compras_screen.h"

#include "commerce/detalle_documento.h"
#include "commerce/historial_documentos.h"
#include "commerce/piezas_cobro.h"
#include "core/app_state.h"
#include "kit/app_loader.h"
#include "kit/app_status_badge.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "purchases/compra_service.h"
#include "purchases/piezas_detalle_compra.h"
#include "purchases/devolucion_compra_modal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kIconoCompras = regularGlyph(0xE3EC);  // receipt
const Glyph kIconoIva = regularGlyph(0xE3B6);      // percent
const Glyph kIconoSaldo = regularGlyph(0xE68A);    // wallet
using tabla::Celda;

// Empty text counts as missing, so a blank supplier or invoice number also shows the dash.
QString oGuion(const std::optional<QString> &texto)
{
    return texto && !texto->isEmpty() ? *texto : u"-"_s;
}

using detalle_compra::filaMonto;
using detalle_compra::texto;

AppStatusBadge *insignia(const listas::Insignia &i)
{
    return AppStatusBadge::ofKind(i.clase, i.etiqueta);
}

// A label/value row of the general information: the value wraps, never cut.
QWidget *filaInfo(const QString &etiqueta, const QString &valor)
{
    auto *e = texto(etiqueta, AppType::bodyMuted());
    e->setWordWrap(false);
    auto *v = texto(valor, AppType::body().withWeight(600));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Row{e, grow(v)}.spacing(Metrics::kGapRow).emerge();
}

// The payments of the purchase and what is still owed. A purchase with a payable asks for its
// payments when the detail opens; until they come the box waits, and when they cannot be read it
// says so and withholds the balance rather than show one that may be wrong.
class PagosCompra : public QWidget {
public:
    // Keeps its own copy of the purchase, because the answer with the payments can arrive long
    // after the caller's reference is gone.
    explicit PagosCompra(CompraRegistrada compra)
        : _compra(std::move(compra))
    {
        setObjectName(u"pagosCompra"_s);
        _capa = new QVBoxLayout(this);
        _capa->setContentsMargins(0, 0, 0, 0);
        // The payable's id decides. Without one there is nothing to ask for, and the empty list
        // goes straight to mostrar(), which says there are no payments and shows the balance.
        if (_compra.idCxp) {
            auto *espera = Column{align(new AppLoader(22, std::nullopt, 0), Qt::AlignCenter)}.emerge();
            espera->setObjectName(u"esperaPagos"_s);
            espera->setMinimumHeight(56);
            _capa->addWidget(espera);
            // The loader is in the layout before the request starts, so mostrar() finds it there
            // to replace. The callback can be empty because cargar() shows its result itself.
            QCoro::connect(cargar(), this, [] {});
        } else {
            mostrar(QList<PagoCompra>{});
        }
    }

private:
    QCoro::Task<> cargar()
    {
        // The box can be deleted during the wait, for instance with its detail. The guarded
        // pointer tells, and no member may be touched after the co_await until it has been
        // checked.
        const QPointer<PagosCompra> self(this);
        const Resultado<Json> r = co_await CompraService::fetchHistorialPagos(*_compra.idCxp);
        if (!self)
            co_return;
        // A failed request and an answer that cannot be read both become nullopt. That differs
        // from an empty list: nullopt withholds the balance, while an empty list means that no
        // payment was made.
        const std::optional<QList<PagoCompra>> pagos = r ? leerPagosCompra(r.valor()) : std::nullopt;
        mostrar(pagos);
    }

    void mostrar(const std::optional<QList<PagoCompra>> &pagos)
    {
        // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
        // both are deleted here. The widget goes first because it is reached through the item.
        while (QLayoutItem *item = _capa->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!pagos) {
            auto *aviso = texto(u"No se pudo cargar el historial de pagos. El saldo pendiente no se muestra para no "
                                u"arriesgar un dato incorrecto — vuelve a intentarlo."_s,
                                AppType::body().withRole(&OrvaneColors::warning), u"avisoPagos"_s);
            _capa->addWidget(new CajaTono(&OrvaneColors::warning, aviso));
            return;
        }
        const SaldoCompra saldo = SaldoCompra::de(_compra, *pagos);
        Column col{};
        col.spacing(Metrics::kGapInline);
        if (pagos->isEmpty()) {
            col.add(texto(u"Sin abonos registrados"_s, AppType::bodyMuted(), u"sinAbonos"_s));
        } else {
            for (const PagoCompra &p : *pagos)
                col.add(filaMonto(compras::fecha(p.fecha) + u" — "_s + p.metodo, moneda::formatoMoneda(p.monto),
                                  &OrvaneColors::success));
            col.add(filaMonto(u"Total abonado"_s, moneda::formatoMoneda(saldo.abonado), &OrvaneColors::success,
                              u"totalAbonado"_s));
        }
        col.add(new Divider);
        // The colour follows the state of the purchase, not the balance worked out above. The same
        // state gives the box its tone further down, and an unpaid purchase gets a box without
        // one.
        const OrvaneColors::Slot tono = _compra.pagada() ? &OrvaneColors::success : &OrvaneColors::danger;
        auto *valor = texto(moneda::formatoMoneda(saldo.pendiente), AppType::mono().withWeight(700).withRole(tono),
                            u"saldoPendiente"_s);
        valor->setWordWrap(false);
        col.add(Row{grow(texto(u"Saldo pendiente"_s, AppType::body().withWeight(600))), valor}.spacing(Metrics::kGapRow));
        _capa->addWidget(new CajaTono(_compra.pagada() ? &OrvaneColors::success : nullptr, col.emerge()));
    }

    CompraRegistrada _compra;
    QVBoxLayout *_capa;
};

QWidget *seccion(const QString &titulo)
{
    return texto(titulo, AppType::labelMuted());
}

// Everything but the payments comes from the record, without a request. The rows gather in `col`
// and are placed in `w` only by attachTo() at the end, so a row added after that call would not
// show.
QWidget *cuerpoCompra(const CompraRegistrada &c)
{
    auto *w = new QWidget;
    w->setObjectName(u"detalleCompra"_s);
    Column col{};
    col.spacing(Metrics::kGapRow);

    Row insignias{};
    insignias.spacing(8);
    // Remembers whether any badge was added, so that an active purchase without a support document
    // gets no empty row at the top.
    bool conInsignias = false;
    if (!c.activa()) {
        // A purchase that is not active counts as returned: in full when devueltaTotal() says so,
        // and in part in every other case.
        auto *b = c.devueltaTotal() ? AppStatusBadge::ofKind(AppStatusBadge::Kind::error, u"Devuelta total"_s)
                                    : AppStatusBadge::ofKind(AppStatusBadge::Kind::warning, u"Devuelta parcial"_s);
        b->setObjectName(u"estadoDevolucion"_s);
        insignias.add(b);
        conInsignias = true;
    }
    if (c.conDocumentoSoporte()) {
        insignias.add(AppStatusBadge::ofKind(AppStatusBadge::Kind::accent, u"Documento soporte"_s));
        // insigniaDian() may give nothing; the support document badge then stands alone.
        if (const auto dian = compras::insigniaDian(c)) {
            auto *b = insignia(*dian);
            b->setObjectName(u"estadoDian"_s);
            insignias.add(b);
        }
        conInsignias = true;
    }
    if (conInsignias) {
        // The stretch takes the space left over and keeps the badges together at the start of the
        // row.
        insignias.add(st);
        col.add(std::move(insignias));
    }

    col.add(seccion(u"INFORMACIÓN GENERAL"_s));
    col.add(filaInfo(u"Fecha"_s, compras::fecha(c.fecha)));
    col.add(filaInfo(u"Proveedor"_s, oGuion(c.proveedor)));
    col.add(filaInfo(u"Factura N°"_s, oGuion(c.numeroFactura)));
    // The support document's number, the CUDE and the DIAN message get a row only when present,
    // unlike the supplier and the invoice, which keep theirs with a dash.
    if (c.numeroDian)
        col.add(filaInfo(u"N° documento soporte"_s, *c.numeroDian));
    if (c.cude)
        col.add(filaInfo(u"CUDE"_s, *c.cude));
    if (c.dianMensaje)
        col.add(texto(*c.dianMensaje, AppType::caption().withRole(&OrvaneColors::danger), u"mensajeDian"_s));

    col.add(seccion(u"PRODUCTOS ADQUIRIDOS"_s));
    // The subtotal is the one the record holds, not the quantity times the cost worked out here,
    // so the two figures of a row are shown independently.
    for (const LineaCompraRegistrada &l : c.lineas) {
        auto *nombre = texto(l.nombre.value_or(u"Producto"_s), AppType::body().withWeight(700));
        auto *cuanto = texto(DevolucionCompraModal::textoCantidad(l.cantidad) + u" un x "_s
                                 + moneda::formatoMoneda(l.costoPaquete),
                             AppType::caption());
        auto *subtotal = texto(moneda::formatoMoneda(l.subtotal), AppType::mono().withWeight(600));
        subtotal->setWordWrap(false);
        auto *fila = Row{grow(Column{nombre, cuanto}.spacing(Metrics::kGapHair)), align(subtotal, Qt::AlignVCenter)}
                         .spacing(Metrics::kGapRow)
                         .emerge();
        col.add(new CajaTono(nullptr, fila));
    }

    col.add(seccion(u"PAGOS Y ABONOS"_s));
    col.add(new PagosCompra(c));

    col.add(new Divider);
    // These amounts are also shown as the record holds them. Nothing is added up, so hiding or
    // adding a row does not alter the total under them.
    col.add(filaMonto(u"Subtotal neto"_s, moneda::formatoMoneda(c.totalCompra)));
    col.add(filaMonto(u"IVA"_s, moneda::formatoMoneda(c.iva)));
    // Discount, freight and withholding appear only above zero. Their amounts are positive: the
    // minus before the discount and the withholding is only text.
    if (c.descuento.esPositivo())
        col.add(filaMonto(u"Descuento"_s, u"- "_s + moneda::formatoMoneda(c.descuento), &OrvaneColors::success));
    if (c.flete.esPositivo())
        col.add(filaMonto(u"Flete / Envío"_s, moneda::formatoMoneda(c.flete), &OrvaneColors::accent));
    if (c.retencion.esPositivo())
        col.add(filaMonto(u"Ret. Fuente"_s, u"- "_s + moneda::formatoMoneda(c.retencion), &OrvaneColors::danger));
    auto *total = detalle_documento::filaTotal(u"TOTAL FACTURA"_s, c.totalFinal);
    total->setObjectName(u"totalFactura"_s);
    col.add(total);
    col.attachTo(w);
    return w;
}

} // namespace

HistorialComprasScreen::Tipo HistorialComprasScreen::tipo()
{
    Tipo t;
    t.modulo = u"HISTORIAL_COMPRAS"_s;
    // The shared options have to come first: the lines below replace single members of them, and
    // this assignment would undo those changes if it came later.
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"HistorialCompras"_s;
    t.lista.pistaBusqueda = u"Buscar por proveedor o factura..."_s;
    t.lista.porPagina = CompraService::kPorPaginaHistorial;
    t.lista.textoVacio = u"No hay registros"_s;
    t.lista.iconoVacio = kIconoCompras;
    t.lista.error = VistaError{};
    t.lista.errorServidor.reset();
    t.encabezado = {.titulo = u"Historial de compras"_s,
                    .subtitulo = u"Registro de compras y cuentas por pagar"_s,
                    .nombre = u"encabezadoHistorialCompras"_s};
    // The three figures differ only in the ResumenCompras member they read, so it is passed as a
    // pointer to member. The values come from the page's `resumen`, not from adding up its rows.
    const auto figura = [](QString etiqueta, Glyph icono, QString nombre, Dinero ResumenCompras::*campo) {
        return listas::Figura<CompraRegistrada, ResumenCompras>{
            std::move(etiqueta), icono, std::move(nombre),
            [campo](const PaginaCompras *p) -> std::optional<QString> { return moneda::formatoMoneda(p->resumen.*campo); },
            listas::Guion::sinPagina};
    };
    t.figuras = {figura(u"Total compras"_s, kIconoCompras, u"kpiTotalCompras"_s, &ResumenCompras::totalCompras),
                 figura(u"IVA en compras"_s, kIconoIva, u"kpiIvaCompras"_s, &ResumenCompras::totalIva),
                 figura(u"Saldo por pagar"_s, kIconoSaldo, u"kpiSaldoPorPagar"_s, &ResumenCompras::totalPendiente)};
    // Rounded up because int() alone would cut a width of 96.4 to 96 and leave the badge a
    // fraction short. The ESTADO column takes it as its `anchoCelda`.
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Rechazada DIAN"_s).width()));
    // The weights count relative to each other: they add up to 88, and PROVEEDOR with 28 weighs
    // twice as much as FECHA with 14. Designated initializers must follow the order in which the
    // members are declared, so a new one cannot go just anywhere.
    t.columnas = {
        {.titulo = u"FACTURA"_s, .peso = 14, .clave = u"numero_factura"_s,
         .celda = [](const CompraRegistrada &c) {
             return Celda::linea(oGuion(c.numeroFactura), AppType::body().withWeight(600));
         },
         .entera = true},
        {.titulo = u"PROVEEDOR"_s, .peso = 28,
         .celda = [](const CompraRegistrada &c) {
             return Celda::linea(c.proveedor.value_or(QString()), AppType::body().withWeight(700));
         }},
        {.titulo = u"FECHA"_s, .peso = 14, .clave = u"fecha"_s,
         .celda = [](const CompraRegistrada &c) {
             return Celda::linea(compras::fecha(c.fecha), AppType::body());
         },
         .entera = true},
        {.titulo = u"TOTAL"_s, .peso = 18, .clave = u"total"_s, .alineacion = Qt::AlignRight,
         .celda = [](const CompraRegistrada &c) { return historial_documentos::celdaMonto(c.totalFinal); }},
        {.titulo = u"ESTADO"_s, .peso = 14, .clave = u"estado"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const CompraRegistrada &c) {
             const listas::Insignia estado = compras::insigniaEstado(c);
             Celda celda = Celda::insignia(estado.clase, estado.etiqueta);
             // The DIAN state, when there is one, goes under the purchase's own state. Any kind
             // that is neither success nor error takes the warning tone.
             if (const auto dian = compras::insigniaDian(c)) {
                 const OrvaneColors::Slot tono = dian->clase == AppStatusBadge::Kind::success ? &OrvaneColors::success
                                               : dian->clase == AppStatusBadge::Kind::error   ? &OrvaneColors::danger
                                                                                              : &OrvaneColors::warning;
                 celda = celda.conInsigniaBajo(dian->etiqueta, tono);
             }
             return celda;
         },
         .anchoCelda = anchoEstado},
    };
    t.etiquetaFila = [](const CompraRegistrada &c) { return c.proveedor.value_or(u"Compra"_s); };
    // Page, search text and order all go to the service; nothing is filtered or sorted here.
    // Without a business the request carries 0.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        return CompraService::fetchComprasPaginado(l.negocio().value_or(0), c.pagina, c.busqueda, c.ordenarPor,
                                                   c.ascendente);
    };
    t.detalle = {.titulo = [](const CompraRegistrada &c) { return c.codigo ? c.codigo->toUpper() : u"Compra"_s; },
                 .subtitulo =
                     [](const CompraRegistrada &c) -> QString {
                         return u"Proveedor: "_s + oGuion(c.proveedor) + u" · Factura: "_s + oGuion(c.numeroFactura);
                     },
                 .ancho = 540,
                 .cuerpo = [](ListaTipadaBase &, const CompraRegistrada &c) { return cuerpoCompra(c); }};
    // The return is offered until the purchase has been returned in full, so one returned in part
    // can have another. The retry is for support documents in any state other than "emitida".
    t.acciones = {
        {.etiqueta = u"Registrar devolución"_s,
         .nombre = u"registrarDevolucionCompra"_s,
         .boton = listas::Boton::peligro,
         .permiso = listas::Permiso{u"crear"_s, u"DEVOLUCIONES_COMPRA"_s},
         .ofrecer = [](const CompraRegistrada &c) { return !c.devueltaTotal(); },
         .flujo = listas::flujo(&HistorialComprasScreen::registrarDevolucion)},
        {.etiqueta = u"Reintentar emisión"_s,
         .nombre = u"reintentarEmisionCompra"_s,
         .boton = listas::Boton::primario,
         .ofrecer = [](const CompraRegistrada &c) { return c.conDocumentoSoporte() && c.estadoDian != u"emitida"_s; },
         .flujo = listas::flujo(&HistorialComprasScreen::reintentarEmision)},
    };
    return t;
}

// tipo() runs before the base is constructed, which works because it is static. Its functions
// therefore capture no screen; those that need the list receive it as an argument.
HistorialComprasScreen::HistorialComprasScreen(AppState &state, QWidget *parent)
    : ListaTipada<CompraRegistrada, ResumenCompras>(state, tipo(), parent)
{
    setObjectName(u"historialCompras"_s);
}

// The purchase comes by value because the coroutine goes on after the call returns: a reference
// could dangle while the modal is open.
QCoro::Task<> HistorialComprasScreen::registrarDevolucion(CompraRegistrada compra)
{
    const QPointer<HistorialComprasScreen> self(this);
    const std::optional<qint64> negocio = this->negocio();
    if (!negocio)
        co_return;
    // A modal that ends without a value, or with false, leaves the list as it is; only a
    // registered return loads it again.
    const std::optional<bool> registrada = co_await DevolucionCompraModal::show(compra.original, this, *negocio);
    if (self && registrada.value_or(false))
        recargar();
}

QCoro::Task<> HistorialComprasScreen::reintentarEmision(CompraRegistrada compra)
{
    const QPointer<HistorialComprasScreen> self(this);
    const std::optional<qint64> negocio = this->negocio();
    // Both ids are needed to name the document, so without either one the action ends with no
    // request and no message.
    if (!negocio || !compra.id)
        co_return;
    const Resultado<Json> r = co_await CompraService::reintentarEmision(*negocio, *compra.id);
    // The toasts and the reload all use the screen, so this check must stay ahead of them.
    if (!self)
        co_return;
    if (r)
        OrvaneToast::success(this, u"Documento soporte emitido correctamente"_s);
    else
        OrvaneToast::error(this, r.mensajeO(u"No se pudo emitir el documento soporte"_s));
    // Runs after a refusal as well as after a success, since the attempt may have changed the DIAN
    // state that the row and its detail show.
    recargar();
}
