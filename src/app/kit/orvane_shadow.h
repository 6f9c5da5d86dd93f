#pragma once
// Soft shadows: the elevation levels of the kit, a cache of blurred shadow pixmaps (by size,
// radius, colour, blur and spread), ShadowCaster, which paints a widget's shadows outside its
// own rectangle, and SurfaceEffect, which fades, scales or shifts a widget as a whole while it
// animates.
#include "app_export.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QWidget>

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

// Casts a widget's shadows. Qt widgets cannot paint outside their own rectangle, so the shadow is
// painted by a sibling placed just below the widget in its parent (transparent for the mouse),
// which follows the widget's geometry, visibility and stacking. Like any child, it is clipped by
// the parent: a container should leave room around an elevated widget for its shadow.
class ORVANE_APP_EXPORT ShadowCaster : public QWidget {
    Q_OBJECT
public:
    // The caster of `target`, created on first use; it lives as long as the target.
    static ShadowCaster *of(QWidget *target);

    // Shadows of the rounded box that fills the target, inset by `inset`.
    void setShadows(QList<BoxShadow> shadows, qreal radius, QMarginsF inset = {});
    // Fades and transforms the shadow along with its target (about the target's centre).
    void setOpacity(qreal opacity);
    // Keeps the picture the frames of a fade are drawn from while the target is at rest, for a
    // target that fades out again (a dialog): its way out then starts without drawing it anew.
    void setKeepPicture(bool keep) { _keepPicture = keep; }
    void setTransform(qreal scale, QPointF shift);

    const QList<BoxShadow> &shadows() const { return _shadows; }
    QWidget *target() const { return _target; }

    ~ShadowCaster() override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ShadowCaster(QWidget *target);
    void follow();
    // All the shadows of the box drawn once into one picture, for the frames of a fade or a
    // move: each frame then draws one picture instead of blending every shadow afresh.
    const QPixmap &conjunto(const QRectF &box, qreal dpr);
    // The picture of a scaled-down box drawn without scaling it; false when it cannot be.
    bool pintarMenor(QPainter &p, const QRectF &box);

    QPointer<QWidget> _target;
    QList<BoxShadow> _shadows;
    qreal _radius = 0;
    QMarginsF _inset;
    qreal _opacity = 1;
    qreal _scale = 1;
    QPointF _shift;
    bool _restacking = false;
    bool _keepPicture = false;
    QPixmap _conjunto;
    QSizeF _conjuntoCaja;  // the box the picture was drawn for, with its device pixel ratio
    qreal _conjuntoDpr = 0;
    // The picture's columns left()..right() are alike, as are its rows top()..bottom() (device
    // pixels): the straight middle of each side, away from the corners' rounding and blur.
    QRect _llano;
    QRect _visible;  // the part of the picture with any shadow in it
};

// Fades, scales and shifts a widget as a whole, children included, by drawing it from an
// off-screen copy of itself. Qt cannot nest graphics effects, so install one only where
// SurfaceEffect::canInstallOn() says so, and remove it when the animation ends.
class ORVANE_APP_EXPORT SurfaceEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SurfaceEffect(QObject *parent = nullptr);

    // True when neither `w`, nor an ancestor, nor a descendant of it has a graphics effect.
    static bool canInstallOn(const QWidget *w);

    void setOpacity(qreal opacity);
    void setScale(qreal scale);          // about the widget's centre
    void setShift(QPointF shift);        // in logical pixels
    // From now on draws the widget as it looks at this moment, not as it changes: for a widget
    // on its way out, whose every change would otherwise draw it afresh at each frame.
    void congelar();

    qreal opacity() const { return _opacity; }
    qreal scale() const { return _scale; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal _opacity = 1;
    qreal _scale = 1;
    QPointF _shift;
    bool _congelar = false;
    QPixmap _congelado;
    QPoint _congeladoEn;
};
