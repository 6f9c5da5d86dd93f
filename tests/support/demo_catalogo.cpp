/*
 * Serves a product catalogue from memory: it loads the records of productos.json once and answers
 * HTTP-style requests for listing, searching, barcode lookup, creating, editing and deleting. One
 * Catalogo object holds the records of every business in a single array, and each handler picks
 * out the business or product it needs from the request's path or body. DemoCatalogo::install
 * fills that object, binds the handlers to their routes and sets the links through which other
 * demo parts read products and change stock. Handlers and links share the object through a shared
 * pointer, so a change made by one shows in the next answer of the others. Records leave through
 * publico, which works on a copy.
 */
#include "demo_catalogo.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_existencias.h"
#include "demo_peticiones.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Catalogo {
    Json productos = Json::array();  // every business's, each with its "id_negocio"
    // One counter serves every business, so an id identifies a product without its business. It
    // must stay above every id in use; install raises it while loading.
    qint64 siguienteId = 1;
    RespuestasPorClave respondidas;  // a creation sent again under its key is made once

    // The code of the business's next product.
    std::string siguienteCodigo(qint64 idNegocio) const
    {
        // Only this business's codes are collected, so another business's products do not
        // influence the next one.
        QStringList codigos;
        for (const Json &p : productos)
            if (json::integer(p, "id_negocio") == idNegocio)
                codigos << json::str(p, "codigo_comercial");
        return json::toStd(siguienteCodigoDemo(u"PR-"_s, codigos));
    }

    // Searches across all businesses, so a caller that must respect the business checks it
    // afterwards with deNegocio. The pointer goes into the productos array: adding or erasing a
    // product can invalidate it, so use it before either happens. Null when the id is unknown.
    Json *buscar(qint64 id)
    {
        for (Json &p : productos)
            if (json::integer(p, "id_producto") == id)
                return &p;
        return nullptr;
    }
};

// What the products list shows of a record: everything but the demo's own bookkeeping.
Json publico(const Json &p)
{
    // Work on a copy, because erasing con_movimientos from the stored record would lose what
    // eliminar and eliminable decide by.
    Json copia = p;
    copia.erase("con_movimientos");
    // What the last purchase cost net of VAT; before any purchase in the demo, the unit cost.
    if (!copia.contains("ultimo_costo_neto"))
        copia["ultimo_costo_neto"] = copia.value("costo_unitario", Json(0));
    return copia;
}

bool deNegocio(const Json &p, qint64 idNegocio)
{
    return json::integer(p, "id_negocio") == idNegocio;
}

// A blank search matches every product. Otherwise the text may appear anywhere in one of four
// fields, whatever its case: "caf" finds "Descafeinado".
bool coincide(const Json &p, const QString &search)
{
    const QString q = search.trimmed().toLower();
    if (q.isEmpty())
        return true;
    for (const char *k : {"nombre", "referencia", "codigo_comercial", "codigo_barras"})
        if (json::str(p, k).toLower().contains(q))
            return true;
    return false;
}

// A record without the key counts as active.
bool activo(const Json &p)
{
    return json::flag(p, "activo", true);
}

// Strict "less than" for one sort key. Figures compare as numbers, so 9 comes before 10, activo
// puts inactive products first, and every other key compares as lowercase text in the locale's
// order.
bool menor(const Json &a, const Json &b, const QString &clave)
{
    // The inventory's sort keys name the figures the catalogue keeps under other names.
    QString k = clave;
    if (clave == u"margen_real"_s)
        k = u"margen"_s;
    else if (clave == u"stock_empaquetado"_s)
        k = u"stock_actual"_s;
    else if (clave == u"ultimo_costo_neto"_s)
        k = u"costo_unitario"_s;
    const std::string key = json::toStd(k);
    if (k == u"precio_venta"_s || k == u"margen"_s || k == u"stock_actual"_s || k == u"costo_unitario"_s)
        return json::num(a, key) < json::num(b, key);
    if (k == u"activo"_s)
        return int(activo(a)) < int(activo(b));
    return QString::localeAwareCompare(json::str(a, key).toLower(), json::str(b, key).toLower()) < 0;
}

// Works in a fixed order: filter, sort, add up the summary, then cut out the page. The summary and
// total therefore cover all the filtered rows, not just the page returned.
ScriptedReply inventario(Catalogo &c, const RecordedRequest &r)
{
    const auto q = leerConsultaDemo(r.rawQuery);
    // Text that is not a number converts to 0, so page=abc gives page 1. A per_page of 500 is cut
    // to 200, and the lower bound of 1 also keeps the total_pages division away from zero.
    const int page = qMax(1, q.value(u"page"_s, u"1"_s).toInt());
    const int perPage = qBound(1, q.value(u"per_page"_s, u"50"_s).toInt(), 200);
    const QString estado = q.value(u"estado"_s, u"TODOS"_s);
    const QString sortBy = q.value(u"sort_by"_s, u"nombre"_s);
    const bool asc = q.value(u"ascending"_s, u"true"_s) != u"false"_s;

    const qint64 negocio = segmentoFinalDemo(r);
    QList<Json> filas;
    for (const Json &p : c.productos) {
        if (!deNegocio(p, negocio))
            continue;
        if (estado == u"ACTIVOS"_s && !activo(p))
            continue;
        if (estado == u"INACTIVOS"_s && activo(p))
            continue;
        if (coincide(p, q.value(u"search"_s)))
            filas.append(p);
    }
    // Descending order swaps the arguments instead of negating the result, since a negated "less
    // than" would call equal rows smaller than each other and break the sort's contract. Being
    // stable, it keeps equal rows in catalogue order both ways.
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        return asc ? menor(a, b, sortBy) : menor(b, a, sortBy);
    });
    int bajoStock = 0;
    double inversion = 0;
    int conStock = 0;
    for (const Json &p : filas) {
        const double stock = json::num(p, "stock_actual");
        // Low stock counts active products only, while the count of products with stock and the
        // investment also take in inactive ones that pass the filter.
        if (activo(p) && stock <= 5)
            ++bajoStock;
        if (stock > 0)
            ++conStock;
        inversion += demo_existencias::valor(p);
    }
    Json items = Json::array();
    // With 50 per page, page 2 covers indexes 50 to 99. A page past the end yields an empty list,
    // not an error. The widening to qsizetype comes before the multiplication, so a huge page
    // number does not overflow an int.
    for (qsizetype i = qsizetype(page - 1) * perPage; i < qMin(filas.size(), qsizetype(page) * perPage); ++i) {
        Json item = publico(filas[i]);
        // The stock's value at cost, as the inventory shows it.
        item["valor_total"] = demo_existencias::valor(item);
        items.push_back(item);
    }
    const qint64 total = filas.size();
    // The page count rounds up: 101 rows at 50 per page give (101 + 49) / 50 = 3, and no rows give
    // 0.
    return ScriptedReply::json(200, Json{{"items", items}, {"total", total}, {"page", page}, {"per_page", perPage},
                                         {"total_pages", (total + perPage - 1) / perPage},
                                         {"resumen", {{"bajo_stock", bajoStock}, {"productos_con_stock", conStock},
                                                      {"inversion_costo", inversion}}}});
}

// Keys the dialog sends; anything else in a body is ignored.
const char *const kEditables[] = {"referencia", "codigo_barras", "nombre", "unidad_medida", "precio_venta",
                                  "permite_menudeo", "unidades_por_empaque", "iva_rate", "tribute_id",
                                  "iva_compra_rate", "activo"};

// Returns the error reply to send, or nullopt when the body is acceptable. A missing name passes,
// which lets an edit send only some keys, but a blank one is refused. References must be unique
// within a business regardless of case, so "ab-1" clashes with "AB-1"; propio is the product being
// edited, left out so that it does not clash with itself.
std::optional<ScriptedReply> validar(const Catalogo &c, const Json &body, qint64 negocio, qint64 propio)
{
    if (json::find(body, "nombre") && json::str(body, "nombre").trimmed().isEmpty())
        return ScriptedReply::json(400, Json{{"error", "El nombre del producto es obligatorio"}});
    const QString ref = json::str(body, "referencia").trimmed();
    if (ref.isEmpty())
        return std::nullopt;
    for (const Json &p : c.productos) {
        if (deNegocio(p, negocio) && json::integer(p, "id_producto") != propio
            && json::str(p, "referencia").compare(ref, Qt::CaseInsensitive) == 0)
            return ScriptedReply::json(
                409, Json{{"error", json::toStd(u"Ya existe un producto con la referencia "_s + ref)}});
    }
    return std::nullopt;
}

ScriptedReply crear(Catalogo &c, const RecordedRequest &r)
{
    const Json body = r.json();
    if (!body.is_object() || !json::find(body, "nombre"))
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    const qint64 negocio = json::integer(body, "id_negocio", 1);
    // -1 stands for "no product of its own yet", so the reference is compared with all of the
    // business's products.
    if (auto error = validar(c, body, negocio, -1))
        return *error;
    Json p{{"id_producto", c.siguienteId++}, {"id_negocio", negocio}, {"codigo_comercial", c.siguienteCodigo(negocio)}};
    for (const char *k : kEditables)
        if (const Json *v = json::find(body, k))
            p[k] = *v;
    // Set after the body's keys are copied, because activo is among them: a new product starts
    // active even if the body says otherwise.
    p["activo"] = true;
    p["stock_actual"] = 0;
    p["costo_unitario"] = 0;
    p["margen"] = 0;
    p["con_movimientos"] = false;
    c.productos.push_back(p);
    return ScriptedReply::json(201, Json{{"mensaje", "Producto registrado"}, {"producto", publico(p)}});
}

ScriptedReply editar(Catalogo &c, const RecordedRequest &r)
{
    Json *p = c.buscar(segmentoFinalDemo(r));
    if (!p)
        return ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
    const Json body = r.json();
    if (!body.is_object())
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    if (auto error = validar(c, body, json::integer(*p, "id_negocio"), json::integer(*p, "id_producto")))
        return *error;
    // Keys absent from the body keep their stored value. Reactivating a product is just an edit
    // that sends activo as true.
    for (const char *k : kEditables)
        if (const Json *v = json::find(body, k))
            (*p)[k] = *v;
    return ScriptedReply::json(200, Json{{"mensaje", "Producto actualizado"}, {"producto", publico(*p)}});
}

ScriptedReply eliminable(Catalogo &c, const RecordedRequest &r)
{
    // The path ends in "eliminable", so the id is the segment before the last.
    const Json *p = c.buscar(segmentoFinalDemo(r, 1));
    if (!p)
        return ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
    const bool conMovimientos = json::isTrue(*p, "con_movimientos");
    return ScriptedReply::json(200, Json{{"nombre", json::toStd(json::str(*p, "nombre"))},
                                         {"bloqueado", false},
                                         {"puede_eliminar", !conMovimientos},
                                         {"motivo", conMovimientos ? Json("Tiene ventas y movimientos de inventario")
                                                                   : Json(nullptr)}});
}

// A product with movements is only deactivated and stays in the catalogue; one without them is
// removed. Both answer 200, so the message tells them apart.
ScriptedReply eliminar(Catalogo &c, const RecordedRequest &r)
{
    const qint64 id = segmentoFinalDemo(r);
    Json *p = c.buscar(id);
    if (!p)
        return ScriptedReply::json(404, Json{{"message", "Producto no encontrado"}});
    if (json::isTrue(*p, "con_movimientos")) {
        (*p)["activo"] = false;
        return ScriptedReply::json(200, Json{{"message", "Producto desactivado"}});
    }
    auto &lista = c.productos;
    // Matching uses the id copied earlier, not p, because remove_if moves elements about and p may
    // no longer point at the same product.
    lista.erase(std::remove_if(lista.begin(), lista.end(),
                               [id](const Json &x) { return json::integer(x, "id_producto") == id; }),
                lista.end());
    return ScriptedReply::json(200, Json{{"message", "Producto eliminado"}});
}

ScriptedReply lista(Catalogo &c, const RecordedRequest &r)
{
    Json items = Json::array();
    for (const Json &p : c.productos)
        if (deNegocio(p, segmentoFinalDemo(r)))
            items.push_back(publico(p));
    return ScriptedReply::json(200, items);
}

ScriptedReply barras(Catalogo &c, const RecordedRequest &r)
{
    const QString codigo = leerConsultaDemo(r.rawQuery).value(u"codigo"_s);
    // The barcode must match whole. The empty check keeps a request without a code from matching a
    // product whose barcode is empty, and an inactive product is answered as not found.
    for (const Json &p : c.productos)
        if (deNegocio(p, segmentoFinalDemo(r)) && activo(p) && !codigo.isEmpty() && json::str(p, "codigo_barras") == codigo)
            return ScriptedReply::json(200, publico(p));
    return ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
}

} // namespace

bool DemoCatalogo::install(const DemoArea &area)
{
    const auto negocios = area.datos(u"productos.json"_s);
    if (!negocios || !negocios->is_object())
        return area.fallo(u"productos.json is not a JSON object"_s);
    auto c = std::make_shared<Catalogo>();
    for (const auto &[clave, lista] : negocios->items()) {
        for (Json p : lista) {
            // The file groups products under their business's id; writing it into each record lets
            // one flat array hold them all.
            p["id_negocio"] = QString::fromStdString(clave).toLongLong();
            // Ends one above the highest id loaded: ids 3 and 7 leave 8 as the next.
            c->siguienteId = qMax(c->siguienteId, json::integer(p, "id_producto") + 1);
            c->productos.push_back(p);
        }
    }

    using Handler = ScriptedReply (*)(Catalogo &, const RecordedRequest &);
    const auto ruta = [&area, c](const char *method, const QString &pattern, Handler handler) {
        // Each route's closure holds its own copy of the shared pointer, which keeps the catalogue
        // alive after install returns.
        area.ruta(method, pattern, [c, handler](const RecordedRequest &r) { return handler(*c, r); });
    };
    ruta("GET", u"/api/productos/*"_s, lista);
    ruta("GET", u"/api/productos/inventario/*"_s, inventario);
    ruta("GET", u"/api/productos/barcode/*"_s, barras);
    // Creation goes through respondidas instead of the ruta helper, so crear runs only when unaVez
    // calls for it.
    area.ruta("POST", u"/api/productos/"_s,
              [c](const RecordedRequest &r) { return c->respondidas.unaVez(r, [&] { return crear(*c, r); }); });
    ruta("PUT", u"/api/productos/*"_s, editar);
    ruta("DELETE", u"/api/productos/*"_s, eliminar);
    ruta("GET", u"/api/productos/*/eliminable"_s, eliminable);
    area.enlaces.producto = [c](qint64 idNegocio, qint64 id) -> std::optional<Json> {
        const Json *p = c->buscar(id);
        if (!p || !deNegocio(*p, idNegocio))
            return std::nullopt;
        return publico(*p);
    };
    area.enlaces.productosDe = [c](qint64 idNegocio) {
        QList<Json> out;
        for (const Json &p : c->productos)
            if (deNegocio(p, idNegocio))
                out << publico(p);
        return out;
    };
    // Id, business, code, active state and margin are set here over whatever the caller sent;
    // stock and cost stay as given.
    area.enlaces.agregarProducto = [c](qint64 idNegocio, Json producto) {
        producto["id_producto"] = c->siguienteId++;
        producto["id_negocio"] = idNegocio;
        producto["codigo_comercial"] = c->siguienteCodigo(idNegocio);
        producto["activo"] = true;
        producto["con_movimientos"] = false;
        const double costo = json::num(producto, "costo_unitario");
        const double precio = json::num(producto, "precio_venta");
        // Margin is a percentage of the sale price, rounded to one decimal: price 1500 and cost
        // 1000 give 33.3. Without a positive price it is 0, which avoids dividing by zero.
        producto["margen"] = precio > 0 ? std::round((precio - costo) / precio * 1000) / 10 : 0.0;
        c->productos.push_back(producto);
    };
    // No floor is applied, so selling more than there is leaves negative stock. An unknown id is
    // ignored.
    area.enlaces.descontarStock = [c](qint64, qint64 id, double cantidad) {
        if (Json *p = c->buscar(id))
            (*p)["stock_actual"] = json::num(*p, "stock_actual") - cantidad;
    };
    // The stock bought is valued at the average of what was there and what came in.
    area.enlaces.recibirCompra = [c](qint64 idNegocio, qint64 id, double cantidad, double costoNeto, double precio) {
        Json *p = c->buscar(id);
        if (!p || !deNegocio(*p, idNegocio))
            return;
        // Negative stock counts as zero in the average only: with 10 units at 100, buying 5 at 130
        // gives 1650 / 15 = 110, but with -2 in stock, buying 10 takes the new cost whole while
        // the stock ends at 8.
        const double antes = std::max(0.0, json::num(*p, "stock_actual"));
        const double despues = antes + cantidad;
        if (despues > 0)
            (*p)["costo_unitario"] = (antes * json::num(*p, "costo_unitario") + cantidad * costoNeto) / despues;
        (*p)["stock_actual"] = json::num(*p, "stock_actual") + cantidad;
        (*p)["ultimo_costo_neto"] = costoNeto;
        // A price of zero or less means the purchase leaves the sale price as it was.
        if (precio > 0)
            (*p)["precio_venta"] = precio;
    };
    return true;
}
