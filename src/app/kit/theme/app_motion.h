#pragma once
// Motion: every animated control asks AppMotion for its durations, so when the desktop asks to
// reduce motion the whole client stops moving (durations become zero). Toast animations and the
// page transition's timing are the two deliberate exceptions and do not go through `of`.
#include "app_export.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QObject>

#include <functional>

class QVariantAnimation;

class ORVANE_APP_EXPORT AppMotion {
public:
    AppMotion() = delete;

    // True when the desktop's accessibility settings ask to disable animations.
    static bool reduce();
    // Zero under reduce motion, else `ms` unchanged.
    static int of(int ms);
    // Cascade delay of the i-th block: step × min(i, 10).
    static int stagger(int index, int stepMs = 60);

    // Durations the kit uses, in milliseconds.
    static constexpr int kHover = 120;       // decoration and press-scale changes
    static constexpr int kDialog = 240;      // dialog in and out
    static constexpr int kPage = 280;        // full-page transition
    static constexpr int kThemeSwitch = 200; // light/dark cross-fade
    static constexpr int kFadeSlide = 380;   // entrance of a block
    static constexpr int kLoaderFade = 180;
    static constexpr int kLoaderDelay = 150;
};

// The curves the kit uses, as cubic Béziers.
namespace AppCurves {
ORVANE_APP_EXPORT QEasingCurve easeOut();   // (0, 0, 0.58, 1)
ORVANE_APP_EXPORT QEasingCurve easeIn();    // (0.42, 0, 1, 1)
ORVANE_APP_EXPORT QEasingCurve ease();      // (0.25, 0.1, 0.25, 1)
ORVANE_APP_EXPORT QEasingCurve snappy();    // (0.16, 1, 0.3, 1): quick start, long gentle settle
} // namespace AppCurves

// One animated value owned by its widget: start(onTick, from, to, ms, curve) runs `onTick` on
// every frame (usually `update()`), value() is the current value. A zero duration, or
// Anim::setDisabled(true), jumps straight to the end (one tick, then `finished`).
class ORVANE_APP_EXPORT Anim : public QObject {
    Q_OBJECT
public:
    explicit Anim(QObject *owner);

    void start(std::function<void()> onTick, qreal from, qreal to, int ms,
               const QEasingCurve &curve = QEasingCurve::Linear);
    void stop();
    // Current value; `to` of the last start once finished; `final` before any start.
    qreal value(qreal final) const { return _started ? _value : final; }
    qreal value() const { return _value; }
    bool animating() const;
    // Called once when a run reaches its end (not when stopped).
    void setOnFinished(std::function<void()> fn) { _onFinished = std::move(fn); }

    static void setDisabled(bool disabled);
    static bool disabled();

private:
    QVariantAnimation *_anim = nullptr;
    std::function<void()> _onTick, _onFinished;
    qreal _value = 0;
    bool _started = false;
};
