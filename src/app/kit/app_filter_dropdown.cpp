/*
 * Draws a pill-shaped filter control and opens its menu on a click or a key. A choice travels from
 * the menu through chosen() to the caller's callback, and the control's own value stays as it was
 * until the caller answers with setValue(). The stored value, the options and the look together
 * decide the text, the colours and the width, so the setters ask for both a new layout and a
 * repaint.
 */
#include "app_filter_dropdown.h"

#include "kit/app_popup_menu.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHeight = 42;
constexpr qreal kPad = 14;
constexpr qreal kIcon = 16;

// The value of the "all" entry inside the menu. It never leaves this control: choosing it hands
// nothing to the caller.
const QString kTodos = QStringLiteral("\u0000todos");

TextStyle pillStyle()
{
    TextStyle s = AppType::body().withWeight(600);
    s.height = 0;
    return s;
}
} // namespace

AppFilterDropdown::AppFilterDropdown(AppFilterOptions options, std::optional<QString> value,
                                     std::function<void(const std::optional<QString> &)> onChanged, Options look,
                                     QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _value(std::move(value)), _onChanged(std::move(onChanged)),
      _o(std::move(look))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!_o.soloLectura) {
        // Only an interactive pill gets the hand cursor and keyboard focus; TabFocus means that
        // Tab reaches it but a click does not focus it.
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    setToolTip(u"Filtrar por "_s + _o.label.toLower());
    setAccessibleName(toolTip());
}

void AppFilterDropdown::setValue(const std::optional<QString> &value)
{
    // The callback is not called from here, so a caller can use setValue() inside its own handler
    // without a loop.
    _value = value;
    updateGeometry();
    update();
}

void AppFilterDropdown::setOptions(AppFilterOptions options)
{
    // The current value is not checked against the new list. If its key is now present,
    // shownText() starts to show that option's text.
    _options = std::move(options);
    updateGeometry();
    update();
}

QString AppFilterDropdown::shownText() const
{
    // A value whose key is not among the options falls through to the label, even with
    // muestraTodos, while isActive() still reports true and the pill is drawn filled.
    if (_value && !_o.fixedLabel)
        for (const auto &[key, text] : _options)
            if (key == *_value)
                return text;
    return _o.muestraTodos && !_value ? _o.allLabel : _o.label;
}

QSize AppFilterDropdown::sizeHint() const
{
    const qreal text = QFontMetricsF(pillStyle().font()).horizontalAdvance(shownText());
    // The fixed parts add up to 75, so a text of 100 asks for 175 and a text of 200 stops at the
    // default maxWidth of 220. The final 1 makes up for the truncation to int, which would
    // otherwise elide a text that just fits.
    const qreal w = kPad + kIcon + 8 + text + 6 + kIcon + kPad + 1;
    return QSize(int(std::min(w, _o.maxWidth)), kHeight);
}

QSize AppFilterDropdown::minimumSizeHint() const { return sizeHint(); }

void AppFilterDropdown::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    if (_o.soloLectura) {
        QPainter p(this);
        pintarRecuadro(p, this, c.border, c.surface2, Metrics::kRadiusControl);
        const qreal cy = height() / 2.0;
        _o.icon.paint(p, QRectF(kPad, cy - kIcon / 2, kIcon, kIcon), kIcon, c.text3);
        const QFont f = pillStyle().font();
        const QRectF text(kPad + kIcon + 8, 0, std::max<qreal>(0, width() - kPad - (kPad + kIcon + 8)), height());
        p.setFont(f);
        p.setPen(c.text3);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(f).elidedText(shownText(), Qt::ElideRight, text.width()));
        return;
    }
    const bool active = isActive();
    QPainter p(this);
    // A chosen value takes precedence over focus when the border colour is picked.
    pintarRecuadro(p, this, active ? c.accent2 : (hasFocus() ? c.accent : c.border2), active ? c.accent2 : c.surface,
                   Metrics::kRadiusControl);

    const QColor iconColor = active ? c.onAccent : c.text3;
    const QColor textColor = active ? c.onAccent : c.text2;
    const qreal cy = height() / 2.0;
    _o.icon.paint(p, QRectF(kPad, cy - kIcon / 2, kIcon, kIcon), kIcon, iconColor);
    const QRectF arrow(width() - kPad - kIcon, cy - kIcon / 2, kIcon, kIcon);
    glifo::desplegar.paint(p, arrow, kIcon, iconColor);
    const QFont f = pillStyle().font();
    // At width 220 the arrow starts at 190, which leaves 190 - 6 - 38 = 146 for the text before it
    // is elided.
    const QRectF text(kPad + kIcon + 8, 0, std::max<qreal>(0, arrow.left() - 6 - (kPad + kIcon + 8)), height());
    p.setFont(f);
    p.setPen(textColor);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(f).elidedText(shownText(), Qt::ElideRight, text.width()));
}

AppPopupMenu *AppFilterDropdown::openMenu()
{
    QList<AppMenuEntry> entries;
    if (_o.menuHeader)
        entries.append({AppMenuEntry::Kind::header, _o.label.toUpper(), {}, false});
    entries.append({AppMenuEntry::Kind::choice, _o.allLabel, kTodos, !_value.has_value()});
    for (const auto &[key, text] : _options)
        entries.append({AppMenuEntry::Kind::choice, text, key, _value && *_value == key});
    AppPopupMenuOptions o;
    o.fitContent = true;
    o.radius = 12;
    o.shadow = false;
    // The menu's callback holds a guarded pointer, so a choice that arrives after the pill is
    // destroyed does nothing.
    QPointer self(this);
    return AppPopupMenu::open(this, entries, o, [self](const QVariant &v) {
        if (self)
            self->chosen(v);
    });
}

void AppFilterDropdown::chosen(const QVariant &v)
{
    if (!_onChanged)
        return;
    const QString key = v.toString();
    // The internal marker is turned into an empty optional here, so the caller never sees it as a
    // key.
    if (key == kTodos)
        _onChanged(std::nullopt);
    else
        _onChanged(key);
}

void AppFilterDropdown::mouseReleaseEvent(QMouseEvent *e)
{
    if (_o.soloLectura)
        return;
    // Releasing the button outside the pill cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        openMenu();
}

void AppFilterDropdown::keyPressEvent(QKeyEvent *e)
{
    if (!_o.soloLectura && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down)) {
        openMenu();
        return;
    }
    QWidget::keyPressEvent(e);
}
