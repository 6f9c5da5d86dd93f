#pragma once
// Soft shadows: the elevation levels of the kit, a cache of blurred shadow pixmaps (by size,
// radius, colour, blur and spread), and SurfaceEffect, the graphics effect through which a
// widget casts shadows outside its own rectangle and fades, scales or shifts as one piece
// (children included) while it animates.
#include "app_export.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtWidgets/QGraphicsEffect>

class QPainter;

struct ORVANE_APP_EXPORT BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;    // blur radius as designers give it (sigma = 0.57735 × blur + 0.5)
    qreal spread = 0;  // grows (or, negative, shrinks) the box before blurring

    bool operator==(const BoxShadow &) const = default;
    // How far the shadow reaches beyond the box on each side, offset included.
    qreal reach() const;
};

enum class OrvaneElevation { e0, e1, e2, e3 };

// The shadows of a level for a light or dark theme, in painting order.
ORVANE_APP_EXPORT QList<BoxShadow> elevationShadows(OrvaneElevation level, bool dark);

class ORVANE_APP_EXPORT ShadowPainter {
public:
    ShadowPainter() = delete;
    // Paints `shadows` of the rounded box `box` (radius `radius`) in order, at `opacity`.
    static void paint(QPainter &p, const QRectF &box, qreal radius, const QList<BoxShadow> &shadows,
                      qreal opacity = 1.0);
    // How far a set of shadows reaches beyond its box.
    static qreal reach(const QList<BoxShadow> &shadows);
    // The cached blurred pixmap of one shadow; `origin` receives where to draw it relative to the
    // box's top-left corner. Exposed for tests.
    static QPixmap pixmap(const QSizeF &box, qreal radius, const BoxShadow &shadow, qreal dpr, QPointF *origin);
};

// A widget's shadows, opacity, scale and shift. With opacity 1, scale 1 and no shift the widget is
// drawn directly (no off-screen copy); otherwise it is drawn from a pixmap of itself.
class ORVANE_APP_EXPORT SurfaceEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SurfaceEffect(QObject *parent = nullptr);

    // Shadows of the rounded box that fills the widget, inset by `inset`.
    void setShadows(QList<BoxShadow> shadows, qreal radius, QMarginsF inset = {});
    void setShadowOpacity(qreal opacity);
    void setOpacity(qreal opacity);
    void setScale(qreal scale);          // about the widget's centre
    void setShift(QPointF shift);        // in logical pixels

    const QList<BoxShadow> &shadows() const { return _shadows; }
    qreal opacity() const { return _opacity; }
    qreal scale() const { return _scale; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    QList<BoxShadow> _shadows;
    qreal _radius = 0;
    QMarginsF _inset;
    qreal _shadowOpacity = 1;
    qreal _opacity = 1;
    qreal _scale = 1;
    QPointF _shift;
};
