/*
 * Rebuilds the printed tax breakdown of a sale record from amounts that include tax.
 * `DesgloseRecibo::de` reads the document figures, derives each line's base and adds up bases and
 * consumption tax; the VAT is then what is left of the total. A record without lines uses its own
 * subtotal and VAT instead. Two `ConjuntoTasas` collect the rates of the INC lines and of the
 * others, to decide whether a tax label can name a single rate.
 */
#include "desglose_recibo.h"

#include "commerce/tarifas.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The rates seen on one kind of line, each once.
class ConjuntoTasas {
public:
    void agregar(double tasa)
    {
        // A rate of 0 is kept too, so lines at 0 and 0.19 count as two rates and the label stays
        // empty.
        if (!_tasas.contains(tasa))
            _tasas.append(tasa);
    }

    // " (19%)", " (5,5%)": only for exactly one rate above 0; the percentage without decimals
    // when whole, else with one.
    QString etiqueta() const
    {
        if (_tasas.size() != 1 || !(_tasas.first() > 0))
            return {};
        // In tenths of a percent, so that 0.07 reads 7% and not the 7.000000000000001 of 0.07 × 100.
        const qint64 decimas = std::llround(_tasas.first() * 1000);
        // A rate of 0.055 becomes 55 tenths and prints as 5,5; 0.19 becomes 190 and prints as 19.
        return u" ("_s + moneda::formatoNumero(double(decimas) / 10, 0, 1) + u"%)"_s;
    }

private:
    QList<double> _tasas;
};

} // namespace

bool DesgloseRecibo::mostrarIva() const
{
    // Half a peso or more shows as at least one peso.
    return !iva.redondeado(Dinero::Unidad::peso).esCero() || totalInc.esCero();
}

std::optional<DesgloseRecibo> DesgloseRecibo::de(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    const auto total = Dinero::leer(registro, "total");
    const auto retencion = Dinero::leer(registro, "valor_retencion");
    const auto reteiva = Dinero::leer(registro, "valor_reteiva");
    const auto reteica = Dinero::leer(registro, "valor_reteica");
    const auto propina = Dinero::leer(registro, "propina");
    if (!total || !retencion || !reteiva || !reteica || !propina)
        return std::nullopt;
    const Json *detalles = json::find(registro, "detalles");
    // A missing, null or empty list is accepted and leads to the branch without lines.
    if (detalles && !detalles->is_null() && !detalles->is_array())
        return std::nullopt;

    DesgloseRecibo d;
    ConjuntoTasas tasasInc;
    ConjuntoTasas tasasIva;
    Dinero bases;
    Dinero inc;
    if (detalles && detalles->is_array()) {
        for (const Json &linea : *detalles) {
            if (!linea.is_object())
                return std::nullopt;
            const auto cantidad = json::leerNumero(linea, "cantidad");
            const auto monto = Dinero::leer(linea, "subtotal");
            const auto tasa = json::leerNumero(linea, "iva_rate", tarifas::kTasaGeneral);
            const auto enviada = Dinero::leer(linea, "base_gravable");
            if (!cantidad || !monto || !tasa || !enviada)
                return std::nullopt;
            // The base in whole pesos: the one sent, else the amount without its tax.
            Dinero base = enviada->redondeado(Dinero::Unidad::peso);
            // An amount of 11900 at 0.19 with no base sent gives 11900 / 1.19 = 10000. When the
            // amount is not positive either, the rounded sent base stays.
            if (!enviada->esPositivo() && monto->esPositivo())
                base = *tasa > 0 ? monto->entre(1 + *tasa, Dinero::Unidad::peso) : monto->redondeado(Dinero::Unidad::peso);
            if (json::str(linea, "tributo") == u"INC"_s) {
                tasasInc.agregar(*tasa);
                // An INC line of 10800 with base 10000 adds 800. Other lines add no tax here;
                // theirs comes out in the remainder.
                inc += *monto - base;
            } else {
                tasasIva.agregar(*tasa);
            }
            d.lineas.append({json::str(linea, "nombre", u"Producto"_s), *cantidad,
                             *cantidad > 0 ? base.entre(*cantidad) : base, base});
            bases += base;
        }
    }
    d.totalInc = inc;
    if (!d.lineas.isEmpty()) {
        d.subtotal = bases;
        // Withholdings lowered the total, so they are added back, and the tip is taken out. With
        // total 12650, tip 1000, withholding 250 and bases of 10000, the VAT is 12650 - 1000 + 250
        // - 10000 = 1900.
        d.iva = *total - *propina + *reteiva + *retencion + *reteica - d.subtotal - d.totalInc;
    } else {
        // Read only when there are no lines, so a wrong kind in these two keys does not reject a
        // record that has them.
        const auto subtotal = Dinero::leer(registro, "subtotal");
        const auto iva = Dinero::leer(registro, "iva");
        if (!subtotal || !iva)
            return std::nullopt;
        d.subtotal = *subtotal;
        d.iva = *iva;
    }
    d.etiquetaInc = tasasInc.etiqueta();
    d.etiquetaIva = tasasIva.etiqueta();
    d.retencion = *retencion;
    d.propina = *propina;
    d.total = *total;
    // Copied as raw JSON without checking its kind, so this key can't make the record unreadable.
    if (const Json *tarifa = json::find(registro, "tarifa_retencion"))
        d.tarifaRetencion = *tarifa;
    return d;
}
