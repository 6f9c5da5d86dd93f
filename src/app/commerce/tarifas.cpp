/*
 * Turns tax keys into rates and tribute ids, and reads item and sale maps back into keys. Item
 * lookups read a rate field through `tasa`, fall back to `kTasaGeneral` when it gives nothing, and
 * pass through `claveIvaCercana` when a key is wanted. The sale questions instead gather lines
 * with `lineasDe` and test each with `lineaConInc`. INC is recognised in two ways: an item carries
 * a numeric `tribute_id`, a sale line the text "INC" in `tributo`.
 */
#include "tarifas.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tarifas {

namespace {

struct Tarifa {
    const char *clave;
    double tasa;
};

// Every search walks the keys in this order.
constexpr Tarifa kTasas[] = {{kIva19, 0.19}, {kIva5, 0.05}, {kIva0, 0.0}, {kInc8, 0.08}};
// Ties `claveIvaCercana` to the order of `kTasas`: INC has to stay after the IVA keys, or a plain
// rate of 0.08 would come back as "inc_8" instead of falling to "iva_19".
constexpr int kClavesIva = 3;  // the first three are the IVA keys
// Rates are fractions and the comparison is strict: 0.0495 is 0.0005 away from 0.05 and gives
// "iva_5", while 0.052 matches nothing and gives "iva_19".
constexpr double kToleranciaTasa = 0.001;

const Opciones &etiquetasIva()
{
    static const Opciones etiquetas{
        {QString::fromLatin1(kIva19), u"19% — General"_s},
        {QString::fromLatin1(kIva5), u"5% — Diferencial"_s},
        {QString::fromLatin1(kIva0), u"0% — Exento / Excluido"_s},
    };
    return etiquetas;
}

// A value read as a decimal number: numbers as they are, text written with a decimal point;
// anything else, or text that is not a number, gives nothing.
std::optional<double> tasa(const Json *valor)
{
    if (!valor || valor->is_null())
        return std::nullopt;
    if (valor->is_number())
        return valor->get<double>();
    if (!valor->is_string())
        return std::nullopt;
    bool ok = false;
    const double d = json::toQString(valor->get_ref<const std::string &>()).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The first IVA key whose rate lies within the tolerance of `rate`, else "iva_19".
QString claveIvaCercana(double rate)
{
    for (int i = 0; i < kClavesIva; ++i) {
        if (std::abs(kTasas[i].tasa - rate) < kToleranciaTasa)
            return QString::fromLatin1(kTasas[i].clave);
    }
    return QString::fromLatin1(kIva19);
}

// The sale's lines that are maps, in order.
QList<const Json *> lineasDe(const Json &venta)
{
    // The pointers borrow from `venta`, which has to outlive the list and stay unchanged while it
    // is used.
    QList<const Json *> lineas;
    const Json *detalles = json::find(venta, "detalles");
    if (!detalles || !detalles->is_array())
        return lineas;
    for (const Json &linea : *detalles) {
        if (linea.is_object())
            lineas.append(&linea);
    }
    return lineas;
}

bool lineaConInc(const Json &linea)
{
    const Json *tributo = json::find(linea, "tributo");
    return tributo && tributo->is_string() && tributo->get_ref<const std::string &>() == "INC";
}

} // namespace

double tasaDeTarifa(const QString &clave)
{
    for (const Tarifa &t : kTasas) {
        if (clave == QLatin1String(t.clave))
            return t.tasa;
    }
    return kTasaGeneral;
}

int tributeIdDeTarifa(const QString &clave)
{
    return clave == QLatin1String(kInc8) ? kTributoInc : kTributoIva;
}

Opciones opcionesTarifa(bool admiteInc)
{
    Opciones opciones = etiquetasIva();
    if (admiteInc)
        opciones.append({QString::fromLatin1(kInc8), u"8% — Impuesto al consumo (INC)"_s});
    return opciones;
}

Opciones opcionesTarifaCompra()
{
    return etiquetasIva();
}

bool vendeConInc(const Json &item)
{
    const Json *tributo = json::find(item, "tribute_id");
    if (!tributo || !tributo->is_number())
        return false;
    // Only the fraction is dropped, so 4.0 and 4.7 both count as 4; the text "4" has already been
    // refused above.
    return std::trunc(tributo->get<double>()) == kTributoInc;
}

QString tarifaDe(const Json &item)
{
    if (!item.is_object())
        return QString::fromLatin1(kIva19);
    // Has to come before the rate lookup, which knows only IVA keys and would turn an INC item's
    // 0.08 into "iva_19".
    if (vendeConInc(item))
        return QString::fromLatin1(kInc8);
    return claveIvaCercana(tasaVentaDe(item));
}

QString tarifaCompraDe(const Json &item)
{
    return claveIvaCercana(tasa(json::find(item, "iva_compra_rate")).value_or(kTasaGeneral));
}

double tasaVentaDe(const Json &item)
{
    return tasa(json::find(item, "iva_rate")).value_or(kTasaGeneral);
}

double tasaCompraDe(const Json &item)
{
    // An INC item's `iva_rate` is not its purchase VAT: with `iva_rate` 0.08 and `iva_compra_rate`
    // 0.05 the result is 0.05.
    if (vendeConInc(item))
        return tasa(json::find(item, "iva_compra_rate")).value_or(kTasaGeneral);
    return tasaVentaDe(item);
}

QString tarifaSugeridaParaCargo(const Json &venta)
{
    const auto lineas = lineasDe(venta);
    // Without this exit a sale with no usable lines would pass the loop untested and suggest
    // "inc_8".
    if (lineas.isEmpty())
        return QString::fromLatin1(kIva19);
    for (const Json *linea : lineas) {
        if (!lineaConInc(*linea))
            return QString::fromLatin1(kIva19);
    }
    return QString::fromLatin1(kInc8);
}

bool ventaConInc(const Json &venta)
{
    // One INC line is enough here, so a sale mixing INC and IVA lines answers true while
    // `tarifaSugeridaParaCargo` still gives "iva_19".
    for (const Json *linea : lineasDe(venta)) {
        if (lineaConInc(*linea))
            return true;
    }
    return false;
}

} // namespace tarifas
