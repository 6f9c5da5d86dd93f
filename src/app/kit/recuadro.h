#pragma once
// The rounded box that panels, cards, tinted notices and choice tiles are drawn as: a fill within a
// hairline that runs half a pixel inside the widget's edge, so the line falls on whole pixels.
#include "app_export.h"

#include "kit/theme/metrics.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>

class QPainter;
class QWidget;

// Draws the box over all of `w` with `p`, which stays antialiased: `relleno` within a line of
// `borde`, corners of `radio`. An invalid `borde` (QColor()) draws no line.
ORVANE_APP_EXPORT void pintarRecuadro(QPainter &p, const QWidget *w, const QColor &borde, const QBrush &relleno,
                                      qreal radio = Metrics::kRadiusControl);

// The same with a painter of its own, for a paint event that draws nothing else.
ORVANE_APP_EXPORT void pintarRecuadro(QWidget *w, const QColor &borde, const QBrush &relleno,
                                      qreal radio = Metrics::kRadiusControl);
