#pragma once
// The typed date field: a labelled input where a date is typed as dd/mm/aaaa through a mask, or
// picked from a small calendar that drops down under the input. Used for date filters and due
// dates. (The read-only picker of the forms is another class of the same name in form_fields;
// each lives in its module's namespace.)
#include "app_export.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace app_date_field {

// dd/mm/yyyy: two-digit day and month, the year as a plain number; empty without a date.
ORVANE_APP_EXPORT QString formatear(const std::optional<QDate> &fecha);

// The mask applied to every edit, after everything but digits and "/" was dropped: the "/" are
// taken out and put back before the third and fifth character. More than eight characters
// refuse the edit (nothing is returned and the previous text stays).
ORVANE_APP_EXPORT std::optional<QString> aplicarMascara(const QString &nuevo);

// What the input holds when it is read (Enter, or the input losing the focus).
struct ORVANE_APP_EXPORT LecturaFecha {
    enum class Tipo { Vacia, Valida, Rechazada };
    Tipo tipo = Tipo::Rechazada;
    QDate fecha;  // when valid

    bool operator==(const LecturaFecha &) const = default;
};
// Three "/"-separated integers (day, month, year), the year above 1900, naming a real day.
// The calendar's bounds are not applied to typed dates.
ORVANE_APP_EXPORT LecturaFecha leerTexto(const QString &texto);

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

} // namespace app_date_field
