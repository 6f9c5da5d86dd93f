#include "desglose_recibo.h"

#include "commerce/dinero.h"
#include "commerce/tarifas.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The rates seen on one kind of line, each once.
class ConjuntoTasas {
public:
    void agregar(double tasa)
    {
        if (!_tasas.contains(tasa))
            _tasas.append(tasa);
    }

    // " (19%)", " (5.5%)": only for exactly one rate above 0; the percentage without decimals
    // when whole, else with one, a point as separator.
    QString etiqueta() const
    {
        if (_tasas.size() != 1 || !(_tasas.first() > 0))
            return {};
        // In tenths of a percent, so that 0.07 reads 7% and not the 7.000000000000001 of 0.07 × 100.
        const qint64 decimas = std::llround(_tasas.first() * 1000);
        const QString pct = decimas % 10 == 0 ? QString::number(decimas / 10)
                                              : QString::number(decimas / 10) + u'.' + QString::number(decimas % 10);
        return u" ("_s + pct + u"%)"_s;
    }

private:
    QList<double> _tasas;
};

} // namespace

bool DesgloseRecibo::mostrarIva() const
{
    return std::fabs(iva) >= 0.5 || totalInc == 0;
}

std::optional<DesgloseRecibo> DesgloseRecibo::de(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    const auto total = json::leerNumero(registro, "total");
    const auto retencion = json::leerNumero(registro, "valor_retencion");
    const auto reteiva = json::leerNumero(registro, "valor_reteiva");
    const auto reteica = json::leerNumero(registro, "valor_reteica");
    const auto propina = json::leerNumero(registro, "propina");
    if (!total || !retencion || !reteiva || !reteica || !propina)
        return std::nullopt;
    const Json *detalles = json::find(registro, "detalles");
    if (detalles && !detalles->is_null() && !detalles->is_array())
        return std::nullopt;

    DesgloseRecibo d;
    ConjuntoTasas tasasInc;
    ConjuntoTasas tasasIva;
    dinero::Suma bases;
    dinero::Suma inc;
    if (detalles && detalles->is_array()) {
        for (const Json &linea : *detalles) {
            if (!linea.is_object())
                return std::nullopt;
            const auto cantidad = json::leerNumero(linea, "cantidad");
            const auto monto = json::leerNumero(linea, "subtotal");
            const auto tasa = json::leerNumero(linea, "iva_rate", tarifas::kTasaGeneral);
            auto base = json::leerNumero(linea, "base_gravable");
            if (!cantidad || !monto || !tasa || !base)
                return std::nullopt;
            if (*base <= 0 && *monto > 0)
                base = *tasa > 0 ? dinero::sinImpuesto(*monto, *tasa) : *monto;
            const double baseRedondeada = dinero::redondearPesos(*base);
            if (json::str(linea, "tributo") == u"INC"_s) {
                tasasInc.agregar(*tasa);
                inc += *monto - baseRedondeada;
            } else {
                tasasIva.agregar(*tasa);
            }
            d.lineas.append({json::str(linea, "nombre", u"Producto"_s), *cantidad,
                             *cantidad > 0 ? baseRedondeada / *cantidad : baseRedondeada, baseRedondeada});
            bases += baseRedondeada;
        }
    }
    d.totalInc = inc.valor();
    if (!d.lineas.isEmpty()) {
        d.subtotal = bases.valor();
        dinero::Suma iva;
        iva += *total;
        iva += -*propina;
        iva += *reteiva;
        iva += *retencion;
        iva += *reteica;
        iva += -d.subtotal;
        iva += -d.totalInc;
        d.iva = iva.valor();
    } else {
        const auto subtotal = json::leerNumero(registro, "subtotal");
        const auto iva = json::leerNumero(registro, "iva");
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
    if (const Json *tarifa = json::find(registro, "tarifa_retencion"))
        d.tarifaRetencion = *tarifa;
    return d;
}
