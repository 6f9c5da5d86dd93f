/*
 * Draws the frame around a text editor and fades it between states. Focus, hover, error and
 * enabled changes each update their state and call restyle(), which starts an animation from the
 * previous look to the one target() derives from the current flags. While it runs, shown() blends
 * the two, and both paintEvent() and syncRing() read that blend, so frame and ring move together.
 * The ring is a shadow cast on a host widget, so it must be placed again whenever the box moves or
 * resizes.
 */
#include "input_box.h"

#include "kit/orvane_shadow.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

InputBox::InputBox(QWidget *editor, Look look, QWidget *parent)
    : QWidget(parent), _editor(editor), _look(look)
{
    _editor->setProperty("orvaneBare", true);
    // Keyboard focus lands on the editor, not on the box, so the box learns of it by watching the
    // editor's events.
    _editor->installEventFilter(this);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(_look.padding);
    _row->setSpacing(0);
    _row->addWidget(_editor, 1);
    // Without this, the first fade would start from a default Decor, whose colours are invalid.
    _from = _to = target();
    restyle();
}

void InputBox::setLeading(QWidget *w, int gap)
{
    // The editor moves from index 0 to index 2, behind the widget and its gap.
    _row->insertWidget(0, w);
    _row->insertSpacing(1, gap);
}

void InputBox::addTrailing(QWidget *w) { _row->addWidget(w, 0, Qt::AlignVCenter); }

void InputBox::setError(bool error)
{
    // Repeating the same state must not restart the fade.
    if (_error == error)
        return;
    _error = error;
    restyle();
}

// The order of the branches is the priority: disabled hides an error, an error hides the focus
// accent, and focus hides hover. A focused field in error keeps the danger colour but takes the
// 1.5 outline.
InputBox::Decor InputBox::target() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    Decor d;
    const bool enabled = isEnabled();
    d.fill = enabled ? c.surface : c.surface2;
    if (!enabled) {
        d.outline = c.border;
    } else if (_error) {
        d.outline = c.danger;
        d.width = _focused ? 1.5 : 1;
    } else if (_focused) {
        d.outline = c.accent;
        d.width = 1.5;
    } else if (_hovered && _look.hoverOutline) {
        d.outline = c.border3;
    } else {
        d.outline = c.border2;
    }
    d.ring = (_look.focusRing && _focused && enabled) ? 1 : 0;
    return d;
}

InputBox::Decor InputBox::shown() const
{
    if (!_anim.animating())
        return target();
    // Halfway through gaining focus, t = 0.5 turns a width of 1 into 1.25 and a ring of 0 into
    // 0.5.
    const qreal t = _anim.value();
    const Decor to = target();
    return {mixColor(_from.fill, to.fill, t), mixColor(_from.outline, to.outline, t),
            _from.width + (to.width - _from.width) * t, _from.ring + (to.ring - _from.ring) * t};
}

QColor InputBox::fillColor() const { return shown().fill; }
QColor InputBox::outlineColor() const { return shown().outline; }
qreal InputBox::outlineWidth() const { return shown().width; }
bool InputBox::ringShown() const { return _look.focusRing && shown().ring > 0; }

void InputBox::restyle()
{
    // The flags have already changed here, so at rest shown() would return the new look; the
    // stored `_to` still holds the old one.
    _from = _anim.animating() ? shown() : _to;
    _to = target();
    _anim.start(
        [this] {
            syncRing();
            update();
        },
        0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
}

// The host must be an ancestor of the box, because syncRing() maps the box's position into it.
void InputBox::setRingHost(QWidget *host)
{
    _ringHost = host;
    syncRing();
}

void InputBox::syncRing()
{
    if (!_look.focusRing)
        return;
    // The QPointer becomes null if the host is destroyed, and the box then hosts its own ring.
    QWidget *host = _ringHost ? _ringHost.data() : this;
    const qreal ring = shown().ring;
    // A box that has never had a ring skips the shadow work. Once one was cast, a ring of 0 must
    // go through, since the empty list below is what removes it.
    if (ring <= 0 && !_ringCast)
        return;
    _ringCast = true;
    // The ring follows the box inside the host.
    const QPoint at = host == this ? QPoint() : mapTo(host, QPoint());
    // Distances from the host's edges to the box: a 200x40 box at (0, 22) in a 200x70 host gives
    // 0, 22, 0 and 8.
    const QMarginsF inset(at.x(), at.y(), host->width() - at.x() - width(), host->height() - at.y() - height());
    const BoxShadow shadow{withAlpha(OrvaneColorsX::c(this).accent, 0.15 * ring), QPointF(), 0, 3};
    ShadowCaster::of(host)->setShadows(ring > 0 ? QList<BoxShadow>{shadow} : QList<BoxShadow>{}, Metrics::kRadiusControl,
                                       inset);
}

void InputBox::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    syncRing();
}

void InputBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    syncRing();
}

bool InputBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool focused = event->type() == QEvent::FocusIn;
            if (focused != _focused) {
                _focused = focused;
                restyle();
            }
        }
    }
    // The event is only observed; the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void InputBox::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    _hovered = true;
    restyle();
}

void InputBox::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    _hovered = false;
    restyle();
}

void InputBox::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        restyle();
}

void InputBox::mousePressEvent(QMouseEvent *e)
{
    // A click on the padding or the icon focuses the editor, as a click on the box would.
    QWidget::mousePressEvent(e);
    if (_editor->isEnabled())
        _editor->setFocus(Qt::MouseFocusReason);
}

void InputBox::paintFrame(QPainter &p, const QRectF &r, const QColor &fill, const QColor &outline, qreal width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path moves in by half the width to keep the outline
    // inside `r`: 0.75 for 1.5. The radius shrinks equally, which keeps the outer corner at the
    // control radius at any width.
    const qreal half = width / 2;
    p.setPen(QPen(outline, width));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(half, half, -half, -half), Metrics::kRadiusControl - half,
                      Metrics::kRadiusControl - half);
    p.restore();
}

void InputBox::paintEvent(QPaintEvent *)
{
    const Decor d = shown();
    QPainter p(this);
    paintFrame(p, QRectF(rect()), d.fill, d.outline, d.width);
}
