#pragma once
// The typed date field: a labelled input where a date is typed as dd/mm/aaaa through a mask, or
// picked from a small calendar that drops down under the input. Used for date filters and due
// dates. (The read-only picker of the forms is another class of the same name in form_fields;
// each lives in its module's namespace.)
#include "app_export.h"
#include "kit/format/fecha_tecleada.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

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

// The field: label, 6 px, then the input box with a calendar glyph at its start and the button
// that opens the calendar at its end.
class ORVANE_APP_EXPORT AppDateField : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDate>)>;

    struct Options {
        std::optional<QDate> value;
        std::optional<QDate> firstDate;  // nothing: 1 January 2020
        std::optional<QDate> lastDate;   // nothing: today
    };

    AppDateField(QString label, OnChanged onChanged, Options options = {}, QWidget *parent = nullptr);
    ~AppDateField() override;

    // The parent's value. The input is refilled only when it differs from the previous one, so
    // text being typed is left alone.
    void setValue(std::optional<QDate> value);
    std::optional<QDate> value() const { return _o.value; }
    void setBounds(std::optional<QDate> firstDate, std::optional<QDate> lastDate);

    QLineEdit *input() const { return _input; }
    OrvanePressable *calendarButton() const { return _calendarButton; }

    void abrirCalendario();
    void cerrarCalendario();
    // The open calendar panel, or null.
    CalendarioPopup *calendario() const { return _popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class InputBox;
    void leerEntrada();
    void seleccionarFecha(const QDate &dia);

    Options _o;
    OnChanged _onChanged;
    InputBox *_box;
    QLineEdit *_input;
    OrvanePressable *_calendarButton;
    QPointer<CalendarioPopup> _popup;
    int _direccion = 1;  // last slide direction of the calendar, kept while the field lives
};

// The drop-down calendar: a transparent layer over the window that closes it when clicked, and on
// it the panel, 56 px below the input's top-left corner.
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
    QWidget *_rejilla = nullptr;
    int _vacias = 0;
};

} // namespace app_date_field
