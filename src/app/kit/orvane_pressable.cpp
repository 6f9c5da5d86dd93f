/*
 * Turns mouse, keyboard and focus events into a small set of state flags, and those flags into
 * clicks and an animated look. The base button owns the flags and reports each change through
 * onStateChanged; the pressable answers by blending its tint and ring and by scaling while
 * pressed. Both activation by pointer and by key run activate() first and emit clicked() after it,
 * provided the button survived. The row action button adds only a painted glyph and fixed options
 * to this.
 */
#include "orvane_pressable.h"

#include "kit/theme/theme_controller.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

// ---- AbstractFlatButton ------------------------------------------------------------------------

AbstractFlatButton::AbstractFlatButton(QWidget *parent)
    : QWidget(parent)
{
    // Hover is tracked with the Over flag from the enter and leave events, so Qt's own hover
    // events are not needed.
    setAttribute(Qt::WA_Hover, false);
}

// Reports only real changes, with the earlier state, so setting a flag twice does not restart the
// animations.
void AbstractFlatButton::setStateFlag(State flag, bool on)
{
    const States was = _state;
    _state.setFlag(flag, on);
    if (_state != was)
        onStateChanged(was);
}

// Brings focus policy, cursor and flags in line with isActive() and the enabled state; call it
// after whatever changes either of them.
void AbstractFlatButton::refreshInteractivity()
{
    const bool active = isActive() && isEnabled();
    setFocusPolicy(active ? activeFocusPolicy() : Qt::NoFocus);
    setCursor(active ? activeCursor() : Qt::ArrowCursor);
    if (!active) {
        // Focus goes first: losing it clears the Focused flag through focusOutEvent, and the
        // remaining flags are then dropped together with a single report.
        if (hasFocus())
            clearFocus();
        const States was = _state;
        _state = {};
        if (was != _state)
            onStateChanged(was);
    } else if (underMouse()) {
        // An area that becomes active under a resting pointer gets no enter event, so hover is set
        // here.
        setStateFlag(Over, true);
    }
    update();
}

void AbstractFlatButton::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    if (isActive())
        setStateFlag(Over, true);
}

void AbstractFlatButton::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    setStateFlag(Over, false);
}

void AbstractFlatButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isActive()) {
        // An ignored press travels on to the parent widget.
        e->ignore();
        return;
    }
    setStateFlag(Focused, false);  // the ring is for the keyboard
    setStateFlag(Down, true);
}

void AbstractFlatButton::mouseMoveEvent(QMouseEvent *e)
{
    // Moving back inside does not set Down again, so releasing there does not click.
    if (isDown() && !rect().contains(e->position().toPoint()))
        setStateFlag(Down, false);  // dragged away: the tap is cancelled
}

void AbstractFlatButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Read before the flag is cleared, and cleared before activate(), since the button may no
    // longer exist after the action.
    const bool wasDown = isDown();
    setStateFlag(Down, false);
    if (wasDown && isActive() && rect().contains(e->position().toPoint())) {
        // The action may delete this button; the guard then turns null and the signal is not sent
        // from a dead object.
        QPointer guard(this);
        activate();
        if (guard)
            Q_EMIT clicked();
    }
}

void AbstractFlatButton::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // OtherFocusReason is what a plain setFocus() passes, so focus moved by code shows the ring as
    // Tab does; focus from a mouse click does not.
    const bool keyboard = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                          || e->reason() == Qt::ShortcutFocusReason || e->reason() == Qt::OtherFocusReason;
    if (isActive() && keyboard)
        setStateFlag(Focused, true);
}

void AbstractFlatButton::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    setStateFlag(Focused, false);
}

void AbstractFlatButton::trigger()
{
    if (!isActive())
        return;
    QPointer guard(this);
    activate();
    if (guard)
        Q_EMIT clicked();
}

void AbstractFlatButton::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    // Auto-repeat is left out so that holding the key runs the action once. A handled key returns
    // without the base class, which would pass it to the parent.
    if (keyActivates() && isActive() && !e->isAutoRepeat()
        && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        QPointer guard(this);
        activate();
        if (guard)
            Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AbstractFlatButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        refreshInteractivity();
}

// ---- OrvanePressable ---------------------------------------------------------------------------

// The focus ring of an area with a child, painted over the child: a child that fills the area (a
// tinted box) hid the ring the area paints under it, and the focus stood on it unseen.
class OrvanePressable::Anillo : public QWidget {
public:
    explicit Anillo(OrvanePressable *area)
        : QWidget(area)
        , _area(area)
    {
        // The overlay covers the whole area, so it must let the mouse through to the child and the
        // area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor ring = _area->shownLook().ring;
        if (ring.alpha() == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _area->paintRing(p, ring);
    }

private:
    // The area is also the parent and deletes this overlay, so the plain pointer does not outlive
    // it.
    OrvanePressable *_area;
};

OrvanePressable::OrvanePressable(QWidget *child, Options options, QWidget *parent)
    : AbstractFlatButton(parent)
    , _child(child)
    , _o(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(_o.padding);
    layout->setSpacing(0);
    if (_child) {
        layout->addWidget(_child, 0, _o.minSize ? Qt::AlignCenter : Qt::Alignment());
        // Made after the child has been added, so it stacks above it. It is not in the layout;
        // resizeEvent gives it its size.
        _anillo = new Anillo(this);
    }
    if (_o.minSize)
        setMinimumSize(32, 32);
    if (!_o.semanticLabel.isEmpty())
        setAccessibleName(_o.semanticLabel);
    // Both ends start at the resting look, before refreshInteractivity can report a state change
    // that blends from them.
    _to = _from = targetLook();
    refreshInteractivity();
}

void OrvanePressable::setOnTap(std::function<void()> onTap)
{
    _o.onTap = std::move(onTap);
    refreshInteractivity();
}

void OrvanePressable::activate()
{
    // The haptic kinds are silent on desktops (see OrvaneHaptic).
    if (_o.onTap) {
        auto tap = _o.onTap;  // the action may replace or destroy this area
        tap();
    }
}

// A fixed colour comes before a slot, and the accent serves when neither is given.
QColor OrvanePressable::baseColor() const
{
    if (_o.hoverColor)
        return *_o.hoverColor;
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return _o.hoverSlot ? c[_o.hoverSlot] : c.accent;
}

OrvanePressable::Look OrvanePressable::targetLook() const
{
    const bool active = isActive() && isEnabled();
    const QColor base = baseColor();
    Look l;
    l.tint = Qt::transparent;
    l.ring = Qt::transparent;
    // Pressed wins over hovered, while the ring is chosen on its own and can appear with either
    // tint.
    if (active && isDown())
        l.tint = withAlpha(base, 0.1);
    else if (active && isOver())
        l.tint = withAlpha(base, 0.05);
    if (active && isFocused())
        l.ring = withAlpha(base, 0.24);
    return l;
}

OrvanePressable::Look OrvanePressable::shownLook() const
{
    // At rest the look is computed afresh, so it follows the current palette; during a blend it is
    // mixed from the two stored ends.
    if (!_lookAnim.animating())
        return targetLook();
    const qreal t = _lookAnim.value();
    return Look{mixColor(_from.tint, _to.tint, t), mixColor(_from.ring, _to.ring, t)};
}

QColor OrvanePressable::tint() const { return shownLook().tint; }

void OrvanePressable::onStateChanged(States was)
{
    Q_UNUSED(was);
    // Blend from what is shown now (the last target when idle) to the new target.
    _from = _lookAnim.animating() ? shownLook() : _to;
    _to = targetLook();
    _lookAnim.start(
        [this] {
            update();
            if (_anillo)
                _anillo->update();
        },
        0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());

    // The scale starts from its current value, so a release halfway through the press turns back
    // without a jump.
    const qreal target = (isActive() && isDown()) ? _o.pressedScale : 1.0;
    _scaleAnim.start([this] { applyScale(); }, currentScale(), target, AppMotion::of(AppMotion::kHover),
                     AppCurves::snappy());
}

void OrvanePressable::applyScale()
{
    const qreal scale = _scaleAnim.value(1.0);
    // An area with a child scales through the effect; one without leaves the scale to paintEvent,
    // which needs only the update below.
    if (_child) {
        // A child widget scales through an effect; Qt cannot nest effects, so where an ancestor or
        // descendant already has one the area keeps its size.
        if (scale != 1.0 && !_effect && SurfaceEffect::canInstallOn(this)) {
            _effect = new SurfaceEffect(this);
            setGraphicsEffect(_effect);
        }
        if (_effect) {
            _effect->setScale(scale);
            // Back at full size the effect is removed, and the pointer is cleared with it because
            // it would dangle; the next press makes a new one.
            if (scale == 1.0) {
                setGraphicsEffect(nullptr);  // deletes it
                _effect = nullptr;
            }
        }
    }
    update();
}

void OrvanePressable::paintEvent(QPaintEvent *)
{
    const Look look = shownLook();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // With a child the effect already scales the whole area, so scaling the painter too would
    // shrink it twice.
    const qreal scale = _child ? 1.0 : _scaleAnim.value(1.0);
    if (scale != 1.0) {
        // Moving the origin to the centre and back keeps the middle in place: at 0.97 a 32 px
        // square shrinks by about half a pixel on each side.
        p.translate(r.center());
        p.scale(scale, scale);
        p.translate(-r.center());
    }
    if (look.tint.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(r, _o.borderRadius, _o.borderRadius);
        p.fillPath(path, look.tint);
    }
    // Where the overlay exists it paints the ring, so painting it here as well would put a second
    // translucent one beneath.
    if (look.ring.alpha() > 0 && !_anillo)
        paintRing(p, look.ring);
    paintContent(p);
}

void OrvanePressable::paintRing(QPainter &p, const QColor &ring) const
{
    const QRectF r = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(r, _o.borderRadius, _o.borderRadius);
    // The hole lies 2 px further in, so its radius is 2 smaller to keep the band even round the
    // corners: 6 gives 4, and 1 stops at 0.
    const qreal inner = std::max<qreal>(_o.borderRadius - 2, 0);
    QPainterPath hole;
    hole.addRoundedRect(r.adjusted(2, 2, -2, -2), inner, inner);
    p.fillPath(path.subtracted(hole), ring);
}

void OrvanePressable::resizeEvent(QResizeEvent *e)
{
    AbstractFlatButton::resizeEvent(e);
    if (_anillo)
        _anillo->setGeometry(rect());
}

QSize OrvanePressable::sizeHint() const
{
    QSize s = AbstractFlatButton::sizeHint();
    if (_o.minSize)
        s = s.expandedTo(QSize(32, 32));
    return s;
}

QSize OrvanePressable::minimumSizeHint() const
{
    QSize s = AbstractFlatButton::minimumSizeHint();
    if (_o.minSize)
        s = s.expandedTo(QSize(32, 32));
    return s;
}

// ---- AppRowActionButton ------------------------------------------------------------------------

namespace {
// Each constructor passes either a tone or a colour and leaves the other empty; baseColor picks
// the one given. The tooltip doubles as the accessible name.
OrvanePressable::Options rowActionOptions(std::function<void()> onTap, OrvaneColors::Slot tone,
                                          std::optional<QColor> color, const QString &tooltip)
{
    OrvanePressable::Options o;
    o.onTap = std::move(onTap);
    o.borderRadius = 6;
    o.hoverColor = color;
    o.hoverSlot = tone;
    o.pressedScale = 0.97;
    o.semanticLabel = tooltip;
    o.padding = QMargins(6, 6, 6, 6);
    o.minSize = true;
    return o;
}
} // namespace

// Passes no child: the glyph is painted in paintContent, so the press scale works through the
// painter and needs no effect.
AppRowActionButton::AppRowActionButton(Glyph icon, OrvaneColors::Slot tone, QString tooltip,
                                       std::function<void()> onTap, QWidget *parent)
    : OrvanePressable(nullptr, rowActionOptions(std::move(onTap), tone, std::nullopt, tooltip), parent)
    , _icon(icon)
    , _tone(tone)
{
    setToolTip(tooltip);
    // The glyph (16) inside the 6 px margin.
    setFixedSize(32, 32);
}

AppRowActionButton::AppRowActionButton(Glyph icon, QColor color, QString tooltip, std::function<void()> onTap,
                                       QWidget *parent)
    : OrvanePressable(nullptr, rowActionOptions(std::move(onTap), nullptr, color, tooltip), parent)
    , _icon(icon)
    , _color(color)
{
    setToolTip(tooltip);
    setFixedSize(32, 32);
}

QColor AppRowActionButton::glyphColor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    if (!isActive())
        return c.border2;
    // Without a tone, as when built from a colour, the glyph keeps that fixed colour across
    // palettes; the inactive colour still comes from the palette.
    return _tone ? c[_tone] : _color;
}

void AppRowActionButton::paintContent(QPainter &p)
{
    // The painter arrives already scaled by paintEvent, so the glyph shrinks together with the
    // tint behind it.
    _icon.paint(p, QRectF(rect()), 16, glyphColor());
}
