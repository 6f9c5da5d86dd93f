#pragma once
// The date field of every form, in two kinds:
//  - typed (the default): a labelled input where a date is typed as dd/mm/aaaa through a mask, or
//    picked from a small calendar that drops down under the input. Used for date filters and
//    due dates.
//  - picker (AppDateField::selector): a labelled, read-only box; a click opens the calendar
//    dialog. Used for birth and hire dates.
// Both show the calendar glyph and the date in the mono face in the same box.
#include "app_export.h"
#include "kit/format/fecha_tecleada.h"

#include "kit/labeled_field.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class OrvaneLabel;
class OrvanePressable;

namespace app_date_field {

// The calendar as it opens: the selection clamped into [primero, ultimo] and the month shown.
struct ORVANE_APP_EXPORT AperturaCalendario {
    QDate seleccion;
    QDate primero;
    QDate ultimo;
    QDate mes;  // first day of the month shown

    bool operator==(const AperturaCalendario &) const = default;
};
// Defaults: no value selects today; the first day is 1 January 2020; the last day is today.
ORVANE_APP_EXPORT AperturaCalendario abrirCalendario(const std::optional<QDate> &valor,
                                                     const std::optional<QDate> &firstDate,
                                                     const std::optional<QDate> &lastDate, const QDate &hoy);

// Empty cells before day 1 in a grid whose weeks start on Monday.
ORVANE_APP_EXPORT int celdasIniciales(const QDate &mes);

// "marzo 2024".
ORVANE_APP_EXPORT QString tituloMes(const QDate &mes);

class CalendarioPopup;

// The field: label, 6 px, then the box. Typed: the calendar glyph at its start, the input, and the
// button that opens the drop-down calendar at its end. Picker: the glyph and the date (or the
// placeholder "dd/mm/aaaa"), the whole box pressable.
struct ORVANE_APP_EXPORT AppDateFieldOptions {
    enum class Kind { typed, picker };

    std::optional<QDate> value;
    std::optional<QDate> firstDate;  // nothing: 1 January 2020 (typed), 1 January 1950 (picker)
    std::optional<QDate> lastDate;   // nothing: today (typed), 1 January of next year (picker)
    Kind kind = Kind::typed;
};

class ORVANE_APP_EXPORT AppDateField : public LabeledField {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDate>)>;
    using Options = AppDateFieldOptions;
    using Kind = Options::Kind;

    AppDateField(QString label, OnChanged onChanged, Options options = {}, QWidget *parent = nullptr);
    ~AppDateField() override;

    // The picker: `onChanged` receives the date picked in the dialog; closing it without one
    // changes nothing.
    static AppDateField *picker(const QString &label, std::optional<QDate> value,
                                std::function<void(const QDate &)> onChanged, QWidget *parent = nullptr);

    Kind kind() const { return _o.kind; }
    // The parent's value. The typed input is refilled only when it differs from the previous one,
    // so text being typed is left alone. A date typed or picked is the field's value too.
    void setValue(std::optional<QDate> value);
    std::optional<QDate> value() const { return _o.value; }
    void setBounds(std::optional<QDate> firstDate, std::optional<QDate> lastDate);
    // The bounds in force (the kind's defaults when none were given).
    QDate firstDay() const;
    QDate lastDay() const;

    // Typed only (null for the picker): the input and the button of the drop-down calendar.
    QLineEdit *input() const { return _input; }
    OrvanePressable *calendarButton() const { return _calendarButton; }
    void abrirCalendario();
    void cerrarCalendario();
    // The open drop-down calendar, or null.
    CalendarioPopup *calendario() const { return _popup; }

    // Picker only (null for the typed field): the pressable box.
    OrvanePressable *pressable() const { return _pressable; }
    // "05/03/2024", or the placeholder "dd/mm/aaaa".
    QString shownText() const;
    // The day the picker's dialog opens on: the value kept inside the bounds, or 1 January of the
    // year 25 years back.
    QDate initialDate() const;
    // Opens the picker's calendar dialog (what a click on its box does).
    void pick();

    int naturalBoxHeight() const override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Frame;
    class Face;
    void buildTyped();
    void restyleInput();
    void buildPicker();
    void leerEntrada();
    void seleccionarFecha(const QDate &dia);
    QCoro::Task<> pickAsync();

    Options _o;
    OnChanged _onChanged;
    Frame *_box;
    int _naturalHeight = 0;
    QLineEdit *_input = nullptr;
    OrvanePressable *_calendarButton = nullptr;
    OrvanePressable *_pressable = nullptr;
    QPointer<CalendarioPopup> _popup;
    int _direccion = 1;  // last slide direction of the calendar, kept while the field lives
    QMetaObject::Connection _themeConnection;
};

// The drop-down calendar: a transparent layer over the window that closes it when clicked, and on
// it the panel, 56 px below the input's top-left corner, or above the input when it does not fit
// under it, always inside the window. Escape closes it and goes no further (the dialog under it
// stays open).
class ORVANE_APP_EXPORT CalendarioPopup : public QWidget {
    Q_OBJECT
public:
    CalendarioPopup(QWidget *anchor, AperturaCalendario apertura, int direccion,
                    std::function<void(QDate)> onSelect, QWidget *parent = nullptr);

    QWidget *panel() const { return _panel; }
    QDate mesMostrado() const { return _apertura.mes; }
    int direccion() const { return _direccion; }
    // The day cell (its pressable) of day `dia` of the month shown, or null.
    OrvanePressable *celda(int dia) const;
    // Empty cells before day 1 in the grid shown.
    int celdasVacias() const { return _vacias; }
    OrvanePressable *botonAnterior() const { return _prev; }
    OrvanePressable *botonSiguiente() const { return _next; }
    QString titulo() const;

    void cambiarMes(int delta);

Q_SIGNALS:
    void cerrado();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Slider;
    QWidget *construirRejilla();
    void colocar();
    // Closes without a choice.
    void descartar();

    QPointer<QWidget> _anchor;
    AperturaCalendario _apertura;
    int _direccion;
    std::function<void(QDate)> _onSelect;
    QWidget *_panel;
    OrvanePressable *_prev;
    OrvanePressable *_next;
    Slider *_tituloSlider;
    Slider *_rejillaSlider;
    QWidget *_titulo = nullptr;
    int _vacias = 0;
};

} // namespace app_date_field
