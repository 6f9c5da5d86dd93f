#pragma once
// Entrances: AppFadeSlide shows its child by fading it in over 380 ms while it rises 4.5 % of its
// height into place, once, after an optional delay; AppStaggeredItem does the same for the i-th
// row of a list, 25 ms after the previous row (rows past the eleventh start with the first).
// Under reduce motion the child is shown at once, without movement.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtWidgets/QWidget>

class SurfaceEffect;

class ORVANE_APP_EXPORT AppFadeSlide : public QWidget {
    Q_OBJECT
public:
    explicit AppFadeSlide(QWidget *child, int delayMs = 0, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    // 0 before the entrance, 1 once it has played.
    qreal progress() const { return _anim.value(0.0); }
    bool started() const { return _started; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void begin();
    void apply();

    QWidget *_child;
    int _delayMs;
    bool _scheduled = false;
    bool _started = false;
    Anim _anim{this};
    SurfaceEffect *_effect = nullptr;
};

class ORVANE_APP_EXPORT AppStaggeredItem : public AppFadeSlide {
    Q_OBJECT
public:
    AppStaggeredItem(int index, QWidget *child, QWidget *parent = nullptr);

    // The entrance delay of a row: 25 ms per row up to the tenth, none past it.
    static int delayFor(int index);
};
