#pragma once
// The month's income card of the home panel: its title with the month's totals, and the chart
// of the daily sales series.
#include "app_export.h"

#include "core/json.h"
#include "kit/theme/app_motion.h"

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <optional>

class QPainter;

namespace home_panel {

// The month's income chart: the series as a filled curve revealed from left to right, with its
// grid, day labels, today's marker, and a marker and tooltip that follow the pointer.
class ORVANE_APP_EXPORT GraficaIngresos : public QWidget {
    Q_OBJECT
public:
    explicit GraficaIngresos(Json serie, QWidget *parent = nullptr);

    std::optional<int> hovered() const { return _hovered; }
    // The tooltip's box while a point is hovered, in this widget's coordinates.
    std::optional<QRectF> tooltipRect() const;
    // Reveal progress, 0 to 1.
    qreal progreso() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void pintarTooltip(QPainter &p, int i);

    Json _serie;
    std::optional<int> _hovered;
    std::optional<qreal> _hoverX;
    Anim _anim{this};
};

} // namespace home_panel

namespace home_panel {

// The card: "INGRESOS — MES ACTUAL" with the sum of the totals and of the sales, over the chart.
QWidget *chartCard(const Json &serie);

} // namespace home_panel
