#pragma once
// An amount of money in pesos, exact. It is held as a whole number of thousandths of a peso, so
// whole pesos, centavos and the third decimal some server figures carry add, subtract and compare
// without drift, over any number of lines and in any order.
//
// Multiplying by a quantity or a rate and taking a tax out of a price cannot always be exact;
// those operations round once, with the one rule of the client: to the nearest unit asked for
// (whole pesos for a line total or a tip, centavos for payments, thousandths when the rule names
// none), halves away from zero. A quantity or rate written with up to six decimals counts as the
// decimal it was typed as, so 135 ÷ 1.08 is exactly 125 and 5 × 0.3 exactly 1.5.
//
//   const Dinero linea = precio.por(cantidad, Dinero::Unidad::peso);
//   const Dinero base = linea.entre(1 + tasa, Dinero::Unidad::peso);
//   if (pagado.redondeado(Dinero::Unidad::centavo) == total.redondeado(Dinero::Unidad::centavo)) ...
//
// Amounts are read from the server with `fromJson` / `leer` (a wrong kind or a magnitude beyond
// 2^53 pesos is unreadable) and written back with `aJson` (whole pesos as JSON integers). Text is
// written by the money formatter of the kit (moneda::formatoMoneda and its siblings).
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <compare>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

class QDebug;

class ORVANE_APP_EXPORT Dinero {
public:
    // The units results are rounded to, by their size in thousandths.
    enum class Unidad : qint64 { milesima = 1, centavo = 10, peso = 1000 };

    // The largest magnitude an amount read or converted may have: 2^53 pesos, beyond which a
    // real cannot tell one peso from the next and no business holds an amount.
    static constexpr qint64 kLimitePesos = qint64(1) << 53;

    constexpr Dinero() : _milesimas(0) {}
    // Whole pesos, so that `Dinero total = 0;` and `FormaPago{"Efectivo", 50000}` read as they
    // should. Exact for any integer; a real goes through `deReal`, which says when it cannot be
    // an amount.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Dinero(T pesos) : _milesimas(enRango(static_cast<__int128>(pesos) * 1000))
    {
    }
    Dinero(double) = delete;
    static constexpr Dinero pesos(qint64 p) { return Dinero(p); }
    static constexpr Dinero centavos(qint64 c) { return milesimas(enRango(static_cast<__int128>(c) * 10)); }
    static constexpr Dinero milesimas(qint64 m)
    {
        Dinero d;
        d._milesimas = m;
        return d;
    }

    // A real to the nearest thousandth; nothing when it is not finite or beyond the limit.
    static std::optional<Dinero> deReal(double valor);
    // A JSON number (integer or real) within the limit; nothing for any other value.
    static std::optional<Dinero> fromJson(const Json &valor);
    // The amount under `clave`: a missing or null key gives `siFalta`; anything `fromJson`
    // refuses gives nothing, and the caller treats the record as unreadable.
    static std::optional<Dinero> leer(const Json &obj, std::string_view clave, Dinero siFalta = {});
    // The lenient reading of a figure the client wrote itself (a cart line) or only shows: a
    // number, or text that reads as one (json::num), within the limit; otherwise `siFalta`.
    static Dinero de(const Json &obj, std::string_view clave, Dinero siFalta = {});

    // Whole pesos as a JSON integer, anything else as a real.
    Json aJson() const;
    // The amount as a real, for drawing and for ratios; never for further arithmetic.
    double aReal() const;
    constexpr qint64 enMilesimas() const { return _milesimas; }
    // Whole pesos, halves away from zero.
    qint64 enPesos() const;

    constexpr bool esCero() const { return _milesimas == 0; }
    constexpr bool esPositivo() const { return _milesimas > 0; }
    constexpr bool esNegativo() const { return _milesimas < 0; }
    constexpr Dinero abs() const { return _milesimas < 0 ? -*this : *this; }
    // Rounded to the unit, halves away from zero.
    Dinero redondeado(Unidad unidad) const;

    // Exact. Beyond the range of the representation (about 9.2 × 10^15 pesos, past anything the
    // limit lets in) sums saturate instead of wrapping.
    friend ORVANE_APP_EXPORT Dinero operator+(Dinero a, Dinero b);
    friend ORVANE_APP_EXPORT Dinero operator-(Dinero a, Dinero b);
    constexpr Dinero operator-() const { return milesimas(-_milesimas); }
    Dinero &operator+=(Dinero otro) { return *this = *this + otro; }
    Dinero &operator-=(Dinero otro) { return *this = *this - otro; }
    // Times a whole count: exact.
    Dinero operator*(qint64 veces) const;
    // How many times `b` goes into `a`, as a real: a margin, a share. 0 when `b` is 0.
    friend ORVANE_APP_EXPORT double operator/(Dinero a, Dinero b);

    // Times a quantity or a rate, rounded to `unidad`.
    Dinero por(double factor, Unidad unidad = Unidad::milesima) const;
    // Divided by a quantity or by (1 + a tax rate), rounded to `unidad`. A divisor that is not
    // above 0 gives the amount unchanged.
    Dinero entre(double divisor, Unidad unidad = Unidad::milesima) const;
    // `partes` amounts of `unidad` that add up to the amount rounded to that unit: equal, with
    // what is left over on the last one. Empty for fewer than one part.
    QList<Dinero> repartir(int partes, Unidad unidad = Unidad::centavo) const;

    constexpr auto operator<=>(const Dinero &) const = default;
    constexpr bool operator==(const Dinero &) const = default;

private:
    // Past the range of the representation an amount saturates instead of wrapping.
    static constexpr qint64 enRango(__int128 milesimas)
    {
        constexpr qint64 tope = std::numeric_limits<qint64>::max();
        return milesimas > tope ? tope : (milesimas < -tope ? -tope : qint64(milesimas));
    }

    qint64 _milesimas;
};

// So that an amount can go into a request body as it is: `body["monto"] = monto` writes aJson().
inline void to_json(Json &j, const Dinero &monto)
{
    j = monto.aJson();
}

// "Dinero(1234.567)" in test failures and logs.
ORVANE_APP_EXPORT QDebug operator<<(QDebug debug, Dinero monto);

Q_DECLARE_METATYPE(Dinero)
Q_DECLARE_METATYPE(std::optional<Dinero>)
