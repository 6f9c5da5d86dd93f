/*
 * Fills a rounded rectangle over a widget's whole area, with or without a line around it; the
 * shorter overload opens a painter on the widget and hands over to the other.
 */
#include "kit/recuadro.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

void pintarRecuadro(QPainter &p, const QWidget *w, const QColor &borde, const QBrush &relleno, qreal radio)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(borde.isValid() ? QPen(borde, Metrics::kHairline) : QPen(Qt::NoPen));
    p.setBrush(relleno);
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
}

void pintarRecuadro(QWidget *w, const QColor &borde, const QBrush &relleno, qreal radio)
{
    QPainter p(w);
    pintarRecuadro(p, w, borde, relleno, radio);
}
