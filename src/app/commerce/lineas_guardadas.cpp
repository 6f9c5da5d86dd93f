/*
 * Rebuilds cart lines from a saved document by joining each saved line with its catalogue item.
 * The caller first builds the index with indiceCatalogo; carritoDesdeDocumento then looks up each
 * entry of the document by the same key and converts it with lineaDesdeDetalle. A missing figure
 * gets a default, but a figure that is present and unreadable rejects its line, and one rejected
 * line rejects the whole cart. Nothing is kept between calls.
 */
#include "lineas_guardadas.h"

#include "core/dinero.h"

using namespace Qt::StringLiterals;

namespace lineas_guardadas {

namespace {

// Null counts as absent, and so does any key of a value that is not an object.
bool presenteEn(const Json &obj, std::string_view clave)
{
    const Json *v = obj.is_object() ? json::find(obj, clave) : nullptr;
    return v && !v->is_null();
}

QString tipoDe(const Json &obj)
{
    // Catalogue items and saved lines both get their kind here, which keeps their keys comparable.
    return presenteEn(obj, "tipo_item") ? json::str(obj, "tipo_item") : u"producto"_s;
}

// A text of the item that is there and not empty.
std::optional<QString> textoItem(const Json *item, std::string_view clave)
{
    if (!item || !presenteEn(*item, clave))
        return std::nullopt;
    const QString t = json::str(*item, clave);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// The first of the keys that holds a value, read as a number; `siFalta` when none does.
std::optional<double> primeraCifra(std::initializer_list<std::pair<const Json *, std::string_view>> fuentes,
                                   double siFalta)
{
    // The search stops at the first key with a value, even if that value cannot be read. The empty
    // result then means "unreadable", which is distinct from siFalta for "missing"; a null source
    // is passed over, so callers may hand in an absent catalogue item.
    for (const auto &[obj, clave] : fuentes)
        if (obj && presenteEn(*obj, clave))
            return json::leerNumero(*obj, clave);
    return siFalta;
}

// The same for an amount.
std::optional<Dinero> primerMonto(std::initializer_list<std::pair<const Json *, std::string_view>> fuentes,
                                  Dinero siFalta)
{
    for (const auto &[obj, clave] : fuentes)
        if (obj && presenteEn(*obj, clave))
            return Dinero::leer(*obj, clave);
    return siFalta;
}

Json valorDe(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v ? *v : Json();
}

} // namespace

QString claveCatalogo(const Json &itemOLinea)
{
    const QString tipo = tipoDe(itemOLinea);
    const Json id = valorDe(itemOLinea, tipo == u"servicio"_s ? "id_servicio" : "id_producto");
    // An absent id leaves the part after the colon empty, as in "producto:".
    return tipo + u':' + (id.is_null() ? QString() : json::text(id));
}

QHash<QString, Json> indiceCatalogo(const Json &items)
{
    QHash<QString, Json> indice;
    if (!items.is_array())
        return indice;
    // Entries that are not objects are left out of the index without failing the rest.
    for (const Json &item : items)
        if (item.is_object())
            indice.insert(claveCatalogo(item), item);
    return indice;
}

std::optional<Json> lineaDesdeDetalle(const Json &guardada, const Json *item, bool conDatosDeServicio)
{
    if (!guardada.is_object())
        return std::nullopt;
    const QString tipo = tipoDe(guardada);
    const bool servicio = tipo == u"servicio"_s;

    const auto precio = primerMonto({{&guardada, "precio_unitario"}}, 0);
    const auto cantidad = primeraCifra({{&guardada, "cantidad"}}, 0);
    // Empty here means either no subtotal or an unreadable one, so the check below tests for
    // presence again to tell them apart.
    const auto subtotal = presenteEn(guardada, "subtotal") ? Dinero::leer(guardada, "subtotal") : std::optional<Dinero>();
    // The cost recorded at the sale wins over the catalogue's current one, which is used only when
    // the saved line has none.
    const auto costo = primerMonto({{&guardada, "costo_unitario"}, {item, "ultimo_costo_neto"}, {item, "costo_unitario"}}, 0);
    const auto iva = primeraCifra({{&guardada, "iva_rate"}}, 0.19);
    const auto empaque = primeraCifra({{item, "unidades_por_empaque"}}, 1);
    // Without a catalogue price the saved unit price stands in. The inner 0 never reaches a cart
    // line, because an unreadable saved price is rejected just below.
    const auto precioVenta = primerMonto({{item, "precio_venta"}}, precio.value_or(0));
    const auto stockEmpaquetado = primeraCifra({{item, "stock_empaquetado"}}, 0);
    const auto stockMenudeo = primeraCifra({{item, "stock_menudeo"}}, 0);
    // All figures are checked together before any is dereferenced; the assignments further down
    // rely on it. Unreadable catalogue figures reject the line as well, not just those of the
    // saved one.
    if (!precio || !cantidad || (presenteEn(guardada, "subtotal") && !subtotal) || !costo || !iva || !empaque
        || !precioVenta || !stockEmpaquetado || !stockMenudeo)
        return std::nullopt;

    // The name saved with the document comes first, so a later rename in the catalogue does not
    // alter it; a generic word is the last resort.
    QString nombre = presenteEn(guardada, "nombre") ? json::str(guardada, "nombre") : QString();
    if (nombre.isEmpty())
        nombre = textoItem(item, "nombre").value_or(servicio ? u"Servicio"_s : u"Producto"_s);
    const QString unidad =
        textoItem(item, "unidad_medida_base").value_or(textoItem(item, "unidad_medida").value_or(u"Unidad"_s));

    Json l = Json::object();
    l["tipo_item"] = json::toStd(tipo);
    // Exactly one of the two id keys is filled from the saved line; the other is null.
    l["id_producto"] = servicio ? Json() : valorDe(guardada, "id_producto");
    l["id_servicio"] = servicio ? valorDe(guardada, "id_servicio") : Json();
    l["nombre"] = json::toStd(nombre);
    l["unidad_medida"] = json::toStd(unidad);
    l["precio_unitario"] = precio->aReal();
    // A saved subtotal is kept even if it differs from price times quantity. Only when it is
    // missing is the total calculated: 2 at 1500 gives 3000.
    l["total_linea"] = (subtotal ? *subtotal : precio->por(*cantidad)).aReal();
    l["cantidad"] = *cantidad;
    l["costo_base"] = costo->aReal();
    l["es_menudeo"] = !servicio && json::isTrue(guardada, "es_menudeo");
    l["iva_rate"] = *iva;
    l["unidades_por_empaque"] = *empaque;
    l["costo_neto_base"] = costo->aReal();
    l["unidad_medida_base"] = json::toStd(unidad);
    l["precio_venta"] = precioVenta->aReal();
    l["permite_menudeo"] = !servicio && item && json::isTrue(*item, "permite_menudeo");
    // Services carry null stock rather than 0, which would read as a product that has run out.
    l["stock_empaquetado"] = servicio ? Json() : Json(*stockEmpaquetado);
    l["stock_menudeo"] = servicio ? Json() : Json(*stockMenudeo);
    // These keys are absent, not false, when the caller does not ask for them. When asked for,
    // products get false flags and a null concept.
    if (conDatosDeServicio) {
        for (const char *bandera : {"requiere_orden", "requiere_agenda", "ejecutable_en_sitio"})
            l[bandera] = servicio && item && json::isTrue(*item, bandera);
        l["concepto_retencion_default"] = servicio && item ? valorDe(*item, "concepto_retencion_default") : Json();
    }
    return l;
}

std::optional<QList<Json>> carritoDesdeDocumento(const Json &documento, const QHash<QString, Json> &indice,
                                                 bool conDatosDeServicio)
{
    QList<Json> carrito;
    const Json *detalles = documento.is_object() ? json::find(documento, "detalles") : nullptr;
    // A document without details is a valid empty cart, whereas details of another type are a
    // failure.
    if (!detalles || detalles->is_null())
        return carrito;
    if (!detalles->is_array())
        return std::nullopt;
    for (const Json &guardada : *detalles) {
        const auto it = indice.constFind(claveCatalogo(guardada));
        // The pointer refers to the entry inside the index, which stays unmodified during the
        // call, so no item is copied for the lookup.
        const auto linea = lineaDesdeDetalle(guardada, it == indice.constEnd() ? nullptr : &*it, conDatosDeServicio);
        if (!linea)
            return std::nullopt;
        carrito.append(*linea);
    }
    return carrito;
}

} // namespace lineas_guardadas
