#pragma once
// The fixed-width card of the section headers: a label, a large monospaced figure and, on the
// bottom row, an optional change percentage, caption and trend line.
#include "app_export.h"

#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QPolygonF>

class ORVANE_APP_EXPORT AppKpiCard {
public:
    // "12.3%": the absolute change with one decimal; negative zero reads "0.0%".
    static QString deltaText(double delta);
    // Zero and above count as a rise (success colour, up glyph); below zero as a fall.
    static bool deltaRises(double delta) { return !(delta < 0); }
};

// The trend line of a KPI card.
class ORVANE_APP_EXPORT SparklinePainter {
public:
    // Points of the line in a box of `size`: evenly spaced across, the minimum on the bottom
    // edge and the maximum on the top one; a flat series lies on the bottom edge. Empty for
    // fewer than two values.
    static QPolygonF points(const QList<double> &values, const QSizeF &size);
};
