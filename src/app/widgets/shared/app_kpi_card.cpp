/*
 * Computes the change text and the sparkline points of a KPI card.
 */
#include "app_kpi_card.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The sign is dropped: -12.34 gives "12.3%".
QString AppKpiCard::deltaText(double delta) { return QString::number(std::abs(delta), 'f', 1) + u'%'; }

QPolygonF SparklinePainter::points(const QList<double> &values, const QSizeF &size)
{
    QPolygonF out;
    const qsizetype n = values.size();
    if (n < 2)
        return out;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double range = *hi - *lo;
    // Equal values would divide by zero; with 1 they lie along the bottom edge.
    if (std::abs(range) < 0.0001)
        range = 1;
    const double w = size.width();
    const double h = size.height();
    // Y grows downwards, so 2, 4, 3 in 100 by 20 give (0,20), (50,0), (100,10).
    for (qsizetype i = 0; i < n; ++i)
        out << QPointF(double(i) * w / double(n - 1), h - (values[i] - *lo) / range * h);
    return out;
}
