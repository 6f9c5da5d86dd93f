#pragma once
// A container that shows one child and swaps it with a cross-fade: the outgoing child fades out
// (eased in) while the incoming one fades in (eased out) and slides into place from a small
// offset. The animation paints snapshots of both; the live child is shown once it ends.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT AnimatedSwitcher : public QWidget {
    Q_OBJECT
public:
    struct Transition {
        int durationMs = 320;
        qreal offset = 0.04;      // of the width (horizontal) or the height
        bool horizontal = true;
    };

    explicit AnimatedSwitcher(QWidget *parent = nullptr);

    QWidget *current() const { return _current; }
    // Shows `child` in place of the current one, which is destroyed. A zero duration (or no
    // current child, or a hidden switcher) swaps at once.
    void setCurrent(QWidget *child, Transition transition);
    void setCurrent(QWidget *child) { setCurrent(child, Transition{0}); }
    bool isAnimating() const { return _anim.animating(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Overlay;
    void finish();

    QWidget *_current = nullptr;
    Overlay *_overlay = nullptr;
    QPixmap _from, _to;
    Transition _transition;
    Anim _anim{this};
};
