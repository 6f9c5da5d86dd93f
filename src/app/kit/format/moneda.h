#pragma once
// Money and plain amounts in Colombian style: "." groups thousands, "," separates decimals and
// pesos carry "$" followed by an ordinary space ("$ 1.234.567"). Written by hand: QLocale's es_CO
// currency format puts no space after the sign and groups by other rules.
//
// Rounding is half away from zero at the last shown digit; a figure that rounds to zero is
// written without a minus sign.
#include "app_export.h"
#include "core/dinero.h"
#include "kit/format/text_input_formatter.h"

#include <QtCore/QString>

namespace moneda {

// "$ 1.234.567": whole pesos.
ORVANE_APP_EXPORT QString formatoMoneda(double valor);
// "$ 1.234,50": pesos with two decimals.
ORVANE_APP_EXPORT QString formatoMonedaDecimal(double valor);
// "1.234.567", "1.234,5": grouped, up to three decimals.
ORVANE_APP_EXPORT QString formatoMiles(double valor);
// "1.234,50": grouped, exactly two decimals.
ORVANE_APP_EXPORT QString formatoMilesDecimal(double valor);

// The same for an exact amount: the digits come from the amount itself, never from a real.
ORVANE_APP_EXPORT QString formatoMoneda(Dinero monto);
ORVANE_APP_EXPORT QString formatoMonedaDecimal(Dinero monto);
ORVANE_APP_EXPORT QString formatoMiles(Dinero monto);
ORVANE_APP_EXPORT QString formatoMilesDecimal(Dinero monto);

// The es_CO decimal pattern with the given range of fraction digits; the formats above and the
// quantity format are this with fixed ranges.
ORVANE_APP_EXPORT QString formatoNumero(double valor, int minDecimales, int maxDecimales);

// What cantidad::parseCantidad reads, or 0.
ORVANE_APP_EXPORT double parseMonedaOCero(const QString &texto);
// The same as an exact amount: nothing for empty or unreadable text and for a figure beyond
// the limit of an amount.
ORVANE_APP_EXPORT std::optional<Dinero> parseDinero(const QString &texto);
// parseDinero, or 0.
ORVANE_APP_EXPORT Dinero parseDineroOCero(const QString &texto);

// Whole-peso fields: keeps the digits and groups them with "."; the caret stays after the
// same digit it followed.
class ORVANE_APP_EXPORT MonedaInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

// Amounts with up to two decimals after ",": the whole part grouped with ".", the caret at the
// end.
class ORVANE_APP_EXPORT MonedaDecimalInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

} // namespace moneda
