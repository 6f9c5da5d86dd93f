/*
 * Implements a drop-down in which the field holds the value, items and options, while the nested
 * box paints them and takes the input. The box asks the field for its text and state at each
 * paint, so the setters end by refreshing it. A choice in the menu goes to the callback and leaves
 * the stored value alone; the box shows the new one after the owner calls setValue().
 */
#include "form_fields.h"

#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/input_box.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kArrow = 18;

TextStyle oneLine(TextStyle s)
{
    s.height = 0;
    return s;
}
} // namespace

// Keeps no state of its own: isActive() and activate() pass on to the field, which must therefore
// live as long as the box.
class AppDropdownField::Box : public AbstractFlatButton {
public:
    explicit Box(AppDropdownField *field) : AbstractFlatButton(field), _field(field)
    {
        // At least the field height; taller when its row lines it up with a taller box.
        setMinimumHeight(Metrics::kFieldHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        refresh();
    }
    QSize sizeHint() const override { return {160, Metrics::kFieldHeight}; }
    void refresh()
    {
        refreshInteractivity();
        update();
    }

protected:
    bool isActive() const override { return _field->isActive(); }
    void activate() override { _field->openMenu(); }
    bool keyActivates() const override { return true; }
    void keyPressEvent(QKeyEvent *e) override
    {
        // In a dialog Enter is the dialog's, as in its one-line inputs: it presses the main action,
        // and Space opens the list.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && AppModal::of(this)) {
            // Qt offers an ignored key event to the parent widgets, which lets it travel up
            // towards the dialog.
            e->ignore();
            return;
        }
        AbstractFlatButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool active = _field->isActive();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        InputBox::paintFrame(p, rect(), active ? c.surface : c.surface2, isFocused() ? c.accent : c.border2);
        const QRectF inner = QRectF(rect()).adjusted(Metrics::kFieldPaddingX, 0, -Metrics::kFieldPaddingX, 0);
        const QRectF arrow(inner.right() - kArrow, inner.center().y() - kArrow / 2, kArrow, kArrow);
        glifo::desplegar.paint(p, arrow, kArrow, active ? c.text3 : c.border2);
        const QFont f = oneLine(AppType::body()).font();
        p.setFont(f);
        p.setPen(_field->showsHint() ? c.text4 : c.text);
        // The max keeps the width from turning negative when the box is narrower than its padding
        // and arrow.
        const QRectF textBox(inner.left(), 0, std::max<qreal>(0, arrow.left() - inner.left() - Metrics::kGapTight),
                             height());
        const QFontMetricsF fm(f);
        const QString texto = _field->shownText();
        // What the box says must read whole: a hint or a chosen value too long for the box (a
        // half-width field in a form, a long choice) takes a second line where the box is tall
        // enough; only what does not fit even so is cut.
        if (fm.horizontalAdvance(texto) > textBox.width()) {
            const int banderas = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            const QRectF necesita = fm.boundingRect(textBox, banderas, texto);
            // The width is tested as well because word wrap breaks only between words: a single
            // word longer than the box still overflows sideways, and goes to the elided line
            // below.
            if (necesita.height() <= textBox.height() && necesita.width() <= textBox.width()) {
                p.drawText(textBox, banderas, texto);
                return;
            }
        }
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(texto, Qt::ElideRight, textBox.width()));
    }

private:
    AppDropdownField *_field;
};

AppDropdownField::AppDropdownField(const QString &label, QVariant value, AppDropdownItems items,
                                   std::function<void(const QVariant &)> onChanged, Options options, QWidget *parent)
    : LabeledField(label, parent), _value(std::move(value)), _items(std::move(items)), _onChanged(std::move(onChanged)),
      _o(std::move(options))
{
    // The initialiser list has already set the items and options, so isActive() has valid data
    // from the moment the box is built. The setters rely on _box being set here.
    _box = new Box(this);
    setBox(_box);
    // Focus given to the field lands on the box, which is where the keys are handled.
    setFocusProxy(_box);
    setAccessibleName(label);
}

QWidget *AppDropdownField::box() const { return _box; }

int AppDropdownField::anchoParaOpciones() const
{
    // This must be the font that paintEvent() uses, or the measured width would not match the
    // painted one. Only item texts are measured, so a longer hint may still wrap or be cut. The
    // result is rounded up with a pixel to spare.
    const QFontMetricsF fm(oneLine(AppType::body()).font());
    qreal texto = 0;
    for (const auto &item : _items)
        texto = std::max(texto, fm.horizontalAdvance(item.second));
    // The box's padding on both sides, the arrow and the gap before it, as the box paints them.
    return int(std::ceil(texto + 2 * Metrics::kFieldPaddingX + kArrow + Metrics::kGapTight)) + 1;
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
    // The flag lives in the options and takes effect through isActive(); the QWidget enabled state
    // is not changed here.
    _o.enabled = enabled;
    _box->refresh();
}

bool AppDropdownField::isActive() const { return _o.enabled && !_items.isEmpty(); }

int AppDropdownField::shownIndex() const
{
    // An inactive field hides its value but keeps it in _value, so the same choice shows again
    // once the field is active.
    if (!isActive() || !_value.isValid())
        return -1;
    // The first match wins when two items hold equal values.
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
    // This also covers an enabled field without items, since that counts as inactive.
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
    // The mark goes by index, so among items with equal values only the first is marked as chosen.
    for (int i = 0; i < _items.size(); ++i)
        entries.append({AppMenuEntry::Kind::item, _items[i].second, _items[i].first, i == shown});
    // The callback may run after the field is gone, so it holds a QPointer instead of this. An
    // invalid value is not passed on, so an item holding one never reaches onChanged.
    QPointer self(this);
    AppPopupMenu::open(_box, entries, {}, [self](const QVariant &v) {
        if (self && self->_onChanged && v.isValid())
            self->_onChanged(v);
    });
}
