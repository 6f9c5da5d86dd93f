#include "dinero.h"

#include <cmath>

namespace dinero {

namespace {

// Rates are written with at most six decimals; scaled by this they are whole numbers.
constexpr double kEscalaTasa = 1e6;
// Below this a double holds every whole number exactly.
constexpr double kEnteroExacto = 9007199254740992.0;  // 2^53

} // namespace

Suma &Suma::operator+=(double valor)
{
    const double t = _suma + valor;
    if (std::fabs(_suma) >= std::fabs(valor))
        _compensacion += (_suma - t) + valor;
    else
        _compensacion += (valor - t) + _suma;
    _suma = t;
    return *this;
}

double redondearPesos(double valor)
{
    return std::round(valor);
}

qint64 centavos(double valor)
{
    return qint64(std::llround(valor * 100));
}

double redondearCentavos(double valor)
{
    return double(centavos(valor)) / 100;
}

double sinImpuesto(double total, double tasa)
{
    // (total × 10^6) ÷ (10^6 + tasa × 10^6): both sides are whole numbers held exactly, so the
    // quotient is the exact one whenever that can be written at all. Dividing by (1 + tasa)
    // instead would divide by a rounded 1.08 and give 124.99999999999999 for 135 at 8 %.
    const double tasaEscalada = std::round(tasa * kEscalaTasa);
    const double numerador = total * kEscalaTasa;
    if (std::fabs(tasaEscalada - tasa * kEscalaTasa) > 1e-6 || std::fabs(numerador) >= kEnteroExacto)
        return total / (1 + tasa);
    return numerador / (kEscalaTasa + tasaEscalada);
}

Json aJson(double valor)
{
    if (std::isfinite(valor) && std::trunc(valor) == valor && std::fabs(valor) < kEnteroExacto)
        return Json(qint64(valor));
    return Json(valor);
}

Json copiaParaEnvio(const Json &valor)
{
    if (valor.is_number_float())
        return aJson(valor.get<double>());
    return valor;
}

} // namespace dinero
