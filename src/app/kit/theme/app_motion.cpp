/*
 * Supplies durations, easing curves and a restartable value that runs from one number to another.
 * A duration passed through AppMotion::of becomes 0 under reduce motion, which Anim::start treats
 * as an immediate jump. Otherwise a single QVariantAnimation drives the value and the callbacks.
 */
#include "app_motion.h"

#include "platform/desktop_settings.h"

#include <QtCore/QPointF>
#include <QtCore/QVariantAnimation>

#include <algorithm>

namespace {
// Shared by the whole process and read when a run starts, so setting it leaves running animations
// alone.
bool gAnimDisabled = false;

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}
} // namespace

bool AppMotion::reduce() { return DesktopSettings::instance().reduceMotion(); }

int AppMotion::of(int ms) { return reduce() ? 0 : ms; }

// Index 12 at 60 ms counts as 10 and gives 600 ms; a negative index gives 0.
int AppMotion::stagger(int index, int stepMs) { return stepMs * std::min(std::max(index, 0), 10); }

QEasingCurve AppCurves::easeOut() { return cubic(0.0, 0.0, 0.58, 1.0); }
QEasingCurve AppCurves::easeIn() { return cubic(0.42, 0.0, 1.0, 1.0); }
QEasingCurve AppCurves::ease() { return cubic(0.25, 0.1, 0.25, 1.0); }
QEasingCurve AppCurves::snappy() { return cubic(0.16, 1.0, 0.3, 1.0); }

Anim::Anim(QObject *owner)
    : QObject(owner)
{
}

void Anim::setDisabled(bool disabled) { gAnimDisabled = disabled; }
bool Anim::disabled() { return gAnimDisabled; }

bool Anim::animating() const { return _anim && _anim->state() == QAbstractAnimation::Running; }

void Anim::stop()
{
    if (_anim)
        _anim->stop();
}

void Anim::start(std::function<void()> onTick, qreal from, qreal to, int ms, const QEasingCurve &curve)
{
    _onTick = std::move(onTick);
    _started = true;
    if (ms <= 0 || gAnimDisabled) {
        // Stopped first, or a run still in progress would overwrite the final value on its next
        // frame.
        stop();
        _value = to;
        if (_onTick)
            _onTick();
        if (_onFinished)
            _onFinished();
        return;
    }
    // Created and connected once: the lambdas read the current callbacks, so a restart needs no
    // new connections.
    if (!_anim) {
        _anim = new QVariantAnimation(this);
        connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _value = v.toReal();
            if (_onTick)
                _onTick();
        });
        connect(_anim, &QVariantAnimation::finished, this, [this] {
            if (_onFinished)
                _onFinished();
        });
    }
    _anim->stop();
    _value = from;
    _anim->setStartValue(from);
    _anim->setEndValue(to);
    _anim->setDuration(ms);
    _anim->setEasingCurve(curve);
    _anim->start();
}
