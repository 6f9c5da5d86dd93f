/*
 * Keeps a floating widget placed next to its anchor inside the layer that holds both. attach()
 * finds the layer, moves the floating widget into it and installs event filters on the anchor, its
 * ancestors, the layer and the floating widget. Their events lead to reposition(), which asks the
 * placement function for a rectangle in layer coordinates.
 */
#include "overlay_anchor.h"

#include "kit/layers.h"

#include <QtCore/QEvent>

#include <algorithm>

OverlayAnchor::OverlayAnchor(QWidget *anchor, QWidget *floating, Placement placement)
    : QObject(floating), _anchor(anchor), _floating(floating), _placement(std::move(placement))
{
}

QWidget *OverlayAnchor::layerOf(QWidget *w)
{
    Layers *layers = Layers::of(w);
    QWidget *host = layers ? layers->host() : w->window();
    QWidget *p = w;
    while (p && p->parentWidget() && p->parentWidget() != host)
        p = p->parentWidget();
    // The anchor sits directly in the host (or the host is the anchor's window itself).
    return (p && p->parentWidget() == host) ? p : host;
}

OverlayAnchor *OverlayAnchor::attach(QWidget *anchor, QWidget *floating, Placement placement)
{
    auto *a = new OverlayAnchor(anchor, floating, std::move(placement));
    // The layer comes first because the steps below use it. Reparenting hides a widget, so show()
    // is needed, and it comes after the placement so the view does not appear at an old position.
    a->_layer = layerOf(anchor);
    floating->setParent(a->_layer);
    a->watchChain();
    a->reposition();
    floating->show();
    floating->raise();
    return a;
}

OverlayAnchor::Placement OverlayAnchor::below(int gap, int width)
{
    return [gap, width](const QRect &anchor, const QSize &layer, const std::function<int(int)> &heightFor) {
        const int w = std::min(width > 0 ? width : anchor.width(), layer.width());
        const int h = heightFor(w);
        const int spaceBelow = layer.height() - (anchor.bottom() + 1 + gap);
        const int spaceAbove = anchor.top() - gap;
        int y = anchor.bottom() + 1 + gap;
        // Flips only when the view does not fit below and there is more room above. In a layer 600
        // high, with an anchor from 500 to 535, a gap of 4 and a height of 200, there are 60 px
        // below and 496 above, so y = 296.
        if (h > spaceBelow && spaceAbove > spaceBelow)
            y = std::max(0, anchor.top() - gap - h);
        const int x = std::clamp(anchor.left(), 0, std::max(0, layer.width() - w));
        return QRect(x, y, w, h);
    };
}

// When an ancestor moves, the anchor shifts within the layer without getting a Move event itself,
// so the whole chain is watched. It is rebuilt after a reparenting, dropping the old filters
// first.
void OverlayAnchor::watchChain()
{
    for (const auto &w : std::as_const(_watched))
        if (w)
            w->removeEventFilter(this);
    _watched.clear();
    for (QWidget *w = _anchor; w && w != _layer; w = w->parentWidget()) {
        w->installEventFilter(this);
        _watched << w;
    }
    for (QWidget *w : {_layer.data(), _floating.data()}) {
        if (w) {
            w->installEventFilter(this);
            _watched << w;
        }
    }
}

void OverlayAnchor::reposition()
{
    // An anchor just taken out of its window (a body rebuilt while a closing menu still follows
    // it) has no place in the layer to follow.
    if (!_anchor || !_floating || !_layer || !_layer->isAncestorOf(_anchor))
        return;
    const QRect anchorRect(_anchor->mapTo(_layer, QPoint(0, 0)), _anchor->size());
    QWidget *f = _floating;
    const auto heightFor = [f](int w) { return f->hasHeightForWidth() ? f->heightForWidth(w) : f->sizeHint().height(); };
    const QRect r = _placement(anchorRect, _layer->size(), heightFor);
    if (_floating->geometry() != r)
        _floating->setGeometry(r);
}

bool OverlayAnchor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // The floating view's own moves and resizes come from reposition() itself, so they are not
        // answered with another one.
        if (watched != _floating)
            reposition();
        break;
    case QEvent::LayoutRequest:
        reposition();
        break;
    case QEvent::Hide:
        if (watched == _anchor && _floating)
            _floating->hide();
        break;
    case QEvent::ParentChange:
        watchChain();
        reposition();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
