/*
 * Paints a solid line as a widget of fixed height, and stores a palette slot instead of a colour,
 * so that a repaint is enough to follow a change of theme.
 */
#include "divider.h"

#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(Metrics::kHairline);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::setColor(OrvaneColors::Slot slot)
{
    _slot = slot;
    update();
}

void Divider::setIndent(int px)
{
    _indent = px;
    update();
}

QColor Divider::shownColor() const { return OrvaneColorsX::c(this)[_slot]; }

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(_indent, 0, width() - _indent, height()), shownColor());
}
