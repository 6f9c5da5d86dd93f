/*
 * Draws an on/off switch and flips it on a left click, Space, Return or Enter. Clicks and keys
 * both go through toggle(), which stores the new value with setOn() and then calls the callback.
 * The value changes at once and the thumb slides after it: painting takes the colours from _on and
 * the thumb's place from _pos.
 */
#include "app_switch.h"

#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAncho = 44;
constexpr int kAlto = 24;
constexpr qreal kMargenPerilla = 3;

} // namespace

AppSwitch::AppSwitch(bool on, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _on(on)
    , _onChanged(std::move(onChanged))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(_on ? u"on"_s : u"off"_s);
}

void AppSwitch::setOn(bool on)
{
    if (_on == on)
        return;
    _on = on;
    setAccessibleDescription(_on ? u"on"_s : u"off"_s);
    animar();
}

void AppSwitch::toggle()
{
    // Checked here and not in the event handlers, so a direct call on a disabled switch does
    // nothing either.
    if (!isEnabled())
        return;
    // The value is stored before the callback runs, so isOn() already returns the new value inside
    // it.
    setOn(!_on);
    if (_onChanged)
        _onChanged(_on);
}

void AppSwitch::animar()
{
    // _on must already hold the new value here: the number passed in is the end being left, 0 when
    // turning on and 1 when turning off.
    const qreal desde = _pos.value(_on ? 0.0 : 1.0);
    _pos.start([this] { update(); }, desde, _on ? 1.0 : 0.0, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
}

QSize AppSwitch::sizeHint() const
{
    return {kAncho, kAlto};
}

void AppSwitch::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const bool oscuro = OrvaneColorsX::isDark(this);
    const bool activo = isEnabled();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The track keeps its 44 by 24 size and is centred when the widget is given more room.
    const QRectF pista = QRectF(0, 0, kAncho, kAlto).translated((width() - kAncho) / 2.0, (height() - kAlto) / 2.0);
    QColor relleno;
    if (_on)
        relleno = activo ? c.text : c.border3;
    else
        // A disabled switch stays in sight on a secondary surface too.
        relleno = activo ? c.border3 : c.border2;
    p.setPen(oscuro ? QPen(c.border3, 1) : Qt::NoPen);
    p.setBrush(relleno);
    // With an outline the shape moves in by half a pixel, so the 1 px pen stays within the track.
    const QRectF borde = oscuro ? pista.adjusted(0.5, 0.5, -0.5, -0.5) : pista;
    p.drawRoundedRect(borde, Metrics::pill(borde.height()), Metrics::pill(borde.height()));

    QColor perilla = c.surface;
    if (!activo)
        perilla = c.surface2;
    else if (!_on && oscuro)
        perilla = c.text2;
    const qreal d = kAlto - 2 * kMargenPerilla;
    const qreal t = _pos.value(_on ? 1.0 : 0.0);
    // The thumb is 24 - 6 = 18 wide and travels 44 - 6 - 18 = 20, so its left edge runs from 3 to
    // 23 within the track.
    const qreal x = pista.left() + kMargenPerilla + t * (kAncho - 2 * kMargenPerilla - d);
    p.setPen(Qt::NoPen);
    p.setBrush(perilla);
    p.drawEllipse(QRectF(x, pista.top() + kMargenPerilla, d, d));

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(c.accent, 0.5), 1.5));
        p.drawRoundedRect(pista.adjusted(-1.5, -1.5, 1.5, 1.5), Metrics::pill(kAlto + 3), Metrics::pill(kAlto + 3));
    }
}

void AppSwitch::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing outside the widget abandons the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        toggle();
}

void AppSwitch::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        toggle();
    else
        QWidget::keyPressEvent(e);
}

void AppSwitch::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}
