/*
 * Reads the catalogue's and the modifiers' JSON into what the batch dialogs need, and turns the
 * pending lines back into the JSON items to post. Each function works only from its arguments and
 * keeps nothing between calls, so a dialog can ask again after every tap. The modifier functions
 * that take a Seleccion look it up by the group's id_modificador_grupo, so whoever fills it must
 * use that same key.
 */
#include "tanda_borrador.h"

#include "commerce/modificadores.h"
#include "kit/format/cantidad.h"

using namespace Qt::StringLiterals;

namespace tanda_borrador {

namespace {

// Anything but an array gives an empty list, so the functions below loop over groups without
// checking first.
QList<Json> gruposDe(const Json &grupos)
{
    QList<Json> lista;
    if (grupos.is_array())
        for (const Json &g : grupos)
            lista << g;
    return lista;
}

} // namespace

ItemBorrador ItemBorrador::desdeCatalogo(const Json &item)
{
    ItemBorrador b;
    b.tipo = json::str(item, "tipo_item", u"producto"_s);
    // A tipo_item that is present but empty counts as a product too, so tipo is never left empty.
    if (b.tipo.isEmpty())
        b.tipo = u"producto"_s;
    // Every type but "servicio" is read as a product; itemsTanda picks the key by the same test,
    // so the two must change together.
    b.id = json::integer(item, b.tipo == u"servicio"_s ? "id_servicio" : "id_producto");
    b.nombre = json::str(item, "nombre");
    return b;
}

QList<Json> filtrarCarta(const Json &items, const QString &busqueda)
{
    const QString q = busqueda.trimmed().toLower();
    QList<Json> platos, otros;
    if (!items.is_array())
        return platos;
    for (const Json &item : items) {
        if (json::isTrue(item, "es_cargo_envio"))
            continue;
        if (!q.isEmpty() && !json::str(item, "nombre").toLower().contains(q)
            && !json::str(item, "codigo_comercial").toLower().contains(q))
            continue;
        (json::str(item, "tipo_item") == u"servicio"_s ? platos : otros) << item;
    }
    return platos + otros;
}

Json itemsTanda(const QList<ItemBorrador> &borrador)
{
    Json items = Json::array();
    for (const ItemBorrador &b : borrador) {
        // Text that gives no quantity becomes 0 and is dropped along with the zeros and negatives.
        const double cantidad = cantidad::parseCantidad(b.cantidad).value_or(0);
        if (!(cantidad > 0))
            continue;
        Json item{{"tipo_item", json::toStd(b.tipo)}};
        item[b.tipo == u"servicio"_s ? "id_servicio" : "id_producto"] = b.id;
        item["cantidad"] = cantidad;
        if (const QString nota = b.nota.trimmed(); !nota.isEmpty())
            item["nota_libre"] = json::toStd(nota);
        if (!b.opciones.isEmpty()) {
            Json ids = Json::array();
            for (qint64 id : b.opciones)
                ids.push_back(id);
            item["modificadores"] = ids;
        }
        items.push_back(item);
    }
    return items;
}

bool grupoRequerido(const Json &grupo)
{
    return modificadores::esObligatorio(grupo);
}

qint64 maximoGrupo(const Json &grupo)
{
    const Json *m = json::find(grupo, "max_selecciones");
    return m && !m->is_null() ? json::integer(grupo, "max_selecciones") : 0;
}

QStringList gruposCortos(const Json &grupos, const Seleccion &seleccion)
{
    QStringList cortos;
    for (const Json &g : gruposDe(grupos)) {
        if (!grupoRequerido(g))
            continue;
        // An obligatory group whose minimum is 0 still needs one choice: max(0, 1) = 1. With a
        // minimum of 2 and one option chosen, 1 < 2 puts the group on the list.
        const qint64 minimo = std::max<qint64>(json::integer(g, "min_selecciones"), 1);
        if (seleccion.value(json::integer(g, "id_modificador_grupo")).size() < minimo)
            cortos << json::str(g, "nombre");
    }
    return cortos;
}

Dinero precioVista(Dinero base, const Json &grupos, const Seleccion &seleccion)
{
    Dinero precio = base;
    for (const Json &g : gruposDe(grupos)) {
        // Only active options add to the price: a base of 100 with chosen changes of 20 and -5
        // gives 115, and a chosen id whose option is inactive adds nothing.
        const QList<qint64> elegidas = seleccion.value(json::integer(g, "id_modificador_grupo"));
        for (const Json &o : opcionesActivas(g))
            if (elegidas.contains(json::integer(o, "id_modificador")))
                precio += Dinero::de(o, "delta_precio");
    }
    return precio;
}

QList<qint64> idsElegidos(const Json &grupos, const Seleccion &seleccion)
{
    QList<qint64> ids;
    for (const Json &g : gruposDe(grupos))
        ids += seleccion.value(json::integer(g, "id_modificador_grupo"));
    return ids;
}

QString resumenModificadores(const Json &grupos, const QList<qint64> &ids)
{
    QStringList nombres;
    // Inactive options are searched as well, unlike in precioVista, so a chosen id keeps its name
    // here.
    for (const Json &g : gruposDe(grupos)) {
        const Json *opciones = json::find(g, "opciones");
        if (!opciones || !opciones->is_array())
            continue;
        for (const Json &o : *opciones)
            if (ids.contains(json::integer(o, "id_modificador")))
                nombres << json::str(o, "nombre");
    }
    return nombres.join(u", "_s);
}

QList<Json> opcionesActivas(const Json &grupo)
{
    QList<Json> activas;
    if (const Json *opciones = json::find(grupo, "opciones"); opciones && opciones->is_array())
        for (const Json &o : *opciones)
            if (modificadores::estaActivo(o))
                activas << o;
    return activas;
}

} // namespace tanda_borrador
