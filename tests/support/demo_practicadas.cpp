/*
 * Gathers a business's supplier withholdings into one flat list, purchases first and support
 * documents after, leaving out annulled ones and those without a withheld amount, and then sorts
 * it by date. A source whose link is not set counts as empty.
 */
#include "demo_practicadas.h"

#include "demo_enlaces.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace demo_practicadas {

QList<Retencion> de(const DemoEnlaces &enlaces, qint64 negocio, const Json &conceptos)
{
    const auto vigente = [](const Json &d) {
        const QString estado = json::str(d, "estado");
        return estado != u"anulada"_s && estado != u"anulado"_s;
    };
    // A purchase withholds at the general purchases rate, the concept the purchase form applies.
    QString deCompras = u"Compras generales"_s;
    for (const Json &c : conceptos)
        if (json::str(c, "codigo") == u"compras_generales"_s)
            deCompras = json::str(c, "nombre");
    QList<Retencion> out;
    for (const Json &c : enlaces.comprasDe ? enlaces.comprasDe(negocio) : QList<Json>()) {
        const double valor = json::num(c, "retencion_fuente");
        if (!vigente(c) || !(valor > 0))
            continue;
        const double base = json::num(c, "total_compra") - json::num(c, "descuento");
        // The rate is worked back from the amount as a percentage with three decimals: 25000 on
        // 1000000 gives round(2500) / 1000 = 2.5. A base of zero or less gives 0.
        out << Retencion{json::integer(c, "id_proveedor"), json::str(c, "nombre_proveedor"), json::str(c, "codigo_comercial"),
                         json::str(c, "fecha"), u"fuente"_s, deCompras, base,
                         base > 0 ? std::round(valor / base * 100000) / 1000 : 0, valor};
    }
    for (const Json &d : enlaces.documentosSoporteDe ? enlaces.documentosSoporteDe(negocio) : QList<Json>()) {
        const double valor = json::num(d, "retencion_valor");
        if (!vigente(d) || !(valor > 0))
            continue;
        out << Retencion{json::integer(d, "id_proveedor"), json::str(d, "nombre_proveedor"), json::str(d, "codigo_comercial"),
                         json::str(d, "fecha"), u"fuente"_s, json::str(d, "retencion_nombre"), json::num(d, "total"),
                         json::num(d, "retencion_tarifa"), valor};
    }
    // The dates are compared as text; on equal dates the stable sort leaves purchases ahead of
    // support documents.
    std::stable_sort(out.begin(), out.end(), [](const Retencion &a, const Retencion &b) { return a.fecha < b.fecha; });
    return out;
}

} // namespace demo_practicadas
