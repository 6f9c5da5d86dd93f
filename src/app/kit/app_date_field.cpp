/*
 * Shows a labelled date box that is either typed through a dd/mm/aaaa mask or pressed to open a
 * calendar dialog. The constructor builds one kind and leaves the other's pointers null, so
 * methods test _input or _pressable to know which they serve. In the typed kind, Enter, loss of
 * focus and the drop-down calendar store the date in _o.value and then report it; the picker's
 * dialog only reports, and setValue brings the date in. The drop-down is a separate widget placed
 * in the window's layers, which hands back a day through a callback and leaves the closing to the
 * field.
 */
#include "kit/app_date_field.h"

#include "core/clock.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/input_box.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace app_date_field {

namespace {

// Built once, on the first call, and shared by reference afterwards. The order matters: tituloMes
// uses the month number minus one as the index, so enero is 0 and diciembre is 11.
const QStringList &nombresMeses()
{
    static const QStringList meses{u"enero"_s,  u"febrero"_s, u"marzo"_s,      u"abril"_s,
                                   u"mayo"_s,   u"junio"_s,   u"julio"_s,      u"agosto"_s,
                                   u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    return meses;
}

} // namespace

AperturaCalendario abrirCalendario(const std::optional<QDate> &valor, const std::optional<QDate> &firstDate,
                                   const std::optional<QDate> &lastDate, const QDate &hoy)
{
    AperturaCalendario a;
    // An optional that holds an invalid QDate counts as empty, here and for both bounds. Today
    // comes in as a parameter, so the result depends on the arguments alone.
    a.seleccion = valor && valor->isValid() ? *valor : hoy;
    a.primero = firstDate && firstDate->isValid() ? *firstDate : QDate(2020, 1, 1);
    a.ultimo = lastDate && lastDate->isValid() ? *lastDate : hoy;
    // With no bounds given, a value of 15/06/2019 lies before 01/01/2020, so the selection becomes
    // that day and the calendar opens on January 2020.
    if (a.seleccion < a.primero)
        a.seleccion = a.primero;
    else if (a.seleccion > a.ultimo)
        a.seleccion = a.ultimo;
    a.mes = QDate(a.seleccion.year(), a.seleccion.month(), 1);
    return a;
}

int celdasIniciales(const QDate &mes)
{
    // QDate numbers the days from Monday = 1 to Sunday = 7, so the result runs from 0 to 6. 1
    // March 2024 was a Friday: 5 - 1 leaves 4 empty cells.
    return QDate(mes.year(), mes.month(), 1).dayOfWeek() - 1;
}

QString tituloMes(const QDate &mes)
{
    const int i = mes.month() - 1;
    // An invalid date has month 0, which gives index -1; it yields an empty title instead of
    // reading outside the list.
    if (i < 0 || i >= nombresMeses().size())
        return {};
    return nombresMeses().at(i) + u' ' + QString::number(mes.year());
}


// ---- The input ---------------------------------------------------------------------------------

namespace {

constexpr int kPanelWidth = 320;
constexpr int kPanelPadding = Metrics::kGapRow;
constexpr int kPanelOffset = 56;  // from the input's top-left corner to the panel's
constexpr int kMargenVentana = Metrics::kGapBlock;  // kept free between the panel and the window's edges
constexpr int kSwitchMs = 180;
constexpr qreal kGlifo = 16;   // the calendar glyph at the start of the box
constexpr int kRanura = 36;    // the slots of the typed field's glyph and button

const Glyph kIconoFecha = regularGlyph(0xE7B2);
const Glyph kIconoCalendario = fillGlyph(0xE136);
const Glyph kIconoAnterior = boldGlyph(0xE138);
const Glyph kIconoSiguiente = boldGlyph(0xE13A);

// Only the family comes from the mono style; size and weight stay those of body text. buildTyped
// also takes the box height from this style.
TextStyle monoBody()
{
    TextStyle t = AppType::body();
    t.family = AppType::mono().family;
    return t;
}

// Only digits and "/" get through, then the dd/mm/aaaa mask; a ninth digit is refused.
class MascaraFecha : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // Other characters are dropped before the mask instead of making the whole edit fail, so a
        // pasted 05-03-2024 goes on as 05032024.
        QString filtrado;
        for (const QChar c : std::as_const(input))
            if ((c >= u'0' && c <= u'9') || c == u'/')
                filtrado += c;
        const auto enmascarado = aplicarMascara(filtrado);
        if (!enmascarado)
            return Invalid;
        input = *enmascarado;
        // The mask may change the length of the text, so the old caret position no longer holds;
        // the caret goes to the end.
        pos = int(input.size());
        // A half-typed date is Acceptable too. Whether it is a real date is decided later, when
        // leerEntrada reads the text.
        return Acceptable;
    }
};

// A small icon button of the field and the calendar header.
OrvanePressable *botonIcono(Glyph glyph, qreal px, const QString &texto, std::function<void()> onTap, QWidget *parent)
{
    OrvanePressableOptions o;
    o.onTap = std::move(onTap);
    o.hoverSlot = &OrvaneColors::text2;
    o.padding = Metrics::kIconPadding;
    o.borderRadius = Metrics::kRadiusSmall;
    o.pressedScale = 0.97;
    o.haptic = OrvaneHaptic::none;
    o.semanticLabel = texto;
    auto *b = new OrvanePressable(new GlyphIcon(glyph, px, &OrvaneColors::text2), o, parent);
    b->setToolTip(texto);
    return b;
}

// A fixed slot of at least 36 × 36 with its content centred.
QWidget *ranura(QWidget *contenido, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setMinimumSize(kRanura, kRanura);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(contenido, 0, Qt::AlignCenter);
    return w;
}

} // namespace

// The box of both kinds: surface fill, control radius, a 1 px border2 outline, 1.5 px accent
// while the typed input has the focus.
class AppDateField::Frame : public QWidget {
public:
    explicit Frame(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Set by buildTyped. It stays null for the picker, whose outline therefore keeps the plain
    // border2 look.
    QLineEdit *input = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool focused = input && input->hasFocus();
        QPainter p(this);
        ::InputBox::paintFrame(p, QRectF(rect()), c.surface, focused ? c.accent : c.border2, focused ? 1.5 : 1.0);
    }
};

// What the picker's box shows: the glyph and the date, or the placeholder in text4.
class AppDateField::Face : public QWidget {
public:
    explicit Face(AppDateField *field)
        : _field(field)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(Metrics::kFieldPaddingX, 0, -Metrics::kFieldPaddingX, 0);
        kIconoFecha.paint(p, QRectF(inner.left(), inner.center().y() - kGlifo / 2, kGlifo, kGlifo), kGlifo, c.text2);
        p.setFont(AppType::mono().withSize(13.5).withWeight(400).font());
        p.setPen(_field->_o.value ? c.text : c.text4);
        p.drawText(inner.adjusted(kGlifo + Metrics::kGapIcon, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   _field->shownText());
    }

private:
    AppDateField *_field;
};

AppDateField::AppDateField(QString label, OnChanged onChanged, Options options, QWidget *parent)
    : LabeledField(label, parent)
    , _o(std::move(options))
    , _onChanged(std::move(onChanged))
{
    // The box comes first because both builders parent their widgets to it. They also set
    // _naturalHeight, so the minimum height and setBox have to wait until one of them has run.
    _box = new Frame(this);
    if (_o.kind == Kind::picker)
        buildPicker();
    else
        buildTyped();
    _box->setMinimumHeight(_naturalHeight);
    setBox(_box);
}

AppDateField *AppDateField::picker(const QString &label, std::optional<QDate> value,
                                   std::function<void(const QDate &)> onChanged, QWidget *parent)
{
    return new AppDateField(
        label,
        [onChanged = std::move(onChanged)](std::optional<QDate> d) {
            // The picker's callback takes a plain date, so the optional is unwrapped here and an
            // empty one is dropped.
            if (d && onChanged)
                onChanged(*d);
        },
        {.value = value, .kind = Kind::picker}, parent);
}

void AppDateField::buildTyped()
{
    _input = new QLineEdit(_box);
    _box->input = _input;
    _input->setProperty("orvaneBare", true);
    _input->setFont(monoBody().font());
    _input->setPlaceholderText(u"dd/mm/aaaa"_s);
    _input->setInputMethodHints(Qt::ImhDigitsOnly);
    // QLineEdit does not take ownership of a validator; having the input as parent is what deletes
    // it.
    _input->setValidator(new MascaraFecha(_input));
    _input->setText(formatear(_o.value));
    _calendarButton = botonIcono(kIconoCalendario, 18, u"Abrir calendario"_s, [this] { abrirCalendario(); }, _box);

    auto *row = new QHBoxLayout(_box);
    row->setContentsMargins(Metrics::kGapTight, 0, Metrics::kGapTight, 0);
    row->setSpacing(0);
    row->addWidget(ranura(new GlyphIcon(kIconoFecha, kGlifo, &OrvaneColors::text2), _box));
    row->addWidget(_input, 1);
    row->addWidget(ranura(_calendarButton, _box));
    // Text line plus 13 px above and below, rounded up, but never lower than the 36 px slots. A
    // line height of 20 gives 46.
    _naturalHeight = qMax(kRanura, int(std::ceil(13 + monoBody().lineHeight() + 13)));

    _input->installEventFilter(this);
    restyleInput();
}

void AppDateField::restyleInput()
{
    // The input is native: its text colours are set from the palette of the theme that governs
    // the field, now and on every change of that theme.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // The application's style sheet gives line edits the text face; this one types in mono.
    const QFont f = monoBody().font();
    _input->setStyleSheet(u"font-family: \"%1\"; font-size: %2pt;"_s.arg(f.family()).arg(f.pointSizeF()));
    QPalette pal = _input->palette();
    pal.setColor(QPalette::Text, c.text);
    pal.setColor(QPalette::PlaceholderText, c.text4);
    _input->setPalette(pal);
    // Frame reads the theme colours when it paints, so it needs a repaint along with the input's
    // new palette.
    _box->update();
}

bool AppDateField::event(QEvent *e)
{
    // Placed under a theme of its own (the console's), the field follows that one.
    if (_input && e->type() == QEvent::Show) {
        // Show can come many times. Without dropping the previous connection each one would add
        // another, and a theme change would restyle the input several times over. On the first
        // Show the connection is still empty and this does nothing.
        disconnect(_themeConnection);
        _themeConnection =
            connect(&ThemeController::of(this), &ThemeController::changed, this, &AppDateField::restyleInput);
        restyleInput();
    }
    return LabeledField::event(e);
}

void AppDateField::buildPicker()
{
    auto *face = new Face(this);
    OrvanePressable::Options o;
    o.onTap = [this] { pick(); };
    o.borderRadius = Metrics::kRadiusControl;
    // This text is fixed at build time; setValue has to renew the accessible name whenever the
    // date changes.
    o.semanticLabel = u"Fecha: "_s + shownText();
    _pressable = new OrvanePressable(face, o, _box);
    auto *frameLayout = new QVBoxLayout(_box);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(_pressable);
    _naturalHeight = Metrics::kFieldHeight;
}

AppDateField::~AppDateField()
{
    // The popup is created without a parent and is not a child of the field, so it has to be
    // released here. The QPointer is null if it has already gone.
    if (_popup)
        _popup->deleteLater();
}

int AppDateField::naturalBoxHeight() const { return _naturalHeight; }

void AppDateField::setValue(std::optional<QDate> value)
{
    // leerEntrada and seleccionarFecha store the date before they report it, so a parent that
    // answers the callback with setValue of the same date ends here and the text is not rewritten.
    // setValue itself does not call _onChanged, so there is no loop.
    if (value == _o.value)
        return;
    _o.value = value;
    if (_input)
        _input->setText(formatear(value));
    if (_pressable) {
        _pressable->setAccessibleName(u"Fecha: "_s + shownText());
        _pressable->update();
        _box->update();
    }
}

void AppDateField::setBounds(std::optional<QDate> firstDate, std::optional<QDate> lastDate)
{
    // The bounds are read when a calendar opens. A drop-down already on screen keeps the copy it
    // was given, and the current value is not moved into the new range.
    _o.firstDate = firstDate;
    _o.lastDate = lastDate;
}

QDate AppDateField::firstDay() const
{
    if (_o.firstDate && _o.firstDate->isValid())
        return *_o.firstDate;
    return _o.kind == Kind::picker ? QDate(1950, 1, 1) : QDate(2020, 1, 1);
}

QDate AppDateField::lastDay() const
{
    if (_o.lastDate && _o.lastDate->isValid())
        return *_o.lastDate;
    return _o.kind == Kind::picker ? QDate(Clock::today().year() + 1, 1, 1) : Clock::today();
}

QString AppDateField::shownText() const
{
    const QString texto = formatear(_o.value);
    return texto.isEmpty() ? u"dd/mm/aaaa"_s : texto;
}

QDate AppDateField::initialDate() const
{
    // If today is in 2024 and there is no value, the dialog opens on 01/01/1999; with a first day
    // of 01/01/2010 the clamp below moves that to 01/01/2010.
    const QDate fallback(Clock::today().year() - 25, 1, 1);
    const QDate d = (_o.value && _o.value->isValid()) ? *_o.value : fallback;
    // The calendar cannot open outside its range: a value beyond it opens on the nearest end.
    return std::clamp(d, firstDay(), lastDay());
}

bool AppDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input) {
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(event)->key();
            // Enter reads the typed date and goes no further: a dialog's primary action is not
            // pressed with it.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                leerEntrada();
                // Returning true also keeps the key from the line edit itself, so its
                // returnPressed signal is not emitted for Enter.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The outline depends on hasFocus at paint time, so both focus changes ask the box to
            // repaint. The event still goes on to the line edit afterwards.
            _box->update();
            leerEntrada();
        } else if (event->type() == QEvent::FocusIn) {
            _box->update();
        }
    }
    return LabeledField::eventFilter(watched, event);
}

void AppDateField::leerEntrada()
{
    // The field keeps the date it read: the calendar opens on it, and a date refused later puts it
    // back.
    const LecturaFecha l = leerTexto(_input->text());
    // A readable or empty text is reported even if it equals the stored value: Enter followed by
    // leaving the input calls back twice, so the callback must bear repeats. A refused text is not
    // reported at all.
    switch (l.tipo) {
    case LecturaFecha::Tipo::Vacia:
        _o.value.reset();
        if (_onChanged)
            _onChanged(std::nullopt);
        break;
    case LecturaFecha::Tipo::Valida:
        _o.value = l.fecha;
        if (_onChanged)
            _onChanged(l.fecha);
        break;
    case LecturaFecha::Tipo::Rechazada:
        _input->setText(formatear(_o.value));
        break;
    }
}

void AppDateField::abrirCalendario()
{
    if (!_input)
        return;
    // Any calendar still open is closed first, so the field has at most one, and its last
    // direction is saved before the new one receives it.
    cerrarCalendario();
    // The qualified name is needed: inside this method the plain name finds the member function,
    // not the free one that works out the opening state.
    const AperturaCalendario a = app_date_field::abrirCalendario(_o.value, _o.firstDate, _o.lastDate, Clock::today());
    // The popup is not owned by the field and its callback might run after the field has gone,
    // hence the guarded pointer instead of a bare this.
    QPointer<AppDateField> self(this);
    _popup = new CalendarioPopup(_box, a, _direccion, [self](QDate dia) {
        if (self)
            self->seleccionarFecha(dia);
    });
    // Covers a calendar dismissed by Escape or an outside click. The signal is emitted before the
    // popup is deleted, so its direction can still be read. When a day is chosen there is no
    // signal, and cerrarCalendario saves the direction itself.
    connect(_popup, &CalendarioPopup::cerrado, this, [this] {
        if (_popup)
            _direccion = _popup->direccion();
    });
    Layers::of(this)->addModal(_popup);
}

void AppDateField::cerrarCalendario()
{
    if (!_popup)
        return;
    _direccion = _popup->direccion();
    Layers::of(this)->removeModal(_popup);
    // Deletion waits for the event loop, because this can run inside the click handler of one of
    // the popup's own day cells. Hiding takes it off the screen at once and stops its event filter
    // from swallowing Escape in the meantime.
    _popup->hide();
    _popup->deleteLater();
    _popup = nullptr;
}

void AppDateField::seleccionarFecha(const QDate &dia)
{
    // The callback comes last, when value, text and popup are already settled, so the parent sees
    // a consistent field if it reads it or calls setValue from there.
    _o.value = dia;
    _input->setText(formatear(dia));
    cerrarCalendario();
    if (_onChanged)
        _onChanged(dia);
}

void AppDateField::pick()
{
    // Does nothing for the typed kind. For the picker it returns while the dialog is still open;
    // the rest of pickAsync runs once the dialog closes.
    if (_pressable)
        QCoro::connect(pickAsync(), this, [] {});
}

QCoro::Task<> AppDateField::pickAsync()
{
    // The field may be destroyed while the dialog is open. After the co_await, members are reached
    // only through this pointer, once it has been tested.
    QPointer self(this);
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(u"calendario"_s);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range goes in before the selection, because QCalendarWidget moves the selected date when
    // a new range excludes it.
    calendar->setMinimumDate(firstDay());
    calendar->setMaximumDate(lastDay());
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
    // activated comes with a double click or Enter on a day, which accepts that day without the
    // Aceptar button.
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, [calendar](const QDate &d) {
        if (AppModal *m = AppModal::of(calendar))
            m->close(d);
    });
    AppModalOptions o;
    o.actions = {cancel, accept};
    o.width = 380;
    const QVariant result = co_await AppModal::show(calendar, this, u"Seleccionar fecha"_s, std::move(o));
    // Closing without a date leaves the result invalid, and then nothing is reported.
    if (!self || !result.isValid())
        co_return;
    // _o.value is left as it was, so when the parent answers with setValue the dates differ and
    // the box and its accessible name are refreshed.
    if (self->_onChanged)
        self->_onChanged(result.toDate());
}

// ---- The calendar ------------------------------------------------------------------------------

namespace {

// One day: a circular face with its number.
class DiaFace : public QWidget {
public:
    DiaFace(int dia, bool seleccionado, bool hoy, bool fueraDeRango, QWidget *parent = nullptr)
        : QWidget(parent)
        , _dia(dia)
        , _sel(seleccionado)
        , _hoy(hoy)
        , _fuera(fueraDeRango)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = qMin(width(), height());
        const QRectF face((width() - d) / 2, (height() - d) / 2, d, d);
        if (_sel) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.accent2);
            p.drawEllipse(face);
        } else if (_hoy) {
            p.setPen(QPen(c.accent, 1.2));
            p.setBrush(Qt::NoBrush);
            // Pulled in by 0.6, half of the 1.2 pen, so the ring's outer edge meets the circle and
            // is not cut off by the widget.
            p.drawEllipse(face.adjusted(0.6, 0.6, -0.6, -0.6));
        }
        TextStyle t = AppType::body();
        t.family = AppType::mono().family;
        t.size = 13;
        t.weight = (_hoy && !_sel) ? 700 : 400;
        p.setFont(t.font());
        // Selection wins over the out-of-range grey, and above it also wins over the ring and bold
        // number of today.
        p.setPen(_sel ? c.onAccent : (_fuera ? c.text4 : c.text));
        p.drawText(face, Qt::AlignCenter, QString::number(_dia));
    }

private:
    int _dia;
    bool _sel, _hoy, _fuera;
};

} // namespace

// Holds one child and changes it with a short fade-and-slide: the new one comes in from 30 % of
// the width on the side of the direction, the old one leaves 30 % towards the other side.
class CalendarioPopup::Slider : public QWidget {
public:
    Slider(Qt::Alignment alineacion, QWidget *parent)
        : QWidget(parent)
        , _alineacion(alineacion)
    {
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
    }

    QWidget *actual() const { return _actual; }

    // The child's size even while it is hidden for the switch: a layout counts no hidden widget,
    // and the panel, fitted to its content at the change of month, lost its day grid.
    QSize sizeHint() const override { return _actual ? _actual->sizeHint() : QWidget::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        // The width may shrink to the child's minimum, but the height is held at its full size
        // hint so that a layout cannot squeeze rows out of the grid.
        return _actual ? _actual->minimumSizeHint().expandedTo(QSize(0, _actual->sizeHint().height()))
                       : QWidget::minimumSizeHint();
    }

    void cambiar(QWidget *nuevo, int direccion)
    {
        const int ms = AppMotion::of(kSwitchMs);
        QPixmap antes;
        // The old child must be captured before it is removed below. With no picture the change is
        // a plain swap: that is the case for the first child, a slider not on screen, or a
        // duration of 0 from AppMotion.
        if (_actual && ms > 0 && isVisible())
            antes = _actual->grab();
        if (_actual) {
            _layout->removeWidget(_actual);
            _actual->deleteLater();
        }
        _actual = nuevo;
        _layout->addWidget(nuevo, 0, _alineacion);
        updateGeometry();
        if (antes.isNull())
            return;
        // The new child has not been laid out yet; it needs its real size before its picture is
        // taken.
        nuevo->adjustSize();
        _antes = antes;
        _despues = nuevo->grab();
        _dir = direccion;
        // During the slide only the two pictures are painted, so the real child stays out of sight
        // until the animation ends. The size hints above keep its space meanwhile.
        nuevo->hide();
        _anim.start([this] { update(); }, 0, 1, ms);
        _anim.setOnFinished([this] {
            _antes = {};
            _despues = {};
            if (_actual)
                _actual->show();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_antes.isNull() || !_anim.animating())
            return;
        const qreal t = _anim.value();
        const qreal w = width();
        QPainter p(this);
        const qreal tOut = AppCurves::easeIn().valueForProgress(t);
        const qreal tIn = AppCurves::easeOut().valueForProgress(t);
        p.setOpacity(1 - tOut);
        p.drawPixmap(QPointF(-_dir * 0.3 * w * tOut, 0), _antes);
        p.setOpacity(tIn);
        // With a width of 300 and direction 1, the new picture starts at x = 90 and ends at 0,
        // while the old one goes from 0 to -90. Direction -1 mirrors both.
        p.drawPixmap(QPointF(_dir * 0.3 * w * (1 - tIn), 0), _despues);
    }

private:
    Qt::Alignment _alineacion;
    QVBoxLayout *_layout;
    QWidget *_actual = nullptr;
    QPixmap _antes, _despues;
    int _dir = 1;
    Anim _anim{this};
};

CalendarioPopup::CalendarioPopup(QWidget *anchor, AperturaCalendario apertura, int direccion,
                                 std::function<void(QDate)> onSelect, QWidget *parent)
    : QWidget(parent)
    , _anchor(anchor)
    , _apertura(apertura)
    , _direccion(direccion)
    , _onSelect(std::move(onSelect))
{
    setObjectName(u"calendarioPopup"_s);
    // Transparent, but it takes every click that lands outside the panel.
    setAttribute(Qt::WA_NoSystemBackground);

    auto *contenido = new QWidget;
    _prev = botonIcono(kIconoAnterior, 16, u"Mes anterior"_s, [this] { cambiarMes(-1); }, contenido);
    _next = botonIcono(kIconoSiguiente, 16, u"Mes siguiente"_s, [this] { cambiarMes(1); }, contenido);
    _tituloSlider = new Slider(Qt::AlignVCenter, contenido);
    _rejillaSlider = new Slider(Qt::AlignTop, contenido);

    TextStyle tituloStyle = AppType::body().withWeight(600);
    auto *titulo = new OrvaneLabel(tituloMes(_apertura.mes), tituloStyle);
    titulo->setAlignment(Qt::AlignCenter);
    _titulo = titulo;
    _tituloSlider->cambiar(_titulo, _direccion);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(_prev);
    header->addWidget(_tituloSlider, 1);
    header->addWidget(_next);

    auto *iniciales = new QHBoxLayout;
    iniciales->setContentsMargins(0, 0, 0, 0);
    iniciales->setSpacing(0);
    // Monday comes first, to match the columns that celdasIniciales counts from.
    for (const QString &l : {u"L"_s, u"M"_s, u"M"_s, u"J"_s, u"V"_s, u"S"_s, u"D"_s}) {
        TextStyle s = AppType::body().withSize(12);
        s.role = &OrvaneColors::text4;
        auto *lbl = new OrvaneLabel(l, s);
        lbl->setAlignment(Qt::AlignCenter);
        iniciales->addWidget(lbl, 1);
    }

    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addLayout(header);
    col->addSpacing(Metrics::kGapTight);
    col->addLayout(iniciales);
    col->addSpacing(Metrics::kGapTight);
    col->addWidget(_rejillaSlider);
    _rejillaSlider->cambiar(construirRejilla(), _direccion);

    OrvaneSurface::Options so;
    so.elevation = OrvaneElevation::e1;
    so.radius = Metrics::kRadiusCard;
    so.padding = QMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    _panel = new OrvaneSurface(contenido, so, this);
    _panel->setObjectName(u"calendarioPanel"_s);
    _panel->setFixedWidth(kPanelWidth);

    // The window is watched so that the panel is placed again when it moves or changes size.
    if (_anchor)
        _anchor->window()->installEventFilter(this);
    // Escape reaches the focused input first, wherever the focus is.
    qApp->installEventFilter(this);
    // The popup joins the window's layers only after this constructor returns, and colocar needs a
    // parent to measure against. The queued call runs once that has happened.
    QMetaObject::invokeMethod(this, &CalendarioPopup::colocar, Qt::QueuedConnection);
}

QWidget *CalendarioPopup::construirRejilla()
{
    const QDate mes = _apertura.mes;
    const QDate hoy = Clock::today();
    _vacias = celdasIniciales(mes);
    // The division rounds down, so seven cells never take more than the width left inside the
    // padding.
    const int cell = (kPanelWidth - 2 * kPanelPadding - 2) / 7;

    auto *rejilla = new QWidget;
    auto *grid = new QGridLayout(rejilla);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < 7; ++i)
        grid->setColumnMinimumWidth(i, cell);
    const int dias = mes.daysInMonth();
    for (int i = 0; i < _vacias; ++i) {
        auto *vacia = new QWidget(rejilla);
        vacia->setFixedSize(cell, cell);
        grid->addWidget(vacia, 0, i);
    }
    for (int d = 1; d <= dias; ++d) {
        const QDate fecha(mes.year(), mes.month(), d);
        const bool fuera = fecha < _apertura.primero || fecha > _apertura.ultimo;
        const bool sel = fecha == _apertura.seleccion;
        auto *face = new DiaFace(d, sel, fecha == hoy, fuera);
        OrvanePressableOptions o;
        o.borderRadius = Metrics::pill(cell - 2 * Metrics::kGapHair);  // a circle inside the cell's margin
        o.hoverSlot = &OrvaneColors::accent;
        o.pressedScale = 0.97;
        o.haptic = OrvaneHaptic::none;
        o.semanticLabel = QString::number(d);
        // A day outside the bounds gets no tap action, so it stays visible in grey but cannot be
        // chosen.
        if (!fuera)
            o.onTap = [this, fecha] {
                if (_onSelect)
                    _onSelect(fecha);
            };
        auto *celda = new QWidget(rejilla);
        celda->setFixedSize(cell, cell);
        auto *cl = new QHBoxLayout(celda);
        cl->setContentsMargins(Metrics::kGapHair, Metrics::kGapHair, Metrics::kGapHair, Metrics::kGapHair);
        auto *pressable = new OrvanePressable(face, o, celda);
        // celda finds a day by this name, so the two patterns must change together.
        pressable->setObjectName(u"dia%1"_s.arg(d));
        cl->addWidget(pressable);
        // In March 2024, with 4 empty cells, day 1 has position 4 (row 0, column 4), day 4 has
        // position 7 (row 1, column 0) and day 31 has position 34 (row 4, column 6).
        const int pos = _vacias + d - 1;
        grid->addWidget(celda, pos / 7, pos % 7);
    }
    return rejilla;
}

OrvanePressable *CalendarioPopup::celda(int dia) const
{
    if (!_rejillaSlider->actual())
        return nullptr;
    // Searches only the current grid. The previous one stays a child of the slider until its
    // deferred deletion and holds cells with the same names.
    return _rejillaSlider->actual()->findChild<OrvanePressable *>(u"dia%1"_s.arg(dia));
}

QString CalendarioPopup::titulo() const
{
    return tituloMes(_apertura.mes);
}

void CalendarioPopup::cambiarMes(int delta)
{
    _direccion = delta > 0 ? 1 : -1;
    // mes is the first of a month, a day that exists in each month, so addMonths has nothing to
    // shorten. The year follows: December 2024 plus 1 is January 2025. The bounds do not stop the
    // movement; they only grey out days.
    _apertura.mes = _apertura.mes.addMonths(delta);
    TextStyle tituloStyle = AppType::body().withWeight(600);
    auto *titulo = new OrvaneLabel(tituloMes(_apertura.mes), tituloStyle);
    titulo->setAlignment(Qt::AlignCenter);
    _titulo = titulo;
    _tituloSlider->cambiar(_titulo, _direccion);
    _rejillaSlider->cambiar(construirRejilla(), _direccion);
    // Months need from four to six rows: February 2021 fills four, September 2024 takes six. The
    // panel is fitted again so its height follows.
    _panel->adjustSize();
}

void CalendarioPopup::colocar()
{
    if (!_anchor || !parentWidget())
        return;
    _panel->adjustSize();
    // Under the input where it fits, else over it (the same gap apart), else as low as it fits;
    // sideways kept inside the window too.
    const QRect caja(_anchor->mapTo(parentWidget(), QPoint(0, 0)), _anchor->size());
    const QSize panel = _panel->size();
    const QRect dentro = parentWidget()->rect().marginsRemoved(QMargins(kMargenVentana, kMargenVentana,
                                                                         kMargenVentana, kMargenVentana));
    // Gap between box and panel: a 46 px box leaves 10. With the box at y = 500, a 300 px panel
    // and a lower limit of 700, 556 + 300 does not fit, so the panel goes to 500 - 10 - 300 = 190
    // and ends 10 px above the box.
    const int separacion = kPanelOffset - caja.height();
    int y = caja.top() + kPanelOffset;
    if (y + panel.height() > dentro.bottom() + 1) {
        const int encima = caja.top() - separacion - panel.height();
        y = encima >= dentro.top() ? encima : std::max(dentro.top(), dentro.bottom() + 1 - panel.height());
    }
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 here and above. The
    // outer max wins, so a panel wider than the free area starts at its left edge.
    const int x = std::max(dentro.left(), std::min(caja.left(), dentro.right() + 1 - panel.width()));
    _panel->move(x, y);
}

void CalendarioPopup::descartar()
{
    hide();
    // Emitted before the removal and deletion below, while listeners can still query the popup.
    // _onSelect is not called on this path.
    Q_EMIT cerrado();
    if (auto *layers = parentWidget() ? Layers::of(parentWidget()) : nullptr)
        layers->removeModal(this);
    deleteLater();
}

void CalendarioPopup::mousePressEvent(QMouseEvent *e)
{
    // The panel is a direct child, so its geometry and the event position share the popup's
    // coordinates.
    if (!_panel->geometry().contains(e->position().toPoint())) {
        descartar();
        return;
    }
    QWidget::mousePressEvent(e);
}

bool CalendarioPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Being installed on the application, this filter sees keys meant for other widgets, and
    // returning true stops them there. The visibility test limits that to the time the calendar is
    // on screen.
    if (event->type() == QEvent::KeyPress && isVisible()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        descartar();
        return true;
    }
    // The application filter also reports the panel's own resize after a change of month, which
    // places it again. The move made by colocar queues one more call, and that one ends the chain
    // because the position no longer changes.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        QMetaObject::invokeMethod(this, &CalendarioPopup::colocar, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

} // namespace app_date_field

