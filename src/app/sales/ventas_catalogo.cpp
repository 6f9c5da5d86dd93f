/*
 * Turns a page of catalogue items into painted rows that can be tapped, and draws the fraction
 * filter chip. setItems runs each JSON item through filaDe and keeps the result at the same index
 * as the item, so painting, hover and taps all go from a height in the widget to a row index and
 * from there to either list. Whether a row is blocked is settled in filaDe, so a change in the
 * negative stock permission needs another setItems. The chip reports taps through its callback and
 * changes its look only when setActivo is called.
 */
#include "ventas_catalogo.h"

#include "commerce/lineas_escaneadas.h"
#include "kit/app_status_badge.h"
#include "kit/format/cantidad.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIcoProducto = regularGlyph(0xE390);  // package
const Glyph kIcoServicio = regularGlyph(0xE5D4);  // wrench
const Glyph kIcoAgregar = fillGlyph(0xE3D6);      // plus circle
const Glyph kIcoCheck = boldGlyph(0xE182);        // check
const QString kFraccion = u"1/X"_s;
const QString kTextoChip = u"SOLO FRACCIONABLES"_s;

// A key's text; `siFalta` when it is missing, null or empty.
QString textoO(const Json &m, const char *clave, const QString &siFalta)
{
    const QString t = json::str(m, clave);
    return t.isEmpty() ? siFalta : t;
}

} // namespace

namespace ventas_catalogo {

bool esServicio(const Json &item)
{
    // An item with a missing or different type is treated as a product.
    return json::str(item, "tipo_item") == u"servicio"_s;
}

FilaCatalogo filaDe(const Json &item, bool negativoPermitido)
{
    FilaCatalogo f;
    f.servicio = esServicio(item);
    f.nombre = json::str(item, "nombre");
    // Services leave early: they have no stock to read, so they are never blocked and never carry
    // the fraction badge.
    if (f.servicio) {
        f.detalle = u"COD: "_s + textoO(item, "codigo_comercial", u"-"_s) + u"  ·  Servicio"_s;
        // This only changes the badge. The row stays unblocked, so a tap still hands the item to
        // the callback.
        if (json::isTrue(item, "requiere_orden"))
            f.insignia = Insignia::SoloPorOrden;
        return f;
    }
    // Whole units and loose fractions come from separate readings and are shown as one sum: 3 and
    // 0.5 read as 3.5. A missing "stock_menudeo" counts as 0.
    const double stock = escaneo::stockEntero(item);
    const double menudeo = json::num(item, "stock_menudeo", 0);
    f.detalle = u"REF: "_s + textoO(item, "referencia", u"-"_s) + u" | STOCK: "_s
                + cantidad::formatearCantidadConUnidad(json::str(item, "unidad_medida"), stock + menudeo);
    // Either figure above 0 is enough to be in stock, so 0 whole units with 0.5 loose is not sold
    // out.
    const bool agotado = !(stock > 0) && !(menudeo > 0);
    // Sold out blocks the row only when negative stock is not allowed. This must be set before the
    // next line, which hides the fraction badge on blocked rows.
    f.bloqueada = agotado && !negativoPermitido;
    f.fraccion = json::isTrue(item, "permite_menudeo") && !f.bloqueada;
    if (agotado) {
        f.insignia = Insignia::SinStock;
        // A sold-out item that may still be sold keeps its "SIN STOCK" badge, but in the warning
        // tone and open to taps.
        f.sinStockPermitido = negativoPermitido;
    }
    return f;
}

} // namespace ventas_catalogo

using namespace ventas_catalogo;

// ---- The list ---------------------------------------------------------------------------------

ListaCatalogoPos::ListaCatalogoPos(std::function<void(const Json &)> onElegir, QWidget *parent)
    : QWidget(parent)
    , _onElegir(std::move(onElegir))
{
    setObjectName(u"listaCatalogoPos"_s);
    // Without tracking, Qt sends move events only while a button is held, and the hover tint and
    // cursor would not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ListaCatalogoPos::setItems(const Json &items, bool negativoPermitido)
{
    // Anything but an array becomes an empty list, so `_items` and `_filas` always have the same
    // length and one index serves both.
    _items = items.is_array() ? items : Json::array();
    _filas.clear();
    for (const Json &item : _items)
        _filas.append(filaDe(item, negativoPermitido));
    // The old hover index could point at a different item or past the end of the new list.
    _sobre = -1;
    // The widget is as tall as all its rows: 20 items give 20 * 62 = 1240 pixels, and an empty
    // list gives 0.
    setFixedHeight(int(_filas.size()) * kAltoFila);
    updateGeometry();
    update();
}

QRect ListaCatalogoPos::rectFila(int i) const
{
    // The index is not checked here, so a row past the end still gets a rectangle.
    return {0, i * kAltoFila, width(), kAltoFila};
}

QSize ListaCatalogoPos::sizeHint() const
{
    return {400, int(_filas.size()) * kAltoFila};
}

int ListaCatalogoPos::filaEn(const QPoint &p) const
{
    const int i = p.y() / kAltoFila;
    // The sign of y is tested on its own because integer division truncates toward zero: y = -5
    // would give row 0. With two rows, y = 130 gives index 2, which is past the end, so the answer
    // is -1.
    return p.y() >= 0 && i < _filas.size() ? i : -1;
}

void ListaCatalogoPos::mouseMoveEvent(QMouseEvent *e)
{
    const int i = filaEn(e->position().toPoint());
    // A blocked row counts as no row, so it gets neither the hover tint nor the hand cursor.
    const int activa = i >= 0 && !_filas[i].bloqueada ? i : -1;
    setCursor(activa >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moving within one row changes nothing, so a repaint is asked for only when the active row
    // changes.
    if (activa != _sobre) {
        _sobre = activa;
        update();
    }
}

void ListaCatalogoPos::leaveEvent(QEvent *)
{
    _sobre = -1;
    update();
}

void ListaCatalogoPos::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int i = filaEn(e->position().toPoint());
    if (i < 0 || _filas[i].bloqueada || !_onElegir)
        return;
    // The item is copied because the callback may call setItems, which replaces `_items` while the
    // callback is still using its argument.
    const Json item = _items[size_t(i)];
    auto elegir = _onElegir;  // the action may rebuild this list
    elegir(item);
}

void ListaCatalogoPos::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // Only rows touching the area to repaint are drawn: from y = 130 to y = 300 that is rows 2 to
    // 4. An empty list makes the last index -1 and the loop does not run.
    const int primera = std::max(0, e->rect().top() / kAltoFila);
    const int ultima = std::min(int(_filas.size()) - 1, e->rect().bottom() / kAltoFila);
    const TextStyle nombre = AppType::title().withWeight(700);
    const TextStyle detalle = AppType::caption();
    const QFontMetricsF fn(nombre.font());
    const QFontMetricsF fd(detalle.font());
    for (int i = primera; i <= ultima; ++i) {
        const FilaCatalogo &f = _filas[i];
        const QRectF r = rectFila(i);
        if (f.bloqueada) {
            p.fillRect(r, c.bg);
        } else if (i == _sobre) {
            p.fillRect(r, withAlpha(c.accent, 0.05));
        }
        p.fillRect(QRectF(r.left() + Metrics::kGapBlock, r.bottom(), r.width() - 2 * Metrics::kGapBlock, 1), c.border);

        // A blocked row mutes the icon whatever its kind; otherwise services and products get
        // different tints.
        const QColor tinta = f.bloqueada ? c.text4 : (f.servicio ? c.info : c.accent);
        const QRectF icono(r.left() + Metrics::kGapBlock, r.center().y() - 17, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tinta, 0.12));
        p.drawRoundedRect(icono, Metrics::kRadiusControl, Metrics::kRadiusControl);
        (f.servicio ? kIcoServicio : kIcoProducto).paint(p, icono, 17, tinta);

        // What sits at the right end.
        qreal derecha = r.right() - Metrics::kGapBlock;
        // Whatever is drawn at the right moves `derecha` to its own left edge, and the room for
        // the text is measured from there. Both branches must update it, or long names would run
        // under the badge.
        if (f.insignia == Insignia::Agregar) {
            const QRectF a(derecha - 24, r.center().y() - 12, 24, 24);
            kIcoAgregar.paint(p, a, 24, c.accent);
            derecha = a.left();
        } else {
            const QString texto = f.insignia == Insignia::SinStock ? u"SIN STOCK"_s : u"SOLO POR ORDEN"_s;
            // Danger is kept for a sold-out item that cannot be sold; permitted negative stock and
            // order-only services share the warning tone.
            const QColor color = f.insignia == Insignia::SinStock && !f.sinStockPermitido ? c.danger : c.warning;
            const QSizeF n = AppStatusBadge::naturalSize(texto);
            const QRectF b(derecha - n.width(), r.center().y() - n.height() / 2, n.width(), n.height());
            AppStatusBadge::paint(p, b, texto, color, withAlpha(color, 0.12));
            derecha = b.left();
        }

        const qreal x = icono.right() + Metrics::kGapRow;
        // Clamped at 0, since a narrow list could otherwise give the text a negative width.
        const qreal ancho = std::max<qreal>(0, derecha - Metrics::kGapRow - x);
        const qreal alto = fn.height() + Metrics::kGapHair + fd.height();
        const qreal y = r.center().y() - alto / 2;
        // The "1/X" badge follows the name and keeps its room: the name is cut first.
        qreal anchoFraccion = 0;
        const TextStyle estiloFraccion = AppType::labelMuted();
        const QFontMetricsF ff(estiloFraccion.font());
        // Three gaps are reserved: one on each side of the text inside the badge and one between
        // the name and the badge.
        if (f.fraccion)
            anchoFraccion = ff.horizontalAdvance(kFraccion) + 2 * Metrics::kGapLabel + Metrics::kGapLabel;
        const QString nombreMostrado = fn.elidedText(f.nombre, Qt::ElideRight, std::max<qreal>(0, ancho - anchoFraccion));
        p.setFont(nombre.font());
        p.setPen(f.bloqueada ? c.text3 : c.text);
        p.drawText(QRectF(x, y, ancho, fn.height()), Qt::AlignLeft | Qt::AlignVCenter, nombreMostrado);
        if (f.fraccion) {
            // Placed after the name as shown, cut or not, so the badge sits right beside a short
            // name instead of at the right end.
            const QRectF badge(x + fn.horizontalAdvance(nombreMostrado) + Metrics::kGapLabel,
                               y + (fn.height() - 16) / 2, ff.horizontalAdvance(kFraccion) + 2 * Metrics::kGapLabel, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(c.warning, 0.14));
            p.drawRoundedRect(badge, 4, 4);
            p.setFont(estiloFraccion.font());
            p.setPen(c.warning);
            p.drawText(badge, Qt::AlignCenter, kFraccion);
        }
        p.setFont(detalle.font());
        p.setPen(f.bloqueada ? c.text4 : c.text3);
        // The detail line has no badge beside it, so it is cut at the full width.
        p.drawText(QRectF(x, y + fn.height() + Metrics::kGapHair, ancho, fd.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fd.elidedText(f.detalle, Qt::ElideRight, ancho));
    }
}

// ---- Filter chip ------------------------------------------------------------------------------

ChipFraccionables::ChipFraccionables(std::function<void()> onTap, QWidget *parent)
    : OrvanePressable(nullptr, {.onTap = std::move(onTap), .borderRadius = Metrics::kRadiusControl}, parent)
{
    setObjectName(u"chipFraccionables"_s);
    setAccessibleName(kTextoChip);
    // The chip starts inactive, so this first size has no room for the check mark.
    setFixedSize(sizeHint());
}

void ChipFraccionables::setActivo(bool activo)
{
    // Setting the same state again costs no resize or repaint. The tap callback is not called from
    // here, so the owner can set the state from within it.
    if (activo == _activo)
        return;
    _activo = activo;
    // The check mark takes its own room, so the chip is only as wide as it must be.
    setFixedSize(sizeHint());
    update();
}

QSize ChipFraccionables::sizeHint() const
{
    const QFontMetricsF fm(AppType::label().font());
    // Must match `anchoMarca` in paintContent, which places the mark and text within this width.
    const int marca = _activo ? 14 + Metrics::kGapTight : 0;
    return {int(std::ceil(fm.horizontalAdvance(kTextoChip))) + 2 * Metrics::kGapRow + marca, 40};
}

void ChipFraccionables::paintContent(QPainter &p)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_activo ? withAlpha(c.warning, 0.4) : c.border, 1));
    p.setBrush(_activo ? withAlpha(c.warning, 0.14) : c.surface);
    p.drawRoundedRect(r, Metrics::kRadiusControl, Metrics::kRadiusControl);
    const QColor tinta = _activo ? c.warning : c.text3;
    const QFont fuente = AppType::label().font();
    const QFontMetricsF fm(fuente);
    const qreal anchoTexto = fm.horizontalAdvance(kTextoChip);
    const qreal anchoMarca = _activo ? 14 + Metrics::kGapTight : 0;
    // Mark and text are centred as one group, so the text starts further right while the chip is
    // on.
    qreal x = r.center().x() - (anchoTexto + anchoMarca) / 2;
    if (_activo) {
        kIcoCheck.paint(p, QRectF(x, r.center().y() - 7, 14, 14), 13, tinta);
        x += anchoMarca;
    }
    p.setFont(fuente);
    p.setPen(tinta);
    // The 2 extra pixels leave slack for rounding in the measured text width.
    p.drawText(QRectF(x, r.top(), anchoTexto + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, kTextoChip);
}
