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

// Money is an exact amount (core/dinero.h): the digits come from the amount itself, never from
// a real. A figure that is not money (a count, a share) has its own formats below.
// "$ 1.234.567": whole pesos.
ORVANE_APP_EXPORT QString formatoMoneda(Dinero monto);
// "$ 1.234,50": pesos with two decimals.
ORVANE_APP_EXPORT QString formatoMonedaDecimal(Dinero monto);
// "1.234.567", "1.234,5": grouped, up to three decimals.
ORVANE_APP_EXPORT QString formatoMiles(Dinero monto);
// "1.234,50": grouped, exactly two decimals.
ORVANE_APP_EXPORT QString formatoMilesDecimal(Dinero monto);
// "1.234.567": the whole pesos with the cents cut off, as a whole-peso field opens with a stored
// figure.
ORVANE_APP_EXPORT QString formatoMilesEnteros(Dinero monto);

// A count grouped with ".": "1.234.567".
ORVANE_APP_EXPORT QString formatoConteo(qint64 n);
// The es_CO decimal pattern with the given range of fraction digits, for figures that are not
// money (shares, rates); the quantity format is this with a fixed range.
ORVANE_APP_EXPORT QString formatoNumero(double valor, int minDecimales, int maxDecimales);
// A figure the server sends to be shown as it came (a rate in percent), given as its text: when
// that text is a plain number, the pattern above with the decimals it carries, up to six ("2.5"
// gives "2,5", "11" gives "11"); any other text as it is.
ORVANE_APP_EXPORT QString formatoNumeroRecibido(const QString &texto);

// A share typed in a field that also shows it through formatoNumero ("25,1", "-1.234,50"): with
// a comma it reads as cantidad::parseCantidad does; without one, a point is its decimal sign, as
// a number pad types it ("25.5"). Nothing for text that does not read as a number.
ORVANE_APP_EXPORT std::optional<double> parsePorcentaje(const QString &texto);

// What cantidad::parseCantidad reads as an amount: nothing for empty or unreadable text and for
// a figure beyond the limit of an amount.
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
