#include "form_fields.h"

#include "core/clock.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBoxHeight = 48;
constexpr qreal kBoxPad = 12;
constexpr qreal kRadioCampo = 9;
const Glyph kCalendar = regularGlyph(0xE7B2);

TextStyle oneLine(TextStyle s)
{
    s.height = 0;
    return s;
}

void paintFieldFrame(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadioCampo, kRadioCampo);
}
} // namespace

// ---- AppDropdownField --------------------------------------------------------------------------

class AppDropdownField::Box : public AbstractFlatButton {
public:
    explicit Box(AppDropdownField *field) : AbstractFlatButton(field), _field(field)
    {
        setFixedHeight(kBoxHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        refresh();
    }
    void refresh()
    {
        refreshInteractivity();
        update();
    }

protected:
    bool isActive() const override { return _field->isActive(); }
    void activate() override { _field->openMenu(); }
    bool keyActivates() const override { return true; }
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool active = _field->isActive();
        QPainter p(this);
        paintFieldFrame(p, rect(), active ? c.surface : c.surface2, isFocused() ? c.accent : c.border2);
        const QRectF inner = QRectF(rect()).adjusted(kBoxPad, 0, -kBoxPad, 0);
        const QRectF arrow(inner.right() - 18, inner.center().y() - 9, 18, 18);
        glifo::desplegar.paint(p, arrow, 18, active ? c.text3 : c.border2);
        const QFont f = oneLine(AppType::body()).font();
        p.setFont(f);
        p.setPen(_field->showsHint() ? c.text4 : c.text);
        const QRectF textBox(inner.left(), 0, std::max<qreal>(0, arrow.left() - inner.left() - 4), height());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(f).elidedText(_field->shownText(), Qt::ElideRight, textBox.width()));
    }

private:
    AppDropdownField *_field;
};

AppDropdownField::AppDropdownField(const QString &label, QVariant value, AppDropdownItems items,
                                   std::function<void(const QVariant &)> onChanged, Options options, QWidget *parent)
    : QWidget(parent), _value(std::move(value)), _items(std::move(items)), _onChanged(std::move(onChanged)),
      _o(std::move(options))
{
    _label = new OrvaneLabel(label, AppType::label(), this);
    _box = new Box(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_label);
    col->addSpacing(6);
    col->addWidget(_box);
    setFocusProxy(_box);
    setAccessibleName(label);
}

QWidget *AppDropdownField::box() const { return _box; }

int AppDropdownField::anchoParaOpciones() const
{
    const QFontMetricsF fm(oneLine(AppType::body()).font());
    qreal texto = 0;
    for (const auto &item : _items)
        texto = std::max(texto, fm.horizontalAdvance(item.second));
    // The box's padding on both sides, the arrow and the gap before it, as the box paints them.
    return int(std::ceil(texto + 2 * kBoxPad + 18 + 4)) + 1;
}

void AppDropdownField::setValue(const QVariant &value)
{
    _value = value;
    _box->refresh();
}

void AppDropdownField::setItems(AppDropdownItems items)
{
    _items = std::move(items);
    _box->refresh();
}

void AppDropdownField::setEnabled(bool enabled)
{
    _o.enabled = enabled;
    _box->refresh();
}

bool AppDropdownField::isActive() const { return _o.enabled && !_items.isEmpty(); }

int AppDropdownField::shownIndex() const
{
    if (!isActive() || !_value.isValid())
        return -1;
    for (int i = 0; i < _items.size(); ++i)
        if (_items[i].first == _value)
            return i;
    return -1;
}

bool AppDropdownField::showsHint() const { return shownIndex() < 0; }

QString AppDropdownField::shownText() const
{
    const int i = shownIndex();
    if (i >= 0)
        return _items[i].second;
    if (!isActive() && _o.disabledHint)
        return *_o.disabledHint;
    return _o.hint;
}

void AppDropdownField::openMenu()
{
    if (!isActive())
        return;
    QList<AppMenuEntry> entries;
    const int shown = shownIndex();
    for (int i = 0; i < _items.size(); ++i)
        entries.append({AppMenuEntry::Kind::item, _items[i].second, _items[i].first, i == shown});
    QPointer self(this);
    AppPopupMenu::open(_box, entries, {}, [self](const QVariant &v) {
        if (self && self->_onChanged && v.isValid())
            self->_onChanged(v);
    });
}

// ---- form_fields::AppDateField -----------------------------------------------------------------

namespace form_fields {

// The box's look (fill and border) under the pressable's tint.
class BoxFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        paintFieldFrame(p, rect(), c.surface, c.border2);
    }
};

class AppDateField::Face : public QWidget {
public:
    explicit Face(AppDateField *field) : _field(field)
    {
        setFixedHeight(kBoxHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(kBoxPad, 0, -kBoxPad, 0);
        kCalendar.paint(p, QRectF(inner.left(), inner.center().y() - 8, 16, 16), 16, c.text2);
        TextStyle st = AppType::mono().withSize(13.5).withWeight(400);
        p.setFont(st.font());
        p.setPen(_field->_value ? c.text : c.text4);
        p.drawText(inner.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, _field->shownText());
    }

private:
    AppDateField *_field;
};

AppDateField::AppDateField(const QString &label, std::optional<QDate> value, std::function<void(const QDate &)> onChanged,
                           QWidget *parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged))
{
    _label = new OrvaneLabel(label, AppType::label(), this);
    auto *frame = new BoxFrame(this);
    _face = new Face(this);
    OrvanePressable::Options o;
    o.onTap = [this] { pick(); };
    o.borderRadius = kRadioCampo;
    o.semanticLabel = u"Fecha: "_s + shownText();
    _pressable = new OrvanePressable(_face, o, frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(_pressable);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_label);
    col->addSpacing(6);
    col->addWidget(frame);
}

void AppDateField::setValue(std::optional<QDate> value)
{
    _value = value;
    _pressable->setAccessibleName(u"Fecha: "_s + shownText());
    _face->update();
}

QString AppDateField::shownText() const
{
    if (!_value || !_value->isValid())
        return u"dd/mm/aaaa"_s;
    return u"%1/%2/%3"_s.arg(_value->day(), 2, 10, QChar(u'0'))
        .arg(_value->month(), 2, 10, QChar(u'0'))
        .arg(_value->year());
}

QDate AppDateField::firstDate() { return QDate(1950, 1, 1); }
QDate AppDateField::lastDate() { return QDate(Clock::today().year() + 1, 1, 1); }

QDate AppDateField::initialDate() const
{
    const QDate fallback(Clock::today().year() - 25, 1, 1);
    const QDate d = (_value && _value->isValid()) ? *_value : fallback;
    // The calendar cannot open outside its range: a value beyond it opens on the nearest end.
    return std::clamp(d, firstDate(), lastDate());
}

void AppDateField::pick() { QCoro::connect(pickAsync(), this, [] {}); }

QCoro::Task<> AppDateField::pickAsync()
{
    QPointer self(this);
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(u"calendario"_s);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(firstDate());
    calendar->setMaximumDate(lastDate());
    calendar->setSelectedDate(initialDate());
    // The day grid takes the card's colours; left alone it is drawn on a dark base.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    calendar->setStyleSheet(
        u"QCalendarWidget QAbstractItemView { background: %1; color: %2; selection-background-color: %3;"
        u" selection-color: white; outline: none; }"
        u" QCalendarWidget QAbstractItemView:disabled { color: %4; }"_s.arg(c.surface.name(), c.text.name(),
                                                                            c.accent2.name(), c.text4.name()));

    auto *cancel = AppButton::ghost(u"Cancelar"_s);
    auto *accept = AppButton::primary(u"Aceptar"_s);
    cancel->setOnPressed([cancel] {
        if (AppModal *m = AppModal::of(cancel))
            m->close();
    });
    accept->setOnPressed([accept, calendar] {
        if (AppModal *m = AppModal::of(accept))
            m->close(calendar->selectedDate());
    });
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, [calendar](const QDate &d) {
        if (AppModal *m = AppModal::of(calendar))
            m->close(d);
    });
    AppModalOptions o;
    o.actions = {cancel, accept};
    o.width = 380;
    const QVariant result = co_await AppModal::show(calendar, this, u"Seleccionar fecha"_s, std::move(o));
    if (!self || !result.isValid())
        co_return;
    if (self->_onChanged)
        self->_onChanged(result.toDate());
}

} // namespace form_fields
