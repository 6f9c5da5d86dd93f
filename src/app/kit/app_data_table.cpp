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

QFont NumericCell::font() const
{
    TextStyle s = AppType::mono();
    if (_strong)
        s = s.withWeight(600);
    return s.font();
}

QColor NumericCell::shownColor() const { return _color.value_or(OrvaneColorsX::c(this).text); }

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

QSize NumericCell::minimumSizeHint() const { return QSize(0, QFontMetricsF(font()).height()); }

void NumericCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = font();
    const QFontMetricsF fm(f);
    const qreal natural = fm.horizontalAdvance(_text);
    const qreal s = fitScale();
    p.setFont(f);
    p.setPen(shownColor());
    // Scale about the right edge's vertical centre so a shrunk figure stays right-aligned.
    p.translate(width(), height() / 2.0);
    p.scale(s, s);
    p.drawText(QRectF(-natural - 1, -fm.height() / 2, natural + 1, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               _text);
}
