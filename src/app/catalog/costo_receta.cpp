/*
 * Works out what a recipe costs while it is being edited. Drafts come from a saved recipe or from
 * a product, and keep the quantity as text; costs, payload and validation read that text again on
 * each call, so an edit takes effect without any recalculation step. The functions in costo_receta
 * build the lines, add them up and turn them into request entries.
 */
#include "costo_receta.h"

#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

// The two flags are adjacent bools, with `descontarAlVender` first, the reverse of the order in
// which the members are declared; swapped arguments would compile.
InsumoDraft::InsumoDraft(qint64 idProducto, QString nombreProducto, Dinero costoNeto, double cantidadInicial,
                         bool descontarAlVender, bool opcional)
    : idProducto(idProducto)
    , nombreProducto(std::move(nombreProducto))
    , costoNeto(costoNeto)
    , cantidad(cantidad::formatearCantidad(cantidadInicial))
    , opcional(opcional)
    , descontarAlVender(descontarAlVender)
{
}

InsumoDraft InsumoDraft::desdeReceta(const Json &entrada)
{
    const qint64 id = json::integer(entrada, "id_producto");
    const Json *nombre = json::find(entrada, "nombre_producto");
    const Json *descontar = json::find(entrada, "descontar_al_vender");
    // Only an explicit boolean false turns the deduction off. A missing key, null or a value of
    // another type leaves it on, whereas `opcional` has to be true to count.
    return InsumoDraft(id,
                       nombre && !nombre->is_null() ? json::text(*nombre) : u"Producto #"_s + QString::number(id),
                       Dinero::de(entrada, "costo_neto_vigente"), json::num(entrada, "cantidad"),
                       !(descontar && descontar->is_boolean() && !descontar->get<bool>()),
                       json::isTrue(entrada, "opcional"));
}

InsumoDraft InsumoDraft::desdeProducto(const Json &producto)
{
    return InsumoDraft(json::integer(producto, "id_producto"), json::str(producto, "nombre"),
                       Dinero::de(producto, "ultimo_costo_neto"));
}

double InsumoDraft::cantidadLeida() const
{
    // Before `::` the language looks only for namespaces, types and templates, so the first
    // `cantidad` is the namespace and the argument is the member text.
    return cantidad::parseCantidadOCero(cantidad);
}

Dinero InsumoDraft::costoLinea() const
{
    return costoNeto.por(cantidadLeida());
}

QString InsumoDraft::textoCosto() const
{
    // The quantity is formatted from its parsed value, not copied from the field, so the text
    // shows the number that the cost was calculated with.
    return cantidad::formatearCantidad(cantidadLeida()) + u" × "_s + moneda::formatoMoneda(costoNeto) + u" = "_s
        + moneda::formatoMoneda(costoLinea());
}

Json InsumoDraft::toPayload() const
{
    Json entrada = Json::object();
    entrada["id_producto"] = idProducto;
    entrada["cantidad"] = cantidadLeida();
    entrada["opcional"] = opcional;
    entrada["descontar_al_vender"] = descontarAlVender;
    return entrada;
}

namespace costo_receta {

QList<InsumoDraft> lineasDe(const Json &conInsumos)
{
    QList<InsumoDraft> lineas;
    const Json *insumos = json::find(conInsumos, "insumos");
    if (!insumos || !insumos->is_array())
        return lineas;
    for (const Json &entrada : *insumos)
        lineas.append(InsumoDraft::desdeReceta(entrada));
    return lineas;
}

Dinero costoInsumos(const QList<InsumoDraft> &lineas)
{
    Dinero total;
    for (const InsumoDraft &linea : lineas)
        total += linea.costoLinea();
    return total;
}

Dinero costoTotal(const QString &manoObra, const QString &indirecto, const QList<InsumoDraft> &lineas)
{
    return moneda::parseDineroOCero(manoObra) + moneda::parseDineroOCero(indirecto) + costoInsumos(lineas);
}

Json entradas(const QList<InsumoDraft> &lineas)
{
    Json lista = Json::array();
    for (const InsumoDraft &linea : lineas)
        lista.push_back(linea.toPayload());
    return lista;
}

std::optional<QString> errorCantidades(const QList<InsumoDraft> &lineas)
{
    for (const InsumoDraft &linea : lineas) {
        // Written as a negation so that a NaN would be refused too. Text without a number reads as
        // 0 and is caught here; a recipe with no lines passes.
        if (!(linea.cantidadLeida() > 0))
            return u"La cantidad de \""_s + linea.nombreProducto + u"\" debe ser mayor que cero"_s;
    }
    return std::nullopt;
}

Json productosPorAgregar(const Json &productos, const QList<InsumoDraft> &lineas)
{
    Json libres = Json::array();
    if (!productos.is_array())
        return libres;
    for (const Json &p : productos) {
        // The id is checked for presence first, so that a product without one is skipped rather
        // than compared by whatever number a missing id reads as.
        const Json *id = json::find(p, "id_producto");
        if (!id || id->is_null())
            continue;
        const qint64 valor = json::integer(p, "id_producto");
        const bool usado = std::any_of(lineas.begin(), lineas.end(),
                                       [valor](const InsumoDraft &l) { return l.idProducto == valor; });
        if (!usado)
            libres.push_back(p);
    }
    return libres;
}

} // namespace costo_receta
