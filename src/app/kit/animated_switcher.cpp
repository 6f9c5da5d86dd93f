/*
 * Swaps the visible child by laying a painted layer over the switcher while both children are
 * hidden. setCurrent() takes the snapshots and starts the animation, whose ticks repaint the
 * layer; finish() then brings out the new child and drops the snapshots. A swap without animation
 * goes straight to finish().
 */
#include "animated_switcher.h"

#include <QtGui/QPainter>

class AnimatedSwitcher::Overlay : public QWidget {
public:
    explicit Overlay(AnimatedSwitcher *owner)
        : QWidget(owner)
        , _owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal t = _owner->_anim.value(1.0);
        const Transition &tr = _owner->_transition;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Outgoing: fades out on an ease-in curve.
        p.setOpacity(1.0 - AppCurves::easeIn().valueForProgress(t));
        p.drawPixmap(0, 0, _owner->_from);
        // Incoming: fades in and slides into place on an ease-out curve.
        const qreal e = AppCurves::easeOut().valueForProgress(t);
        // The slide is largest at the start: in a switcher 500 px wide with offset 0.04, the child
        // begins 20 px to the right and is 5 px away when `e` reaches 0.75.
        const qreal shift = (1.0 - e) * tr.offset * (tr.horizontal ? width() : height());
        p.setOpacity(e);
        p.drawPixmap(QPointF(tr.horizontal ? shift : 0, tr.horizontal ? 0 : shift), _owner->_to);
    }

private:
    AnimatedSwitcher *_owner;
};

AnimatedSwitcher::AnimatedSwitcher(QWidget *parent)
    : QWidget(parent)
    , _overlay(new Overlay(this))
{
    _anim.setOnFinished([this] { finish(); });
}

// Called during a running fade, this grabs the still hidden incoming child as the outgoing
// picture, so the new fade begins from its finished look and not from the blend on screen.
void AnimatedSwitcher::setCurrent(QWidget *child, Transition transition)
{
    QWidget *old = _current;
    _current = child;
    child->setParent(this);
    // Sized before the grab, so that the snapshot has the size the child will be shown at.
    child->setGeometry(rect());
    const bool animate = old && isVisible() && transition.durationMs > 0 && !Anim::disabled() && !size().isEmpty();
    if (animate) {
        _from = old->grab();
        child->show();
        _to = child->grab();
        child->hide();
    } else {
        child->show();
    }
    if (old) {
        old->hide();
        old->deleteLater();
    }
    if (!animate) {
        _anim.stop();
        finish();
        return;
    }
    _transition = transition;
    _overlay->setGeometry(rect());
    _overlay->raise();
    _overlay->show();
    _anim.start([this] { _overlay->update(); }, 0, 1, transition.durationMs);
}

void AnimatedSwitcher::finish()
{
    _overlay->hide();
    _from = _to = QPixmap();
    if (_current) {
        _current->show();
        _current->raise();
    }
    _overlay->raise();
}

void AnimatedSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_current)
        _current->setGeometry(rect());
    // A fade under way keeps the snapshots it has, at their old size.
    _overlay->setGeometry(rect());
}

QSize AnimatedSwitcher::sizeHint() const
{
    return _current ? _current->sizeHint() : QWidget::sizeHint();
}

QSize AnimatedSwitcher::minimumSizeHint() const
{
    return _current ? _current->minimumSizeHint() : QWidget::minimumSizeHint();
}
