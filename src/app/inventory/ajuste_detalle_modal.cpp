/*
 * Shows one registered adjustment as a read-only page and fetches it from the service. The view
 * builds its labels, chips and table once, in the constructor, from the document it holds; the
 * lines of the table are not widgets but are painted one by one from that same document when the
 * list asks. Header band and rows take their column edges from one shared split, which keeps them
 * aligned. The coroutine at the end works apart from the view: it opens a spinner dialog, awaits
 * the document, closes the spinner and then gives the document to a callback or opens a notice.
 */
#include "ajuste_detalle_modal.h"

#include "commerce/detalle_documento.h"
#include "inventory/ajuste_inventario_service.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_status_badge.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/lista_filas.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// Eight rows of 52 px make the 416 given to the list as its second size. The product cell stacks
// two texts in one row, from 7 to 27 and from 27 to 45, so a lower row would cut the second.
constexpr int kAltoLineaDetalle = 52;
constexpr int kLineasVisibles = 8;
// PRODUCTO, TIPO, CANTIDAD, ANTES, DESPUÉS, COSTO UNIT., VALOR.
const QList<int> kPesosDetalle{26, 9, 11, 9, 9, 12, 12};
// One title per weight and in the same order: the header walks the columns made from the weights
// and indexes this list, and pintarLinea addresses the cells by the same positions.
const QStringList kTitulosDetalle{u"PRODUCTO"_s, u"TIPO"_s,        u"CANTIDAD"_s, u"ANTES"_s,
                                  u"DESPUÉS"_s,  u"COSTO UNIT."_s, u"VALOR"_s};

const Glyph kIconoLineasDetalle = regularGlyph(0xE390);  // package
const Glyph kIconoEntradasDetalle = regularGlyph(0xE4AE);   // trend up
const Glyph kIconoSalidasDetalle = regularGlyph(0xE4AC);    // trend down
const Glyph kIconoValorDetalle = regularGlyph(0xE78E);      // coins

// The x of each column's left edge inside `caja`, and its width.
QList<QPair<int, int>> repartoColumnas(const QRect &caja)
{
    // The weights are shares, not percentages. They add up to 88, so with 880 px between the side
    // gaps PRODUCTO gets 260 and TIPO 90; changing one weight moves the other columns too.
    const int total = std::accumulate(kPesosDetalle.begin(), kPesosDetalle.end(), 0);
    QList<QPair<int, int>> r;
    qreal x = caja.left() + Metrics::kGapRow;
    const qreal ancho = caja.width() - 2 * Metrics::kGapRow;
    for (int peso : kPesosDetalle) {
        // The running edge stays fractional and is cut to whole pixels only when stored, so lost
        // fractions do not pile up. With 600 px, TIPO starts at offset 177.27 and CANTIDAD at
        // 238.64, stored as 177 and 238.
        const qreal w = ancho * peso / total;
        r.append({int(x), int(w)});
        x += w;
    }
    return r;
}

// Draws one line of text, vertically centred and shortened with an ellipsis to the width of
// `caja`. The text is measured with the font that draws it; another font would cut too early or
// run past the cell. Font and pen stay changed on the painter afterwards.
void texto(QPainter &p, const QRect &caja, const TextStyle &estilo, const QColor &color, const QString &t,
           Qt::Alignment alineacion)
{
    const QFont f = estilo.font();
    p.setFont(f);
    p.setPen(color);
    p.drawText(caja, alineacion | Qt::AlignVCenter, QFontMetrics(f).elidedText(t, Qt::ElideRight, caja.width()));
}

// Titles from CANTIDAD on sit to the right because pintarLinea aligns the values of those columns
// that way; change both together.
bool esNumerica(int columna)
{
    return columna >= 2;
}

// The header band of the lines table.
class EncabezadoLineas : public QWidget {
public:
    EncabezadoLineas() { setFixedHeight(34); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.fillRect(rect(), c.surface2);
        p.fillRect(QRect(0, height() - 1, width(), 1), c.border);
        // The same split that pintarLinea applies to a row's box: titles stand over their values
        // as long as both boxes have the same left edge and width. The 6 px taken off each cell
        // keep neighbouring texts apart.
        const auto columnas = repartoColumnas(rect());
        for (int i = 0; i < columnas.size(); ++i)
            texto(p, QRect(columnas[i].first, 0, columnas[i].second - 6, height()), AppType::labelMuted(), c.text3,
                  kTitulosDetalle[i], esNumerica(i) ? Qt::AlignRight : Qt::AlignLeft);
    }
};

// A summary chip: icon and bold text in one colour, on that colour at 10 % with a border at 30 %.
class ChipResumenAjuste : public QWidget {
public:
    // The colour is kept as a slot of the palette, not as a value, and looked up at each paint, so
    // the chip follows the colours in force at that moment.
    ChipResumenAjuste(Glyph icono, QString t, OrvaneColors::Slot tono)
        : _icono(icono)
        , _texto(std::move(t))
        , _tono(tono)
    {
        const QFontMetrics fm(AppType::title().withWeight(700).font());
        // 12 px before the icon, 16 of icon, 6 of gap, the text and 12 after it. paintEvent counts
        // on the same sums (its text starts at 34 = 12 + 16 + 6) and on the same bold font;
        // changing only one side would clip the text or leave it off balance.
        setFixedSize(fm.horizontalAdvance(_texto) + 16 + 6 + 24, 30);
        // The text is painted and no label holds it, so assistive tools get it from this name.
        setAccessibleName(_texto);
    }
    QString texto() const { return _texto; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tono = OrvaneColorsX::c(this)[_tono];
        p.setPen(QPen(withAlpha(tono, 0.3), 1));
        p.setBrush(withAlpha(tono, 0.1));
        // A 1 px pen is centred on its path; the half-pixel inset keeps the whole border inside
        // the widget instead of losing its outer half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl, Metrics::kRadiusControl);
        _icono.paint(p, QRectF(12, height() / 2.0 - 8, 16, 16), 16, tono);
        const QFont f = AppType::title().withWeight(700).font();
        p.setFont(f);
        p.setPen(tono);
        p.drawText(QRect(34, 0, width() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, _texto);
    }

private:
    Glyph _icono;
    QString _texto;
    OrvaneColors::Slot _tono;
};

QWidget *tituloSeccion(const QString &t)
{
    return new OrvaneLabel(t, AppType::labelMuted());
}

// Anything but the two exact words counts as mixed, the same fallback as in etiquetaResumen, so
// the colour of the badge and its text agree.
AppStatusBadge::Kind claseResumen(const QString &tipo)
{
    if (tipo == u"ENTRADA"_s)
        return AppStatusBadge::Kind::success;
    if (tipo == u"SALIDA"_s)
        return AppStatusBadge::Kind::error;
    return AppStatusBadge::Kind::warning;
}

// Tests whether there is a value, not whether it is zero: a recorded stock of 0 is written as a
// number and only an absent one as a dash.
QString opcionalOGuion(const std::optional<double> &v)
{
    return v ? cantidad::formatearCantidad(*v) : u"-"_s;
}

} // namespace

QString AjusteDetalleView::etiquetaResumen(const QString &tipoResumen)
{
    if (tipoResumen == u"ENTRADA"_s)
        return u"Entrada"_s;
    if (tipoResumen == u"SALIDA"_s)
        return u"Salida"_s;
    return u"Mixto"_s;
}

QString AjusteDetalleView::refYMotivo(const AjusteDetalleLinea &linea, const QString &motivoDocumento)
{
    // An empty motive on the line counts as none. Reference A-1 without its own motive, in a
    // document with motive Merma, gives "Ref: A-1 · Merma".
    const QString motivo = linea.motivo && !linea.motivo->isEmpty() ? *linea.motivo : motivoDocumento;
    return u"Ref: "_s + linea.referencia + u" · "_s + motivo;
}

// The parameter is moved into _doc before the body runs, so everything below must read _doc and
// not `documento`.
AjusteDetalleView::AjusteDetalleView(AjusteDocumento documento, QWidget *parent)
    : QWidget(parent)
    , _doc(std::move(documento))
{
    setObjectName(u"ajusteDetalle"_s);
    auto *insignia = AppStatusBadge::ofKind(claseResumen(_doc.tipoResumen), etiquetaResumen(_doc.tipoResumen));
    insignia->setObjectName(u"insigniaAjuste"_s);

    Column col{align(insignia, Qt::AlignLeft), tituloSeccion(u"INFORMACIÓN GENERAL"_s)};
    col.spacing(Metrics::kGapRow);
    using detalle_documento::filaDesglose;
    col.add(filaDesglose(u"Fecha"_s, AjusteDetalleModal::fecha(_doc.fecha)));
    col.add(filaDesglose(u"Usuario"_s, _doc.usuario));
    if (_doc.sede)
        col.add(filaDesglose(u"Sede"_s, *_doc.sede));
    // A document without a mode gets no row; any mode other than `conteo` is written as a
    // movement.
    if (_doc.modo)
        col.add(filaDesglose(u"Modo"_s, *_doc.modo == u"conteo"_s ? u"Conteo físico"_s : u"Movimiento +/-"_s));
    col.add(filaDesglose(u"Motivo"_s, _doc.motivo.isEmpty() ? u"-"_s : _doc.motivo));
    if (_doc.observaciones && !_doc.observaciones->isEmpty())
        col.add(filaDesglose(u"Observaciones"_s, *_doc.observaciones));

    col.add(new Divider);
    col.add(tituloSeccion(u"RESUMEN"_s));
    auto *chips = new QWidget;
    chips->setObjectName(u"chipsResumen"_s);
    auto *flujo = new FlowLayout(chips, Metrics::kGapInline);
    flujo->addWidget(new ChipResumenAjuste(kIconoLineasDetalle, cantidad::conteo(_doc.numLineas, u"producto"_s),
                                           &OrvaneColors::text2));
    // Entries and exits get a chip only when there are quantities to list, while the product count
    // and the value are shown in every case. Quantities stay separated by unit, since kilos and
    // pieces have no common sum.
    if (!_doc.entradas.isEmpty())
        flujo->addWidget(new ChipResumenAjuste(kIconoEntradasDetalle, u"Entradas: "_s + cantidad::cantidadesPorUnidad(_doc.entradas),
                                               &OrvaneColors::success));
    if (!_doc.salidas.isEmpty())
        flujo->addWidget(new ChipResumenAjuste(kIconoSalidasDetalle, u"Salidas: "_s + cantidad::cantidadesPorUnidad(_doc.salidas),
                                               &OrvaneColors::danger));
    flujo->addWidget(new ChipResumenAjuste(kIconoValorDetalle, moneda::formatoMoneda(_doc.totalCosto), &OrvaneColors::accent));
    col.add(chips);

    col.add(new Divider);
    col.add(tituloSeccion(u"PRODUCTOS AJUSTADOS"_s));
    // _lineas is created only in the other branch, so lineas() returns null for a document without
    // lines and its callers have to allow for that.
    if (_doc.lineas.isEmpty()) {
        auto *vacio = new OrvaneLabel(u"Sin líneas registradas"_s, AppType::bodyMuted());
        vacio->setObjectName(u"sinLineas"_s);
        vacio->setAlignment(Qt::AlignCenter);
        vacio->setMinimumHeight(56);
        col.add(vacio);
    } else {
        _lineas = new ListaFilas(kAltoLineaDetalle, kAltoLineaDetalle * kLineasVisibles);
        _lineas->setObjectName(u"lineasAjuste"_s);
        // The row number passed to pintarLinea is an index into _doc.lineas, and setFilas
        // announces that list's size; the two must stay in step.
        _lineas->setPintor([this](QPainter &p, const QRect &caja, int fila, bool) { pintarLinea(p, caja, fila); });
        _lineas->setFilas(int(_doc.lineas.size()));
        auto *total = new QWidget;
        total->setObjectName(u"totalAjuste"_s);
        // The count and the amount are the document's own figures, not a sum over the rows above,
        // so a change in how rows are read or drawn does not alter this total.
        auto *etiqueta = new OrvaneLabel(u"TOTAL ("_s + moneda::formatoConteo(_doc.numLineas) + u" líneas)"_s,
                                         AppType::title().withWeight(700).withRole(&OrvaneColors::accent));
        auto *valor = new OrvaneLabel(moneda::formatoMoneda(_doc.totalCosto),
                                      AppType::mono().withWeight(700).withRole(&OrvaneColors::accent));
        valor->setObjectName(u"valorTotalAjuste"_s);
        Row{etiqueta, st, valor}.margins({Metrics::kGapRow, Metrics::kGapInline, Metrics::kGapRow, Metrics::kGapInline})
            .attachTo(total);
        auto *tabla = Column{new EncabezadoLineas, _lineas, new Divider, total}.spacing(0).emerge();
        tabla->setObjectName(u"tablaLineasAjuste"_s);
        col.add(tabla);
    }
    col.attachTo(this);
}

void AjusteDetalleView::pintarLinea(QPainter &p, const QRect &caja, int fila) const
{
    // A row number outside the document draws nothing, so the access below stays within the list.
    if (fila < 0 || fila >= _doc.lineas.size())
        return;
    const AjusteDetalleLinea &l = _doc.lineas[fila];
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const auto col = repartoColumnas(caja);
    const auto celda = [&](int i, int arriba, int alto) {
        return QRect(col[i].first, arriba, col[i].second - 6, alto);
    };
    const int y = caja.top();
    texto(p, celda(0, y + 7, 20), AppType::title().withWeight(700), c.text, l.producto, Qt::AlignLeft);
    texto(p, celda(0, y + 27, 18), AppType::caption(), c.text3, refYMotivo(l, _doc.motivo), Qt::AlignLeft);
    // Only the exact word ENTRADA is drawn as an entry; any other value takes the exit text and
    // colour. The quantity is printed as stored, so the direction is read from this column.
    const bool entra = l.tipoMovimiento == u"ENTRADA"_s;
    texto(p, celda(1, y, caja.height()), AppType::title(), entra ? c.success : c.danger,
          entra ? u"Entrada"_s : u"Salida"_s, Qt::AlignLeft);
    const TextStyle cifra = AppType::mono();
    texto(p, celda(2, y, caja.height()), cifra, c.text, cantidad::cantidadConUnidad(l.cantidad, l.unidad),
          Qt::AlignRight);
    texto(p, celda(3, y, caja.height()), cifra, c.text2, opcionalOGuion(l.stockAntes), Qt::AlignRight);
    texto(p, celda(4, y, caja.height()), cifra.withWeight(600), c.text, opcionalOGuion(l.stockDespues), Qt::AlignRight);
    texto(p, celda(5, y, caja.height()), cifra, c.text2, moneda::formatoMoneda(l.costoUnitario), Qt::AlignRight);
    texto(p, celda(6, y, caja.height()), cifra.withWeight(700), c.accent, moneda::formatoMoneda(l.costoDelAjuste),
          Qt::AlignRight);
}

namespace AjusteDetalleModal {

QString fecha(const std::optional<QDateTime> &f)
{
    return f ? f->toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

QString subtitulo(const AjusteDocumento &documento)
{
    return fecha(documento.fecha) + u" · "_s + documento.usuario;
}

QCoro::Task<> show(QWidget *contexto, qint64 idAjuste, std::function<void(AjusteDocumento)> mostrar)
{
    // The caller's widget may be destroyed during the wait. The raw pointer serves only before the
    // co_await; after it, only this guarded one may be used.
    QPointer<QWidget> ctx(contexto);
    auto *espera = new QWidget;
    espera->setObjectName(u"esperaAjuste"_s);
    auto *col = new QVBoxLayout(espera);
    col->setContentsMargins(0, Metrics::kGapGutter, 0, Metrics::kGapGutter);
    col->addWidget(new AppLoader(24), 0, Qt::AlignCenter);
    // Becomes null once the spinner's content is deleted, which is how the code after the wait
    // notices that the dialog is gone.
    const QPointer<QWidget> guardia(espera);
    // The spinner closes with true once the answer came; closed any other way, the user left.
    const auto cerradaPorElUsuario = std::make_shared<bool>(false);
    AppModalOptions o;
    o.barrierDismissible = false;
    o.width = 360;
    // The spinner's task is connected and not awaited, since awaiting it would hold back the read
    // until the dialog closed. The callback can run after this coroutine has ended, so it shares
    // ownership of the flag instead of referring to a local.
    QCoro::connect(AppModal::show(espera, contexto, u"Ajuste de inventario"_s, std::move(o)), contexto,
                   [cerradaPorElUsuario](const QVariant &v) {
                       if (!v.toBool())
                           *cerradaPorElUsuario = true;
                   });
    const Resultado<AjusteDocumento> r = co_await AjusteInventarioService::fetchAjusteDetalle(idAjuste);
    // A spinner already gone or on its way out was closed by the user: the detail is not wanted.
    bool cancelada = *cerradaPorElUsuario;
    // The flag alone does not settle it: a dialog on its way out may not have delivered its result
    // yet, so the dialog itself is examined too. Closing it with true below keeps the callback
    // from taking that for the user's doing.
    AppModal *m = guardia ? AppModal::of(guardia) : nullptr;
    if (!m || m->isClosing())
        cancelada = true;
    else
        m->close(true);
    // Tested after the spinner has been dealt with, so a vanished caller does not leave it open. A
    // cancelled read ends here whether it succeeded or failed: neither the detail nor the notice
    // appears.
    if (!ctx || cancelada)
        co_return;
    if (r) {
        mostrar(r.valor());
        co_return;
    }
    // The cause of the failure is not examined, so each failed read gives this same text, which is
    // why it speaks only of possible reasons.
    auto *aviso = new TextoParrafo(u"No se pudo cargar el detalle de este ajuste. Puede que ya no exista o no "
                                   u"pertenezca a este negocio."_s,
                                   AppType::bodyMuted());
    aviso->setObjectName(u"ajusteNoDisponible"_s);
    AppModalOptions oa;
    oa.width = 420;
    co_await AppModal::show(aviso, ctx, u"Ajuste no disponible"_s, std::move(oa));
}

} // namespace AjusteDetalleModal
