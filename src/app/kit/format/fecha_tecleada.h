#pragma once
// Dates typed as dd/mm/aaaa in the typed date field: how they are written, the mask of the
// input and how a typed text is read. Plain functions, without the widget.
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

} // namespace app_date_field
