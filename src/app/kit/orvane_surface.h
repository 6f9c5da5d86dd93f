#pragma once
// Card-like containers: OrvaneSurface (a rounded box at one of four elevations, with a 1 px
// border, a hairline highlight along its top edge and soft shadows cast outside its rectangle)
// and AppCard (the plain card of the kit: elevation e0, radius 14, surface fill).
//
// The shadows are painted below the surface in its parent (ShadowCaster), so the parent should
// leave room around it. The content sits inside the padding and the 1 px border. Content that reaches the rounded
// corners should keep clear of them (or round its own corners): Qt cannot clip children to an
// anti-aliased shape.
#include "app_export.h"

#include "kit/orvane_shadow.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QWidget>

#include <optional>

class ORVANE_APP_EXPORT OrvaneSurface : public QWidget {
    Q_OBJECT
public:
    struct Options {
        OrvaneElevation elevation = OrvaneElevation::e1;
        qreal radius = Metrics::kRadiusSurface;
        std::optional<QColor> color;   // nothing: surface
        QMargins padding;
    };

    explicit OrvaneSurface(QWidget *child, Options options, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    const Options &options() const { return _o; }
    // The fill now: `color`, or the palette's surface.
    QColor fillColor() const;
    // The shadows cast now (they depend on the theme's brightness).
    QList<BoxShadow> shadows() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    void syncShadows();

    QWidget *_child;
    Options _o;
};

class ORVANE_APP_EXPORT AppCard : public OrvaneSurface {
    Q_OBJECT
public:
    AppCard(QWidget *child, QMargins padding, QWidget *parent = nullptr);
};
