/*
 * Turns one scan of a product into a change to the cart. A scan enters through
 * sumarUnidadEscaneada, which searches the list for a line that can grow, then either replaces
 * that line with a recalculated copy or appends one built from the catalogue record. The functions
 * keep no state of their own: the caller's list is the only thing modified. Where several keys can
 * supply a figure, a JSON null counts as a missing key.
 */
#include "lineas_escaneadas.h"

using namespace Qt::StringLiterals;

namespace escaneo {

namespace {

// Applied when the product's iva_rate is missing or not a number; the new line then stores this
// rate, and its net cost is worked out with it.
constexpr double kTasaEscaneo = 0.19;

bool tieneValorEsc(const Json *v)
{
    return v && !v->is_null();
}

bool esLineaDeProducto(const Json &linea)
{
    // A line without a kind counts as a product, so only an explicit other kind is excluded.
    const Json *tipo = json::find(linea, "tipo_item");
    return !tieneValorEsc(tipo) || json::text(*tipo) == u"producto"_s;
}

// The unit a line is counted in: the base unit, else the unit, else "Unidad".
QString unidadDeProducto(const Json &producto)
{
    for (const char *clave : {"unidad_medida_base", "unidad_medida"}) {
        if (const Json *v = json::find(producto, clave); tieneValorEsc(v)) {
            const QString texto = json::text(*v);
            if (!texto.isEmpty())
                return texto;
        }
    }
    return u"Unidad"_s;
}

// Two ids are the same product when they are the same number, whatever their JSON kind (an id
// may come back as 12 or 12.0 once a line has been through a request).
bool mismoProducto(const Json &a, const Json &b)
{
    const Json *x = json::find(a, "id_producto");
    const Json *y = json::find(b, "id_producto");
    // Without this, two records lacking an id could be taken for the same product and merged into
    // one line.
    if (!tieneValorEsc(x) || !tieneValorEsc(y))
        return false;
    // Any other pairing, such as a number against a string, falls through to a comparison of the
    // texts.
    if (x->is_number() && y->is_number())
        return x->get<double>() == y->get<double>();
    return json::text(*x) == json::text(*y);
}

} // namespace

double stockEntero(const Json &producto)
{
    // Presence decides, not the amount: a packaged stock of 0 beside a stock_actual of 8 gives 0.
    for (const char *clave : {"stock_empaquetado", "stock_actual"})
        if (tieneValorEsc(json::find(producto, clave)))
            return num(producto, clave);
    return 0;
}

double num(const Json &obj, std::string_view clave, double porDefecto)
{
    return json::num(obj, clave, porDefecto);
}

Dinero costoNeto(const Json &item, const Json &linea, double tasa)
{
    const std::pair<const Json *, const char *> fuentes[] = {
        {&item, "ultimo_costo_neto"}, {&item, "costo_unitario"}, {&linea, "costo_neto_base"}};
    for (const auto &[origen, clave] : fuentes) {
        if (!tieneValorEsc(json::find(*origen, clave)))
            continue;
        const Dinero costo = Dinero::de(*origen, clave);
        if (costo > 0)
            return costo;
        // The first source holding a value ends the search even when it is 0. With
        // ultimo_costo_neto 0 and costo_unitario 500, the 500 is not tried: the result comes from
        // ultimo_costo_iva, so 1190 at a rate of 0.19 gives 1190 / 1.19 = 1000.
        break;
    }
    const Json &conIva = tieneValorEsc(json::find(item, "ultimo_costo_iva")) ? item : linea;
    const Dinero costoIva = Dinero::de(conIva, "ultimo_costo_iva");
    return tasa > 0 ? costoIva.entre(1 + tasa) : costoIva;
}

int indiceLineaEscaneable(const QList<Json> &lineas, const Json &producto)
{
    for (int i = 0; i < lineas.size(); ++i) {
        const Json &linea = lineas[i];
        // Retail lines are skipped, so a product can have a retail line and a whole-unit line side
        // by side.
        if (esLineaDeProducto(linea) && mismoProducto(linea, producto) && !json::isTrue(linea, "es_menudeo"))
            return i;
    }
    return -1;
}

Json lineaConUnaUnidadMas(const Json &linea)
{
    Json copia = linea;
    const double cantidad = num(linea, "cantidad") + 1;
    copia["cantidad"] = cantidad;
    // The previous total is discarded, not added to: 2 units at 1500 become 3 with a total of
    // 4500, rounded to the peso.
    copia["total_linea"] = Dinero::de(linea, "precio_unitario").por(cantidad, Dinero::Unidad::peso).aReal();
    return copia;
}

Json lineaDeUnaUnidad(const Json &producto)
{
    const Dinero precio = Dinero::de(producto, "precio_venta");
    const double tasa = num(producto, "iva_rate", kTasaEscaneo);
    const double porEmpaque = num(producto, "unidades_por_empaque", 1);
    const Dinero costo = costoNeto(producto, producto, tasa);
    const QString unidad = unidadDeProducto(producto);
    const Json *id = json::find(producto, "id_producto");
    // Unit and cost are each stored under two keys with equal values. The unit price stays
    // unrounded, while the total is rounded to the peso.
    return Json{
        {"tipo_item", "producto"},
        {"id_producto", id ? *id : Json()},
        {"id_servicio", nullptr},
        {"nombre", json::toStd(json::str(producto, "nombre"))},
        {"unidad_medida", json::toStd(unidad)},
        {"precio_unitario", precio.aReal()},
        {"total_linea", precio.redondeado(Dinero::Unidad::peso).aReal()},
        {"cantidad", 1.0},
        {"costo_base", costo.aReal()},
        {"es_menudeo", false},
        {"iva_rate", tasa},
        {"unidades_por_empaque", porEmpaque > 0 ? porEmpaque : 1.0},
        {"costo_neto_base", costo.aReal()},
        {"unidad_medida_base", json::toStd(unidad)},
        {"precio_venta", precio.aReal()},
        {"permite_menudeo", json::isTrue(producto, "permite_menudeo")},
        {"stock_empaquetado", stockEntero(producto)},
        {"stock_menudeo", num(producto, "stock_menudeo")},
        {"requiere_orden", false},
        {"requiere_agenda", false},
        {"ejecutable_en_sitio", false},
    };
}

double sumarUnidadEscaneada(QList<Json> &lineas, const Json &producto)
{
    const int indice = indiceLineaEscaneable(lineas, producto);
    if (indice < 0) {
        lineas.append(lineaDeUnaUnidad(producto));
        return 1;
    }
    // The replacement keeps its index, so the order of the cart does not change.
    lineas[indice] = lineaConUnaUnidadMas(lineas[indice]);
    return num(lineas[indice], "cantidad");
}

} // namespace escaneo
