#pragma once
// The words the contract screens share: the contract states with their badge, whether a contract
// may still be edited, the labels of the billing periodicities and the date format of the
// contract list, detail, generations and form. Amounts use the shared money format without
// decimals (moneda::formatoMoneda). The server decides every change of state; these only name
// and colour states and decide what the screens offer.
#include "app_export.h"

#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>

#include <optional>

namespace contratos {

// "borrador" (not billing yet), "activo" (a generation each period), "suspendido" (a reversible
// pause) and "terminado" (final). Callers read a missing state as "borrador".
struct ORVANE_APP_EXPORT EstadoContrato {
    OrvaneColors::Slot color;  // read at paint time from the current theme
    QString etiqueta;
};
// A state outside the four shows as itself in the muted tone.
ORVANE_APP_EXPORT EstadoContrato estadoContrato(const QString &estado);

// Every state but "terminado", unknown ones included.
ORVANE_APP_EXPORT bool contratoEditable(const QString &estado);

// "mensual" → "Mensual" … "anual" → "Anual"; any other value, the empty text included, "-".
ORVANE_APP_EXPORT QString etiquetaPeriodicidad(const QString &periodicidad);
// The five periodicities in their order ("mensual" first).
ORVANE_APP_EXPORT const QStringList &periodicidades();

// An ISO 8601 date or date-time as "dd/MM/yyyy": a date, or a date-time without a zone, by its
// own calendar fields; one with a zone on the local clock, as every other date-time is shown.
// Nothing when the text is not such a date.
ORVANE_APP_EXPORT std::optional<QString> fechaContrato(const QString &iso);
// The same as "dd/MM/yyyy HH:mm".
ORVANE_APP_EXPORT std::optional<QString> fechaHoraContrato(const QString &iso);

} // namespace contratos
