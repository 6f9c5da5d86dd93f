/*
 * Does the arithmetic of amounts on whole thousandths, widened to 128 bits so that intermediate
 * products do not overflow, then rounded once and clamped back to 64 bits. Multiplying and
 * dividing by a real first try to take it as whole millionths and stay in integers; only a factor
 * that is no short decimal goes through long double. Reading from JSON rejects or replaces what is
 * out of range before an amount is built.
 */
#include "dinero.h"

#include <QtCore/QDebug>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr qint64 kPorPeso = 1000;
// Symmetric, so that negating a saturated amount stays in range.
constexpr qint64 kTope = std::numeric_limits<qint64>::max();
// Quantities and rates are written with at most six decimals; scaled by this they are whole.
constexpr double kPorMillon = 1e6;
// Below this a scaled factor still tells its thousandths of a millionth apart.
constexpr double kEscaladoExacto = 1e12;

using Entero128 = __int128;

qint64 saturado(Entero128 v)
{
    if (v > kTope)
        return kTope;
    if (v < -kTope)
        return -kTope;
    return qint64(v);
}

// n ÷ d to the nearest whole number, halves away from zero; d > 0.
Entero128 divisionRedondeada(Entero128 n, Entero128 d)
{
    // Division truncates toward zero and the remainder keeps the sign of n: -2500 ÷ 1000 gives -2
    // and -500, and the half moves it to -3.
    Entero128 q = n / d;
    const Entero128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

// A factor written with at most six decimals, as a whole number of millionths: 1.19 → 1190000,
// 0.33333 → 333330. Nothing for 1/3 and the like, which are then taken as the reals they are.
std::optional<qint64> enMillonesimas(double factor)
{
    if (!std::isfinite(factor))
        return std::nullopt;
    const double escalado = factor * kPorMillon;
    const double entero = std::round(escalado);
    // The tolerance absorbs the binary error of a typed decimal, while 1/3 scales to 333333.33…, a
    // third away from whole, and is refused. The size bound limits this path to factors below a
    // million.
    if (std::fabs(escalado) >= kEscaladoExacto || std::fabs(escalado - entero) >= 1e-3)
        return std::nullopt;
    return qint64(entero);
}

// A real number of thousandths rounded to `unidad`, for the factors that are no short decimal.
qint64 redondeoReal(long double milesimas, qint64 unidad)
{
    const long double unidades = std::round(milesimas / static_cast<long double>(unidad));
    const long double tope = static_cast<long double>(kTope) / static_cast<long double>(unidad);
    // Checked before the conversion to qint64, which is undefined for a real out of range; the
    // negated form sends NaN to this branch too.
    if (!(std::fabs(unidades) < tope))
        return unidades < 0 ? -kTope : kTope;
    return saturado(Entero128(qint64(unidades)) * unidad);
}

} // namespace

std::optional<Dinero> Dinero::deReal(double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) > double(kLimitePesos))
        return std::nullopt;
    // Whole part and fraction apart: the whole pesos of a large amount stay exact, where
    // valor × 1000 would round them.
    const double entero = std::trunc(valor);
    // The fraction keeps the sign, so -1.25 becomes -1000 - 250. Rounding may carry into the
    // pesos: 0.9996 gives 1000 thousandths. At the limit, 2^53 × 1000 still fits in 64 bits.
    const double fraccion = valor - entero;
    return milesimas(qint64(entero) * kPorPeso + std::llround(fraccion * kPorPeso));
}

std::optional<Dinero> Dinero::fromJson(const Json &valor)
{
    // Unsigned goes first because is_number_integer is true for it as well, and a value past the
    // signed range, read as qint64, could turn negative and pass the limit.
    if (valor.is_number_unsigned()) {
        const std::uint64_t u = valor.get<std::uint64_t>();
        if (u > std::uint64_t(kLimitePesos))
            return std::nullopt;
        return pesos(qint64(u));
    }
    if (valor.is_number_integer()) {
        const qint64 i = valor.get<qint64>();
        if (i > kLimitePesos || i < -kLimitePesos)
            return std::nullopt;
        return pesos(i);
    }
    if (valor.is_number_float())
        return deReal(valor.get<double>());
    return std::nullopt;
}

std::optional<Dinero> Dinero::leer(const Json &obj, std::string_view clave, Dinero siFalta)
{
    const Json *v = json::find(obj, clave);
    if (!v || v->is_null())
        return siFalta;
    return fromJson(*v);
}

Dinero Dinero::de(const Json &obj, std::string_view clave, Dinero siFalta)
{
    const Json *v = json::find(obj, clave);
    if (!v)
        return siFalta;
    if (v->is_number())
        return fromJson(*v).value_or(siFalta);
    if (v->is_string()) {
        const std::optional<double> d = json::numeroDeTexto(v->get_ref<const std::string &>());
        return d ? deReal(*d).value_or(siFalta) : siFalta;
    }
    return siFalta;
}

Json Dinero::aJson() const
{
    if (_milesimas % kPorPeso == 0)
        return Json(_milesimas / kPorPeso);
    return Json(aReal());
}

double Dinero::aReal() const
{
    constexpr qint64 kRealExacto = qint64(1) << 53;
    // Below 2^53 the count converts to a double exactly. Above it the conversion could lose
    // thousandths, so pesos and remainder are converted apart.
    if (_milesimas < kRealExacto && _milesimas > -kRealExacto)
        return double(_milesimas) / kPorPeso;  // one correctly rounded division
    return double(_milesimas / kPorPeso) + double(_milesimas % kPorPeso) / kPorPeso;
}

qint64 Dinero::enPesos() const
{
    return qint64(divisionRedondeada(_milesimas, kPorPeso));
}

Dinero Dinero::redondeado(Unidad unidad) const
{
    const qint64 u = qint64(unidad);
    return milesimas(saturado(divisionRedondeada(_milesimas, u) * u));
}

Dinero operator+(Dinero a, Dinero b)
{
    return Dinero::milesimas(saturado(Entero128(a._milesimas) + b._milesimas));
}

Dinero operator-(Dinero a, Dinero b)
{
    return Dinero::milesimas(saturado(Entero128(a._milesimas) - b._milesimas));
}

Dinero Dinero::operator*(qint64 veces) const
{
    return milesimas(saturado(Entero128(_milesimas) * veces));
}

double operator/(Dinero a, Dinero b)
{
    if (b._milesimas == 0)
        return 0;
    return static_cast<double>(static_cast<long double>(a._milesimas) / static_cast<long double>(b._milesimas));
}

Dinero Dinero::por(double factor, Unidad unidad) const
{
    const qint64 u = qint64(unidad);
    if (const auto millonesimas = enMillonesimas(factor)) {
        // Thousandths times millionths, divided by a million times the unit, gives units in one
        // rounding. 2500 pesos × 0.333 to the peso: 2500000 × 333000 ÷ 10^9 = 832.5, so 833.
        const Entero128 n = Entero128(_milesimas) * *millonesimas;
        return milesimas(saturado(divisionRedondeada(n, Entero128(qint64(kPorMillon)) * u) * u));
    }
    if (!std::isfinite(factor))
        return {};
    return milesimas(redondeoReal(static_cast<long double>(_milesimas) * factor, u));
}

Dinero Dinero::entre(double divisor, Unidad unidad) const
{
    // Written negated so that a NaN divisor also returns the amount unchanged.
    if (!(divisor > 0) || !std::isfinite(divisor))
        return *this;
    const qint64 u = qint64(unidad);
    // A tiny divisor such as 1e-10 rounds to 0 millionths; the check keeps it from dividing by
    // zero and sends it to the real path.
    if (const auto millonesimas = enMillonesimas(divisor); millonesimas && *millonesimas > 0) {
        // Scaling the amount up first leaves a single rounding: 135 ÷ 1.08 is 135000 × 10^6 ÷
        // 1080000 = 125000 thousandths.
        const Entero128 n = Entero128(_milesimas) * qint64(kPorMillon);
        return milesimas(saturado(divisionRedondeada(n, Entero128(*millonesimas) * u) * u));
    }
    return milesimas(redondeoReal(static_cast<long double>(_milesimas) / divisor, u));
}

QList<Dinero> Dinero::repartir(int partes, Unidad unidad) const
{
    QList<Dinero> montos;
    if (partes < 1)
        return montos;
    const qint64 u = qint64(unidad);
    const qint64 unidades = qint64(divisionRedondeada(_milesimas, u));
    // Truncated, so the last part takes the rest: 100 pesos in 3 parts to the centavo is 10000
    // units, base 3333, giving 33.33, 33.33 and 33.34.
    const qint64 base = unidades / partes;
    montos.reserve(partes);
    for (int i = 0; i < partes - 1; ++i)
        montos.append(milesimas(saturado(Entero128(base) * u)));
    montos.append(milesimas(saturado((Entero128(unidades) - Entero128(partes - 1) * base) * u)));
    return montos;
}

QDebug operator<<(QDebug debug, Dinero monto)
{
    const QDebugStateSaver guardado(debug);
    const qint64 m = monto.enMilesimas();
    // The sign is written apart because -500 thousandths has 0 whole pesos, which would lose the
    // minus in "-0.500".
    const qint64 absoluto = m < 0 ? -m : m;
    debug.nospace().noquote() << "Dinero(" << (m < 0 ? "-" : "") << absoluto / kPorPeso << '.'
                              << QString::number(absoluto % kPorPeso).rightJustified(3, u'0') << ')';
    return debug;
}
