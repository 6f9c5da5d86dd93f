/*
 * Adds up cart lines and turns them into request items, reading the line maps without changing
 * them or keeping anything between calls. The totals and the request items share `totalLinea` as
 * the rule for a line without a stored total, so the figure shown and the one sent agree.
 */
#include "carrito.h"

#include "commerce/tarifas.h"

#include <QtCore/QPair>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace carrito {

namespace {

// A JSON null counts as missing, so both take the same fallback.
bool presente(const Json *v)
{
    return v && !v->is_null();
}

// A stored total wins over the product: 3 units at 1.000 with a `total_linea` of 2.500 count as
// 2.500.
Dinero totalLinea(const Json &linea)
{
    if (const Json *total = json::find(linea, "total_linea"); presente(total))
        return Dinero::de(linea, "total_linea");
    return Dinero::de(linea, "precio_unitario").por(json::num(linea, "cantidad"));
}

QString tipoItem(const Json &linea)
{
    const Json *tipo = json::find(linea, "tipo_item");
    return presente(tipo) ? json::text(*tipo) : u"producto"_s;
}

// The line's value of `clave` as it is copied into a request: missing reads as null.
Json copia(const Json &linea, std::string_view clave)
{
    const Json *v = json::find(linea, clave);
    return v ? json::conEnterosExactos(*v) : Json();
}

} // namespace

Dinero totalBrutoCarrito(const QList<Json> &lineas)
{
    Dinero suma;
    for (const Json &linea : lineas)
        suma += totalLinea(linea);
    return suma;
}

Dinero subtotalCarrito(const QList<Json> &lineas)
{
    // The gross total of each rate, in the order the rates first appear.
    QList<QPair<double, Dinero>> porTasa;
    for (const Json &linea : lineas) {
        const double tasa = json::num(linea, "iva_rate", tarifas::kTasaGeneral);
        auto grupo = std::find_if(porTasa.begin(), porTasa.end(), [tasa](const auto &g) { return g.first == tasa; });
        // Inserting may move the list's elements, so `grupo` is taken again from the result before
        // it is used.
        if (grupo == porTasa.end())
            grupo = porTasa.insert(porTasa.end(), {tasa, Dinero()});
        grupo->second += totalLinea(linea);
    }
    Dinero subtotal;
    // Two lines of 11.900 at 0.19 and one of 5.000 at 0 give 23.800 / 1.19 + 5.000 = 25.000. A
    // rate of 0 or less is never divided by.
    for (const auto &[tasa, bruto] : porTasa)
        subtotal += tasa > 0 ? bruto.entre(1 + tasa) : bruto;
    return subtotal;
}

Json lineaParaPayload(const Json &linea)
{
    const QString tipo = tipoItem(linea);
    Json item = Json::object();
    item["tipo_item"] = json::toStd(tipo);
    item["cantidad"] = copia(linea, "cantidad");
    if (const Json *total = json::find(linea, "total_linea"); presente(total))
        item["total_linea"] = json::conEnterosExactos(*total);
    else
        item["total_linea"] = totalLinea(linea).aJson();
    item["precio_unitario"] = copia(linea, "precio_unitario");
    const Json *tasa = json::find(linea, "iva_rate");
    // Only a missing or null rate becomes the general one; an explicit 0 is kept, so an untaxed
    // line stays untaxed.
    item["iva_rate"] = presente(tasa) ? *tasa : Json(tarifas::kTasaGeneral);
    // Any type other than "servicio" is sent with the product's fields.
    if (tipo == u"servicio"_s) {
        item["id_servicio"] = copia(linea, "id_servicio");
    } else {
        item["id_producto"] = copia(linea, "id_producto");
        const Json *menudeo = json::find(linea, "es_menudeo");
        item["es_menudeo"] = presente(menudeo) ? *menudeo : Json(false);
    }
    return item;
}

Json lineasParaPayload(const QList<Json> &lineas)
{
    Json items = Json::array();
    for (const Json &linea : lineas)
        items.push_back(lineaParaPayload(linea));
    return items;
}

std::optional<QString> conceptoSugeridoDelCarrito(const QList<Json> &lineas)
{
    for (const Json &linea : lineas) {
        if (tipoItem(linea) != u"servicio"_s)
            continue;
        // A service with an empty concept does not end the search; the next service line is tried.
        if (const QString concepto = json::str(linea, "concepto_retencion_default"); !concepto.isEmpty())
            return concepto;
    }
    return std::nullopt;
}

} // namespace carrito
