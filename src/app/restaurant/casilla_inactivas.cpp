/*
 * Draws a check box by hand: rounded square, mark, focus ring and label. sizeHint and paintEvent
 * both work from kLado and kGapInline, so a change to the layout of one must be made in the other.
 * The pointer changes the border colour of an unchecked box, which is why entering and leaving ask
 * for a repaint.
 */
#include "casilla_inactivas.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

namespace {

const Glyph kMarcaCasilla = boldGlyph(0xE182);  // check

} // namespace

CasillaInactivas::CasillaInactivas(const QString &texto, QWidget *parent)
    : QCheckBox(texto, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(AppType::body().font());
}

QSize CasillaInactivas::sizeHint() const
{
    const QFontMetrics fm(font());
    return {int(kLado) + Metrics::kGapInline + fm.horizontalAdvance(text()) + 2,
            std::max(int(kLado), fm.height()) + Metrics::kGapTight};
}

void CasillaInactivas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    constexpr qreal lado = kLado;
    // The half-pixel inset puts the 1-pixel outline on whole pixels: a side of 16 gives a 15-wide
    // path from 0.5 to 15.5, and a height of 20 puts its top at 2.5.
    const QRectF caja(0.5, (height() - lado) / 2 + 0.5, lado - 1, lado - 1);
    const bool marcada = isChecked();
    p.setPen(QPen(marcada ? c.accent2 : (underMouse() ? c.accent : c.border3), 1));
    p.setBrush(marcada ? c.accent2 : c.surface);
    p.drawRoundedRect(caja, Metrics::kRadiusSmall - 2, Metrics::kRadiusSmall - 2);
    if (marcada)
        kMarcaCasilla.paint(p, caja.adjusted(2, 2, -2, -2), lado - 4, c.onAccent);
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        p.setPen(QPen(withAlpha(c.accent, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(caja.adjusted(-2, -2, 2, 2), Metrics::kRadiusSmall, Metrics::kRadiusSmall);
    }
    p.setFont(font());
    p.setPen(c.text);
    p.drawText(QRectF(lado + Metrics::kGapInline, 0, width() - lado - Metrics::kGapInline, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CasillaInactivas::enterEvent(QEnterEvent *e)
{
    QCheckBox::enterEvent(e);
    update();
}

void CasillaInactivas::leaveEvent(QEvent *e)
{
    QCheckBox::leaveEvent(e);
    update();
}
