/*
 * Paints a single formatted figure, scaled down when its box is too narrow. The widget and the
 * static paint() share the font from fontFor(), so a cell in a layout and a figure drawn by a
 * painted row come out alike.
 */
#include "app_data_table.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

NumericCell::NumericCell(const QString &text, std::optional<QColor> color, bool strong, QWidget *parent)
    : QWidget(parent), _text(text), _color(std::move(color)), _strong(strong)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text);
}

NumericCell *AppTableCell::numeric(const QString &text, std::optional<QColor> color, bool strong, QWidget *parent)
{
    return new NumericCell(text, std::move(color), strong, parent);
}

QFont NumericCell::fontFor(bool strong)
{
    TextStyle s = AppType::mono();
    if (strong)
        s = s.withWeight(600);
    return s.font();
}

// Looked up at each paint, so a cell without its own colour follows the palette.
QColor NumericCell::shownColor() const { return _color.value_or(OrvaneColorsX::c(this).text); }

// Same rule as in paint(): text 120 px wide in a 90 px cell gives 0.75. Empty text has no width
// and returns 1, which avoids a division by zero.
qreal NumericCell::fitScale() const
{
    const qreal natural = QFontMetricsF(font()).horizontalAdvance(_text);
    return (natural <= 0 || natural <= width()) ? 1.0 : width() / natural;
}

QSize NumericCell::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSizeF(fm.horizontalAdvance(_text) + 1, fm.height()).toSize();
}

// The zero width lets a column get narrower than the text, which paint() then shrinks.
QSize NumericCell::minimumSizeHint() const { return QSize(0, QFontMetricsF(font()).height()); }

void NumericCell::paint(QPainter &p, const QRectF &box, const QString &text, const QColor &color, bool strong)
{
    const QFont f = fontFor(strong);
    const QFontMetricsF fm(f);
    const qreal natural = fm.horizontalAdvance(text);
    const qreal s = (natural <= 0 || natural <= box.width()) ? 1.0 : box.width() / natural;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(color);
    // Scale about the right edge's vertical centre so a shrunk figure stays right-aligned.
    p.translate(box.right(), box.center().y());
    p.scale(s, s);
    // The box ends at the origin, now the right edge, so scaling moves only its left end.
    p.drawText(QRectF(-natural - 1, -fm.height() / 2, natural + 1, fm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    p.restore();
}

void NumericCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), _text, shownColor(), _strong);
}
