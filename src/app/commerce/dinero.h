#pragma once
// Money arithmetic of the selling side. Amounts are pesos held as reals; they are rounded only
// where the selling rules round them (whole pesos for a line base, whole cents for payment sums),
// and everything else is computed so that no floating drift shows: sums are compensated, and a
// price without its tax is found by a division of exact integers, so that 11900 at 19 % is
// exactly 10000 and 135 at 8 % exactly 125.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QtGlobal>

namespace dinero {

// A running sum that carries the rounding error of each addition along (Neumaier), so that the
// sum of many amounts is the amount their exact sum rounds to, whatever their order or count.
class ORVANE_APP_EXPORT Suma {
public:
    Suma &operator+=(double valor);
    double valor() const { return _suma + _compensacion; }

private:
    double _suma = 0;
    double _compensacion = 0;
};

// To whole pesos, halves away from zero.
ORVANE_APP_EXPORT double redondearPesos(double valor);
// To whole cents, halves away from zero.
ORVANE_APP_EXPORT double redondearCentavos(double valor);
// The amount in whole cents, halves away from zero.
ORVANE_APP_EXPORT qint64 centavos(double valor);

// An amount that includes a tax at `tasa` (a fraction: 0.19), without it: total ÷ (1 + tasa).
ORVANE_APP_EXPORT double sinImpuesto(double total, double tasa);

// An amount or a quantity as it travels in a request: a JSON integer when it is whole, a real
// otherwise.
ORVANE_APP_EXPORT Json aJson(double valor);
// A value copied into a request: numbers as `aJson` writes them, anything else unchanged.
ORVANE_APP_EXPORT Json copiaParaEnvio(const Json &valor);

} // namespace dinero
