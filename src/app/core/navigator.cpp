/*
 * Keeps a stack of child pages and, on a change of top page, lets an overlay child paint the
 * transition from two pixmaps. Each operation updates _pages first and then calls show(), which
 * lays out and raises the new page and announces it; pages that leave the stack are deleted only
 * after that. The real page is already in place under the overlay, so the end of the animation
 * only has to hide it.
 */
#include "navigator.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

class Navigator::TransitionOverlay : public QWidget {
public:
    explicit TransitionOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // Clicks during a transition reach the live page underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void run(const QPixmap &from, const QPixmap &to, bool forward, int ms, const TransitionPainter &painter)
    {
        _from = from;
        _to = to;
        _forward = forward;
        _painter = painter;
        _t = 0;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        // Created once and reused, so the handlers are not connected again on later runs.
        if (!_animation) {
            _animation = new QVariantAnimation(this);
            _animation->setStartValue(0.0);
            _animation->setEndValue(1.0);
            connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                _t = v.toReal();
                update();
            });
            connect(_animation, &QVariantAnimation::finished, this, [this] {
                hide();
                // Frees both full-page snapshots once the last frame is done.
                _from = _to = QPixmap();
            });
        }
        // start() does nothing on a running animation, so a transition that interrupts another
        // must stop it first to begin again from 0. Stopping midway does not emit finished, so the
        // snapshots just stored are kept.
        _animation->stop();
        _animation->setDuration(ms);
        _animation->start();
    }

    bool animating() const { return _animation && _animation->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (_painter)
            _painter(p, rect(), _from, _to, _t, _forward);
    }

private:
    QPixmap _from, _to;
    bool _forward = true;
    qreal _t = 0;
    TransitionPainter _painter;
    QVariantAnimation *_animation = nullptr;
};

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
{
}

void Navigator::setTransition(TransitionPainter painter, int durationMs)
{
    _transition = std::move(painter);
    _durationMs = durationMs;
}

bool Navigator::isAnimating() const
{
    return _overlay && _overlay->animating();
}

void Navigator::show(QWidget *page, QWidget *previous, bool forward)
{
    page->setParent(this);
    page->setGeometry(rect());
    QPixmap from;
    const bool animate = _transition && _durationMs > 0 && previous && isVisible();
    // Taken before the old page is hidden or covered. Without a painter, a positive duration, a
    // previous page and a visible navigator, the change is immediate.
    if (animate)
        from = previous->grab();
    // A page already taken off the stack is not in this list; replace(), pop() and
    // pushRemovingAll() hide it themselves.
    for (QWidget *w : std::as_const(_pages))
        if (w != page)
            w->hide();
    page->show();
    page->raise();
    if (animate) {
        if (!_overlay)
            _overlay = new TransitionOverlay(this);
        _overlay->run(from, page->grab(), forward, _durationMs, _transition);
    }
    Q_EMIT topChanged(page);
}

void Navigator::push(QWidget *page)
{
    QWidget *previous = top();
    _pages.append(page);
    show(page, previous, true);
}

void Navigator::replace(QWidget *page)
{
    QWidget *previous = _pages.isEmpty() ? nullptr : _pages.takeLast();
    _pages.append(page);
    show(page, previous, true);
    if (previous) {
        // Hidden before it goes, as pop() and pushRemovingAll() do: a page torn down while still
        // shown has its children re-mark their parents for a repaint after those left the
        // window's repaint list, and the window then paints freed widgets.
        previous->hide();
        previous->deleteLater();
    }
}

bool Navigator::pop()
{
    // The last page is never popped, so a navigator that has a page keeps one.
    if (_pages.size() <= 1)
        return false;
    QWidget *previous = _pages.takeLast();
    show(_pages.last(), previous, false);
    previous->hide();
    previous->deleteLater();
    return true;
}

void Navigator::pushRemovingAll(QWidget *page)
{
    QWidget *previous = top();
    // The old stack is copied before being overwritten, to be torn down after the new page is up.
    // `page` must not be in it already, or it would be deleted too.
    const auto old = _pages;
    _pages = {page};
    show(page, previous, true);
    for (QWidget *w : old) {
        w->hide();
        w->deleteLater();
    }
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hidden pages are resized too, so they already fit when they become the top again.
    for (QWidget *w : std::as_const(_pages))
        w->setGeometry(rect());
    if (_overlay)
        _overlay->setGeometry(rect());
}
