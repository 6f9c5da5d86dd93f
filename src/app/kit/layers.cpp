#include "layers.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {
const char *const kLayersProperty = "_orvaneLayers";
}

Layers::Layers(QWidget *host)
    : QObject(host)
    , _host(host)
{
    host->installEventFilter(this);
    // Keyboard focus stays inside the top dialog: what lies under the barrier cannot be typed into.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const QList<QWidget *> open = modals();
        if (!now || open.isEmpty() || now->window() != _host->window())
            return;
        QWidget *top = open.last();
        if (top == now || top->isAncestorOf(now) || !top->isVisible() || enToast(now))
            return;
        // Back where it was in that dialog (its first input, as a rule): what took it beneath is a
        // page that slid in, or a dialog that went away and handed it back, after this one opened.
        QWidget *dentro = top->focusWidget();
        if (dentro && dentro != top && top->isAncestorOf(dentro) && dentro->isVisible() && dentro->isEnabled())
            dentro->setFocus(Qt::OtherFocusReason);
        else
            top->setFocus(Qt::OtherFocusReason);
    });
}

Layers *Layers::install(QWidget *host)
{
    if (auto *existing = qobject_cast<Layers *>(host->property(kLayersProperty).value<QObject *>()))
        return existing;
    auto *layers = new Layers(host);
    host->setProperty(kLayersProperty, QVariant::fromValue<QObject *>(layers));
    return layers;
}

Layers *Layers::of(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *l = qobject_cast<Layers *>(p->property(kLayersProperty).value<QObject *>()))
            return l;
    return w ? install(w->window()) : nullptr;
}

void Layers::addModal(QWidget *barrier)
{
    barrier->setParent(_host);
    barrier->setGeometry(_host->rect());
    _modals.append(barrier);
    barrier->show();
    restack();
    // A barrier deleted without being removed is gone all the same.
    connect(barrier, &QObject::destroyed, this, &Layers::modalsChanged, Qt::UniqueConnection);
    Q_EMIT modalsChanged();
}

void Layers::removeModal(QWidget *barrier)
{
    if (_modals.removeAll(barrier) > 0)
        Q_EMIT modalsChanged();
}

bool Layers::enToast(const QWidget *w) const
{
    for (const auto &t : _toasts)
        if (t && (t == w || t->isAncestorOf(w)))
            return true;
    return false;
}

bool Layers::covers(const QWidget *w) const
{
    // Toasts float above every dialog.
    if (enToast(w))
        return false;
    const QList<QWidget *> open = modals();
    // The dialog `w` belongs to, if any: only those opened after it lie over it.
    qsizetype own = -1;
    for (qsizetype i = 0; i < open.size(); ++i)
        if (open[i] == w || open[i]->isAncestorOf(w))
            own = i;
    return own < open.size() - 1;
}

QList<QWidget *> Layers::modals() const
{
    QList<QWidget *> out;
    for (const auto &m : _modals)
        if (m)
            out.append(m);
    return out;
}

void Layers::addToast(QWidget *card)
{
    card->setParent(_host);
    _toasts.append(card);
    card->show();
    card->raise();
}

void Layers::removeToast(QWidget *card) { _toasts.removeAll(card); }

void Layers::restack()
{
    _modals.removeAll(nullptr);
    _toasts.removeAll(nullptr);
    for (const auto &m : std::as_const(_modals))
        m->raise();
    for (const auto &t : std::as_const(_toasts))
        t->raise();
}

bool Layers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host) {
        if (event->type() == QEvent::Resize) {
            for (const auto &m : std::as_const(_modals))
                if (m)
                    m->setGeometry(_host->rect());
            Q_EMIT hostResized();
        } else if (event->type() == QEvent::ChildAdded) {
            // A page or widget added to the host later must not cover the layers.
            if (!_modals.isEmpty() || !_toasts.isEmpty())
                QMetaObject::invokeMethod(this, &Layers::restack, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
