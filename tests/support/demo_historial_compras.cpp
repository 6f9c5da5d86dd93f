// The purchases already registered by the demo businesses (demo/compras.json) and what follows a
// purchase: the history with search and sorting, the payments of one on credit, the re-emission
// of a support document, and the returns of goods to the supplier with their adjustment notes.
#include "demo_area.h"
#include "demo_libro_compras.h"
#include "demo_tiempo.h"

#include <QtCore/QMap>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tolerance for quantities held as doubles. It serves both as the smallest quantity a return may
// carry and as the slack when comparing with what is left, so sums of fractional packages do not
// fail on a rounding error.
constexpr double kMinimo = 1e-6;

// Amounts are rounded to whole units only when they are stored or sent. Running sums keep their
// fractions, so rounding errors do not pile up line by line.
double pesos(double monto)
{
    return std::round(monto);
}

QString nombreProducto(const LibroCompras &libro, qint64 negocio, qint64 idProducto)
{
    // The product link may be unset, and it may find nothing for the id. Both cases end in the
    // generic name, so a seed line with an unknown product still loads.
    const std::optional<Json> p = libro.enlaces.producto ? libro.enlaces.producto(negocio, idProducto) : std::nullopt;
    return p ? json::str(*p, "nombre", u"Producto"_s) : u"Producto"_s;
}

double tasaCompraDe(const LibroCompras &libro, qint64 negocio, const Json &linea)
{
    // The rate on the line wins over the product's, and a numeric 0 counts as a given rate. Rates
    // are fractions here (0.19), because the caller multiplies the amount by them directly.
    if (const Json *tasa = json::find(linea, "iva_rate"); tasa && tasa->is_number())
        return tasa->get<double>();
    const std::optional<Json> p =
        libro.enlaces.producto ? libro.enlaces.producto(negocio, json::integer(linea, "id_producto")) : std::nullopt;
    if (!p)
        return 0;
    // The product's purchase rate comes next. When it is absent or null, the product's general
    // iva_rate stands in for it.
    const Json *compra = json::find(*p, "iva_compra_rate");
    return compra && compra->is_number() ? compra->get<double>() : json::num(*p, "iva_rate");
}

// What the demo keeps of every purchase; the history shows all of it but the payments.
Json compraBase(const LibroCompras &libro, qint64 negocio, qint64 id, const Json &proveedor, const QString &factura,
                const QDateTime &cuando)
{
    // The commercial code is counted from the purchases already in the book, so this has to run
    // before the new purchase is appended; afterwards the code would skip a number.
    return Json{{"id_compra", id},
                {"codigo_comercial", demo_compras::codigoCompra(libro, negocio)},
                {"numero_factura", json::toStd(factura)},
                {"id_proveedor", json::integer(proveedor, "id_proveedor")},
                {"nombre_proveedor", proveedor.value("nombre_empresa", Json(""))},
                {"fecha", demo_tiempo::momento(cuando)},
                {"estado", "activa"}};
}

// A payable for a purchase on credit; paid in full, it is settled.
void abrirCuenta(Json &compra, const QDate &vence)
{
    // The payable's id is derived from the purchase's: purchase 12 gets payable 512. The opening
    // balance is copied from total_final, so callers must have set that amount first.
    compra["id_cxp"] = 500 + json::integer(compra, "id_compra");
    compra["fecha_vencimiento"] = demo_tiempo::fecha(vence);
    compra["saldo"] = compra["total_final"];
}

// What the purchase still owes; a balance of nothing settles it. The payable itself is the
// payables book's (demo_cuentas_pagar.cpp): this keeps the history's figures and badge in step.
void saldar(Json &compra, double saldo)
{
    // A payment or return larger than the balance leaves 0, not a negative figure. Any balance
    // under one peso marks the purchase as paid, so the remains of rounding do not keep it
    // pending. Nothing here turns the badge back to pending.
    compra["saldo"] = pesos(std::max(0.0, saldo));
    if (saldo < 1)
        compra["estado_pago"] = "pagado";
}

// Shared by seeds, new registrations and the emission route. A number and a CUDE are given only in
// the state "emitida"; in any other state the purchase is marked as a support document without
// them.
void marcarSoporte(LibroCompras &libro, Json &compra, const QString &estado, const Json &semilla)
{
    compra["tipo_documento_dian"] = "documento_soporte";
    compra["estado_dian"] = json::toStd(estado);
    if (estado == u"emitida"_s) {
        // The seed's own number is preferred; without one, purchase 12 becomes DSE-12.
        compra["numero_dian"] = semilla.value("numero_dian", Json(json::toStd(u"DSE-%1"_s.arg(json::integer(compra, "id_compra")))));
        // An invented CUDE: the purchase id, then the note counter times 7919 in hexadecimal. With
        // purchase 12 and the counter at 3 it is 23757, giving cude-ds-12-5ccd. The counter is not
        // advanced here; the id keeps two purchases apart.
        compra["cude"] = json::toStd(u"cude-ds-%1-%2"_s.arg(json::integer(compra, "id_compra")).arg(libro.siguienteNota * 7919, 0, 16));
    }
    if (semilla.contains("dian_mensaje"))
        compra["dian_mensaje"] = semilla["dian_mensaje"];
}

// A seed purchase of demo/compras.json, with its amounts worked out as a registration works them.
Json compraSembrada(LibroCompras &libro, qint64 negocio, const Json &semilla, qint64 id)
{
    // The supplier can be missing from the book, hence the null check below: the purchase is then
    // built from an empty object and carries an empty supplier name.
    const Json *proveedor = libro.proveedor(json::integer(semilla, "id_proveedor"));
    // Seed dates are given as days before today, so the history keeps the same age whatever day
    // the demo runs.
    const QDate dia = demo_tiempo::hoy().addDays(-json::integer(semilla, "hace_dias"));
    const QDateTime cuando = demo_tiempo::enBogota(dia, QTime::fromString(json::str(semilla, "hora", u"09:00"_s), u"HH:mm"_s));
    Json compra = compraBase(libro, negocio, id, proveedor ? *proveedor : Json::object(), json::str(semilla, "numero_factura"),
                             cuando);
    double subtotal = 0, iva = 0;
    Json detalles = Json::array();
    for (const Json &l : semilla.value("detalles", Json::array())) {
        const qint64 idProducto = json::integer(l, "id_producto");
        const double cantidad = json::num(l, "cantidad_paquetes");
        const double costo = json::num(l, "costo_unitario_paquete");
        // The sums use the unrounded products, while the line's own subtotal is rounded. Adding up
        // the displayed lines can therefore differ slightly from total_compra.
        subtotal += cantidad * costo;
        iva += cantidad * costo * tasaCompraDe(libro, negocio, l);
        detalles.push_back(Json{{"id_producto", idProducto},
                                {"nombre_producto", json::toStd(nombreProducto(libro, negocio, idProducto))},
                                {"cantidad_paquetes", cantidad},
                                {"costo_unitario_paquete", costo},
                                {"subtotal", pesos(cantidad * costo)}});
    }
    const double descuento = json::num(semilla, "descuento");
    const double flete = json::num(semilla, "flete");
    const double base = subtotal - descuento;
    // The discount lowers the IVA in proportion. With a subtotal of 100000, IVA of 19000 and a
    // discount of 10000, the base is 90000 and the IVA 17100. The guard avoids dividing by zero on
    // a purchase without lines.
    const double ivaNeto = subtotal > 0 ? iva * base / subtotal : 0;
    // Unlike the IVA rates, the withholding is written as a percentage: 2.5 on a base of 90000
    // gives 2250.
    const double retencion = base * json::num(semilla, "retencion") / 100;
    const bool credito = json::str(semilla, "metodo_pago") == u"credito"_s;
    // This is the subtotal before the discount. A return later divides by it to find its share of
    // the purchase, so it must stay on the same footing as the line costs.
    compra["total_compra"] = pesos(subtotal);
    compra["descuento"] = pesos(descuento);
    compra["flete"] = pesos(flete);
    compra["impuesto_iva"] = pesos(ivaNeto);
    compra["retencion_fuente"] = pesos(retencion);
    // Freight is added whole, with neither IVA nor withholding on it. Continuing the figures above
    // with a freight of 5000: 90000 + 17100 + 5000 - 2250 = 109850.
    compra["total_final"] = pesos(base + ivaNeto + flete - retencion);
    compra["metodo_pago"] = credito ? "credito" : "contado";
    compra["estado_pago"] = credito ? "pendiente" : "pagado";
    compra["detalles"] = std::move(detalles);
    if (credito) {
        // Must follow total_final, which becomes the opening balance. The term runs from the day
        // of the purchase, not from today, so an old seed can already be overdue.
        abrirCuenta(compra, dia.addDays(json::integer(semilla, "dias_credito", 30)));
        compra["pagos"] = Json::array();  // handed to the payables book at install
        for (const Json &p : semilla.value("pagos", Json::array())) {
            const QDate diaPago = demo_tiempo::hoy().addDays(-json::integer(p, "hace_dias"));
            compra["pagos"].push_back(Json{{"fecha_pago", demo_tiempo::momento(demo_tiempo::enBogota(diaPago, QTime(10, 0)))},
                                           {"metodo_pago", p.value("metodo_pago", Json("Efectivo"))},
                                           {"monto", json::num(p, "monto")}});
            // Each payment is taken off the balance left by the one before, so the seed's payments
            // add up; when they cover the total, the purchase ends as paid.
            saldar(compra, json::num(compra, "saldo") - json::num(p, "monto"));
        }
    }
    if (const Json *soporte = json::find(semilla, "soporte"); soporte && soporte->is_object())
        marcarSoporte(libro, compra, json::str(*soporte, "estado_dian", u"pendiente"_s), *soporte);
    return compra;
}

Json publicaCompra(const Json &c)
{
    // Erases from a copy, leaving the stored purchase as it is. Erasing a key that is absent does
    // nothing, so purchases without payments pass through unchanged.
    Json copia = c;
    copia.erase("pagos");
    return copia;
}

// ---- The history -----------------------------------------------------------------------------

bool menorCompra(const Json &a, const Json &b, const QString &orden)
{
    // A strict "less than" for each sort key, as the sort requires; the caller swaps the arguments
    // to get descending order.
    if (orden == u"total"_s)
        return json::num(a, "total_final") < json::num(b, "total_final");
    if (orden == u"numero_factura"_s)
        return QString::localeAwareCompare(json::str(a, "numero_factura"), json::str(b, "numero_factura")) < 0;
    if (orden == u"estado"_s)
        return json::str(a, "estado_pago") < json::str(b, "estado_pago");
    // Any other sort key falls back to the date. Dates compare as text, so this relies on
    // demo_tiempo::momento writing them in a form whose text order is their order in time.
    return json::str(a, "fecha") < json::str(b, "fecha");
}

// Cuts one page, counted from 1, and applies publica only to the rows on it. With 120 rows at 50
// per page, page 3 holds rows 100 to 119 and total_pages is (120 + 49) / 50 = 3. A page past the
// end has no items, and an empty list still reports one page. porPagina must be at least 1, which
// the callers ensure by clamping.
template <typename F>
Json paginaDe(const QList<Json> &filas, int pagina, int porPagina, F &&publica)
{
    Json items = Json::array();
    for (int i = (pagina - 1) * porPagina; i < std::min<int>(int(filas.size()), pagina * porPagina); ++i)
        items.push_back(publica(filas[i]));
    const qint64 total = filas.size();
    return Json{{"items", std::move(items)},
                {"total", total},
                {"page", pagina},
                {"per_page", porPagina},
                {"total_pages", std::max<qint64>(1, (total + porPagina - 1) / porPagina)}};
}

ScriptedReply historialCompras(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    // The path ends in the business whose history is wanted; it must be the one the request
    // belongs to.
    if (segmentoFinalDemo(r) != negocio)
        return ScriptedReply::json(403, Json{{"error", "No puedes ver las compras de otro negocio"}});
    const auto q = leerConsultaDemo(r.rawQuery);
    // Text that is not a number converts to 0, so a bad page becomes 1 and a bad page size becomes
    // 1 row; sizes above 200 are cut to 200.
    const int numero = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
    const int porPagina = std::clamp(q.value(u"per_page"_s, u"50"_s).toInt(), 1, 200);
    const QString buscado = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const QString orden = q.value(u"sort_by"_s, u"fecha"_s);
    const bool asc = q.value(u"ascending"_s) == u"true"_s;
    QList<Json> filas;
    // The totals are gathered over all the rows that match the search, not just the requested
    // page, so they stay the same while paging.
    double total = 0, iva = 0, pendiente = 0;
    for (const Json &c : libro.compras[negocio]) {
        // Both the searched text and the row go through textoLlanoDemo, so they are compared in
        // the same form. One search covers supplier, invoice number and purchase code.
        const QString texto = textoLlanoDemo(json::str(c, "nombre_proveedor") + u' ' + json::str(c, "numero_factura")
                                             + u' ' + json::str(c, "codigo_comercial"));
        if (!buscado.isEmpty() && !texto.contains(buscado))
            continue;
        filas.append(c);
        // A purchase returned in full stays listed but buys nothing, as on the home panel and
        // the purchases report.
        if (json::str(c, "estado") == u"anulada"_s)
            continue;
        total += json::num(c, "total_final");
        iva += json::num(c, "impuesto_iva");
        // Only purchases not yet paid add to the pending figure: with their balance when they have
        // one, otherwise with their whole total.
        if (json::str(c, "estado_pago") != u"pagado"_s)
            pendiente += json::num(c, "saldo", json::num(c, "total_final"));
    }
    // Descending order swaps the arguments instead of negating the result, since a negated "less
    // than" would be true for equal rows and break the sort's contract. The sort is stable, so
    // equal rows keep the book's order both ways.
    std::stable_sort(filas.begin(), filas.end(),
                     [&](const Json &a, const Json &b) { return asc ? menorCompra(a, b, orden) : menorCompra(b, a, orden); });
    Json respuesta = paginaDe(filas, numero, porPagina, publicaCompra);
    respuesta["stats"] = Json{{"total_compras", pesos(total)}, {"total_iva", pesos(iva)}, {"total_pendiente", pesos(pendiente)}};
    return ScriptedReply::json(200, respuesta);
}

ScriptedReply emitirSoporte(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    // The business stands before "emitir" in the path and the purchase id at its end. A purchase
    // under another business gets the same 404 as one that does not exist.
    Json *compra = segmentoFinalDemo(r, 2) == negocio ? libro.compra(negocio, segmentoFinalDemo(r)) : nullptr;
    if (!compra)
        return ScriptedReply::json(404, Json{{"ok", false}, {"error", "La compra no existe"}});
    if (json::str(*compra, "tipo_documento_dian") != u"documento_soporte"_s)
        return ScriptedReply::json(422, Json{{"ok", false}, {"error", "La compra no lleva documento soporte"}});
    if (json::str(*compra, "estado_dian") == u"emitida"_s)
        return ScriptedReply::json(409, Json{{"ok", false}, {"error", "El documento soporte ya fue emitido"}});
    // Goes before the reply, whose message quotes the number assigned here. The empty seed means
    // the number is always the derived DSE one.
    marcarSoporte(libro, *compra, u"emitida"_s, Json::object());
    // marcarSoporte sets a message but does not remove one, so an earlier message has to be
    // dropped here or it would stay beside the accepted state.
    compra->erase("dian_mensaje");
    return ScriptedReply::json(200, Json{{"ok", true},
                                         {"compra", publicaCompra(*compra)},
                                         {"resultado", {{"mensaje", "Documento soporte " + json::str(*compra, "numero_dian").toStdString()
                                                                       + " aceptado por la DIAN"}}}});
}

// ---- Returns ---------------------------------------------------------------------------------

QMap<qint64, double> devueltoDe(const LibroCompras &libro, qint64 negocio, qint64 idCompra)
{
    // Adds up every return already in the book for this purchase, across returns and lines.
    // Products never returned have no entry, and reading them with value() gives 0.
    QMap<qint64, double> devuelto;
    for (const Json &d : libro.devoluciones.value(negocio))
        if (json::integer(d, "id_compra") == idCompra)
            for (const Json &l : d.value("detalles", Json::array()))
                devuelto[json::integer(l, "id_producto")] += json::num(l, "cantidad");
    return devuelto;
}

// What was bought of one product, over all the purchase lines that name it.
struct Comprado {
    double cantidad = 0;
    double costo = 0;  // of all the packages bought
    QString nombre;
};

QMap<qint64, Comprado> compradoDe(const Json &compra)
{
    QMap<qint64, Comprado> comprado;
    for (const Json &l : compra.value("detalles", Json::array())) {
        // operator[] creates the entry on the first line of a product and later lines add to it.
        // Ten packages at 1000 and five at 1300 become 15 packages costing 16500.
        Comprado &c = comprado[json::integer(l, "id_producto")];
        c.cantidad += json::num(l, "cantidad_paquetes");
        c.costo += json::num(l, "cantidad_paquetes") * json::num(l, "costo_unitario_paquete");
        c.nombre = json::str(l, "nombre_producto");
    }
    return comprado;
}

// Rejections of a new return use the keys success and mensaje, matching its successful reply; the
// listing and emission routes answer with error instead.
ScriptedReply rechazoDevolucion(int status, const QString &texto)
{
    return ScriptedReply::json(status, Json{{"success", false}, {"mensaje", json::toStd(texto)}});
}

// A return, as the route and the seeds make it: checked against what is left of the purchase,
// valued at the purchase's average package costs and its charges in the same share.
ScriptedReply devolver(LibroCompras &libro, qint64 negocio, const Json &body, const QDateTime &cuando,
                       const QString &estadoNota = {})
{
    // All the checks, including those in the line loop, come before the first change to the book.
    // A rejected return therefore uses up no id and leaves stock, balance and purchase untouched;
    // keep new checks above the counter's increment.
    if (!body.is_object() || json::intId(body, "id_negocio") != negocio)
        return rechazoDevolucion(400, u"Solicitud inválida"_s);
    Json *compra = libro.compra(negocio, json::integer(body, "id_compra"));
    if (!compra)
        return rechazoDevolucion(404, u"La compra no existe"_s);
    if (json::str(*compra, "estado") == u"anulada"_s)
        return rechazoDevolucion(409, u"La compra ya fue devuelta por completo"_s);
    const QMap<qint64, Comprado> comprado = compradoDe(*compra);
    const QMap<qint64, double> devuelto = devueltoDe(libro, negocio, json::integer(*compra, "id_compra"));
    const Json items = body.value("items", Json::array());
    if (!items.is_array() || items.empty())
        return rechazoDevolucion(422, u"La devolución no tiene líneas"_s);
    double base = 0;
    Json detalles = Json::array();
    QStringList advertencias;
    for (const Json &i : items) {
        const qint64 id = json::integer(i, "id_producto");
        const double cantidad = json::num(i, "cantidad");
        if (!comprado.contains(id))
            return rechazoDevolucion(422, u"Un producto de la devolución no está en la compra"_s);
        // The map is const, so operator[] returns a copy and inserts nothing; binding it to a
        // const reference keeps that copy alive for the iteration.
        const Comprado &c = comprado[id];
        // Of 10 packages bought with 4 already returned, up to 6 can go back. The tolerance lets 6
        // pass even if the subtraction gives a hair less, and it also turns away zero and negative
        // quantities.
        if (cantidad <= kMinimo || cantidad > c.cantidad - devuelto.value(id) + kMinimo)
            return rechazoDevolucion(422, u"La cantidad a devolver de "_s + c.nombre + u" supera lo disponible"_s);
        // Valued at the average cost, not at that of a particular line: 3 of the 15 packages that
        // cost 16500 are worth 3300.
        const double subtotal = c.cantidad > 0 ? c.costo * cantidad / c.cantidad : 0;
        base += subtotal;
        detalles.push_back(Json{{"id_producto", id}, {"nombre", json::toStd(c.nombre)}, {"cantidad", cantidad}, {"subtotal", pesos(subtotal)}});
    }
    const double totalCompra = json::num(*compra, "total_compra");
    // The share of the purchase being returned, applied below to each of its charges. Goods worth
    // 25000 out of 100000 give 0.25, so a discount of 10000 comes back as 2500. The total is the
    // same share of total_final, not the sum of the rounded parts, so it can differ from them by a
    // peso or so.
    const double parte = totalCompra > 0 ? base / totalCompra : 0;
    // The id runs over all businesses, while the code counts the returns of this one: its first is
    // DEV-0001. The code is read before this return is appended.
    const qint64 id = libro.siguienteDevolucion++;
    const QString codigo = u"DEV-%1"_s.arg(libro.devoluciones[negocio].size() + 1, 4, 10, QChar(u'0'));
    // Stays empty when the reason code is not in the list of reasons; the return is accepted all
    // the same.
    QString motivo;
    for (const Json &m : libro.motivos)
        if (json::str(m, "codigo") == json::str(body, "motivo_codigo"))
            motivo = json::str(m, "nombre");
    Json d{{"id_devolucion", id},
           {"codigo_comercial", json::toStd(codigo)},
           {"fecha", demo_tiempo::momento(cuando)},
           {"id_compra", json::integer(*compra, "id_compra")},
           {"codigo_compra", compra->value("codigo_comercial", Json(""))},
           {"nombre_proveedor", compra->value("nombre_proveedor", Json(""))},
           {"numero_factura", compra->value("numero_factura", Json(""))},
           {"tipo", body.value("tipo", Json("parcial"))},
           {"reducir_inventario", json::flag(body, "reducir_inventario", true)},
           {"subtotal", pesos(base)},
           {"descuento", pesos(json::num(*compra, "descuento") * parte)},
           {"flete", pesos(json::num(*compra, "flete") * parte)},
           {"iva", pesos(json::num(*compra, "impuesto_iva") * parte)},
           {"retencion_fuente", pesos(json::num(*compra, "retencion_fuente") * parte)},
           {"total", pesos(json::num(*compra, "total_final") * parte)},
           {"motivo_codigo", body.value("motivo_codigo", Json("1"))},
           {"motivo_nombre", json::toStd(motivo)},
           {"detalles", detalles}};
    if (const QString texto = json::str(body, "motivo_descripcion").trimmed(); !texto.isEmpty())
        d["motivo_descripcion"] = json::toStd(texto);
    if (json::str(*compra, "tipo_documento_dian") == u"documento_soporte"_s) {
        // A purchase with a support document gets an adjustment note to it; it goes out queued.
        const QString estado = estadoNota.isEmpty() ? u"pendiente"_s : estadoNota;
        // The new note's code is worked out from those of the business's earlier notes. Returns
        // without a note contribute an empty string.
        QStringList codigos;
        for (const Json &otra : libro.devoluciones.value(negocio))
            codigos << json::str(otra.value("nota_ajuste_soporte", Json::object()), "codigo_comercial");
        // This counter does not enter the note's code; marcarSoporte mixes it into the CUDE of
        // support documents emitted later.
        ++libro.siguienteNota;
        Json nota{{"estado_dian", json::toStd(estado)},
                  {"codigo_comercial", json::toStd(siguienteCodigoDemo(u"NAS-"_s, codigos))}};
        if (estado == u"rechazada"_s)
            nota["dian_mensaje"] = "Regla NSAD05: el documento soporte referenciado no tiene CUDE válido.";
        d["nota_ajuste_soporte"] = std::move(nota);
    }

    // What the return does to the stock and the payable.
    const bool hoy = cuando.date() == demo_tiempo::hoy();
    // Stock is touched only by a return dated today. A seed return from past days is recorded with
    // its flag but moves nothing and warns of nothing.
    if (json::flag(body, "reducir_inventario", true))
        for (const Json &l : detalles) {
            const qint64 idProducto = json::integer(l, "id_producto");
            const std::optional<Json> p = libro.enlaces.producto ? libro.enlaces.producto(negocio, idProducto) : std::nullopt;
            const double cantidad = json::num(l, "cantidad");
            // The stock is compared before it is lowered; after the call below the same test would
            // count the quantity twice. A shortage only adds a warning and does not stop the
            // return.
            if (hoy && p && json::num(*p, "stock_actual") < cantidad)
                advertencias << u"El inventario de "_s + json::str(l, "nombre") + u" quedó en negativo."_s;
            if (hoy && libro.enlaces.descontarStock)
                libro.enlaces.descontarStock(negocio, idProducto, cantidad);
        }
    // On credit the payable goes down; a cash refund is a record only, with no cash movement.
    if (json::str(*compra, "metodo_pago") == u"credito"_s) {
        // The balance is kept in two places: here for the history and, through the link, in the
        // payables book. Both have to go down by the same total or the two screens would disagree.
        saldar(*compra, json::num(*compra, "saldo") - json::num(d, "total"));
        if (libro.enlaces.rebajarCuentaPorPagar)
            libro.enlaces.rebajarCuentaPorPagar(negocio, json::integer(*compra, "id_cxp"), json::num(d, "total"));
    }
    // This return is not in the book yet, so its lines are added by hand to the earlier ones.
    // Appending it before this point would count them twice.
    QMap<qint64, double> despues = devueltoDe(libro, negocio, json::integer(*compra, "id_compra"));
    for (const Json &l : detalles)
        despues[json::integer(l, "id_producto")] += json::num(l, "cantidad");
    bool todo = true;
    // Goes over everything bought, not just what comes back now, so one product with packages left
    // keeps the purchase partly returned. Bought 10, returned 4 before and 6 now leaves 0, and
    // with no other product left the purchase is "anulada".
    for (auto it = comprado.begin(); it != comprado.end(); ++it)
        todo = todo && it->cantidad - despues.value(it.key()) <= kMinimo;
    (*compra)["estado"] = todo ? "anulada" : "devuelta_parcial";
    // Appended last, because the return's code, the note's code and the sum of earlier returns are
    // all read from this list without it.
    libro.devoluciones[negocio].append(d);

    Json avisos = Json::array();
    for (const QString &a : advertencias)
        avisos.push_back(json::toStd(a));
    return ScriptedReply::json(201, Json{{"success", true},
                                         {"mensaje", json::toStd(u"Devolución "_s + codigo + u" registrada"_s)},
                                         {"devolucion", d},
                                         {"compra", publicaCompra(*compra)},
                                         {"advertencias", avisos}});
}

ScriptedReply devolucionesDeCompra(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    const qint64 idCompra = segmentoFinalDemo(r);
    // The purchase is looked up only within the requesting business, so another business's id
    // gives a 404.
    if (!libro.compra(negocio, idCompra))
        return ScriptedReply::json(404, Json{{"error", "La compra no existe"}});
    Json lista = Json::array();
    for (const Json &d : libro.devoluciones[negocio])
        if (json::integer(d, "id_compra") == idCompra)
            lista.push_back(d);
    Json devuelto = Json::object();
    const QMap<qint64, double> porProducto = devueltoDe(libro, negocio, idCompra);
    // JSON object keys are strings, so the product ids are written as text. Products without
    // returns do not appear.
    for (auto it = porProducto.begin(); it != porProducto.end(); ++it)
        devuelto[std::to_string(it.key())] = it.value();
    return ScriptedReply::json(200, Json{{"devoluciones", lista}, {"devuelto_por_producto", devuelto}});
}

ScriptedReply listaDevoluciones(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    if (segmentoFinalDemo(r) != negocio)
        return ScriptedReply::json(403, Json{{"error", "No puedes ver las devoluciones de otro negocio"}});
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString buscado = textoLlanoDemo(q.value(u"search"_s).trimmed());
    QList<Json> filas;
    for (const Json &d : libro.devoluciones[negocio]) {
        const QString texto = textoLlanoDemo(json::str(d, "codigo_comercial") + u' ' + json::str(d, "codigo_compra") + u' '
                                             + json::str(d, "nombre_proveedor") + u' ' + json::str(d, "numero_factura"));
        if (buscado.isEmpty() || texto.contains(buscado))
            filas.append(d);
    }
    // Always the newest first, with no choice of order as in the history. Returns of the same
    // moment keep the order in which they were recorded.
    std::stable_sort(filas.begin(), filas.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") > json::str(b, "fecha"); });
    return ScriptedReply::json(200, paginaDe(filas, std::max(1, q.value(u"page"_s, u"1"_s).toInt()),
                                           std::clamp(q.value(u"per_page"_s, u"50"_s).toInt(), 1, 200),
                                           [](const Json &d) { return d; }));
}

ScriptedReply emitirAjuste(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    // Points into the stored list, so the changes below update the return itself and later
    // listings show them.
    Json *d = nullptr;
    if (segmentoFinalDemo(r, 2) == negocio)
        for (Json &x : libro.devoluciones[negocio])
            if (json::integer(x, "id_devolucion") == segmentoFinalDemo(r))
                d = &x;
    if (!d)
        return ScriptedReply::json(404, Json{{"ok", false}, {"error", "La devolución no existe"}});
    // Tests for the key first, because operator[] on a non-const Json would add a null note to a
    // return that has none.
    Json *nota = d->contains("nota_ajuste_soporte") ? &(*d)["nota_ajuste_soporte"] : nullptr;
    if (!nota || !nota->is_object())
        return ScriptedReply::json(422, Json{{"ok", false}, {"error", "La devolución no tiene nota de ajuste"}});
    if (json::str(*nota, "estado_dian") == u"emitida"_s)
        return ScriptedReply::json(409, Json{{"ok", false}, {"error", "La nota de ajuste ya fue emitida"}});
    (*nota)["estado_dian"] = "emitida";
    // Drops the message of an earlier rejection, which would otherwise stay on a note that is now
    // accepted.
    nota->erase("dian_mensaje");
    return ScriptedReply::json(200, Json{{"ok", true},
                                         {"resultado", {{"mensaje", "Nota de ajuste " + json::str(*nota, "codigo_comercial").toStdString()
                                                                       + " aceptada por la DIAN"}}}});
}

} // namespace

namespace demo_compras {

std::string codigoCompra(const LibroCompras &libro, qint64 negocio)
{
    // The next code of the business, padded to four digits: with three purchases in the book it is
    // COM-0004. It is right only while the new purchase is not yet in the list.
    return json::toStd(u"COM-%1"_s.arg(libro.compras.value(negocio).size() + 1, 4, 10, QChar(u'0')));
}

// Builds the purchase from the registration request and returns it; adding it to the book is left
// to the caller. Unlike a seed, its charges and totals are taken from the request and not worked
// out again.
Json compraRegistrada(LibroCompras &libro, qint64 negocio, const Json &body, const Json &proveedor, qint64 id)
{
    Json compra = compraBase(libro, negocio, id, proveedor, json::str(body, "numero_factura").trimmed(), demo_tiempo::ahora());
    Json detalles = Json::array();
    for (const Json &l : body.value("productos", Json::array())) {
        const double tasa = json::num(l, "iva_rate", 0.19);
        const double costo = json::num(l, "costo_unitario");
        // The cost arrives with IVA included unless the line says otherwise, and is stored net:
        // 11900 at 0.19 becomes 10000. Returns value goods from these costs and compare them with
        // total_compra, so both have to be free of IVA.
        const double neto = json::flag(l, "aplica_iva", true) && tasa > 0 ? costo / (1 + tasa) : costo;
        const double cantidad = json::num(l, "cantidad");
        const qint64 idProducto = json::integer(l, "id_producto");
        detalles.push_back(Json{{"id_producto", idProducto},
                                {"nombre_producto", json::toStd(nombreProducto(libro, negocio, idProducto))},
                                {"cantidad_paquetes", cantidad},
                                {"costo_unitario_paquete", neto},
                                {"subtotal", pesos(neto * cantidad)}});
    }
    // A key missing from the request is stored as null, so the purchase has all these keys either
    // way.
    for (const char *clave : {"descuento", "flete", "impuesto_iva", "retencion_fuente", "total_final", "metodo_pago", "estado_pago"})
        compra[clave] = body.value(clave, Json());
    // The request's subtotal takes the name used for seeds, the amount a return divides by.
    // Without it the value is 0, and a return's share of the charges is then 0 too.
    compra["total_compra"] = body.value("subtotal", Json(0));
    compra["detalles"] = std::move(detalles);
    if (json::isTrue(body, "pagada_con_caja"))
        compra["pagada_con_caja"] = true;
    if (json::str(body, "metodo_pago") == u"credito"_s) {
        // A missing or unreadable due date falls back to 30 days from today. The amounts were
        // copied above, as abrirCuenta needs total_final.
        const QDateTime vence = QDateTime::fromString(json::str(body, "fecha_vencimiento"), Qt::ISODateWithMs);
        abrirCuenta(compra, vence.isValid() ? vence.date() : demo_tiempo::hoy().addDays(30));
    }
    // A supplier who does not invoice electronically is given a support document, queued.
    if (!json::flag(proveedor, "obligado_facturar", true))
        marcarSoporte(libro, compra, u"pendiente"_s, Json::object());
    return compra;
}

// Loads the seeds first, then connects the book to the payables and registers the routes. For each
// business the purchases go in before the returns, since a return needs its purchase and, on
// credit, the payable it lowers.
bool instalarHistorial(const DemoArea &area, const std::shared_ptr<LibroCompras> &libro)
{
    const auto datos = area.datos(u"compras.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"compras.json is not a JSON object"_s);
    libro->motivos = datos->value("motivos", Json::array());
    // Held in a variable because items() only refers to the object it is called on; looping over a
    // temporary would leave it dangling.
    const Json negocios = datos->value("negocios", Json::object());
    for (const auto &[clave, semillas] : negocios.items()) {
        const qint64 negocio = QString::fromStdString(clave).toLongLong();
        QList<Json> &compras = libro->compras[negocio];
        for (const Json &s : semillas.value("compras", Json::array())) {
            // The argument is built before the list grows, so the code counts only the earlier
            // purchases. Ids run on across businesses while codes start again in each.
            Json &compra = compras.emplace_back(compraSembrada(*libro, negocio, s, libro->siguienteCompra++));
            // A purchase on credit owes its supplier in the payables book, with the payments made.
            if (compra.contains("id_cxp") && libro->enlaces.agregarCuentaPorPagar) {
                // The payable gets its own copy of the payments, which is why they are erased from
                // the purchase only after this block.
                Json cuenta = Json::object();
                for (const char *clave : {"id_cxp", "id_compra", "id_proveedor", "nombre_proveedor", "numero_factura",
                                          "fecha_vencimiento", "pagos"})
                    cuenta[clave] = compra[clave];
                cuenta["total"] = compra["total_final"];
                cuenta["saldo_pendiente"] = compra["saldo"];
                libro->enlaces.agregarCuentaPorPagar(negocio, std::move(cuenta));
            }
            compra.erase("pagos");
            // Marks the supplier as one with purchases; a seed whose supplier is unknown is simply
            // skipped here.
            if (Json *p = libro->proveedor(json::integer(s, "id_proveedor")))
                (*p)["con_compras"] = true;
        }
        for (const Json &s : semillas.value("devoluciones", Json::array())) {
            // A seed return names its purchase by position in the business's seed list, counted
            // from 1, not by id: 2 means compras[1]. The range is checked before indexing.
            const qint64 indice = json::integer(s, "compra");
            if (indice < 1 || indice > compras.size())
                return area.fallo(u"compras.json: a return names a purchase that is not there"_s);
            Json body = s;
            // Completes the seed with the ids a request would carry, so devolver checks and values
            // it exactly as it does one from the route.
            body["id_negocio"] = negocio;
            body["id_compra"] = compras[indice - 1]["id_compra"];
            const QDate dia = demo_tiempo::hoy().addDays(-json::integer(s, "hace_dias"));
            const QDateTime cuando = demo_tiempo::enBogota(dia, QTime::fromString(json::str(s, "hora", u"09:00"_s), u"HH:mm"_s));
            // A seed that breaks a rule, such as returning more than was bought, stops the
            // installation instead of leaving a half-loaded history.
            if (devolver(*libro, negocio, body, cuando, json::str(s, "nota")).status != 201)
                return area.fallo(u"compras.json: a seed return does not go through"_s);
        }
    }

    // Paid from the payables screen: the purchase's balance and badge follow.
    if (libro->enlaces.escucharPagosProveedor)
        libro->enlaces.escucharPagosProveedor([debil = std::weak_ptr<LibroCompras>(libro)](qint64 negocio, qint64 idCxp,
                                                                                         double saldo) {
            // The listener holds only a weak reference, so it does not keep the book alive and
            // does nothing once the book is gone. Cash purchases have no payable id and read as
            // -1, which keeps them from matching a real one.
            if (const auto l = debil.lock())
                for (Json &c : l->compras[negocio])
                    if (json::integer(c, "id_cxp", -1) == idCxp)
                        saldar(c, saldo);
        });

    // Lends the returns to other demo areas as a copy of the list, empty once the book is gone or
    // when the business has none.
    area.enlaces.devolucionesCompraDe = [debil = std::weak_ptr<LibroCompras>(libro)](qint64 negocio) {
        const auto l = debil.lock();
        return l ? l->devoluciones.value(negocio) : QList<Json>();
    };

    using Manejador = ScriptedReply (*)(LibroCompras &, qint64, const RecordedRequest &);
    // Gives each handler the book and the business of the request. The stored lambda copies area
    // instead of referring to it, because it runs after this function has returned; its shared
    // pointer keeps the book alive as long as the route.
    const auto ruta = [&area, libro](const char *method, const QString &pattern, Manejador manejar) {
        area.ruta(method, pattern, [area, libro, manejar](const RecordedRequest &r) {
            return manejar(*libro, area.negocioDe(r), r);
        });
    };
    ruta("GET", u"/api/compras/*"_s, historialCompras);
    ruta("POST", u"/api/compras/*/emitir/*"_s, emitirSoporte);
    ruta("GET", u"/api/devoluciones-compra/*"_s, listaDevoluciones);
    // This lambda captures nothing, which is what lets it convert to the plain function pointer
    // ruta expects.
    ruta("GET", u"/api/devoluciones-compra/motivos"_s,
         [](LibroCompras &l, qint64, const RecordedRequest &) { return ScriptedReply::json(200, Json{{"motivos", l.motivos}}); });
    ruta("GET", u"/api/devoluciones-compra/compra/*"_s, devolucionesDeCompra);
    ruta("POST", u"/api/devoluciones-compra/*/emitir-ajuste/*"_s, emitirAjuste);
    // Each run of devolver takes a new id and lowers stock and balance again, so it is handed to
    // unaVez with the request instead of being called directly. It needs that wrapper, so it is
    // registered without the ruta helper.
    area.ruta("POST", u"/api/devoluciones-compra/crear"_s, [libro, area](const RecordedRequest &r) {
        return libro->respondidas.unaVez(r, [&] { return devolver(*libro, area.negocioDe(r), r.json(), demo_tiempo::ahora()); });
    });
    return true;
}

} // namespace demo_compras
