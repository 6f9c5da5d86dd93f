/*
 * Derives the button's look from its state and eases towards it. The setters for the actions and
 * the loading flag, like runAsync(), store their change and call refresh(), which goes through
 * onStateChanged() to set a new target decor and start two animations: one for colours, glow and
 * ring, one for the press scale. Painting and shadows both read the blend of the moment through
 * shownDecor(). The busy flags feed isDisabled(), so a running action changes the look and blocks
 * presses by the same path.
 */
#include "app_button.h"

#include "kit/app_loader.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <exception>

namespace {
// The two sizes: height, padding across, icon and label size.
struct Medidas {
    int height, padding;
    qreal icon, label;
};
Medidas metricsFor(bool small)
{
    return small ? Medidas{Metrics::kButtonHeightSmall, Metrics::kGapRowLoose, 14, 12}
                 : Medidas{Metrics::kButtonHeight, Metrics::kGapGroup, 16, 13};
}

constexpr qreal kRadioBoton = Metrics::kRadiusControl;
constexpr qreal kGap = Metrics::kGapInline;
constexpr qreal kSpinner = 16;
constexpr qreal kPressedScale = 0.97;
constexpr qreal kPrimaryGlowAlpha = 0x3D / 255.0;  // the primary button's glow: the brand's blue at 24 %

TextStyle labelStyle(bool small) { return TextStyle{QString(), metricsFor(small).label, 600}; }
} // namespace

// The four factories only unpack their options into the one constructor. Without a parent, the
// caller owns the returned button until it is placed in a widget tree.
AppButton *AppButton::primary(const QString &label, Options o, QWidget *parent)
{
    return new AppButton(Variant::primary, label, o.icon, o.isLoading, std::move(o.onPressed),
                         std::move(o.onPressedAsync), o.small, o.width, parent);
}

AppButton *AppButton::secondary(const QString &label, Options o, QWidget *parent)
{
    return new AppButton(Variant::secondary, label, o.icon, o.isLoading, std::move(o.onPressed),
                         std::move(o.onPressedAsync), o.small, o.width, parent);
}

AppButton *AppButton::danger(const QString &label, DangerOptions o, QWidget *parent)
{
    return new AppButton(Variant::danger, label, o.icon, o.isLoading, std::move(o.onPressed),
                         std::move(o.onPressedAsync), o.small, std::nullopt, parent);
}

AppButton *AppButton::ghost(const QString &label, GhostOptions o, QWidget *parent)
{
    return new AppButton(Variant::ghost, label, o.icon, false, std::move(o.onPressed), std::move(o.onPressedAsync),
                         o.small, o.width, parent);
}

AppButton::AppButton(Variant variant, const QString &label, Glyph icon, bool loading, Action onPressed,
                     AsyncAction onPressedAsync, bool small, std::optional<qreal> width, QWidget *parent)
    : AbstractFlatButton(parent)
    , _variant(variant)
    , _label(label)
    , _icon(icon)
    , _loading(loading)
    , _onPressed(std::move(onPressed))
    , _onPressedAsync(std::move(onPressedAsync))
    , _small(small)
    , _width(width)
{
    setAccessibleName(label);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Without a fixed width the layout may squeeze the button below its hint, down to
    // minimumSizeHint(), and the label is then elided.
    setSizePolicy(_width ? QSizePolicy::Fixed : QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Both ends start equal, so the refresh() below has no change of colour to fade through on a
    // new button.
    _to = _from = targetDecor();
    refresh();
}

void AppButton::setLabel(const QString &label)
{
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AppButton::setIcon(Glyph icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

// Whether an action is set decides isDisabled(), so look and interactivity are worked out again;
// clearing the last action disables the button.
void AppButton::setOnPressed(Action action)
{
    _onPressed = std::move(action);
    refresh();
}

void AppButton::setOnPressedAsync(AsyncAction action)
{
    _onPressedAsync = std::move(action);
    refresh();
}

void AppButton::setLoading(bool loading)
{
    if (_variant == Variant::ghost || loading == _loading)
        return;
    _loading = loading;
    refresh();
}

bool AppButton::isDisabled() const { return !isEnabled() || isBusy() || (!_onPressed && !_onPressedAsync); }

void AppButton::refresh()
{
    refreshInteractivity();
    // The busy spinner turns only where it is seen: a button behind the dialog its action opened
    // does not repaint for nobody.
    if (isBusy() && !_giro)
        _giro = new RelojGiro(this);
    if (_giro)
        _giro->setActivo(isBusy());
    // The interaction state is the same, but the target decor also depends on isDisabled(), so the
    // transition is started by hand.
    onStateChanged(state());
    updateGeometry();
    update();
}

void AppButton::activate()
{
    if (isBusy())
        return;
    if (_onPressedAsync) {
        QCoro::connect(runAsync(), this, [] {});
        return;
    }
    if (_onPressed) {
        auto action = _onPressed;  // the action may replace or destroy this button
        action();
    }
}

// Runs the action between setting and clearing `_running`. Exceptions end here, so a failed action
// releases the button just as a finished one does. The action may destroy the button while it is
// awaited, so after the wait members are touched only if `self` still points to it.
QCoro::Task<> AppButton::runAsync()
{
    if (_running)
        co_return;
    QPointer<AppButton> self(this);
    _running = true;
    refresh();
    // The copy keeps the callable and its captures alive in this coroutine even if the button's
    // action is replaced while it runs.
    auto action = _onPressedAsync;
    bool failed = false;
    try {
        co_await action();
    } catch (const std::exception &) {
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (self) {
        _running = false;
        refresh();
    }
    // The busy state is released first; the action's own error handling is the caller's.
    if (failed)
        qWarning("AppButton: the button's action ended with an error");
}

// Gives the look for the current state. For the primary fill, disabled goes before hover and
// press: a button that turns busy under the pointer gets the `border2` fill, `text4` text and no
// glow.
AppButton::Decor AppButton::targetDecor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const bool disabled = isDisabled();
    const bool over = isOver(), down = isDown();
    Decor d;
    d.border = Qt::transparent;
    switch (_variant) {
    case Variant::primary:
        d.fill = disabled ? c.border2 : (over || down) ? c.accentHover : c.accent2;
        d.fg = disabled ? c.text4 : c.onAccent;
        d.glow = over && !disabled ? 1 : 0;
        break;
    case Variant::secondary:
        d.fill = (over || down || disabled) ? c.surface2 : c.surface;
        d.fg = disabled ? c.text4 : c.text;
        d.border = over ? (disabled ? c.border2 : c.border3) : c.border2;
        break;
    case Variant::danger:
        d.fill = disabled ? c.border2 : c.danger;
        d.fg = disabled ? c.text4 : c.onAccent;
        if (over || down)
            d.border = mixColor(c.danger, QColor(Qt::black), 0.18);
        break;
    case Variant::ghost:
        d.fill = disabled ? QColor(Qt::transparent) : down ? c.border2 : over ? c.surface2 : QColor(Qt::transparent);
        d.fg = disabled ? c.text4 : over ? c.text : c.text2;
        break;
    }
    d.ring = isFocused() && !disabled ? 1 : 0;
    return d;
}

AppButton::Decor AppButton::shownDecor() const
{
    if (!_decorAnim.animating())
        return targetDecor();
    const qreal t = _decorAnim.value();
    return Decor{mixColor(_from.fill, _to.fill, t), mixColor(_from.fg, _to.fg, t),
                 mixColor(_from.border, _to.border, t), _from.glow + (_to.glow - _from.glow) * t,
                 _from.ring + (_to.ring - _from.ring) * t};
}

QColor AppButton::fillColor() const { return shownDecor().fill; }
QColor AppButton::foregroundColor() const { return shownDecor().fg; }

std::optional<QColor> AppButton::borderColor() const
{
    const QColor b = shownDecor().border;
    return b.alpha() ? std::optional<QColor>(b) : std::nullopt;
}

void AppButton::onStateChanged(States was)
{
    Q_UNUSED(was);
    // Must be read before `_to` is replaced, since shownDecor() mixes towards `_to`. At rest the
    // old `_to` is used, because shownDecor() would already return the new state's look and leave
    // nothing to fade.
    _from = _decorAnim.animating() ? shownDecor() : _to;
    _to = targetDecor();
    _decorAnim.start(
        [this] {
            applyShadows();
            update();
        },
        0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
    const qreal scale = !isDisabled() && isDown() ? kPressedScale : 1.0;
    // Starts from the scale on screen, so a release halfway through the press, say at 0.985,
    // returns to 1 without a jump.
    _scaleAnim.start(
        [this] {
            applyShadows();
            update();
        },
        _scaleAnim.value(1.0), scale, AppMotion::of(AppMotion::kHover), AppCurves::snappy());
}

// Runs at the ticks of both animations. Once a shadow has been cast the early return no longer
// applies, so that an empty list reaches the caster and clears the last glow or ring.
void AppButton::applyShadows()
{
    const Decor d = shownDecor();
    if (!_castsShadow && d.glow <= 0 && d.ring <= 0)
        return;  // most buttons never cast anything
    _castsShadow = true;
    ShadowCaster *caster = ShadowCaster::of(this);
    QList<BoxShadow> shadows;
    if (d.glow > 0)
        shadows.append({withAlpha(OrvaneColorsX::c(this).brand, kPrimaryGlowAlpha * d.glow), {0, 4}, 12, 0});
    if (d.ring > 0)
        shadows.append({withAlpha(OrvaneColorsX::c(this).accent, 0.15 * d.ring), {0, 0}, 0, 3});
    caster->setShadows(shadows, kRadioBoton);
    caster->setTransform(_scaleAnim.value(1.0), {});
}

void AppButton::changeEvent(QEvent *e)
{
    AbstractFlatButton::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    // Disabled through the widget (setEnabled, or a disabled parent): drawn as disabled.
    if (e->type() == QEvent::EnabledChange)
        refresh();
}

// While busy the content is the spinner alone, so a button without a fixed width asks for a
// different width than at rest. Text 60.2 px wide without an icon asks for 61 px plus both
// paddings; a fixed width of 120.5 gives 121.
QSize AppButton::sizeHint() const
{
    const Medidas m = metricsFor(_small);
    if (_width)
        return QSize(int(std::ceil(*_width)), m.height);
    qreal content = kSpinner;
    if (!isBusy()) {
        content = QFontMetricsF(labelStyle(_small).font()).horizontalAdvance(_label);
        if (!_icon.isNull())
            content += m.icon + kGap;
    }
    return QSize(int(std::ceil(content)) + 2 * m.padding, m.height);
}

// Leaves room for the spinner and not for the label, which can be elided.
QSize AppButton::minimumSizeHint() const
{
    const Medidas m = metricsFor(_small);
    if (_width)
        return sizeHint();
    return QSize(int(kSpinner) + 2 * m.padding, m.height);
}

void AppButton::paintEvent(QPaintEvent *)
{
    const Medidas m = metricsFor(_small);
    const Decor d = shownDecor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const qreal scale = _scaleAnim.value(1.0);
    if (scale != 1.0) {
        p.translate(box.center());
        p.scale(scale, scale);
        p.translate(-box.center());
    }
    QPainterPath shape;
    shape.addRoundedRect(box, kRadioBoton, kRadioBoton);
    p.fillPath(shape, d.fill);
    if (d.border.alpha() > 0) {
        p.setPen(QPen(d.border, 1));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so that the 1 px line lies wholly inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadioBoton - 0.5, kRadioBoton - 0.5);
    }

    if (isBusy()) {
        const QRectF spin(box.center().x() - kSpinner / 2, box.center().y() - kSpinner / 2, kSpinner, kSpinner);
        AppSpinner::paintArc(p, spin, 2, d.fg, AppSpinner::clock());
        return;
    }

    const QFont font = labelStyle(_small).font();
    const QFontMetricsF fm(font);
    const qreal avail = box.width() - 2 * m.padding - (_icon.isNull() ? 0 : m.icon + kGap);
    // `avail` goes negative when the box is narrower than the paddings and the icon, hence the
    // floor of 0.
    const QString text = fm.elidedText(_label, Qt::ElideRight, std::max<qreal>(avail, 0));
    const qreal textW = fm.horizontalAdvance(text);
    // Measured on the elided text, since icon and label are centred as one group: 60 px of content
    // in a 100 px box starts at 20.
    const qreal contentW = textW + (_icon.isNull() ? 0 : m.icon + kGap);
    qreal x = box.center().x() - contentW / 2;
    if (!_icon.isNull()) {
        _icon.paint(p, QRectF(x, box.center().y() - m.icon / 2, m.icon, m.icon), m.icon, d.fg);
        x += m.icon + kGap;
    }
    p.setFont(font);
    p.setPen(d.fg);
    p.drawText(QRectF(x, box.top(), textW + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
