/*
 * Answers the demo's stock, transfer and adjustment requests from one Existencias held in memory
 * and shared by the routes. A product's total stays in the catalogue and is changed through the
 * links; the stock of the other sites is kept here, and the principal site's is worked out as the
 * rest. install loads the sites first, then the other sites' stock and the past adjustments, and
 * publishes the links and routes. A transfer or a new adjustment is checked as a whole, then
 * changes the stock through mover and leaves a record that the kardex reads through the links.
 */
#include "demo_inventario.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The rule to keep is that a product's total equals the sum over its sites. Since the principal
// site's part is derived and not written down, there is no third figure to keep in step: with a
// total of 10 and 3 at another site, the principal holds 7.
struct Existencias {
    QHash<qint64, QList<Json>> sedes;                       // business → its site records
    QHash<qint64, qint64> principal;                        // business → the site that holds the rest
    // The principal site must have no entry here. stockEn takes every site in this map off the
    // total, so an entry for the principal would be subtracted from its own stock.
    QHash<qint64, QHash<qint64, QHash<qint64, double>>> otras;  // business → site → product → stock
    QHash<qint64, QList<Json>> traslados;                   // business → transfers, oldest first
    QHash<qint64, QList<Json>> ajustes;                     // business → documents, oldest first
    QHash<qint64, int> siguienteCodigo;                     // business → next adjustment number
    // One counter serves the adjustments and the transfers of every business, so it never hands
    // the same id to two of them.
    qint64 siguienteAjuste = 900;
    DemoEnlaces enlaces;
    RespuestasPorClave respondidas;

    std::optional<Json> producto(qint64 negocio, qint64 id) const
    {
        return enlaces.producto ? enlaces.producto(negocio, id) : std::nullopt;
    }

    // An unknown product gives 0, and so does a product for which a site other than the principal
    // has no entry.
    double stockEn(qint64 negocio, qint64 sede, qint64 idProducto) const
    {
        const auto p = producto(negocio, idProducto);
        if (!p)
            return 0;
        if (sede != principal.value(negocio)) {
            return otras.value(negocio).value(sede).value(idProducto, 0);
        }
        // The principal site holds what the others don't: a total of 10 with 3 and 2 elsewhere
        // leaves 5.
        double resto = json::num(*p, "stock_actual");
        const auto porSede = otras.value(negocio);
        for (auto it = porSede.cbegin(); it != porSede.cend(); ++it)
            resto -= it->value(idProducto, 0);
        return resto;
    }

    // Changes a site's stock, and so the product's.
    void mover(qint64 negocio, qint64 sede, qint64 idProducto, double delta)
    {
        // The link takes the amount to subtract, so the sign is turned: a delta of 4 is passed as
        // -4.
        if (enlaces.descontarStock)
            enlaces.descontarStock(negocio, idProducto, -delta);
        // The principal needs no write, since its stock follows the total just changed. For
        // another site both figures change by the same delta, which leaves the principal alone: a
        // total of 10 with 3 there becomes 12 with 5 for a delta of 2, and the rest is still 7.
        if (sede != principal.value(negocio))
            otras[negocio][sede][idProducto] += delta;
    }

    // Gives a copy of the site's record, so changing it doesn't change the list. An unknown
    // business has an empty list and gives nullopt.
    std::optional<Json> sede(qint64 negocio, qint64 id) const
    {
        for (const Json &s : sedes.value(negocio))
            if (json::integer(s, "id_sede") == id)
                return s;
        return std::nullopt;
    }
};

// Six decimals drop the residue of binary fractions, so 0.1 + 0.2 is kept as 0.3 and not as
// 0.30000000000000004.
double redondeo(double v)
{
    return std::round(v * 1e6) / 1e6;
}

// Counts back from today, so the loaded documents stay recent whatever day the demo runs. An hour
// that doesn't parse as HH:mm becomes 9:00.
std::string momentoInventario(int dias, const QString &hora)
{
    const QTime t = QTime::fromString(hora, u"HH:mm"_s);
    return demo_tiempo::momento(demo_tiempo::enBogota(demo_tiempo::hoy().addDays(-dias), t.isValid() ? t : QTime(9, 0)));
}

// A document with its figures worked out from its lines, as the service keeps it.
Json completarAjuste(const Existencias &e, qint64 negocio, Json doc)
{
    Json entradas = Json::object(), salidas = Json::object();
    double totalEntrada = 0, totalSalida = 0, totalCosto = 0;
    qint64 idLinea = json::integer(doc, "id_ajuste") * 100;
    Json lineas = Json::array();
    const Json lineasDoc = doc.value("lineas", Json::array());
    for (Json l : lineasDoc) {
        const qint64 id = json::integer(l, "id_producto");
        // The line of an unknown product is kept and falls back on the unit "und" and the
        // reference "-".
        const Json p = e.producto(negocio, id).value_or(Json::object());
        const std::string unidad = json::toStd(json::str(p, "unidad_medida", u"und"_s));
        const double cantidad = json::num(l, "cantidad");
        const bool entra = json::str(l, "tipo_movimiento") == u"ENTRADA"_s;
        const double costo = json::num(p, "costo_unitario");
        // The stock before travels with the line and isn't read from the current stock, which has
        // already moved on by the time this runs. Whoever builds the document has to set it.
        const double antes = json::num(l, "stock_anterior");
        l["id_detalle_ajuste"] = ++idLinea;
        l["producto"] = json::toStd(json::str(p, "nombre"));
        l["referencia"] = json::toStd(json::str(p, "referencia", u"-"_s));
        l["unidad"] = unidad;
        l["costo_unitario"] = costo;
        // Each line is rounded to a whole amount and the total adds the rounded figures, so the
        // total agrees with the lines shown: 2.5 units at 1001 give 2503.
        l["costo_del_ajuste"] = std::round(cantidad * costo);
        l["stock_resultante"] = redondeo(antes + (entra ? cantidad : -cantidad));
        // Quantities are summed apart for each unit of measure, because kilos and pieces can't be
        // added. The default of 0.0 starts a unit the first time it appears.
        Json &porUnidad = entra ? entradas : salidas;
        porUnidad[unidad] = redondeo(porUnidad.value(unidad, 0.0) + cantidad);
        (entra ? totalEntrada : totalSalida) += cantidad;
        totalCosto += std::round(cantidad * costo);
        lineas.push_back(l);
    }
    doc["lineas"] = lineas;
    doc["num_lineas"] = lineas.size();
    doc["entradas_por_unidad"] = entradas;
    doc["salidas_por_unidad"] = salidas;
    doc["total_entrada"] = redondeo(totalEntrada);
    doc["total_salida"] = redondeo(totalSalida);
    doc["neto"] = redondeo(totalEntrada - totalSalida);
    // Entries and exits both add to this cost, so it is the value moved and not a net one.
    doc["total_costo"] = totalCosto;
    // The exits are tested first, so a document without any quantity counts as ENTRADA.
    doc["tipo_resumen"] = totalSalida == 0 ? "ENTRADA" : (totalEntrada == 0 ? "SALIDA" : "MIXTO");
    // The sites have to be loaded before this runs. For an unknown site the document keeps
    // whatever sede it came with.
    if (const auto s = e.sede(negocio, json::integer(doc, "id_sede")))
        doc["sede"] = (*s)["nombre"];
    return doc;
}

// ---- Stock by site and transfers --------------------------------------------------------------

ScriptedReply stockPorSede(const Existencias &e, const RecordedRequest &r)
{
    const qint64 negocio = segmentoFinalDemo(r);
    const auto q = leerConsultaDemo(r.rawQuery);
    // Without id_sede each row gives the product's stock over all the sites and carries no
    // id_sede.
    std::optional<qint64> sede;
    if (q.contains(u"id_sede"_s))
        sede = q.value(u"id_sede"_s).toLongLong();
    QList<qint64> ids;
    // An ids that is present but empty gives no rows, while an absent one gives every product.
    if (q.contains(u"ids"_s))
        for (const QString &id : q.value(u"ids"_s).split(u',', Qt::SkipEmptyParts))
            ids << id.toLongLong();
    Json filas = Json::array();
    const QList<Json> productos = e.enlaces.productosDe ? e.enlaces.productosDe(negocio) : QList<Json>();
    for (const Json &p : productos) {
        const qint64 id = json::integer(p, "id_producto");
        if (q.contains(u"ids"_s) && !ids.contains(id))
            continue;
        const double stock = redondeo(sede ? e.stockEn(negocio, *sede, id) : json::num(p, "stock_actual"));
        Json fila{{"id_producto", id}, {"stock_empaquetado", stock}, {"stock_menudeo", 0}, {"stock_total", stock}};
        if (sede)
            fila["id_sede"] = *sede;
        filas.push_back(fila);
    }
    return ScriptedReply::json(200, Json{{"stock", filas}});
}

// All the checks come before the first mover, so a refused transfer leaves the stock and the
// records as they were.
ScriptedReply trasladar(Existencias &e, qint64 negocio, const RecordedRequest &r)
{
    const Json b = r.json();
    const qint64 producto = json::integer(b, "id_producto");
    const qint64 origen = json::integer(b, "id_sede_origen");
    const qint64 destino = json::integer(b, "id_sede_destino");
    const double cantidad = json::num(b, "cantidad");
    const auto p = e.producto(negocio, producto);
    if (!p)
        return ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
    const auto so = e.sede(negocio, origen), sd = e.sede(negocio, destino);
    // Just the destination has to be active, so stock can still be taken out of a site that was
    // closed. A site without the flag counts as active.
    if (!so || !sd || !json::flag(*sd, "activo", true))
        return ScriptedReply::json(400, Json{{"error", "La sede indicada no existe o está inactiva"}});
    // Written as a negation so that a quantity that is not a number is refused too; a test for
    // cantidad <= 0 would let it pass.
    if (origen == destino || !(cantidad > 0))
        return ScriptedReply::json(400, Json{{"error", "Traslado inválido"}});
    const double disponible = e.stockEn(negocio, origen, producto);
    // The margin lets a site be emptied when its stock carries a binary residue: 0.3 - 0.1 comes
    // out slightly under 0.2, and moving 0.2 must still pass.
    if (cantidad > disponible + 1e-9)
        return ScriptedReply::json(
            400, Json{{"error", json::toStd(u"Stock insuficiente en "_s + json::str(*so, "nombre") + u": hay "_s
                                            + QString::number(disponible) + u" "_s + json::str(*p, "unidad_medida"))}});
    // The two calls cancel out in the product's total. With 10 in all and 3 at the destination,
    // moving 2 from the principal takes the total to 8 and back to 10, the destination to 5 and
    // the principal from 7 to 5.
    e.mover(negocio, origen, producto, -cantidad);
    e.mover(negocio, destino, producto, cantidad);
    QString referencia = json::str(*so, "nombre") + u" → "_s + json::str(*sd, "nombre");
    if (!json::str(b, "motivo").isEmpty())
        referencia += u" · "_s + json::str(b, "motivo");
    // The kardex makes an exit and an entry out of this one record and shows the reference just as
    // it is built here. Appending keeps the list oldest first.
    e.traslados[negocio].append(Json{{"fecha", demo_tiempo::momentoAhora()}, {"id_producto", producto},
                                     {"id_sede_origen", origen}, {"id_sede_destino", destino}, {"cantidad", cantidad},
                                     {"referencia", json::toStd(referencia)}});
    return ScriptedReply::json(201, Json{{"message", "Traslado registrado"}, {"id_traslado", e.siguienteAjuste++}});
}

// ---- Adjustments --------------------------------------------------------------------------------

Json sinLineas(Json doc)
{
    doc.erase("lineas");
    return doc;
}

// The search text must already have gone through textoLlanoDemo, as listaAjustes does, because
// just the document's side is converted here.
bool coincideAjuste(const Json &d, const QString &busqueda)
{
    if (busqueda.isEmpty())
        return true;
    QStringList textos{json::str(d, "codigo_comercial"), json::str(d, "motivo"), json::str(d, "usuario")};
    // The lines are searched too, so a product's name or reference finds the documents that
    // touched it.
    const Json lineas = d.value("lineas", Json::array());
    for (const Json &l : lineas)
        textos << json::str(l, "producto") << json::str(l, "referencia");
    for (const QString &t : textos)
        if (textoLlanoDemo(t).contains(busqueda))
            return true;
    return false;
}

// Filters first, adds up the figures over every match and cuts the page last, so the stats stay
// the same from page to page.
ScriptedReply listaAjustes(const Existencias &e, const RecordedRequest &r)
{
    const qint64 negocio = segmentoFinalDemo(r);
    const auto q = leerConsultaDemo(r.rawQuery);
    // Text that isn't a number reads as 0, which ends up as page 1 here and as one row a page
    // below.
    const int pagina = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
    const int porPagina = std::clamp(q.value(u"per_page"_s, u"50"_s).toInt(), 1, 200);
    const QString busqueda = textoLlanoDemo(q.value(u"search"_s).trimmed());
    std::optional<qint64> sede;
    if (q.contains(u"id_sede"_s))
        sede = q.value(u"id_sede"_s).toLongLong();
    QList<Json> filas;
    const QList<Json> docs = e.ajustes.value(negocio);
    for (auto it = docs.crbegin(); it != docs.crend(); ++it)  // newest first
        if ((!sede || json::integer(*it, "id_sede") == *sede) && coincideAjuste(*it, busqueda))
            filas.append(*it);
    Json netoPorUnidad = Json::object();
    double neto = 0, costo = 0;
    for (const Json &d : filas) {
        // These figures are the ones completarAjuste stored, so a document has to pass through it
        // before it can be listed. Entries of 5 und in one document and exits of 2 in another give
        // a net of 3 und.
        for (const auto &[u, v] : d["entradas_por_unidad"].items())
            netoPorUnidad[u] = redondeo(netoPorUnidad.value(u, 0.0) + v.get<double>());
        for (const auto &[u, v] : d["salidas_por_unidad"].items())
            netoPorUnidad[u] = redondeo(netoPorUnidad.value(u, 0.0) - v.get<double>());
        neto += json::num(d, "neto");
        costo += json::num(d, "total_costo");
    }
    Json items = Json::array();
    // Page 3 of 5 rows at 2 a page runs from index 4 to the end and gives one row; a page past the
    // end gives an empty list. The lines are left out to keep the list light, and detalleAjuste
    // returns them.
    for (qsizetype i = qsizetype(pagina - 1) * porPagina; i < std::min(filas.size(), qsizetype(pagina) * porPagina); ++i)
        items.push_back(sinLineas(filas[i]));
    const qint64 total = filas.size();
    // The page count rounds up: 5 rows at 2 a page make (5 + 1) / 2 = 3. An empty list still has
    // one page.
    return ScriptedReply::json(200, Json{{"items", items},
                                         {"total", total},
                                         {"page", pagina},
                                         {"per_page", porPagina},
                                         {"total_pages", std::max<qint64>(1, (total + porPagina - 1) / porPagina)},
                                         {"stats", {{"documentos", total},
                                                    {"neto_por_unidad", netoPorUnidad},
                                                    {"neto", redondeo(neto)},
                                                    {"total_costo", costo}}}});
}

// Looks only among the documents of the request's business, so an id that belongs to another
// business gets the 404.
ScriptedReply detalleAjuste(const Existencias &e, qint64 negocio, const RecordedRequest &r)
{
    const qint64 id = segmentoFinalDemo(r);
    for (const Json &d : e.ajustes.value(negocio))
        if (json::integer(d, "id_ajuste") == id)
            return ScriptedReply::json(200, d);
    return ScriptedReply::json(404, Json{{"error", "Ajuste no encontrado"}});
}

// The body and all its lines are checked before a number is taken or stock is moved, so a refused
// adjustment leaves no gap in the codes and no lines half applied.
ScriptedReply registrarAjuste(Existencias &e, qint64 negocio, const std::optional<Json> &usuario,
                              const RecordedRequest &r)
{
    const Json b = r.json();
    if (!b.is_object() || json::integer(b, "id_negocio") != negocio)
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    if (json::str(b, "motivo").trimmed().isEmpty())
        return ScriptedReply::json(400, Json{{"error", "El motivo es obligatorio"}});
    const Json lineas = b.value("lineas", Json::array());
    if (!lineas.is_array() || lineas.empty())
        return ScriptedReply::json(400, Json{{"error", "El ajuste no tiene líneas"}});
    // A body that names no site adjusts the principal one.
    const qint64 sede = json::find(b, "id_sede") ? json::integer(b, "id_sede") : e.principal.value(negocio);
    if (!e.sede(negocio, sede))
        return ScriptedReply::json(400, Json{{"error", "La sede indicada no existe"}});
    for (const Json &l : lineas) {
        if (!e.producto(negocio, json::integer(l, "id_producto")))
            return ScriptedReply::json(404, Json{{"error", "Uno de los productos no existe"}});
        if (!(json::num(l, "cantidad") > 0))
            return ScriptedReply::json(400, Json{{"error", "Las cantidades deben ser mayores que cero"}});
    }
    const qint64 id = e.siguienteAjuste++;
    const int numero = e.siguienteCodigo.value(negocio, 1);
    e.siguienteCodigo[negocio] = numero + 1;
    // Padded to four digits, so 12 gives AJ-0012. install reads the number back from the fourth
    // character on, so the prefix has to stay three characters long.
    const QString codigo = u"AJ-%1"_s.arg(numero, 4, 10, QLatin1Char('0'));
    Json doc{{"id_ajuste", id},
             {"codigo_comercial", json::toStd(codigo)},
             {"fecha", demo_tiempo::momentoAhora()},
             {"motivo", json::toStd(json::str(b, "motivo").trimmed())},
             {"observaciones", b.value("observaciones", Json())},
             {"modo", b.value("modo", Json("movimiento"))},
             {"usuario", usuario ? (*usuario)["nombre_completo"] : Json("-")},
             {"id_sede", sede}};
    Json lineasDoc = Json::array();
    for (const Json &l : lineas) {
        const qint64 producto = json::integer(l, "id_producto");
        const double cantidad = json::num(l, "cantidad");
        // Whatever isn't ENTRADA is taken as SALIDA, and the line is stored with one of those two
        // words.
        const bool entra = json::str(l, "tipo_movimiento") == u"ENTRADA"_s;
        // The stock before is read ahead of this line's mover, so two lines of the same product
        // follow on: starting from 10, an ENTRADA of 5 records 10, and a SALIDA of 2 after it
        // records 15 and ends at 13.
        Json linea{{"id_producto", producto},
                   {"tipo_movimiento", entra ? "ENTRADA" : "SALIDA"},
                   {"cantidad", cantidad},
                   {"stock_anterior", redondeo(e.stockEn(negocio, sede, producto))}};
        if (json::find(l, "motivo"))
            linea["motivo"] = l["motivo"];
        lineasDoc.push_back(linea);
        e.mover(negocio, sede, producto, entra ? cantidad : -cantidad);
    }
    doc["lineas"] = lineasDoc;
    doc = completarAjuste(e, negocio, doc);
    e.ajustes[negocio].append(doc);
    const qint64 aplicados = qint64(lineasDoc.size());
    return ScriptedReply::json(201, Json{{"message", "Ajuste registrado"},
                                         {"aplicados", aplicados},
                                         {"codigo", json::toStd(codigo)},
                                         {"codigos", {json::toStd(codigo)}},
                                         {"id_ajuste", id}});
}

} // namespace

// Returns false when the inventory data is not an object or a business's sites can't be read; the
// links and routes are set only after everything has loaded.
bool DemoInventario::install(const DemoArea &area)
{
    const auto datos = area.datos(u"inventario.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"inventario.json is not a JSON object"_s);
    auto e = std::make_shared<Existencias>();
    // A copy, so links added to the area after this line are not seen by Existencias. The
    // catalogue's links must be set before install is called.
    e->enlaces = area.enlaces;
    for (qint64 negocio : {1, 2, 3}) {
        const auto sedes = area.datos(u"sedes_%1.json"_s.arg(negocio));
        if (!sedes)
            return false;
        const Json lista = sedes->value("sedes", Json::array());
        for (const Json &s : lista) {
            e->sedes[negocio].append(s);
            // The first site stands in as the principal until one marked es_principal turns up; if
            // several are marked, the last one stays.
            if (json::isTrue(s, "es_principal") || !e->principal.contains(negocio))
                e->principal[negocio] = json::integer(s, "id_sede");
        }
    }
    // Runs after the sites because completarAjuste looks up the site's name.
    for (const auto &[clave, negocioDatos] : datos->items()) {
        const qint64 negocio = QString::fromStdString(clave).toLongLong();
        // Held in locals: a range over items() of a temporary would outlive it.
        const Json otrasSedes = negocioDatos.value("stock_otras_sedes", Json::object());
        const Json ajustes = negocioDatos.value("ajustes", Json::array());
        for (const auto &[sede, stock] : otrasSedes.items())
            for (const auto &[producto, cantidad] : stock.items())
                e->otras[negocio][QString::fromStdString(sede).toLongLong()][QString::fromStdString(producto).toLongLong()] =
                    cantidad.get<double>();
        int mayor = 0;
        // Loaded adjustments are recorded without calling mover, so the stock in the data is taken
        // as already including them. They are appended in the data's order, which has to be oldest
        // first.
        for (Json d : ajustes) {
            d["fecha"] = momentoInventario(json::integer(d, "hace_dias"), json::str(d, "hora"));
            d.erase("hace_dias");
            d.erase("hora");
            // mid(3) skips the prefix, so AJ-0003 gives 3 and the next new code is AJ-0004. A code
            // with no number there counts as 0.
            mayor = std::max(mayor, json::str(d, "codigo_comercial").mid(3).toInt());
            e->ajustes[negocio].append(completarAjuste(*e, negocio, d));
        }
        e->siguienteCodigo[negocio] = mayor + 1;
    }
    // The link holds the state weakly: it doesn't keep it alive, and gives an empty list once it
    // is gone.
    area.enlaces.ajustesDe = [debil = std::weak_ptr<Existencias>(e)](qint64 negocio) {
        const auto x = debil.lock();
        return x ? x->ajustes.value(negocio) : QList<Json>();
    };
    area.enlaces.trasladosDe = [debil = std::weak_ptr<Existencias>(e)](qint64 negocio) {
        const auto x = debil.lock();
        return x ? x->traslados.value(negocio) : QList<Json>();
    };
    // This link and the routes share ownership of the state, so it lives as long as one of them
    // does.
    area.enlaces.stockEnSede = [e](qint64 negocio, qint64 sede, qint64 idProducto) {
        return e->stockEn(negocio, sede, idProducto);
    };
    area.ruta("GET", u"/api/sedes/stock/*"_s, [e](const RecordedRequest &r) { return stockPorSede(*e, r); });
    // area is captured by copy because the route is called after install has returned. The inner
    // lambda captures by reference, so it may be run only during the call to unaVez.
    area.ruta("POST", u"/api/sedes/traslado"_s, [e, area](const RecordedRequest &r) {
        const qint64 negocio = area.negocioDe(r);
        return e->respondidas.unaVez(r, [&] { return trasladar(*e, negocio, r); });
    });
    area.ruta("GET", u"/api/productos/ajustes/*"_s, [e](const RecordedRequest &r) { return listaAjustes(*e, r); });
    area.ruta("GET", u"/api/productos/ajustes/detalle/*"_s,
              [e, area](const RecordedRequest &r) { return detalleAjuste(*e, area.negocioDe(r), r); });
    area.ruta("POST", u"/api/productos/ajuste/lote"_s, [e, area](const RecordedRequest &r) {
        const qint64 negocio = area.negocioDe(r);
        const auto usuario = area.usuarioDe ? area.usuarioDe(r) : std::nullopt;
        return e->respondidas.unaVez(r, [&] { return registrarAjuste(*e, negocio, usuario, r); });
    });
    return true;
}
