#pragma once
// The fixed-width card of the section headers: a label with an icon, a large monospaced figure
// (shrunk rather than wrapped when long; a figure of parts too long for one line takes two) and a bottom row of fixed height with an optional change
// percentage, caption and trend line, so cards in one row keep the same height.
#include "app_export.h"

#include "kit/orvane_surface.h"
#include "kit/theme/glyph.h"

#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPolygonF>

#include <optional>

struct ORVANE_APP_EXPORT AppKpiCardOptions {
    std::optional<qreal> width = 210;  // nothing: fill the width given (the home panel)
    std::optional<double> delta;       // change in per cent
    QString caption;                   // empty: none
    QList<double> sparkline;           // drawn when it holds two values or more
};

class ORVANE_APP_EXPORT AppKpiCard : public OrvaneSurface {
    Q_OBJECT
public:
    using Options = AppKpiCardOptions;

    AppKpiCard(const QString &label, const QString &value, Glyph icon, Options options = {}, QWidget *parent = nullptr);

    // "12,3%": the absolute change with one decimal; negative zero reads "0,0%".
    static QString deltaText(double delta);
    // Zero and above count as a rise (success colour, up glyph); below zero as a fall.
    static bool deltaRises(double delta) { return !(delta < 0); }

    QString label() const;
    QString value() const;
    void setValue(const QString &value);
    const Options &kpiOptions() const;
    // Colours drawn now: the change pill's, and the trend line's (success after a rise, accent
    // otherwise).
    QColor deltaColor() const;
    QColor sparklineColor() const;
    // How much the figure is shrunk to fit (1 when it fits).
    qreal valueScale() const;
    // The lines the figure is drawn in: itself, or its parts (split at " · ") on two lines when
    // one line would shrink it below 70 %.
    QStringList valueLines() const;

private:
    class Content;
    AppKpiCard(Content *content, QWidget *parent);
    Content *_content;
};

// The trend line of a KPI card: a line through the values with a soft fill under it.
class ORVANE_APP_EXPORT SparklinePainter {
public:
    SparklinePainter() = delete;
    // Points of the line in a box of `size`: evenly spaced across, the minimum on the bottom
    // edge and the maximum on the top one; a flat series lies on the bottom edge. Empty for
    // fewer than two values.
    static QPolygonF points(const QList<double> &values, const QSizeF &size);
    static void paint(QPainter &p, const QRectF &box, const QList<double> &values, const QColor &color);
};
