/*
 * Answers the report routes of the demo businesses from the books it reaches through DemoEnlaces.
 * install loads the sites and the withholding concepts into one shared Reportes, which the route
 * handlers keep alive. Sales and purchases are first flattened into records that carry their day
 * and site; filtrar, agrupado, detalle and resumenIva work on those, while the withholding,
 * support document and ledger reports read the books' documents directly. The reports built here
 * share one shape, titulo, columnas, filas and totales, in which a column's clave names the row
 * field it shows.
 */
#include "demo_reportes.h"

#include "commerce/formas_pago.h"
#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_existencias.h"
#include "demo_kardex.h"
#include "demo_lineas_venta.h"
#include "demo_peticiones.h"
#include "demo_practicadas.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Json columna(const char *clave, const char *etiqueta, const char *tipo = "texto")
{
    // The type also decides the alignment: "moneda", "numero" and "porcentaje" go to the right,
    // anything else, such as "fecha" or the default "texto", to the left. The copy into a
    // std::string makes the comparisons compare text and not pointers.
    const std::string t = tipo;
    const bool derecha = t == "moneda" || t == "numero" || t == "porcentaje";
    return Json{{"clave", clave}, {"etiqueta", etiqueta}, {"tipo", tipo}, {"alinear", derecha ? "der" : "izq"}};
}

// The decoded query of one request. get gives an empty string for a missing key, so a caller that
// must tell "not asked for" from "asked for with an empty value" has to use tiene.
struct Consulta {
    QMap<QString, QString> q;
    QString get(const char *k) const { return q.value(QString::fromLatin1(k)); }
    bool tiene(const char *k) const { return q.contains(QString::fromLatin1(k)); }
};

// The period of a report as the query asks it, and whether a record's day falls in it.
bool enPeriodo(const Consulta &c, const Json &registro)
{
    // Days are compared as text, which follows the calendar because they are written yyyy-MM-dd.
    // Both ends belong to the period and a missing end leaves that side open: with
    // desde=2024-03-01 and no hasta, "2024-03-01" is in and "2024-02-29" is out.
    const QString dia = json::str(registro, "dia");
    return (!c.tiene("desde") || dia >= c.get("desde")) && (!c.tiene("hasta") || dia <= c.get("hasta"));
}

Json periodo(const Consulta &c)
{
    // Starting from an object keeps the answer {} and not null when the query sets neither end.
    // Only the ends that were asked for are echoed.
    Json p = Json::object();
    if (c.tiene("desde"))
        p["desde"] = json::toStd(c.get("desde"));
    if (c.tiene("hasta"))
        p["hasta"] = json::toStd(c.get("hasta"));
    return p;
}

// The records of the period (and of the site, when one is asked for).
QList<Json> filtrar(const Json &registros, const Consulta &c)
{
    QList<Json> out;
    for (const Json &r : registros) {
        if (!enPeriodo(c, r))
            continue;
        // Ids are compared as text, since the query holds text. The cash sessions pass through
        // here as well as the sales and purchases, so they too need "dia", "id_sede" and
        // "id_usuario" under these names to be narrowed.
        if (c.tiene("id_sede") && json::str(r, "id_sede") != c.get("id_sede"))
            continue;
        if (c.tiene("id_usuario") && json::str(r, "id_usuario") != c.get("id_usuario"))
            continue;
        out << r;
    }
    return out;
}

// One row per value of `clave` (its label under `etiqueta`), with the count and the sums.
Json porClave(const QList<Json> &docs, const char *clave, const char *etiqueta, const QStringList &extras = {})
{
    // QMap sorts by its key, so `orden` keeps the order in which the groups first appear; records
    // that arrive newest first give rows that are newest first too.
    QList<std::string> orden;
    QMap<std::string, Json> filas;
    for (const Json &d : docs) {
        const Json *v = json::find(d, clave);
        // The group key is the value's JSON text, which keeps the number 5 and the string "5"
        // apart. Records without the field share the group "null", and their row then carries no
        // `clave` field.
        const std::string k = v ? v->dump() : "null";
        if (!filas.contains(k)) {
            orden << k;
            // The label and the extras are taken from the first record of the group; later records
            // add to the count and the sums but do not change them.
            Json f{{"etiqueta", d.value(etiqueta, Json("Consumidor final"))}, {"operaciones", 0}, {"subtotal", 0},
                   {"iva", 0}, {"total", 0}};
            if (v)
                f[clave] = *v;
            for (const QString &e : extras)
                f[json::toStd(e)] = d.value(json::toStd(e), Json());
            filas.insert(k, f);
        }
        Json &f = filas[k];
        // This counts records. With one record per sale line, two lines of the same item in one
        // sale add 2 here, while totales counts that sale once.
        f["operaciones"] = f["operaciones"].get<qint64>() + 1;
        for (const char *suma : {"subtotal", "iva", "total"})
            f[suma] = f[suma].get<double>() + json::num(d, suma);
    }
    Json out = Json::array();
    for (const std::string &k : orden)
        out.push_back(filas[k]);
    return out;
}

// The sums of the records, and how many documents they are (a sale split by line counts once).
Json totales(const QList<Json> &docs)
{
    // The sums run over all records but the count runs over distinct codes: two lines of 1000 and
    // 2000 from sale "V-1" give total 3000 and operaciones 1.
    double sub = 0, iva = 0, total = 0;
    QSet<QString> documentos;
    for (const Json &d : docs) {
        sub += json::num(d, "subtotal");
        iva += json::num(d, "iva");
        total += json::num(d, "total");
        documentos.insert(json::str(d, "codigo"));
    }
    return Json{{"operaciones", documentos.size()}, {"subtotal", sub}, {"iva", iva}, {"total", total}};
}

Json resumidas(const char *etiqueta)
{
    // These columns show the fields porClave fills in, so a renamed field has to change in both
    // places. The label's column is of type text; agrupado changes it for the report by day.
    return Json::array({columna("etiqueta", etiqueta), columna("operaciones", "Operaciones", "numero"),
                        columna("subtotal", "Subtotal", "moneda"), columna("iva", "Impuestos", "moneda"),
                        columna("total", "Total", "moneda")});
}

// A sales or purchases report as the menu asks it: by day, item, branch, customer, method,
// seller, supplier or site, or every document.
Json agrupado(bool esVenta, const QList<Json> &docs, const QString &agrupar, const Consulta &c)
{
    // Picks the grouping and the matching columns. "producto" and "rama" need records made per
    // sale line, because a record made per sale has no tipo_item; the route decides that from the
    // same `agrupar` value before calling.
    const char *titulo = esVenta ? "Ventas" : "Compras";
    Json filas;
    Json columnas;
    std::string sub;
    if (agrupar == QStringLiteral("producto")) {
        Json a = Json::array();
        // Lines are grouped by item name, and the ids come from the first line with that name.
        // porClave writes null for an extra the line lacks, so the null id is removed and a
        // product's row keeps id_producto without an empty id_servicio beside it.
        for (Json f : porClave(docs, "item", "item", {QStringLiteral("tipo_item"), QStringLiteral("id_producto"), QStringLiteral("id_servicio")})) {
            for (const char *k : {"id_producto", "id_servicio"})
                if (f[k].is_null())
                    f.erase(k);
            a.push_back(f);
        }
        filas = a;
        columnas = resumidas("Ítem");
        sub = "por ítem";
    } else if (agrupar == QStringLiteral("rama")) {
        QList<Json> conRama;
        for (Json d : docs) {
            // Any line that is not a service counts as a product. The branch is written into a
            // copy of the record so that porClave can group on it like on any other field.
            d["rama"] = json::str(d, "tipo_item") == QStringLiteral("servicio") ? "Servicios" : "Productos";
            conRama << d;
        }
        filas = porClave(conRama, "rama", "rama");
        columnas = resumidas("Rama");
        sub = "por rama";
    } else if (agrupar == QStringLiteral("cliente")) {
        filas = porClave(docs, "id_cliente", "cliente");
        columnas = resumidas("Cliente");
        sub = "por cliente";
    } else if (agrupar == QStringLiteral("metodo")) {
        filas = porClave(docs, "metodo", "metodo");
        columnas = resumidas("Método de pago");
        sub = "por método de pago";
    } else if (agrupar == QStringLiteral("vendedor")) {
        filas = porClave(docs, "id_usuario", "vendedor");
        columnas = resumidas("Vendedor");
        sub = "por vendedor";
    } else if (agrupar == QStringLiteral("proveedor")) {
        filas = porClave(docs, "id_proveedor", "proveedor");
        columnas = resumidas("Proveedor");
        sub = "por proveedor";
    } else if (agrupar == QStringLiteral("sede")) {
        filas = porClave(docs, "id_sede", "sede");
        columnas = resumidas("Sede");
        sub = "por sede";
    } else if (agrupar == QStringLiteral("general")) {
        filas = Json::array();
        // No grouping here: every record becomes a row as it stands, in the order it arrived, with
        // fields beyond those the columns show.
        for (const Json &d : docs)
            filas.push_back(d);
        columnas = esVenta ? Json::array({columna("fecha", "Fecha", "fecha"), columna("codigo", "Documento"),
                                          columna("cliente", "Cliente"), columna("item", "Ítem"),
                                          columna("metodo", "Método"), columna("total", "Total", "moneda")})
                           : Json::array({columna("fecha", "Fecha", "fecha"), columna("codigo", "Documento"),
                                          columna("proveedor", "Proveedor"), columna("sede", "Sede"),
                                          columna("total", "Total", "moneda")});
        sub = "todas las operaciones";
    } else {
        // An empty or unknown `agrupar` ends here, so the report by day is also the default.
        filas = porClave(docs, "dia", "dia");
        columnas = resumidas("Día");
        // Just the type needs changing: "fecha" is aligned to the left like the "texto" it
        // replaces.
        columnas[0]["tipo"] = "fecha";
        sub = "por día";
    }
    return Json{{"titulo", std::string(titulo) + " " + sub}, {"periodo", periodo(c)}, {"columnas", columnas},
                {"filas", filas}, {"totales", totales(docs)}};
}

// The documents behind one row: those whose values under the keys asked for are the ones asked
// for (the row's pair, and the site when the report was narrowed to one).
Json detalle(bool esVenta, const QList<Json> &docs, const Consulta &c)
{
    // Query key on the left, record field that names it on the right. The order matters for the
    // subtitle, which is taken from the first key that was asked for and still leaves documents;
    // id_sede comes last so that the row's own key names the detail before the site does.
    static const QList<std::pair<const char *, const char *>> claves{
        {"id_producto", "item"}, {"id_servicio", "item"},   {"id_cliente", "cliente"}, {"metodo", "metodo"},
        {"id_usuario", "vendedor"}, {"id_proveedor", "proveedor"}, {"dia", "dia"},       {"id_sede", "sede"}};
    QList<Json> elegidos = docs;
    QString nombre;
    for (const auto &[clave, etiqueta] : claves) {
        if (!c.tiene(clave))
            continue;
        // The keys add up as conditions, each one narrowing what the one before left. With
        // id_cliente=7 and id_sede=1 the result holds the documents that match both, under the
        // customer's name.
        QList<Json> quedan;
        for (const Json &d : elegidos)
            if (json::str(d, clave) == c.get(clave))
                quedan << d;
        elegidos = quedan;
        // A day has no name field to show, so it is written out from the query: 2024-03-05 becomes
        // 05/03/2024. If no document is left, the name stays empty and the answer has no
        // subtitulo.
        if (!quedan.isEmpty() && nombre.isEmpty())
            nombre = std::string_view(clave) == "dia"
                         ? QDate::fromString(c.get(clave), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"))
                         : json::str(quedan.first(), etiqueta);
    }
    Json filas = Json::array();
    for (const Json &d : elegidos)
        filas.push_back(d);
    Json columnas = esVenta ? Json::array({columna("fecha", "Fecha", "fecha"), columna("codigo", "Documento"),
                                           columna("cliente", "Cliente"), columna("item", "Ítem"),
                                           columna("cantidad", "Cantidad", "numero"), columna("metodo", "Método"),
                                           columna("total", "Total", "moneda")})
                            : Json::array({columna("fecha", "Fecha", "fecha"), columna("codigo", "Documento"),
                                           columna("proveedor", "Proveedor"), columna("sede", "Sede"),
                                           columna("subtotal", "Subtotal", "moneda"), columna("total", "Total", "moneda")});
    // The totals are computed over the documents left after narrowing, so they agree with the rows
    // shown and not with the whole period.
    Json r{{"titulo", std::string(esVenta ? "Detalle de ventas" : "Detalle de compras")},
           {"periodo", periodo(c)}, {"columnas", columnas}, {"filas", filas}, {"totales", totales(elegidos)}};
    if (!nombre.isEmpty())
        r["subtitulo"] = json::toStd(nombre);
    return r;
}

// The cash sessions of the period, one row each: what came in and out, what was expected and
// counted, and the difference.
Json cajas(const QList<Json> &sesiones, const Consulta &c)
{
    Json filas = Json::array();
    double entradas = 0, salidas = 0, diferencia = 0;
    for (Json s : sesiones) {
        // The loop variable is a copy, so dropping the list of movements shortens the row without
        // touching the session the caller holds.
        s.erase("movimientos");
        entradas += json::num(s, "entradas");
        salidas += json::num(s, "salidas");
        diferencia += json::num(s, "diferencia");
        filas.push_back(s);
    }
    return Json{{"titulo", "Movimientos de caja"},
                {"subtitulo", "Cada sesión de caja: lo que entró y salió, lo esperado y lo contado"},
                {"periodo", periodo(c)},
                {"columnas", Json::array({columna("apertura", "Apertura", "fecha"), columna("cajero", "Cajero"),
                                          columna("sede", "Sede"), columna("base", "Base", "moneda"),
                                          columna("entradas", "Entradas", "moneda"), columna("salidas", "Salidas", "moneda"),
                                          columna("esperado", "Esperado", "moneda"), columna("contado", "Contado", "moneda"),
                                          columna("diferencia", "Diferencia", "moneda")})},
                {"filas", filas},
                {"totales", Json{{"entradas", entradas}, {"salidas", salidas}, {"diferencia", diferencia}}}};
}

// ---- Records of the books, in the shape the reports group -------------------------------------

struct Sede {
    // The id stays 0 and the name empty for a business without a main site, because a lookup in
    // Reportes::principal then gives a default Sede.
    qint64 id = 0;
    std::string nombre;
};

bool anulado(const Json &registro)
{
    // Both genders of the word occur in the books and mean the same state, so both have to be
    // tested.
    const QString estado = json::str(registro, "estado");
    return estado == QStringLiteral("anulada") || estado == QStringLiteral("anulado");
}

std::string diaDelMomento(const Json &registro)
{
    // The first ten characters of the moment are its day: "2024-03-05T10:20:00" gives
    // "2024-03-05", the form enPeriodo compares.
    return json::toStd(json::str(registro, "fecha").left(10));
}

// The business's sales as the sales reports count them: one record per sale (its total, as the
// home panel adds it up), or one per line of a sale for the reports by item and by branch. An
// annulled sale is not counted. Newest first.
QList<Json> registrosDeVentas(const DemoEnlaces &enlaces, qint64 negocio, const Sede &sede,
                              bool porLinea)
{
    // A link that is not set is an empty std::function, and calling it would throw; the test turns
    // it into an empty list. The other readers of the books do the same.
    QList<Json> ventas = enlaces.ventasDe ? enlaces.ventasDe(negocio) : QList<Json>();
    // The moments are compared as text, in descending order. Sales with the same moment keep the
    // order of the book because the sort is stable.
    std::stable_sort(ventas.begin(), ventas.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") > json::str(b, "fecha"); });
    QList<Json> out;
    for (const Json &v : ventas) {
        if (anulado(v))
            continue;
        // The fields common to both shapes. The site comes from the caller and not from the sale,
        // so all of the business's sales are reported at the one site passed in.
        Json r{{"codigo", v.value("codigo_comercial", Json(""))},
               {"fecha", v.value("fecha", Json())},
               {"dia", diaDelMomento(v)},
               {"cliente", v.contains("nombre_cliente") ? v["nombre_cliente"] : Json("Consumidor final")},
               {"metodo", v.value("metodo_pago", Json(""))},
               {"vendedor", v.value("nombre_usuario", Json(""))},
               {"id_usuario", v.value("id_usuario", Json())},
               {"sede", sede.nombre},
               {"id_sede", sede.id}};
        // The id is copied only when the sale has a customer. Sales without one therefore meet in
        // porClave's "null" group, labelled "Consumidor final".
        if (v.contains("id_cliente"))
            r["id_cliente"] = v["id_cliente"];
        const Json lineas = v.value("detalles", Json::array());
        if (porLinea) {
            // The amounts charged are read in step with the lines, one position per line, so `i`
            // must advance for every line. Past the end of the list value() gives 0.
            const QList<double> cobrado = demo_lineas_venta::totales(v);
            qsizetype i = 0;
            for (const Json &l : lineas) {
                Json fila = r;
                fila["tipo_item"] = l.value("tipo_item", Json("producto"));
                fila["item"] = l.value("nombre", Json(""));
                fila["cantidad"] = l.value("cantidad", Json(0));
                for (const char *id : {"id_producto", "id_servicio"})
                    if (l.contains(id))
                        fila[id] = l[id];
                const double monto = json::num(l, "subtotal");
                // The line's subtotal is taken as including tax: 11900 with a base_gravable of
                // 10000 gives subtotal 10000 and iva 1900. A line without base_gravable uses its
                // whole amount as the base, which leaves iva at 0.
                const double base = json::num(l, "base_gravable", monto);
                fila["subtotal"] = base;
                fila["iva"] = monto - base;
                fila["total"] = cobrado.value(i++);
                out << fila;
            }
            // Without this the sale would also get its own record after its lines, and its amounts
            // would be counted twice.
            continue;
        }
        QStringList items;
        double unidades = 0;
        for (const Json &l : lineas) {
            items << json::str(l, "nombre");
            unidades += json::num(l, "cantidad");
        }
        // The Impuestos column shows every tax of the sale: an iva of 1900 and an entry of 800
        // under "impuestos" give 2700.
        double impuestos = json::num(v, "iva");
        for (const Json &i : v.value("impuestos", Json::array()))
            impuestos += json::num(i, "valor");
        r["item"] = json::toStd(items.join(QStringLiteral(", ")));
        r["cantidad"] = unidades;
        r["subtotal"] = json::num(v, "subtotal");
        r["iva"] = impuestos;
        // The VAT on its own, kept beside the sum of all taxes because resumenIva must not count
        // the others. Records made per line do not have this field.
        r["iva_sin_inc"] = json::num(v, "iva");
        r["total"] = json::num(v, "total");
        out << r;
    }
    return out;
}

// The business's purchases as the purchase reports count them, newest first; an annulled one is
// not counted.
QList<Json> registrosDeCompras(const DemoEnlaces &enlaces, qint64 negocio, const Sede &sede)
{
    // Purchases give one record per document, without a form per line. The site is the one the
    // caller passes, as with sales.
    QList<Json> compras = enlaces.comprasDe ? enlaces.comprasDe(negocio) : QList<Json>();
    std::stable_sort(compras.begin(), compras.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") > json::str(b, "fecha"); });
    QList<Json> out;
    for (const Json &c : compras) {
        if (anulado(c))
            continue;
        // The purchase's own field names are translated into those of the sales records (subtotal,
        // iva, total), which lets porClave, totales and filtrar treat both kinds alike.
        out << Json{{"codigo", c.value("codigo_comercial", Json(""))},
                    {"fecha", c.value("fecha", Json())},
                    {"dia", diaDelMomento(c)},
                    {"proveedor", c.value("nombre_proveedor", Json(""))},
                    {"id_proveedor", c.value("id_proveedor", Json())},
                    {"sede", sede.nombre},
                    {"id_sede", sede.id},
                    {"subtotal", json::num(c, "total_compra")},
                    {"iva", json::num(c, "impuesto_iva")},
                    {"total", json::num(c, "total_final")}};
    }
    return out;
}

// The stock's value product by product, at a site when one is asked for: what the inventory and
// the home panel value, the products in stock one row each.
Json valorizacion(const DemoEnlaces &enlaces, qint64 negocio, const Consulta &c)
{
    Json filas = Json::array();
    double total = 0;
    for (const Json &p : enlaces.productosDe ? enlaces.productosDe(negocio) : QList<Json>()) {
        double stock = json::num(p, "stock_actual");
        double valor = demo_existencias::valor(p);
        // With a site asked for and the link set, both figures are replaced: the quantity by the
        // site's stock and the value by stock times unit cost, rounded to a whole number, so 2.5
        // units at 333 are worth 833. Otherwise the stock of the whole business is used.
        if (c.tiene("id_sede") && enlaces.stockEnSede) {
            stock = enlaces.stockEnSede(negocio, c.get("id_sede").toLongLong(), json::integer(p, "id_producto"));
            valor = std::round(std::max(0.0, stock) * json::num(p, "costo_unitario"));
        }
        // Products with no stock or a negative one get no row, and since the sum comes after this
        // test, the total matches the rows listed.
        if (!(stock > 0))
            continue;
        total += valor;
        filas.push_back(Json{{"producto", p.value("nombre", Json(""))}, {"stock", stock},
                             {"costo", json::num(p, "costo_unitario")}, {"valor", valor}});
    }
    return Json{{"titulo", "Valorización de inventario"},
                {"columnas", Json::array({columna("producto", "Producto"), columna("stock", "Stock", "numero"),
                                          columna("costo", "Costo unitario", "moneda"), columna("valor", "Valor", "moneda")})},
                {"filas", filas},
                {"totales", Json{{"valor", total}}}};
}

// The active products at or below the stock the inventory marks as low.
Json bajoStock(const DemoEnlaces &enlaces, qint64 negocio)
{
    // The limit itself counts as low: a stock of 5 is listed, 6 is not, and zero or less is. A
    // product that does not say whether it is active is taken as active.
    constexpr double kMinimo = 5;
    Json filas = Json::array();
    for (const Json &p : enlaces.productosDe ? enlaces.productosDe(negocio) : QList<Json>())
        if (json::flag(p, "activo", true) && json::num(p, "stock_actual") <= kMinimo)
            filas.push_back(Json{{"producto", p.value("nombre", Json(""))}, {"stock", json::num(p, "stock_actual")},
                                 {"minimo", kMinimo}});
    return Json{{"titulo", "Productos con bajo stock"},
                {"columnas", Json::array({columna("producto", "Producto"), columna("stock", "Stock", "numero"),
                                          columna("minimo", "Mínimo", "numero")})},
                {"filas", filas},
                {"totales", Json::object()}};
}

// What customers owe (by customer, with what is past due) or what is owed to suppliers, as the
// receivables and payables list them.
Json cartera(const DemoEnlaces &enlaces, qint64 negocio, bool clientes)
{
    const QList<Json> cuentas = clientes ? (enlaces.cuentasPorCobrarDe ? enlaces.cuentasPorCobrarDe(negocio) : QList<Json>())
                                         : (enlaces.cuentasPorPagarDe ? enlaces.cuentasPorPagarDe(negocio) : QList<Json>());
    const char *nombre = clientes ? "nombre_cliente" : "nombre_proveedor";
    // Today in the same yyyy-MM-dd form as the due dates, so that the two can be compared as text.
    const QString hoy = demo_tiempo::hoy().toString(Qt::ISODate);
    QList<QString> orden;
    QMap<QString, Json> filas;
    double saldo = 0, vencido = 0;
    for (const Json &c : cuentas) {
        // Accounts are gathered by the name of the customer or supplier, not by an id, so accounts
        // under the same name share a row.
        const QString quien = json::str(c, nombre);
        if (!filas.contains(quien)) {
            orden << quien;
            filas.insert(quien, Json{{clientes ? "cliente" : "proveedor", json::toStd(quien)}, {"documentos", 0},
                                     {"saldo", 0.0}, {"vencido", 0.0}});
        }
        Json &f = filas[quien];
        const double debe = json::num(c, "saldo_pendiente");
        const QString vence = json::str(c, "fecha_vencimiento");
        // An account is past due from the day after its due date: one due 2024-03-10 counts 0 on
        // that day and its whole balance on 2024-03-11. One without a due date is not past due.
        const double atrasado = !vence.isEmpty() && vence.left(10) < hoy ? debe : 0;
        f["documentos"] = json::integer(f, "documentos") + 1;
        f["saldo"] = json::num(f, "saldo") + debe;
        f["vencido"] = json::num(f, "vencido") + atrasado;
        saldo += debe;
        vencido += atrasado;
    }
    Json lista = Json::array();
    for (const QString &quien : orden) {
        Json f = filas[quien];
        // What is past due is added up for both kinds but shown for customers alone, so the
        // payables drop the field from their rows, and the total and the column are left out to
        // match.
        if (!clientes)
            f.erase("vencido");
        lista.push_back(f);
    }
    Json columnas = clientes ? Json::array({columna("cliente", "Cliente"), columna("documentos", "Documentos", "numero"),
                                            columna("vencido", "Vencido", "moneda"), columna("saldo", "Saldo", "moneda")})
                             : Json::array({columna("proveedor", "Proveedor"), columna("documentos", "Documentos", "numero"),
                                            columna("saldo", "Saldo", "moneda")});
    Json totales{{"saldo", saldo}};
    if (clientes)
        totales["vencido"] = vencido;
    return Json{{"titulo", clientes ? "Cuentas por cobrar" : "Cuentas por pagar"}, {"columnas", columnas},
                {"filas", lista}, {"totales", totales}};
}

// The VAT of the period: what the sales charged, what the purchases paid, and what is left to pay.
Json resumenIva(const QList<Json> &ventas, const QList<Json> &compras, const Consulta &c)
{
    double baseVentas = 0, ivaVentas = 0, baseCompras = 0, ivaCompras = 0;
    for (const Json &v : ventas)
        if (enPeriodo(c, v)) {
            // Needs records made per sale, which are the ones that carry iva_sin_inc. The records
            // come unfiltered, so the period is applied in this loop; a site in the query does not
            // narrow this report.
            baseVentas += json::num(v, "subtotal");
            ivaVentas += json::num(v, "iva_sin_inc");
        }
    for (const Json &k : compras)
        if (enPeriodo(c, k)) {
            baseCompras += json::num(k, "subtotal");
            ivaCompras += json::num(k, "iva");
        }
    // The VAT of purchases is shown negative so that the rows read as a sum: 1900 charged and 700
    // paid give 1900, -700 and a balance of 1200. The balance turns negative when purchases carry
    // more VAT than sales.
    return Json{{"titulo", "Resumen de IVA"},
                {"periodo", periodo(c)},
                {"columnas", Json::array({columna("concepto", "Concepto"), columna("base", "Base", "moneda"),
                                          columna("valor", "Valor", "moneda")})},
                {"filas", Json::array({Json{{"concepto", "IVA generado en ventas"}, {"base", baseVentas}, {"valor", ivaVentas}},
                                       Json{{"concepto", "IVA descontable en compras"}, {"base", baseCompras},
                                            {"valor", -ivaCompras}},
                                       Json{{"concepto", "Saldo a pagar"}, {"valor", ivaVentas - ivaCompras},
                                            {"destacado", true}}})},
                {"totales", Json::object()}};
}

// What the handlers share. install fills it before it registers the first route. It holds the
// links to the books and not the figures, so a sale made during the run shows up in the next
// report that asks for the sales.
struct Reportes {
    // The books the figures come from (sales, purchases, stock, receivables, payables).
    DemoEnlaces enlaces;
    QMap<qint64, Sede> principal;  // by business: the site the demo's sales and purchases are made at
    Json conceptos = Json::array();  // the withholding concepts, which name the purchases' one
    std::shared_ptr<demo_kardex::Kardex> kardex;  // the movements of the products' stock
};

// ---- Withholdings customers made in the business's favour -----------------------------------

// One row per withholding of the period's sales (an annulled sale withheld nothing): the income
// tax ("Fuente") on the sale's base at its rate, the VAT withholding on its VAT, the ICA one on
// its base; or their sums by type or by customer. A sale's rows are those of its certificate.
Json retencionesDeVentas(const QList<Json> &ventas, const QString &agrupar, const Consulta &c)
{
    // One withholding of one sale, with the sale kept beside it for its date, code and customer.
    // `tipo` points to a string literal, so there is nothing to free.
    struct Retencion {
        Json venta;
        const char *tipo;
        double tarifa;
        double base;
        double valor;
    };
    QList<Retencion> todas;
    for (const Json &v : ventas) {
        // The books' sales have no "dia" field, which is what enPeriodo reads, so a small record
        // with just the day is made for the test.
        if (anulado(v) || !enPeriodo(c, Json{{"dia", diaDelMomento(v)}}))
            continue;
        const double subtotal = json::num(v, "subtotal");
        // A sale adds between none and three rows, one for each kind with an amount above zero.
        // The amounts are those the sale holds; they are not computed again from base and rate.
        if (const double valor = json::num(v, "valor_retencion"); valor > 0)
            todas << Retencion{v, "Fuente", json::num(v, "tarifa_retencion"), subtotal, valor};
        // The rate shown is a fixed 15 percent on the sale's VAT: for a VAT of 190000, that
        // corresponds to an amount of 28500.
        if (const double valor = json::num(v, "valor_reteiva"); valor > 0)
            todas << Retencion{v, "ReteIVA", 15, json::num(v, "iva"), valor};
        // The rate is worked back from the amount as a percentage with three decimals: 9660 on
        // 1000000 gives round(966) / 1000 = 0.966. A subtotal of zero would divide by zero, so the
        // rate is then 0.
        if (const double valor = json::num(v, "valor_reteica"); valor > 0)
            todas << Retencion{v, "ReteICA", subtotal > 0 ? std::round(valor / subtotal * 100000) / 1000 : 0, subtotal, valor};
    }
    // Oldest sale first. The sort is stable, so the rows of one sale stay in the order they were
    // added: Fuente, ReteIVA, ReteICA.
    std::stable_sort(todas.begin(), todas.end(), [](const Retencion &a, const Retencion &b) {
        return json::str(a.venta, "fecha") < json::str(b.venta, "fecha");
    });
    const auto tercero = [](const Json &v) { return json::str(v, "nombre_cliente", u"Consumidor final"_s); };
    const bool porTipo = agrupar == u"tipo"_s;
    const bool porTercero = agrupar == u"tercero"_s;
    Json filas = Json::array();
    QList<QString> orden;
    QMap<QString, Json> grupos;
    double total = 0;
    for (const Retencion &r : todas) {
        // Added before the views part ways, so the list, the sums by type and the sums by customer
        // end in the same total.
        total += r.valor;
        if (!porTipo && !porTercero) {
            filas.push_back(Json{{"fecha", r.venta.value("fecha", Json())}, {"documento", r.venta.value("codigo_comercial", Json(""))},
                                 {"tercero", json::toStd(tercero(r.venta))}, {"tipo", r.tipo}, {"tarifa", r.tarifa},
                                 {"base", r.base}, {"valor", r.valor}});
            continue;
        }
        // Customers are told apart by name here, so sales without a customer name are summed
        // together under "Consumidor final".
        const QString clave = porTipo ? QString::fromLatin1(r.tipo) : tercero(r.venta);
        if (!grupos.contains(clave)) {
            orden << clave;
            grupos.insert(clave, Json{{porTipo ? "tipo" : "tercero", json::toStd(clave)}, {"base", 0.0}, {"valor", 0.0}});
        }
        Json &g = grupos[clave];
        g["base"] = json::num(g, "base") + r.base;
        g["valor"] = json::num(g, "valor") + r.valor;
    }
    for (const QString &clave : orden)
        filas.push_back(grupos[clave]);
    Json columnas = Json::array();
    if (porTipo || porTercero) {
        columnas = Json::array({porTipo ? columna("tipo", "Tipo") : columna("tercero", "Tercero"), columna("base", "Base", "moneda"),
                                columna("valor", "Valor", "moneda")});
    } else {
        columnas = Json::array({columna("fecha", "Fecha", "fecha"), columna("documento", "Documento"), columna("tercero", "Tercero"),
                                columna("tipo", "Tipo"), columna("tarifa", "Tarifa", "porcentaje"), columna("base", "Base", "moneda"),
                                columna("valor", "Valor", "moneda")});
    }
    return Json{{"titulo", porTipo ? "Retenciones por tipo" : porTercero ? "Retenciones por tercero" : "Retenciones"},
                {"periodo", periodo(c)}, {"columnas", columnas}, {"filas", filas}, {"totales", Json{{"valor", total}}}};
}

// ---- The accounting books -------------------------------------------------------------------

// One line of an entry: an account debited or credited for a document.
struct Movimiento {
    // An entry is several of these with the same moment, document and third party. `asiento` fills
    // one side and leaves the other at 0, so the side tells a debit from a credit.
    QString fecha;      // the moment
    // A pointer to a string literal, valid for the whole run. libroContable turns it into the
    // business's own account code and name.
    const char *concepto;  // the account's concept ("CAJA", "INGRESO_VENTA"...)
    QString documento;
    QString tercero;
    double debito = 0;
    double credito = 0;
};

double aCentavos(double valor)
{
    // Rounds to two decimals, so 33.333 becomes 33.33; this is how the ledger's amounts and sums
    // are kept to whole cents.
    return std::round(valor * 100) / 100;
}

// The account money came in or went out through: the register for cash, the bank otherwise.
const char *cuentaDePago(const QString &metodo)
{
    // Cash is recognised either by formas_pago or by the word "efectivo" in any mix of case. A
    // method that neither test recognises goes to the bank account.
    return formas_pago::esEfectivo(metodo) || metodo.compare(u"efectivo"_s, Qt::CaseInsensitive) == 0 ? "CAJA" : "BANCOS";
}

// The entries of the business's operations, as the service books them: each sale (what it was
// paid with or left owing, what the customer withheld, against its income, its taxes and the
// tip), each payment of a receivable, each purchase (the goods and their VAT against what was
// paid or owed and withheld), each support document (the expense against what was paid or owed)
// and each payment of a payable. Annulled documents are not booked. Every entry balances.
QList<Movimiento> asientos(const DemoEnlaces &enlaces, qint64 negocio)
{
    QList<Movimiento> m;
    // Writes the lines of one entry, debits first. It does not check that both sides agree; the
    // callers build them so. Amounts that would round to 0.00 are dropped, so a sale without tip
    // or withholding has no empty lines, while a negative amount is kept on its side.
    const auto asiento = [&m](const QString &fecha, const QString &documento, const QString &tercero,
                              QList<std::pair<const char *, double>> debitos, QList<std::pair<const char *, double>> creditos) {
        for (const auto &[concepto, valor] : debitos)
            if (std::abs(valor) >= 0.005)
                m << Movimiento{fecha, concepto, documento, tercero, aCentavos(valor), 0};
        for (const auto &[concepto, valor] : creditos)
            if (std::abs(valor) >= 0.005)
                m << Movimiento{fecha, concepto, documento, tercero, 0, aCentavos(valor)};
    };

    // Filled while the sales are read and needed by the loop over customer payments, so the sales
    // must come first: a payment of an annulled sale is skipped like the sale itself.
    QSet<qint64> anuladas;
    for (const Json &v : enlaces.ventasDe ? enlaces.ventasDe(negocio) : QList<Json>()) {
        if (anulado(v)) {
            anuladas.insert(json::integer(v, "id_venta"));
            continue;
        }
        const double total = json::num(v, "total");
        const double retenido = json::num(v, "valor_retencion") + json::num(v, "valor_reteiva") + json::num(v, "valor_reteica");
        double impuestos = json::num(v, "iva");
        for (const Json &i : v.value("impuestos", Json::array()))
            impuestos += json::num(i, "valor");
        const double propina = json::num(v, "propina");
        QList<std::pair<const char *, double>> debitos;
        if (json::str(v, "tipo_venta") == u"Crédito"_s) {
            // The whole amount is left owing; the credit to this account comes with the customer
            // payments further down.
            debitos << std::pair{"CXC_CLIENTES", total};  // its payments are entries of their own
        } else if (const Json pagos = v.value("pagos", Json::array()); pagos.is_array() && !pagos.empty()) {
            // A sale paid in several ways gets one debit per payment, to the register or the bank
            // according to its method.
            double pagado = 0;
            for (const Json &p : pagos) {
                debitos << std::pair{cuentaDePago(json::str(p, "metodo")), json::num(p, "monto")};
                pagado += json::num(p, "monto");
            }
            // The last payment absorbs the difference between the payments and the total, so that
            // the debits add up to the total: for a sale of 50000 with payments of 30000 and
            // 25000, the last becomes 25000 + (50000 - 55000) = 20000. The list is not empty here,
            // so last() is one of the payments.
            debitos.last().second += total - pagado;
        } else {
            debitos << std::pair{cuentaDePago(json::str(v, "metodo_pago")), total};
        }
        // The total is what remains after withholding, so the withheld part is needed for the
        // entry to balance. With a subtotal of 1000000, taxes of 190000 and 25000 withheld, the
        // total is 1165000, and 1165000 + 25000 equals the 1190000 credited.
        debitos << std::pair{"RETENCION_CXC", retenido};
        asiento(json::str(v, "fecha"), json::str(v, "codigo_comercial"), json::str(v, "nombre_cliente", u"Consumidor final"_s),
                debitos,
                {{"INGRESO_VENTA", json::num(v, "subtotal")}, {"IVA", impuestos}, {"OTRO_INGRESO", propina}});
    }
    for (const Json &a : enlaces.abonosClientesDe ? enlaces.abonosClientesDe(negocio) : QList<Json>()) {
        if (anuladas.contains(json::integer(a, "id_venta")))
            continue;
        const double monto = json::num(a, "monto");
        // Moves the amount from what customers owe to the register or the bank. The entry takes
        // the date of the payment, so it can fall in another period than its sale.
        asiento(json::str(a, "fecha_pago"), json::str(a, "codigo_venta"), json::str(a, "nombre_cliente"),
                {{cuentaDePago(json::str(a, "metodo_pago")), monto}}, {{"CXC_CLIENTES", monto}});
    }
    for (const Json &c : enlaces.comprasDe ? enlaces.comprasDe(negocio) : QList<Json>()) {
        if (anulado(c))
            continue;
        const double total = json::num(c, "total_final");
        const double iva = json::num(c, "impuesto_iva");
        const double retenido = json::num(c, "retencion_fuente");
        // Credit is tested first, so a purchase on credit is owed even if it is also marked as
        // paid from the register. The word is spelt "credito" here, unlike the "Crédito" of the
        // sales.
        const char *paga = json::str(c, "metodo_pago") == u"credito"_s ? "CXP_PROVEEDORES"
                           : json::isTrue(c, "pagada_con_caja")        ? "CAJA"
                                                                        : "BANCOS";
        // The goods at their cost after the discount, with the freight.
        asiento(json::str(c, "fecha"), json::str(c, "codigo_comercial"), json::str(c, "nombre_proveedor"),
                {{"INVENTARIO", total + retenido - iva}, {"IVA", iva}}, {{paga, total}, {"RETENCION_CXP", retenido}});
    }
    // The account for each expense type. A type that is not listed is booked under GASTO_OTROS,
    // the default given at the lookup.
    static const QHash<QString, const char *> kGastos{{u"arriendo"_s, "GASTO_ARRIENDO"},
                                                      {u"honorarios"_s, "GASTO_HONORARIOS"},
                                                      {u"servicios"_s, "GASTO_SERVICIOS"},
                                                      {u"transporte"_s, "GASTO_TRANSPORTE"}};
    for (const Json &d : enlaces.documentosSoporteDe ? enlaces.documentosSoporteDe(negocio) : QList<Json>()) {
        if (anulado(d))
            continue;
        const double total = json::num(d, "total");
        // Here the register mark is tested before credit, the other way round from purchases. What
        // is owed goes to CXP_GASTOS, apart from the suppliers of goods, and the payments below
        // have to pick the same account to settle it.
        const char *paga = json::isTrue(d, "pagado_con_caja")                 ? "CAJA"
                           : json::str(d, "metodo_pago") == u"credito"_s ? "CXP_GASTOS"
                                                                            : cuentaDePago(json::str(d, "metodo_pago"));
        asiento(json::str(d, "fecha"), json::str(d, "codigo_comercial"), json::str(d, "nombre_proveedor"),
                {{kGastos.value(json::str(d, "tipo_gasto"), "GASTO_OTROS"), total}}, {{paga, total}});
    }
    for (const Json &p : enlaces.pagosProveedoresDe ? enlaces.pagosProveedoresDe(negocio) : QList<Json>()) {
        const double monto = json::num(p, "monto");
        // A payment that refers to a support document settles CXP_GASTOS, any other one
        // CXP_PROVEEDORES, matching the account in which the debt was booked.
        asiento(json::str(p, "fecha_pago"), json::str(p, "numero_factura"), json::str(p, "nombre_proveedor"),
                {{p.contains("id_documento_soporte") ? "CXP_GASTOS" : "CXP_PROVEEDORES", monto}},
                {{cuentaDePago(json::str(p, "metodo_pago")), monto}});
    }
    // The entries were added kind by kind, so they are put in order of time at the end. The stable
    // sort keeps the lines of one entry together, even when another entry has the same moment.
    std::stable_sort(m.begin(), m.end(), [](const Movimiento &a, const Movimiento &b) { return a.fecha < b.fecha; });
    return m;
}

// The auxiliary ledger (every line of the period's entries, oldest first) or the daily journal
// (the same lines summed by day and account), each account named by the business's mapping.
Json libroContable(const DemoEnlaces &enlaces, qint64 negocio, bool diario, const Consulta &c)
{
    const Json cuentas = enlaces.cuentasContables ? enlaces.cuentasContables(negocio) : Json::object();
    // Finds the business's account for a concept. Without a mapping the line is still listed, with
    // an empty code and the concept itself as the name, so the books keep their balance.
    const auto cuenta = [&cuentas](const char *concepto) {
        const Json *k = json::find(cuentas, concepto);
        return std::pair{json::toStd(k ? json::str(*k, "codigo") : QString()),
                         json::toStd(k ? json::str(*k, "nombre") : QString::fromLatin1(concepto))};
    };
    Json filas = Json::array();
    QList<std::pair<std::string, std::string>> orden;  // day and account code, for the journal
    QMap<std::pair<std::string, std::string>, Json> porDia;
    double debito = 0, credito = 0;
    for (const Movimiento &mov : asientos(enlaces, negocio)) {
        const std::string dia = json::toStd(mov.fecha.left(10));
        // The period is applied to finished lines and not to the documents, because a payment
        // inside the period may belong to an annulled sale from before it, which asientos can tell
        // only from all the sales.
        if (!enPeriodo(c, Json{{"dia", dia}}))
            continue;
        const auto [codigo, nombre] = cuenta(mov.concepto);
        debito += mov.debito;
        credito += mov.credito;
        if (!diario) {
            filas.push_back(Json{{"fecha", json::toStd(mov.fecha)}, {"cuenta", codigo}, {"nombre_cuenta", nombre},
                                 {"documento", json::toStd(mov.documento)}, {"tercero", json::toStd(mov.tercero)},
                                 {"debito", mov.debito}, {"credito", mov.credito}});
            continue;
        }
        // Concepts mapped to the same account code share one row per day, named after the first
        // that appears. Debits and credits are summed side by side and not set off against each
        // other.
        const std::pair clave{dia, codigo};
        if (!porDia.contains(clave)) {
            orden << clave;
            porDia.insert(clave, Json{{"fecha", dia}, {"cuenta", codigo}, {"nombre_cuenta", nombre}, {"debito", 0.0}, {"credito", 0.0}});
        }
        Json &f = porDia[clave];
        // Rounding after each addition keeps the small errors of binary fractions from building up
        // in the row.
        f["debito"] = aCentavos(json::num(f, "debito") + mov.debito);
        f["credito"] = aCentavos(json::num(f, "credito") + mov.credito);
    }
    if (diario) {
        // A pair compares by its first part and then its second, so the rows come out by day and,
        // within a day, by account code as text: "1105" stands before "135".
        std::stable_sort(orden.begin(), orden.end());
        for (const auto &clave : orden)
            filas.push_back(porDia[clave]);
    }
    Json columnas = Json::array({columna("fecha", "Fecha", "fecha"), columna("cuenta", "Cuenta"), columna("nombre_cuenta", "Nombre")});
    // The auxiliary ledger names the document and third party of each line. The journal's rows sum
    // several documents, so it goes without both columns.
    if (!diario) {
        columnas.push_back(columna("documento", "Documento"));
        columnas.push_back(columna("tercero", "Tercero"));
    }
    columnas.push_back(columna("debito", "Débito", "moneda"));
    columnas.push_back(columna("credito", "Crédito", "moneda"));
    return Json{{"titulo", diario ? "Comprobante de diario" : "Libro auxiliar"}, {"periodo", periodo(c)}, {"columnas", columnas},
                {"filas", filas}, {"totales", Json{{"debito", aCentavos(debito)}, {"credito", aCentavos(credito)}}}};
}

// The withholdings the business practised on its suppliers, from its purchases and support
// documents (the same the supplier certificates add up), one row per document or per supplier.
Json practicadas(const QList<demo_practicadas::Retencion> &retenciones, const QString &agrupar, const Consulta &c)
{
    // Collects one output row. The set of documents counts a document once however many
    // withholdings it has, and the sums are written into `fila` after all withholdings have been
    // read.
    struct Fila {
        Json fila;
        double base = 0;
        double fuente = 0, iva = 0, ica = 0;
        QSet<QString> documentos;
    };
    const bool porProveedor = agrupar == QStringLiteral("proveedor");
    QList<QString> orden;
    QMap<QString, Fila> filas;
    double total = 0;
    for (const demo_practicadas::Retencion &r : retenciones) {
        if (!enPeriodo(c, Json{{"dia", json::toStd(r.fecha.left(10))}}))
            continue;
        // By supplier the key is the id, so suppliers with the same name stay apart. Otherwise it
        // is the document's code, and withholdings of the same document join in one row.
        const QString clave = porProveedor ? QString::number(r.idProveedor) : r.documento;
        if (!filas.contains(clave)) {
            orden << clave;
            Fila f;
            f.fila = Json{{"proveedor", json::toStd(r.proveedor)}, {"id_proveedor", r.idProveedor}};
            if (!porProveedor) {
                f.fila["fecha"] = json::toStd(r.fecha);
                f.fila["documento"] = json::toStd(clave);
            }
            filas.insert(clave, f);
        }
        // The statement below picks the sum to add to through a reference, and a type other than
        // "iva" or "ica" goes to the income tax. demo_practicadas::de produces "fuente" alone, so
        // the other two columns show 0 with its data.
        Fila &f = filas[clave];
        (r.tipo == QStringLiteral("iva") ? f.iva : r.tipo == QStringLiteral("ica") ? f.ica : f.fuente) += r.valor;
        // Just the income tax adds to the base, so a document with several withholdings would not
        // have its base counted once per kind.
        if (r.tipo == QStringLiteral("fuente"))
            f.base += r.base;
        f.documentos.insert(r.documento);
        total += r.valor;
    }
    Json lista = Json::array();
    for (const QString &clave : orden) {
        Fila &f = filas[clave];
        f.fila["base"] = f.base;
        f.fila["retefuente"] = f.fuente;
        f.fila["reteiva"] = f.iva;
        f.fila["reteica"] = f.ica;
        f.fila["total"] = f.fuente + f.iva + f.ica;
        if (porProveedor)
            f.fila["documentos"] = f.documentos.size();
        lista.push_back(f.fila);
    }
    // The first columns depend on the grouping, and the five amounts appended after them are the
    // same in both.
    Json columnas = porProveedor ? Json::array({columna("proveedor", "Proveedor"), columna("documentos", "Documentos", "numero")})
                                 : Json::array({columna("fecha", "Fecha", "fecha"), columna("documento", "Documento"),
                                                columna("proveedor", "Proveedor")});
    for (const Json &col : {columna("base", "Base", "moneda"), columna("retefuente", "ReteFuente", "moneda"),
                            columna("reteiva", "ReteIVA", "moneda"), columna("reteica", "ReteICA", "moneda"),
                            columna("total", "Total retenido", "moneda")})
        columnas.push_back(col);
    return Json{{"titulo", porProveedor ? "Retenciones practicadas por proveedor" : "Retenciones practicadas"},
                {"periodo", periodo(c)}, {"columnas", columnas}, {"filas", lista}, {"totales", Json{{"total", total}}}};
}

// The support documents of the period that stand (an annulled one does not), from the book
// their list shows: one row each, or by payee, or by expense type.
Json soportes(const QList<Json> &documentos, const QString &agrupar, const Consulta &c)
{
    static const QHash<QString, const char *> kTipos{{QStringLiteral("arriendo"), "Arriendo"},
                                                     {QStringLiteral("honorarios"), "Honorarios"},
                                                     {QStringLiteral("servicios"), "Servicios"},
                                                     {QStringLiteral("transporte"), "Transporte y fletes"},
                                                     {QStringLiteral("otro"), "Otros gastos"}};
    QList<Json> vigentes;
    for (const Json &d : documentos) {
        if (anulado(d) || !enPeriodo(c, Json{{"dia", diaDelMomento(d)}}))
            continue;
        // Prepending turns the list round: documents read as C, B, A come out as A, B, C. The
        // result depends on the order of the book, as no date is compared here.
        vigentes.prepend(d);  // the book is newest first; the report reads oldest first
    }
    const bool porProveedor = agrupar == QStringLiteral("proveedor");
    const bool porTipo = agrupar == QStringLiteral("tipo");
    QList<QString> orden;
    QMap<QString, Json> grupos;
    Json filas = Json::array();
    double total = 0;
    for (const Json &d : vigentes) {
        // The labels are read as Latin-1, which works because they are plain ASCII; an accented
        // one written in UTF-8 would come out garbled. An unknown expense type is shown as "Otros
        // gastos".
        const QString tipo = QString::fromLatin1(kTipos.value(json::str(d, "tipo_gasto"), "Otros gastos"));
        total += json::num(d, "total");
        if (!porProveedor && !porTipo) {
            filas.push_back(Json{{"fecha", d.value("fecha", Json())}, {"codigo", d.value("codigo_comercial", Json(""))},
                                 {"proveedor", d.value("nombre_proveedor", Json(""))}, {"tipo", json::toStd(tipo)},
                                 {"total", json::num(d, "total")}, {"id_proveedor", d.value("id_proveedor", Json())}});
            continue;
        }
        // Payees are gathered by id and shown by name, expense types by their label, so unknown
        // types join "Otros gastos" in one row.
        const QString clave = porProveedor ? json::str(d, "id_proveedor") : tipo;
        if (!grupos.contains(clave)) {
            orden << clave;
            grupos.insert(clave, porProveedor ? Json{{"proveedor", d.value("nombre_proveedor", Json(""))},
                                                     {"id_proveedor", d.value("id_proveedor", Json())}}
                                              : Json{{"tipo", json::toStd(tipo)}});
        }
        Json &g = grupos[clave];
        // A new group starts without these two fields, so the first document relies on a missing
        // field being read as 0.
        g["documentos"] = json::integer(g, "documentos") + 1;
        g["total"] = json::num(g, "total") + json::num(d, "total");
    }
    for (const QString &clave : orden)
        filas.push_back(grupos[clave]);
    Json columnas = Json::array();
    if (porProveedor || porTipo)
        columnas = Json::array({porProveedor ? columna("proveedor", "Proveedor") : columna("tipo", "Tipo de gasto"),
                                columna("documentos", "Documentos", "numero"), columna("total", "Total", "moneda")});
    else
        columnas = Json::array({columna("fecha", "Fecha", "fecha"), columna("codigo", "Documento"),
                                columna("proveedor", "Proveedor"), columna("tipo", "Tipo de gasto"),
                                columna("total", "Total", "moneda")});
    const char *titulo = porProveedor ? "Documentos soporte por proveedor"
                         : porTipo    ? "Documentos soporte por tipo de gasto"
                                      : "Documentos soporte";
    return Json{{"titulo", titulo}, {"periodo", periodo(c)}, {"columnas", columnas}, {"filas", filas},
                {"totales", Json{{"total", total}}}};
}

} // namespace

// Loads what does not change during the run and then registers the routes. It returns false when a
// data file cannot be had, and all files are read before the first route is added, so a failure
// leaves no report route behind.
bool DemoReportes::install(const DemoArea &area)
{
    auto reportes = std::make_shared<Reportes>();
    const auto retenciones = area.datos(QStringLiteral("retenciones.json"));
    if (!retenciones)
        return false;
    reportes->conceptos = retenciones->value("conceptos", Json::array());
    reportes->enlaces = area.enlaces;
    // The same sites in the two forms the kardex takes: the main site by business, and all site
    // ids by business.
    QHash<qint64, qint64> principales;
    QHash<qint64, QList<qint64>> todas;
    for (qint64 negocio : {1, 2, 3}) {
        const auto sedes = area.datos(QStringLiteral("sedes_%1.json").arg(negocio));
        if (!sedes)
            return false;
        for (const Json &s : sedes->value("sedes", Json::array())) {
            todas[negocio] << json::integer(s, "id_sede");
            // If several sites were marked as main, the last one read would stay. With none
            // marked, the business's records carry site 0 and an empty name.
            if (json::isTrue(s, "es_principal")) {
                reportes->principal.insert(negocio, Sede{json::integer(s, "id_sede"), json::toStd(json::str(s, "nombre"))});
                principales.insert(negocio, json::integer(s, "id_sede"));
            }
        }
    }
    // Needs the complete site maps, so it comes after the loop over the businesses.
    reportes->kardex = demo_kardex::crear(area.enlaces, principales, todas);

    // The handlers run after install has returned, so they capture by value: these lambdas are
    // copied into them, and their copies of the shared_ptr keep `reportes` alive.
    const auto consulta = [](const RecordedRequest &r) { return Consulta{leerConsultaDemo(r.rawQuery)}; };
    DemoArea::UsuarioDe usuarioDe = area.usuarioDe;
    // The business is that of the request's user and not a value from the query. A request without
    // a user gives business 0.
    const auto idNegocio = [usuarioDe](const RecordedRequest &r) -> qint64 {
        const auto u = usuarioDe(r);
        return u ? json::integer(*u, "id_negocio") : 0;
    };

    // The sales and purchases of the reports are those of the books, at the time of asking.
    const auto registros = [reportes](bool esVenta, qint64 negocio, bool porLinea) {
        // A business without a main site gets an empty Sede here, not an error.
        const Sede sede = reportes->principal.value(negocio);
        return esVenta ? registrosDeVentas(reportes->enlaces, negocio, sede, porLinea)
                       : registrosDeCompras(reportes->enlaces, negocio, sede);
    };
    const auto comoLista = [](const QList<Json> &docs) {
        Json lista = Json::array();
        for (const Json &d : docs)
            lista.push_back(d);
        return lista;
    };
    // One pass registers the report and its detail for sales, the other for purchases; the flag
    // captured by value tells the handlers which one they serve.
    for (const bool esVenta : {true, false}) {
        const QString base = esVenta ? QStringLiteral("/api/reportes/ventas") : QStringLiteral("/api/reportes/compras");
        area.ruta("GET", base, [=](const RecordedRequest &r) {
            const Consulta c = consulta(r);
            const QString agrupar = c.get("agrupar");
            // Items and branches exist on the lines of a sale, so these two groupings ask for one
            // record per line. Purchases ignore the flag.
            const bool porLinea = agrupar == QStringLiteral("producto") || agrupar == QStringLiteral("rama");
            const QList<Json> docs = filtrar(comoLista(registros(esVenta, idNegocio(r), porLinea)), c);
            return ScriptedReply::json(200, agrupado(esVenta, docs, agrupar, c));
        });
        area.ruta("GET", base + QStringLiteral("/detalle"), [=](const RecordedRequest &r) {
            const Consulta c = consulta(r);
            // The product and service ids are on the line records alone, so a detail by item needs
            // those, while other details list one row per sale.
            const bool porLinea = c.tiene("id_producto") || c.tiene("id_servicio");
            QList<Json> docs;
            for (const Json &d : registros(esVenta, idNegocio(r), porLinea))
                if (enPeriodo(c, d))
                    docs << d;
            return ScriptedReply::json(200, detalle(esVenta, docs, c));
        });
    }
    // The register's sessions, the open one included.
    area.ruta("GET", QStringLiteral("/api/reportes/caja"), [=](const RecordedRequest &r) {
        const Consulta c = consulta(r);
        const qint64 negocio = idNegocio(r);
        // Gathered into an array because filtrar takes one, and then narrowed by period, site and
        // cashier like the sales.
        Json sesiones = Json::array();
        for (const Json &s : reportes->enlaces.sesionesCaja ? reportes->enlaces.sesionesCaja(negocio) : QList<Json>())
            sesiones.push_back(s);
        return ScriptedReply::json(200, cajas(filtrar(sesiones, c), c));
    });
    // The valuation and the low stock read the catalogue's stock, the kardex the books' movements.
    area.ruta("GET", QStringLiteral("/api/reportes/inventario"), [=](const RecordedRequest &r) {
        const Consulta c = consulta(r);
        const QString tipo = c.get("tipo");
        if (tipo == QStringLiteral("valorizacion"))
            return ScriptedReply::json(200, valorizacion(reportes->enlaces, idNegocio(r), c));
        if (tipo == QStringLiteral("bajo_stock"))
            return ScriptedReply::json(200, bajoStock(reportes->enlaces, idNegocio(r)));
        // Without id_sede the kardex gets no site at all, which is different from passing site 0.
        if (tipo == QStringLiteral("kardex"))
            return ScriptedReply::json(200, demo_kardex::reporte(*reportes->kardex, idNegocio(r),
                                                                 c.tiene("id_sede") ? std::optional(c.get("id_sede").toLongLong())
                                                                                    : std::nullopt));
        return ScriptedReply::json(422, Json{{"error", "Reporte no disponible"}});
    });
    // A product's history in the inventory: the same movements.
    area.ruta("GET", QStringLiteral("/api/productos/historial/*"), [=](const RecordedRequest &r) {
        // The product id is the last segment of the path; a segment that is not a number gives 0.
        // A product without a history result is answered with 404.
        const auto movimientos = demo_kardex::historial(*reportes->kardex, idNegocio(r), segmentoFinalDemo(r));
        return movimientos ? ScriptedReply::json(200, *movimientos)
                           : ScriptedReply::json(404, Json{{"error", "Producto no encontrado"}});
    });
    area.ruta("GET", QStringLiteral("/api/reportes/cartera"), [=](const RecordedRequest &r) {
        const QString tipo = consulta(r).get("tipo");
        // The type must be one of the two known ones. Without this test, anything but "cxc" would
        // be answered as payables.
        if (tipo != QStringLiteral("cxc") && tipo != QStringLiteral("cxp"))
            return ScriptedReply::json(422, Json{{"error", "Reporte no disponible"}});
        return ScriptedReply::json(200, cartera(reportes->enlaces, idNegocio(r), tipo == QStringLiteral("cxc")));
    });
    area.ruta("GET", QStringLiteral("/api/reportes/impuestos"), [=](const RecordedRequest &r) {
        const qint64 negocio = idNegocio(r);
        // Both lists are asked for per document, since the VAT summary reads the iva_sin_inc of
        // whole sales.
        return ScriptedReply::json(200, resumenIva(registros(true, negocio, false), registros(false, negocio, false), consulta(r)));
    });
    area.ruta("GET", QStringLiteral("/api/reportes/retenciones"), [=](const RecordedRequest &r) {
        const Consulta c = consulta(r);
        const qint64 negocio = idNegocio(r);
        return ScriptedReply::json(200, retencionesDeVentas(reportes->enlaces.ventasDe ? reportes->enlaces.ventasDe(negocio)
                                                                                        : QList<Json>(),
                                                            c.get("agrupar"), c));
    });
    area.ruta("GET", QStringLiteral("/api/reportes/documentos-soporte"), [=](const RecordedRequest &r) {
        const Consulta c = consulta(r);
        const qint64 negocio = idNegocio(r);
        return ScriptedReply::json(200, soportes(reportes->enlaces.documentosSoporteDe ? reportes->enlaces.documentosSoporteDe(negocio)
                                                                                        : QList<Json>(),
                                                 c.get("agrupar"), c));
    });
    area.ruta("GET", QStringLiteral("/api/reportes/retenciones-practicadas"), [=](const RecordedRequest &r) {
        const Consulta c = consulta(r);
        const qint64 negocio = idNegocio(r);
        // The concepts loaded by install go along so that the purchases' withholding can be given
        // its catalogue name.
        return ScriptedReply::json(200, practicadas(demo_practicadas::de(reportes->enlaces, negocio, reportes->conceptos),
                                                    c.get("agrupar"), c));
    });
    for (const bool diario : {false, true}) {
        const QString ruta = diario ? QStringLiteral("/api/contabilidad/*/comprobante-diario")
                                    : QStringLiteral("/api/contabilidad/*/libro-auxiliar");
        area.ruta("GET", ruta, [=](const RecordedRequest &r) {
            // The business stands one segment before the last: /api/contabilidad/2/libro-auxiliar
            // gives 2. It has to be the business of the request's user, or the answer is 403.
            const qint64 negocio = segmentoFinalDemo(r, 1);
            if (negocio != idNegocio(r))
                return ScriptedReply::json(403, Json{{"error", "Negocio no válido"}});
            return ScriptedReply::json(200, libroContable(reportes->enlaces, negocio, diario, consulta(r)));
        });
    }
    return true;
}
