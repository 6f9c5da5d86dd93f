/*
 * Plays a one-time entrance on a wrapped widget. The first show event schedules begin() after the
 * delay, begin() starts the animation, and its steps call apply(), which turns progress into
 * opacity and a vertical shift on the effect. Where no effect can be installed, the child is
 * hidden until begin() and then simply appears.
 */
#include "app_fade_slide.h"

#include "kit/orvane_shadow.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>

AppFadeSlide::AppFadeSlide(QWidget *child, int delayMs, QWidget *parent)
    : QWidget(parent)
    , _child(child)
    , _delayMs(delayMs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_child)
        layout->addWidget(_child);
}

void AppFadeSlide::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_scheduled)
        return;  // the entrance plays once per view
    _scheduled = true;
    if (AppMotion::reduce()) {
        _started = true;
        _anim.start({}, 1, 1, 0);
        return;
    }
    // Hidden until the entrance starts. Qt cannot nest graphics effects: inside another
    // animated surface the child simply appears when its turn comes.
    if (SurfaceEffect::canInstallOn(this)) {
        _effect = new SurfaceEffect(this);
        setGraphicsEffect(_effect);
        // _started is still false here, so this puts the effect at opacity 0 before the first
        // paint.
        apply();
    } else if (_child) {
        _child->setVisible(false);
    }
    QTimer::singleShot(_delayMs, this, &AppFadeSlide::begin);
}

void AppFadeSlide::begin()
{
    _started = true;
    if (_child)
        _child->setVisible(true);
    _anim.setOnFinished([this] {
        if (_effect) {
            // Removing the effect makes Qt delete it, so the pointer is cleared and a later
            // apply() returns early.
            setGraphicsEffect(nullptr);  // at rest the child is drawn directly
            _effect = nullptr;
        }
    });
    _anim.start([this] { apply(); }, 0, 1, AppMotion::kFadeSlide, AppCurves::easeOut());
}

void AppFadeSlide::apply()
{
    if (!_effect)
        return;
    const qreal v = _started ? _anim.value(0.0) : 0.0;
    const qreal eased = AppCurves::easeOut().valueForProgress(std::clamp(v, 0.0, 1.0));
    _effect->setOpacity(eased);
    // At height 200 the offset starts at 9 and reaches 0 once eased is 1.
    _effect->setShift(QPointF(0, (1.0 - eased) * 0.045 * height()));
}

AppStaggeredItem::AppStaggeredItem(int index, QWidget *child, QWidget *parent)
    : AppFadeSlide(child, delayFor(index), parent)
{
}

int AppStaggeredItem::delayFor(int index) { return index <= 10 ? AppMotion::stagger(index, 25) : 0; }
