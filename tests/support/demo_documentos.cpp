/*
 * Builds each demo business's quotes, service orders and contracts at install time, then answers
 * the quote and order requests from memory. A seeded generator draws the documents, totalizar
 * works out their figures, and vender turns a finished one into a sale through the links and
 * writes the sale's id and code back on it. The request handlers go through the same steps on one
 * shared book, so drawn and registered documents behave alike. Order matters: the catalogue, the
 * customers and the sales must be linked before any document is made, and past sales are
 * renumbered only after the last one is written.
 */
#include "demo_documentos.h"

#include "demo_documentos_estado.h"
#include "demo_tiempo.h"
#include "orders/ordenes_servicio_estados.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace demo_documentos {

std::string fechaIso(const QDate &d)
{
    return demo_tiempo::fecha(d);
}

// Written as plain clock time with no zone offset; the quotes use it for the last second of their
// validity.
std::string diaConHora(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora).toString(u"yyyy-MM-ddTHH:mm:ss"_s).toStdString();
}

// Reads only the day, the first ten characters, exactly as written and with no zone conversion. A
// missing or malformed date gives an invalid QDate, which callers must test before comparing.
QDate fechaDe(const Json &doc, const char *clave)
{
    return QDate::fromString(json::str(doc, clave).left(10), Qt::ISODate);
}

// Sorts by a key that comes straight from the request, so the key may be absent from some rows or
// from all of them. With an unknown key every row ties and the stable sort leaves the order as it
// was.
void ordenar(QList<Json> &filas, const QString &clave, bool ascendente)
{
    const std::string k = clave.toStdString();
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        const Json *va = json::find(a, k);
        const Json *vb = json::find(b, k);
        const bool faltaA = !va || va->is_null();
        const bool faltaB = !vb || vb->is_null();
        // Rows without a value go last in both directions, which is why this comes before
        // ascendente is looked at. Two such rows are equal: answering true for both orders would
        // break the strict ordering that the sort requires.
        if (faltaA || faltaB)
            return !faltaA && faltaB;
        if (va->is_number() && vb->is_number())
            return ascendente ? va->get<double>() < vb->get<double>() : vb->get<double>() < va->get<double>();
        // Text, or a number against a text, is compared by the rules of the locale, so accented
        // names fall where a reader expects them.
        const int c = QString::localeAwareCompare(json::text(*va), json::text(*vb));
        return ascendente ? c < 0 : c > 0;
    });
}

ScriptedReply rechazo(int status, const std::string &error)
{
    return ScriptedReply::json(status, Json{{"success", false}, {"error", error}});
}

namespace {

// True when at least one of the fields contains the search text. Both sides go through
// textoLlanoDemo, so they are compared in the same plain form; an empty or blank search matches
// everything.
bool contiene(const Json &doc, const QString &busqueda, std::initializer_list<const char *> claves)
{
    const QString q = textoLlanoDemo(busqueda.trimmed());
    if (q.isEmpty())
        return true;
    for (const char *k : claves)
        if (textoLlanoDemo(json::str(doc, k)).contains(q))
            return true;
    return false;
}

// A figure as the service writes it: a whole amount as a JSON integer, a fraction as a real.
Json cifra(double valor)
{
    // The tolerance absorbs floating-point residue: 1500.0000000001 is written as 1500, while
    // 1500.5 stays a real. The upper limit keeps to the range where a double still holds every
    // whole number exactly and the conversion to qint64 cannot overflow.
    const double entero = std::round(valor);
    return std::abs(valor - entero) < 1e-9 && std::abs(entero) < 9e15 ? Json(qint64(entero)) : Json(valor);
}

// Pages count from 1. With 120 rows and 50 a page, total_pages is (120 + 49) / 50 = 3 and page 3
// carries rows 100 to 119; no rows at all gives 0 pages. A page past the end has no items but
// still the true total.
Json pagina(const QList<Json> &filas, int page, int porPagina)
{
    Json items = Json::array();
    // Widened before multiplying, so that a very large page number does not overflow an int.
    const qsizetype desde = qsizetype(page - 1) * porPagina;
    for (qsizetype i = desde; i < filas.size() && i < desde + porPagina; ++i)
        items.push_back(filas[i]);
    const qint64 total = filas.size();
    return Json{{"items", items}, {"total", total}, {"page", page}, {"per_page", porPagina},
                {"total_pages", (total + porPagina - 1) / porPagina}};
}

} // namespace

// ---- The documents' book ---------------------------------------------------------------

NegocioDemo *Documentos::negocio(qint64 id) { return negocios.contains(id) ? &negocios[id] : nullptr; }

// Null for a body that is not an object as well as for an unknown business, so once the result is
// not null the caller may read fields from the body.
NegocioDemo *Documentos::negocioDelCuerpo(const Json &body)
{
    return body.is_object() ? negocio(json::integer(body, "id_negocio")) : nullptr;
}

NegocioDemo *Documentos::negocioDe(const RecordedRequest &r)
{
    const auto usuario = usuarioDe(r);
    return usuario ? negocio(json::integer(*usuario, "id_negocio")) : nullptr;
}

// Requests without a user are signed with a fixed operator name here, and idUsuario gives them 0.
QString Documentos::nombreUsuario(const RecordedRequest &r) const
{
    const auto usuario = usuarioDe(r);
    return usuario ? json::str(*usuario, "nombre_completo") : u"Operador de consola"_s;
}

qint64 Documentos::idUsuario(const RecordedRequest &r) const
{
    const auto usuario = usuarioDe(r);
    return usuario ? json::integer(*usuario, "id_usuario") : 0;
}

// Looks through every business, which works because the id counters belong to the book and not to
// one business. The pointer to member picks the list to search. The result points into that list
// and holds only until a document is added to it; dueno is written only on a hit.
Json *Documentos::buscar(QList<Json> NegocioDemo::*lista, const char *clave, qint64 id, NegocioDemo **dueno)
{
    for (NegocioDemo &n : negocios) {
        for (Json &doc : n.*lista) {
            if (json::integer(doc, clave) == id) {
                if (dueno)
                    *dueno = &n;
                return &doc;
            }
        }
    }
    return nullptr;
}

// Turns a line as a form or a seed sends it into the stored line. What the entry says wins over
// the catalogue: price and tax rate are taken from the item only when the entry leaves them out.
Json Documentos::linea(qint64 idNegocio, const Json &entrada) const
{
    const QString tipo = json::str(entrada, "tipo_item", u"producto"_s);
    const bool servicio = tipo == u"servicio"_s;
    const char *claveId = servicio ? "id_servicio" : "id_producto";
    const qint64 id = json::integer(entrada, claveId);
    const auto &buscarItem = servicio ? enlaces.servicio : enlaces.producto;
    // An item the catalogue does not know, or a missing link, becomes an empty object: the line is
    // still made, with a generic name, "Unidad" as its unit and a cost of 0.
    const Json item = (buscarItem ? buscarItem(idNegocio, id) : std::nullopt).value_or(Json::object());
    const double cantidad = json::num(entrada, "cantidad", 1);
    const double precio = json::num(entrada, "precio_unitario", json::num(item, "precio_venta"));
    const double iva = json::num(entrada, "iva_rate", json::num(item, "iva_rate", 0.19));
    // Line totals include the tax, and a total_linea sent with the entry replaces price times
    // quantity. Two units at 5950 with a rate of 0.19 make conIva 11900 and base 10000. Both are
    // rounded to whole amounts here, so the document's sums are sums of whole figures.
    const double conIva = std::round(json::num(entrada, "total_linea", precio * cantidad));
    const double base = std::round(conIva / (1 + iva));
    Json l{{"tipo_item", json::toStd(tipo)}, {claveId, id},
           {"nombre", item.value("nombre", Json(servicio ? "Servicio" : "Producto"))},
           {"unidad_medida", item.value("unidad_medida", item.value("unidad_cobro", Json("Unidad")))},
           {"cantidad", cifra(cantidad)}, {"precio_unitario", cifra(precio)}, {"iva_rate", iva},
           {"base_gravable", cifra(base)}, {"subtotal", cifra(conIva)}, {"tributo", "IVA"},
           {"es_menudeo", json::isTrue(entrada, "es_menudeo")},
           {"costo_unitario", item.value("costo_unitario", Json(0))}};
    // Taken from the catalogue and never from the entry; a quote holding such a line cannot be
    // converted straight into a sale.
    if (servicio)
        l["requiere_orden"] = json::isTrue(item, "requiere_orden");
    return l;
}

// Gives the rate as a fraction: a rate_declarante of 4 becomes 0.04. The base is inclusive, so a
// subtotal equal to base_pesos is already withheld from, and one below it gives 0. A null or
// unknown concept gives 0 too.
double Documentos::tasaRetencion(const Json &concepto, double base) const
{
    for (const Json &c : conceptos)
        if (!concepto.is_null() && c["codigo"] == concepto)
            return base >= json::num(c, "base_pesos") ? json::num(c, "rate_declarante") / 100 : 0;
    return 0;
}

QString Documentos::nombreConcepto(const Json &concepto) const
{
    for (const Json &c : conceptos)
        if (!concepto.is_null() && c["codigo"] == concepto)
            return json::str(c, "nombre");
    return {};
}

// Rebuilds the lines and every figure of the document from the products given. It reads
// concepto_retencion from doc, so that field must be set before the call. One line of 119000 at
// 0.19, with a 4 % concept whose base is reached, gives subtotal 100000, iva 19000,
// valor_retencion 4000 and total 115000.
void Documentos::totalizar(qint64 idNegocio, Json &doc, const Json &productos) const
{
    Json detalles = Json::array();
    double subtotal = 0;
    double total = 0;
    // Anything but an array counts as no lines and leaves all the figures at zero.
    if (productos.is_array()) {
        for (const Json &p : productos) {
            Json l = linea(idNegocio, p);
            subtotal += l["base_gravable"].get<double>();
            total += l["subtotal"].get<double>();
            detalles.push_back(std::move(l));
        }
    }
    const Json concepto = doc.value("concepto_retencion", Json());
    const double tasa = tasaRetencion(concepto, subtotal);
    const double retencion = std::round(subtotal * tasa);
    doc["detalles"] = detalles;
    doc["subtotal"] = cifra(subtotal);
    // The tax is the difference and not a rounded product of its own, so subtotal and iva always
    // add up to the lines' total.
    doc["iva"] = cifra(total - subtotal);
    doc["tarifa_retencion"] = cifra(tasa * 100);
    doc["valor_retencion"] = cifra(retencion);
    doc["valor_reteiva"] = 0;
    doc["valor_reteica"] = 0;
    doc["total"] = cifra(total - retencion);
}

// Copies the customer's name and identification into the document, so a later change in the
// directory does not reach it. A null id and one that n.cliente does not find both end as the
// final consumer.
void Documentos::ponerCliente(const NegocioDemo &n, Json &doc, const Json &idCliente)
{
    if (const auto c = n.cliente(idCliente)) {
        doc["id_cliente"] = (*c)["id_cliente"];
        doc["nombre_cliente"] = (*c)["nombre"];
        doc["identificacion_cliente"] = (*c)["identificacion"];
    } else {
        doc["id_cliente"] = nullptr;
        doc["nombre_cliente"] = "CONSUMIDOR FINAL";
        doc["identificacion_cliente"] = "222222222222";
    }
}

// The concept is a parameter, so a withholding other than the one stored in the document can be
// tried. Nothing is written to the document.
Json Documentos::previsualizacion(const Json &doc, const Json &concepto) const
{
    const double subtotal = json::num(doc, "subtotal");
    // The stored total is already net of the withholding, which has to be added back before
    // another is taken off: 115000 + 4000 gives 119000 again, and with no concept that is the
    // final total.
    const double bruto = json::num(doc, "total") + json::num(doc, "valor_retencion");
    const double retencion = std::round(subtotal * tasaRetencion(concepto, subtotal));
    Json retenciones = Json::array();
    if (retencion > 0)
        retenciones.push_back(Json{{"tipo", "fuente"}, {"concepto", concepto}, {"nombre", json::toStd(nombreConcepto(concepto))}});
    return Json{{"subtotal", cifra(subtotal)}, {"iva", cifra(json::num(doc, "iva"))}, {"valor_retencion", cifra(retencion)},
                {"valor_reteiva", 0}, {"valor_reteica", 0}, {"total_final", cifra(bruto - retencion)},
                {"retenciones", retenciones}};
}

// The first service line whose catalogue entry has a default concept decides; products and
// services without one are passed over, and with none left the answer is null. The service link is
// called unchecked because install refuses to go on without it.
Json Documentos::conceptoSugerido(qint64 negocio, const Json &doc) const
{
    for (const Json &l : doc.value("detalles", Json::array())) {
        if (json::str(l, "tipo_item") != u"servicio"_s)
            continue;
        const auto s = enlaces.servicio(negocio, json::integer(l, "id_servicio"));
        if (s && s->value("concepto_retencion_default", Json()).is_string())
            return (*s)["concepto_retencion_default"];
    }
    return nullptr;
}

// Takes the result of buscar as it is: a null doc becomes the 404 with the message in siFalta.
ScriptedReply Documentos::previsualizar(const Json *doc, const char *siFalta) const
{
    if (!doc)
        return ScriptedReply::json(404, Json{{"success", false}, {"error", siFalta}});
    return ScriptedReply::json(200, previsualizacion(*doc, doc->value("concepto_retencion", Json())));
}

// Sells what origen holds and notes the sale on registro; for quotes and orders both are the same
// document. cobro brings only how it is paid, and hecha dates a sale of the past. If the sale is
// not made, its reply is passed on and registro stays untouched, so the same document can be tried
// again.
ScriptedReply Documentos::vender(NegocioDemo &n, Json &registro, const Json &origen, const Json &cobro, qint64 idUsuario,
                                 const Json &concepto, const char *estadoFinal, const char *mensaje,
                                 std::optional<QDateTime> hecha)
{
    Json productos = Json::array();
    for (const Json &l : origen.value("detalles", Json::array())) {
        const bool servicio = json::str(l, "tipo_item") == u"servicio"_s;
        // A stored line's subtotal includes the tax, which is what total_linea means in a sale.
        // Sending the total as it stands keeps the sale equal to the document even if the
        // catalogue price has changed since.
        Json p{{"tipo_item", l.value("tipo_item", Json("producto"))}, {"cantidad", l["cantidad"]},
               {"total_linea", l["subtotal"]}, {"precio_unitario", l["precio_unitario"]}, {"iva_rate", l["iva_rate"]}};
        if (servicio)
            p["id_servicio"] = l["id_servicio"];
        else
            p["id_producto"] = l["id_producto"];
        productos.push_back(p);
    }
    Json body{{"id_usuario", idUsuario}, {"id_cliente", origen.value("id_cliente", Json())},
              {"tipo_venta", cobro.value("tipo_venta", Json("Contado"))},
              {"metodo_pago", cobro.value("metodo_pago", Json("Efectivo"))},
              {"facturar_electronicamente", cobro.value("facturar_electronicamente", Json(true))},
              {"concepto_retencion", concepto}, {"productos", productos}};
    // Copied only when they hold a value, so the sale sees a missing key and not a null one.
    for (const char *clave : {"pagos", "dias_credito", "efectivo_recibido", "cambio"})
        if (const Json *v = json::find(cobro, clave); v && !v->is_null())
            body[clave] = *v;
    if (!enlaces.registrarVenta)
        return ScriptedReply::json(503, Json{{"error", "Las ventas no están disponibles"}});
    const ScriptedReply reply = enlaces.registrarVenta(n.id, body, hecha);
    auto respuesta = json::parse(reply.body);
    // Only a 201 with a readable body counts as sold. The state and the sale's id are written
    // after this point, never before.
    if (reply.status != 201 || !respuesta)
        return reply;
    const Json venta = respuesta->value("venta", Json::object());
    registro["estado"] = estadoFinal;
    registro["id_venta_generada"] = venta.value("id_venta", Json());
    registro["codigo_venta_generada"] = venta.value("codigo_comercial", Json());
    (*respuesta)["mensaje"] = mensaje;
    return ScriptedReply::json(201, *respuesta);
}

// The refusal carries the id and code of the existing sale, so the caller can go to it instead of
// selling again.
ScriptedReply Documentos::yaVendido(const Json &registro, const char *mensaje)
{
    return ScriptedReply::json(409, Json{{"success", false}, {"mensaje", mensaje},
                                         {"id_venta_generada", registro.value("id_venta_generada", Json())},
                                         {"codigo_venta_generada", registro.value("codigo_venta_generada", Json())}});
}

// ---- Making the documents of a business --------------------------------------------------

Json lineasAlAzar(const NegocioDemo &n, Azar &azar)
{
    // Draws one to three options and skips any already taken, so three draws such as 2, 2, 0 make
    // two lines. The first draw can never be a repeat, so there is always at least one line. The
    // seed needs at least one option.
    Json productos = Json::array();
    const Json &opciones = n.semilla["lineas"];
    const int cuantas = 1 + azar.entre(3);
    QList<int> usadas;
    for (int i = 0; i < cuantas; ++i) {
        const int k = azar.entre(int(opciones.size()));
        if (usadas.contains(k))
            continue;
        usadas << k;
        Json p = opciones[size_t(k)];
        // In the seed, cantidad is a list of possible quantities. The chosen one is read out
        // before the assignment below, because cantidades refers to the very element that the
        // assignment replaces.
        const Json &cantidades = p["cantidad"];
        const double cantidad = cantidades[size_t(azar.entre(int(cantidades.size())))].get<double>();
        p["cantidad"] = cifra(cantidad);
        p["total_linea"] = cifra(std::round(cantidad * p["precio_unitario"].get<double>()));
        productos.push_back(p);
    }
    return productos;
}

// A null result is what ponerCliente turns into the final consumer. Quotes ask for it 15 times in
// a hundred; orders pass 0, since an order needs a customer.
Json clienteAlAzar(const NegocioDemo &n, Azar &azar, int sinClientePorCiento)
{
    if (azar.probabilidad(sinClientePorCiento))
        return Json();
    return n.idsClientes.isEmpty() ? Json() : Json(n.idsClientes[azar.entre(int(n.idsClientes.size()))]);
}

QString textoAlAzar(const Json &lista, Azar &azar)
{
    return lista.empty() ? QString() : json::text(lista[size_t(azar.entre(int(lista.size())))]);
}

namespace {

// All the draws of a business come from one sequence, which the orders and the contracts continue
// afterwards. Adding, removing or reordering a draw here therefore changes every later document of
// that business.
void crearCotizaciones(Documentos &d, NegocioDemo &n, Azar &azar, const Vendedor &vendedor)
{
    const QDate hoy = demo_tiempo::hoy();
    const int cuantas = int(json::integer(n.semilla["cantidades"], "cotizaciones"));
    // Goes from the oldest to the newest, about two days apart: i = 5 falls 10 or 11 days ago, i =
    // 0 today or yesterday.
    for (int i = cuantas - 1; i >= 0; --i) {
        const QDate dia = hoy.addDays(-(i * 2 + azar.entre(2)));
        // Made during business hours, and never later than now. Hour and minute are drawn one at
        // a time, so the demo is the same whichever compiler built it: the order in which a call's
        // arguments are worked out is the compiler's to choose.
        const int minuto = azar.entre(60);
        const int hora = 8 + azar.entre(10);
        const QDateTime fecha = std::min(demo_tiempo::enBogota(dia, QTime(hora, minuto)), demo_tiempo::ahora().addSecs(-600));
        Json q{{"id_cotizacion", d.idCotizacion++},
               {"codigo_comercial", QStringLiteral("COT-%1").arg(++n.codigoCotizacion, 4, 10, QLatin1Char('0')).toStdString()},
               {"fecha", demo_tiempo::momento(fecha)}, {"nombre_usuario", json::toStd(vendedor.nombre)}};
        Documentos::ponerCliente(n, q, clienteAlAzar(n, azar, 15));
        // The draw comes before the check of the business, so it is used up whichever business
        // this is; swapping the two would shift the sequence of the others.
        q["concepto_retencion"] = azar.probabilidad(30) && n.id == 3 ? Json("servicios_generales") : Json();
        d.totalizar(n.id, q, lineasAlAzar(n, azar));
        const bool conVigencia = !azar.probabilidad(10);
        // Valid to the last second of the fifteenth day; about one quote in ten has no validity at
        // all.
        q["fecha_vencimiento"] = conVigencia ? Json(diaConHora(dia.addDays(15), QTime(23, 59, 59))) : Json();
        q["notas"] = azar.probabilidad(50) ? Json(json::toStd(textoAlAzar(n.semilla["notas"], azar))) : Json();
        QString estado = u"borrador"_s;
        const int edad = int(dia.daysTo(hoy));
        // One draw from 0 to 99 picks the state by running limits. Past six days, 0 to 34 is
        // converted, 35 to 49 accepted, 50 to 64 rejected, 65 to 74 cancelled and the rest sent; a
        // draw of 48 gives "aceptada". Newer quotes are only sent or draft, so a sale dated one
        // day after its quote always lies in the past.
        const int suerte = azar.entre(100);
        if (edad > 6) {
            estado = suerte < 35 ? u"convertida"_s
                : suerte < 50       ? u"aceptada"_s
                : suerte < 65       ? u"rechazada"_s
                : suerte < 75       ? u"anulada"_s
                                    : u"enviada"_s;
        } else if (suerte < 55) {
            estado = u"enviada"_s;
        }
        q["estado"] = json::toStd(estado);
        // A quote that needs a service order is not sold directly, the same rule the convertir
        // route keeps. If one was drawn as converted it ends as accepted, and so does one whose
        // sale is refused.
        bool requiereOrden = false;
        for (const Json &l : q["detalles"])
            requiereOrden |= json::isTrue(l, "requiere_orden");
        q["requiere_orden"] = requiereOrden;
        // A converted quote's sale is in the sales book, made a day after the quote.
        if (estado == u"convertida"_s
            && (requiereOrden
                || d.vender(n, q, q, Json::object(), vendedor.id, q["concepto_retencion"], "convertida", "",
                            fecha.addDays(1)).status != 201))
            q["estado"] = "aceptada";
        n.cotizaciones.push_back(q);
    }
}

// Goes on with the generator where the quotes left it. The state is chosen from the distance
// between the order's day and today, so the orders look consistent on whatever day the demo
// starts.
void crearOrdenes(Documentos &d, NegocioDemo &n, Azar &azar, const Vendedor &vendedor)
{
    const QDate hoy = demo_tiempo::hoy();
    const int cuantas = int(json::integer(n.semilla["cantidades"], "ordenes"));
    const Json &tecnicos = n.semilla["tecnicos"];
    // The index is spread over 63 days: with 63 orders, i = 0 falls 49 or 48 days back and i = 62
    // falls 13 or 14 days ahead. The qMax only keeps the divisor from being zero.
    for (int i = 0; i < cuantas; ++i) {
        // From seven weeks back to two weeks ahead, a few a day, none on Sundays.
        int desfase = -49 + (i * 63) / qMax(1, cuantas) + azar.entre(2);
        // Picks i = 4, 13, 22 and so on; these stay on today even when it is a Sunday.
        const bool paraHoy = n.id == 3 && i % 9 == 4;  // always a few for today, whatever the day
        if (paraHoy)
            desfase = 0;
        QDate dia = hoy.addDays(desfase);
        if (dia.dayOfWeek() == 7 && !paraHoy)
            dia = dia.addDays(1);
        // Worked out again because the move off Sunday may have changed it: if yesterday was a
        // Sunday, an offset of -1 becomes 0 and the order needs a state that fits today.
        desfase = int(hoy.daysTo(dia));
        const int minuto = azar.probabilidad(50) ? 0 : 30;  // drawn one at a time, as the quotes' hours
        const QDateTime programada = demo_tiempo::enBogota(dia, QTime(7 + azar.entre(10), minuto));
        Json o{{"id_orden", d.idOrden++},
               {"codigo_comercial", QStringLiteral("OS-%1").arg(++n.codigoOrden, 4, 10, QLatin1Char('0')).toStdString()},
               // Registered some days before its date, and never later than now.
               {"fecha", demo_tiempo::momento(std::min(programada.addDays(-(2 + azar.entre(5))),
                                                       demo_tiempo::ahora().addSecs(-3600)))}};
        Documentos::ponerCliente(n, o, clienteAlAzar(n, azar, 0));
        QString estado;
        // One draw against limits that depend on the day. More than three days back, 0 to 54 is
        // invoiced, 55 to 81 done, 82 to 91 cancelled and the rest still in progress. Only these
        // older orders can be invoiced, so their sale, dated a day after the visit, never falls in
        // the future.
        const int suerte = azar.entre(100);
        if (desfase < -3)
            estado = suerte < 55 ? u"facturada"_s : suerte < 82 ? u"ejecutada"_s : suerte < 92 ? u"anulada"_s : u"en_proceso"_s;
        else if (desfase < 0)
            estado = suerte < 60 ? u"ejecutada"_s : u"en_proceso"_s;
        else if (desfase == 0)
            estado = suerte < 40 ? u"en_proceso"_s : suerte < 90 ? u"programada"_s : u"ejecutada"_s;
        else
            estado = suerte < 80 ? u"programada"_s : u"borrador"_s;
        o["estado"] = json::toStd(estado);
        const bool sinProgramar = estado == u"borrador"_s && azar.probabilidad(60);
        o["fecha_programada"] = sinProgramar ? Json() : Json(demo_tiempo::momento(programada));
        // Only orders not yet started may lack a technician. The others always get one, so the
        // seed must name at least one technician.
        const bool sinTecnico = (estado == u"borrador"_s || estado == u"programada"_s) && azar.probabilidad(15);
        const Json tecnico = sinTecnico ? Json() : tecnicos[size_t(azar.entre(int(tecnicos.size())))]["id_empleado"];
        o["id_empleado_responsable"] = tecnico;
        o["nombre_empleado_responsable"] = tecnico.is_null() ? Json() : Json(json::toStd(n.tecnico(tecnico)));
        o["direccion_servicio"] = json::toStd(textoAlAzar(n.semilla["direcciones"], azar));
        o["concepto_retencion"] = azar.probabilidad(25) ? Json("servicios_generales") : Json();
        d.totalizar(n.id, o, lineasAlAzar(n, azar));
        o["diagnostico"] = azar.probabilidad(40) ? Json("Equipo con baja eficiencia; se recomienda limpieza y revisión de carga.") : Json();
        o["notas"] = azar.probabilidad(40) ? Json(json::toStd(textoAlAzar(n.semilla["notas"], azar))) : Json();
        // These two flags decide which dates exist. An order set for 9:00 starts at 9:10 and ends
        // one to four hours later, between 10:10 and 13:10; one in progress has a start but no
        // end.
        const bool empezada = estado == u"en_proceso"_s || estado == u"ejecutada"_s || estado == u"facturada"_s;
        const bool terminada = estado == u"ejecutada"_s || estado == u"facturada"_s;
        o["fecha_inicio"] = empezada && !sinProgramar ? Json(demo_tiempo::momento(programada.addSecs(600))) : Json();
        o["fecha_fin"] = terminada && !sinProgramar ? Json(demo_tiempo::momento(programada.addSecs(600 + 3600 * (1 + azar.entre(4))))) : Json();
        o["observaciones_cierre"] = terminada ? Json("Trabajo terminado y probado con el cliente.") : Json();
        // vender sets the final state itself. If the sale is refused, the order goes back to done,
        // the state from which it can still be invoiced.
        if (estado == u"facturada"_s
            && d.vender(n, o, o, Json::object(), vendedor.id, o["concepto_retencion"], "facturada", "",
                        programada.addDays(1)).status != 201)
            o["estado"] = "ejecutada";
        n.ordenes.push_back(o);
    }
}

// The documents of one kind numbered 1, 2, 3... by the moment they were registered.
void numerarPorFecha(QList<Json> &documentos, const QString &prefijo)
{
    // Dates are compared as text, so this relies on every fecha being written in the same format.
    // The codes given at creation are overwritten, with at least four digits: the seventh quote is
    // COT-0007. The counters of the business are not touched.
    std::stable_sort(documentos.begin(), documentos.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") < json::str(b, "fecha"); });
    int numero = 0;
    for (Json &doc : documentos)
        doc["codigo_comercial"] = json::toStd(u"%1-%2"_s.arg(prefijo).arg(++numero, 4, 10, QChar(u'0')));
}

// ---- Quotes ------------------------------------------------------------------------------

// The state to show: an open quote whose validity ran out is "vencida".
QString estadoEfectivo(const Json &q)
{
    const QString estado = json::str(q, "estado", u"borrador"_s);
    const QDate vence = fechaDe(q, "fecha_vencimiento");
    // Worked out on each reading and never stored. The comparison is strict, so a quote that is
    // due today is still open, and an accepted one does not expire.
    if ((estado == u"borrador"_s || estado == u"enviada"_s) && vence.isValid() && vence < demo_tiempo::hoy())
        return u"vencida"_s;
    return estado;
}

// A quote as the service answers it: its effective state and the days of validity left.
Json cotizacionPublica(const Json &q)
{
    Json p = q;
    p["estado_efectivo"] = json::toStd(estadoEfectivo(q));
    const QDate vence = fechaDe(q, "fecha_vencimiento");
    // Negative once the validity has run out, 0 on the last day, and null for a quote without one.
    p["dias_para_vencer"] = vence.isValid() ? Json(demo_tiempo::hoy().daysTo(vence)) : Json();
    return p;
}

// Looks at the stored state, so an expired or rejected quote can still be edited or given another
// state.
bool cotizacionCerrada(const Json &q)
{
    const QString estado = json::str(q, "estado");
    return estado == u"convertida"_s || estado == u"anulada"_s;
}

ScriptedReply historialCotizaciones(Documentos &d, const RecordedRequest &r)
{
    NegocioDemo *n = d.negocio(segmentoFinalDemo(r));
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString filtro = q.value(u"estado"_s);
    QList<Json> filas;
    qint64 delMes = 0, pasadasBorrador = 0, convertidas = 0;
    double vigente = 0;
    const QDate hoy = demo_tiempo::hoy();
    // An unknown business is answered as one without quotes, not as an error. The summary is
    // counted over all of its quotes, before the filter and the search, so it stays the same while
    // the user narrows the list.
    for (const Json &doc : n ? n->cotizaciones : QList<Json>()) {
        const QString efectivo = estadoEfectivo(doc);
        const QDate dia = fechaDe(doc, "fecha");
        delMes += dia.year() == hoy.year() && dia.month() == hoy.month();
        if (efectivo == u"borrador"_s || efectivo == u"enviada"_s || efectivo == u"aceptada"_s)
            vigente += json::num(doc, "total");
        pasadasBorrador += json::str(doc, "estado") != u"borrador"_s;
        convertidas += json::str(doc, "estado") == u"convertida"_s;
        // "vigentes" and "vencidas" go by the effective state, any other filter by the stored one.
        // A sent quote past its date is therefore found under both "vencidas" and "enviada".
        const bool pasa = filtro.isEmpty()
            || (filtro == u"vigentes"_s && (efectivo == u"borrador"_s || efectivo == u"enviada"_s || efectivo == u"aceptada"_s))
            || (filtro == u"vencidas"_s && efectivo == u"vencida"_s) || json::str(doc, "estado") == filtro;
        if (pasa && contiene(doc, q.value(u"search"_s), {"codigo_comercial", "nombre_cliente", "identificacion_cliente"}))
            filas.append(cotizacionPublica(doc));
    }
    ordenar(filas, q.value(u"sort_by"_s, u"fecha"_s), q.value(u"ascending"_s) == u"true"_s);
    // A missing or unreadable page becomes 0 and is raised to 1. per_page is 50 when absent and is
    // held between 1 and 500.
    Json body = pagina(filas, qMax(1, q.value(u"page"_s).toInt()), qBound(1, q.value(u"per_page"_s, u"50"_s).toInt(), 500));
    // The rate is the share of quotes past draft that were converted, as a percentage with one
    // decimal: 7 out of 40 gives round(175) / 10 = 17.5. With nothing past draft it is 0, which
    // avoids dividing by zero.
    body["resumen"] = Json{{"del_mes", delMes}, {"monto_vigente", cifra(vigente)},
                           {"tasa_conversion", pasadasBorrador ? std::round(1000.0 * convertidas / pasadasBorrador) / 10 : 0}};
    return ScriptedReply::json(200, body);
}

void installCotizaciones(const std::shared_ptr<Documentos> &d,
                         const Ruta &ruta)
{
    ruta("GET", u"/api/cotizaciones/historial/*"_s, [d](const RecordedRequest &r) { return historialCotizaciones(*d, r); });
    ruta("GET", u"/api/cotizaciones/detalle/*"_s, [d](const RecordedRequest &r) {
        const Json *q = d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r));
        return q ? ScriptedReply::json(200, cotizacionPublica(*q)) : rechazo(404, "Cotización no encontrada");
    });
    ruta("POST", u"/api/cotizaciones/registrar"_s, [d](const RecordedRequest &r) {
        // The whole registration sits inside unaVez, so a repeated request adds no second quote
        // and uses up no number.
        return d->respondidas.unaVez(r, [&] {
            const Json body = r.json();
            NegocioDemo *n = d->negocioDelCuerpo(body);
            if (!n)
                return rechazo(400, "Negocio no válido");
            // contains has to come first: on a const Json, operator[] with a missing key is
            // undefined behaviour. A null productos counts as empty.
            if (!body.contains("productos") || body["productos"].empty())
                return rechazo(400, "La cotización debe tener al menos una línea");
            const QDateTime ahora = demo_tiempo::ahora();
            Json q{{"id_cotizacion", d->idCotizacion++},
                   {"codigo_comercial", QStringLiteral("COT-%1").arg(++n->codigoCotizacion, 4, 10, QLatin1Char('0')).toStdString()},
                   {"fecha", demo_tiempo::momento(ahora)}, {"nombre_usuario", json::toStd(d->nombreUsuario(r))},
                   {"estado", "borrador"}, {"concepto_retencion", body.value("concepto_retencion", Json())},
                   {"fecha_vencimiento", body.value("fecha_vencimiento", Json())}, {"notas", body.value("notas", Json())}};
            Documentos::ponerCliente(*n, q, body.value("id_cliente", Json()));
            // Comes after the concept has been put in the quote, because the withholding is worked
            // out from it.
            d->totalizar(n->id, q, body["productos"]);
            bool requiereOrden = false;
            for (const Json &l : q["detalles"])
                requiereOrden |= json::isTrue(l, "requiere_orden");
            q["requiere_orden"] = requiereOrden;
            n->cotizaciones.push_back(q);
            return ScriptedReply::json(201, Json{{"mensaje", "Cotización registrada"}, {"id_cotizacion", q["id_cotizacion"]},
                                                 {"codigo_comercial", q["codigo_comercial"]},
                                                 {"consolidado", {{"total_final", q["total"]}}},
                                                 {"cotizacion", cotizacionPublica(q)}});
        });
    });
    ruta("PUT", u"/api/cotizaciones/*"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = nullptr;
        Json *q = d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r), &n);
        const Json body = r.json();
        if (!q)
            return rechazo(404, "Cotización no encontrada");
        // All the checks come before the first write, so a refused edit leaves the quote as it
        // was.
        if (cotizacionCerrada(*q))
            return rechazo(409, "La cotización ya está cerrada y no se puede editar");
        if (!body.is_object() || !body.contains("productos") || body["productos"].empty())
            return rechazo(400, "La cotización debe tener al menos una línea");
        // The edit replaces and does not merge: a field the body leaves out becomes null. The
        // concept must be in place before totalizar runs below.
        for (const char *k : {"concepto_retencion", "fecha_vencimiento", "notas"})
            (*q)[k] = body.value(k, Json());
        Documentos::ponerCliente(*n, *q, body.value("id_cliente", Json()));
        d->totalizar(n->id, *q, body["productos"]);
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Cotización actualizada"},
                                             {"cotizacion", cotizacionPublica(*q)}});
    });
    ruta("POST", u"/api/cotizaciones/*/estado"_s, [d](const RecordedRequest &r) {
        // The 1 asks for the segment before the last, since the path ends in the action:
        // /api/cotizaciones/15/estado gives 15.
        Json *q = d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r, 1));
        const QString estado = json::str(r.json(), "estado");
        if (!q)
            return rechazo(404, "Cotización no encontrada");
        if (cotizacionCerrada(*q))
            return rechazo(409, "La cotización ya está cerrada");
        // Only these three can be set by hand. Becoming converted or cancelled has its own route,
        // and a quote never goes back to draft.
        if (estado != u"enviada"_s && estado != u"aceptada"_s && estado != u"rechazada"_s)
            return rechazo(400, "Estado no válido");
        (*q)["estado"] = json::toStd(estado);
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", json::toStd(u"Cotización marcada como "_s + estado)},
                                             {"cotizacion", cotizacionPublica(*q)}});
    });
    ruta("POST", u"/api/cotizaciones/*/anular"_s, [d](const RecordedRequest &r) {
        Json *q = d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r, 1));
        if (!q)
            return rechazo(404, "Cotización no encontrada");
        if (cotizacionCerrada(*q))
            return rechazo(409, "La cotización ya está cerrada");
        (*q)["estado"] = "anulada";
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Cotización anulada"},
                                             {"cotizacion", cotizacionPublica(*q)}});
    });
    ruta("POST", u"/api/cotizaciones/*/previsualizar"_s, [d](const RecordedRequest &r) {
        return d->previsualizar(d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r, 1)),
                                "Cotización no encontrada");
    });
    ruta("POST", u"/api/cotizaciones/*/convertir"_s, [d](const RecordedRequest &r) {
        return d->respondidas.unaVez(r, [&] {
            NegocioDemo *n = nullptr;
            Json *q = d->buscar(&NegocioDemo::cotizaciones, "id_cotizacion", segmentoFinalDemo(r, 1), &n);
            if (!q)
                return rechazo(404, "Cotización no encontrada");
            // Asked before the other refusals so that the answer can name the sale already made.
            if (json::str(*q, "estado") == u"convertida"_s)
                return Documentos::yaVendido(*q, "Esta cotización ya se convirtió en venta");
            if (json::str(*q, "estado") == u"anulada"_s)
                return rechazo(409, "La cotización está anulada");
            if (json::isTrue(*q, "requiere_orden"))
                return rechazo(409, "La cotización incluye servicios que se facturan con una orden de servicio");
            const Json cobro = r.json();
            // The quote is both the source of the lines and the record that is marked; the request
            // adds only the payment. When the sale fails, the quote keeps its state and its caller
            // gets the sale's own answer.
            return d->vender(*n, *q, *q, cobro, d->idUsuario(r), q->value("concepto_retencion", Json()), "convertida",
                             "Cotización convertida en venta");
        });
    });
}

// ---- Service orders ----------------------------------------------------------------------

ScriptedReply historialOrdenes(Documentos &d, const RecordedRequest &r)
{
    NegocioDemo *n = d.negocio(segmentoFinalDemo(r));
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString filtro = q.value(u"estado"_s);
    const QDate desde = QDate::fromString(q.value(u"programada_desde"_s), Qt::ISODate);
    const QDate hasta = QDate::fromString(q.value(u"programada_hasta"_s), Qt::ISODate);
    const QDate hoy = demo_tiempo::hoy();
    QList<Json> filas;
    qint64 delMes = 0, pendientes = 0, porFacturar = 0, total = 0;
    // The four counts are taken before any filter, so they describe the whole business and not the
    // rows shown. An unknown business gives zeros and an empty page.
    for (const Json &o : n ? n->ordenes : QList<Json>()) {
        const QString estado = json::str(o, "estado", u"borrador"_s);
        const QDate creada = fechaDe(o, "fecha");
        ++total;
        delMes += creada.year() == hoy.year() && creada.month() == hoy.month();
        pendientes += estado == u"borrador"_s || estado == u"programada"_s || estado == u"en_proceso"_s;
        porFacturar += estado == u"ejecutada"_s;
        if (!filtro.isEmpty() && estado != filtro)
            continue;
        const QDate programada = fechaDe(o, "fecha_programada");
        // As soon as one end of the range is given, orders without a scheduled date are left out,
        // as they cannot be placed in it.
        if ((desde.isValid() || hasta.isValid()) && !programada.isValid())
            continue;
        // Both ends are inclusive and each works without the other; a date that cannot be read
        // counts as not given.
        if ((desde.isValid() && programada < desde) || (hasta.isValid() && programada > hasta))
            continue;
        if (contiene(o, q.value(u"search"_s),
                     {"codigo_comercial", "nombre_cliente", "identificacion_cliente", "nombre_empleado_responsable"}))
            filas.append(o);
    }
    ordenar(filas, q.value(u"sort_by"_s, u"fecha"_s), q.value(u"ascending"_s) == u"true"_s);
    Json body = pagina(filas, qMax(1, q.value(u"page"_s).toInt()), qBound(1, q.value(u"per_page"_s, u"50"_s).toInt(), 500));
    body["resumen"] = Json{{"del_mes", delMes}, {"pendientes", pendientes}, {"por_facturar", porFacturar}, {"total", total}};
    return ScriptedReply::json(200, body);
}

// The order fields the form sends, copied into the record.
void aplicarFormularioOrden(const Documentos &d, const NegocioDemo &n, Json &o, const Json &body)
{
    // Replaces every field of the form, so one left out of the body is cleared to null.
    // Registering and editing share this, and both check first that the customer exists.
    for (const char *k : {"fecha_programada", "direccion_servicio", "diagnostico", "notas", "observaciones_cierre",
                          "concepto_retencion", "id_empleado_responsable"})
        o[k] = body.value(k, Json());
    // The name is looked up from the id and not taken from the body; an unknown technician leaves
    // the id with a null name.
    const QString tecnico = n.tecnico(o["id_empleado_responsable"]);
    o["nombre_empleado_responsable"] = tecnico.isEmpty() ? Json() : Json(json::toStd(tecnico));
    Documentos::ponerCliente(n, o, body.value("id_cliente", Json()));
    // Unlike a quote, an order may have no lines; its figures are then zero.
    d.totalizar(n.id, o, body.value("productos", Json::array()));
}

void installOrdenes(const std::shared_ptr<Documentos> &d,
                    const Ruta &ruta)
{
    ruta("GET", u"/api/ordenes-servicio/historial/*"_s, [d](const RecordedRequest &r) { return historialOrdenes(*d, r); });
    ruta("GET", u"/api/ordenes-servicio/detalle/*"_s, [d](const RecordedRequest &r) {
        const Json *o = d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r));
        return o ? ScriptedReply::json(200, *o) : rechazo(404, "Orden no encontrada");
    });
    ruta("POST", u"/api/ordenes-servicio/registrar"_s, [d](const RecordedRequest &r) {
        return d->respondidas.unaVez(r, [&] {
            const Json body = r.json();
            NegocioDemo *n = d->negocioDelCuerpo(body);
            // An order is never made for the final consumer. The null check on n comes first
            // because it also covers a body that is not an object, on which value would throw.
            if (!n || !n->cliente(body.value("id_cliente", Json())))
                return rechazo(400, "La orden de servicio necesita un cliente");
            Json o{{"id_orden", d->idOrden++},
                   {"codigo_comercial", QStringLiteral("OS-%1").arg(++n->codigoOrden, 4, 10, QLatin1Char('0')).toStdString()},
                   {"fecha", demo_tiempo::momento(demo_tiempo::ahora())}};
            aplicarFormularioOrden(*d, *n, o, body);
            // The state of a new order follows from its date: without one it is a draft, with one
            // it is scheduled.
            o["estado"] = o["fecha_programada"].is_null() ? "borrador" : "programada";
            n->ordenes.push_back(o);
            return ScriptedReply::json(201, Json{{"mensaje", "Orden de servicio registrada"}, {"id_orden", o["id_orden"]},
                                                 {"codigo_comercial", o["codigo_comercial"]}, {"orden", o}});
        });
    });
    ruta("PUT", u"/api/ordenes-servicio/*"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = nullptr;
        Json *o = d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r), &n);
        const Json body = r.json();
        if (!o)
            return rechazo(404, "Orden no encontrada");
        // Which states allow editing, cancelling, invoicing or the next step is asked of
        // ordenes_estados and not repeated here, so a change in those rules reaches the demo too.
        if (!ordenes_estados::puedeEditarContenido(json::str(*o, "estado", u"borrador"_s)))
            return rechazo(409, "La orden ya está cerrada y no se puede editar");
        if (!body.is_object() || !n->cliente(body.value("id_cliente", Json())))
            return rechazo(400, "La orden de servicio necesita un cliente");
        aplicarFormularioOrden(*d, *n, *o, body);
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Orden de servicio actualizada"}, {"orden", *o}});
    });
    ruta("POST", u"/api/ordenes-servicio/*/estado"_s, [d](const RecordedRequest &r) {
        Json *o = d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r, 1));
        if (!o)
            return rechazo(404, "Orden no encontrada");
        const QString actual = json::str(*o, "estado", u"borrador"_s);
        const QString destino = json::str(r.json(), "estado");
        // Only the single next step is accepted; skipping a state or going back is a 409 that
        // names both states.
        if (ordenes_estados::siguienteEstado(actual) != destino)
            return ScriptedReply::json(409, Json{{"success", false},
                                                 {"error", json::toStd(u"La orden no puede pasar de "_s + actual + u" a "_s + destino)},
                                                 {"estado_actual", json::toStd(actual)}, {"estado_solicitado", json::toStd(destino)}});
        (*o)["estado"] = json::toStd(destino);
        const auto ahora = demo_tiempo::momento(demo_tiempo::ahora());
        // The real start and end are stamped as the order enters each state, whatever date it was
        // scheduled for.
        if (destino == u"en_proceso"_s)
            (*o)["fecha_inicio"] = ahora;
        if (destino == u"ejecutada"_s)
            (*o)["fecha_fin"] = ahora;
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Estado actualizado"}, {"orden", *o},
                                             {"estado_actual", json::toStd(actual)}, {"estado_solicitado", json::toStd(destino)}});
    });
    ruta("POST", u"/api/ordenes-servicio/*/anular"_s, [d](const RecordedRequest &r) {
        Json *o = d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r, 1));
        if (!o)
            return rechazo(404, "Orden no encontrada");
        // Cancelling is refused by state; the answer adds the sale of an invoiced order, or null
        // when there is none.
        if (!ordenes_estados::puedeAnular(json::str(*o, "estado", u"borrador"_s)))
            return ScriptedReply::json(409, Json{{"success", false}, {"error", "La orden ya está cerrada"},
                                                 {"id_venta_generada", o->value("id_venta_generada", Json())}});
        (*o)["estado"] = "anulada";
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Orden anulada"}, {"orden", *o}});
    });
    ruta("POST", u"/api/ordenes-servicio/*/previsualizar"_s, [d](const RecordedRequest &r) {
        return d->previsualizar(d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r, 1)), "Orden no encontrada");
    });
    ruta("POST", u"/api/ordenes-servicio/*/facturar"_s, [d](const RecordedRequest &r) {
        return d->respondidas.unaVez(r, [&] {
            NegocioDemo *n = nullptr;
            Json *o = d->buscar(&NegocioDemo::ordenes, "id_orden", segmentoFinalDemo(r, 1), &n);
            if (!o)
                return rechazo(404, "Orden no encontrada");
            const QString estado = json::str(*o, "estado", u"borrador"_s);
            // Checked before puedeFacturar, whose refusal would not tell which sale was already
            // made.
            if (estado == u"facturada"_s)
                return Documentos::yaVendido(*o, "Esta orden ya se facturó");
            if (!ordenes_estados::puedeFacturar(estado))
                return rechazo(409, "Solo se facturan órdenes ejecutadas");
            const Json cobro = r.json();
            return d->vender(*n, *o, *o, cobro, d->idUsuario(r), o->value("concepto_retencion", Json()), "facturada",
                             "Orden facturada");
        });
    });
}

} // namespace

} // namespace demo_documentos

bool DemoDocumentos::install(const DemoArea &area)
{
    using namespace demo_documentos;
    const auto semillas = area.datos(u"documentos.json"_s);
    const auto retenciones = area.datos(u"retenciones.json"_s);
    if (!semillas || !semillas->is_object() || !retenciones)
        return false;
    const DemoEnlaces &enlaces = area.enlaces;
    // Checked before anything is built, because making the documents already calls these links:
    // lines read the catalogue and past documents are sold.
    if (!enlaces.registrarVenta || !enlaces.producto || !enlaces.servicio || !enlaces.clientesDe)
        return area.fallo(u"the demo documents need the catalogue, the customers and the sales installed first"_s);

    auto d = std::make_shared<Documentos>();
    // A copy, so a link set after this point is not seen by the documents.
    d->enlaces = enlaces;
    // Wrapped so that it can always be called: with no usuarioDe in the area it simply answers
    // that there is no user.
    d->usuarioDe = [usuarioDe = area.usuarioDe](const RecordedRequest &r) {
        return usuarioDe ? usuarioDe(r) : std::nullopt;
    };
    d->conceptos = retenciones->value("conceptos", Json::array());
    for (const auto &[k, semilla] : semillas->items()) {
        NegocioDemo n;
        n.id = QString::fromStdString(k).toLongLong();
        n.semilla = semilla;
        n.directorio = enlaces.cliente;
        // Only active customers are drawn for the documents; one without the activo field counts
        // as active.
        for (const Json &c : enlaces.clientesDe(n.id))
            if (json::flag(c, "activo", true))
                n.idsClientes << json::integer(c, "id_cliente");
        const Json &quien = semilla["vendedor"];
        const Vendedor vendedor{json::integer(quien, "id_usuario"), json::str(quien, "nombre_completo")};
        // Each business has its own fixed seed, so its draws repeat from run to run and do not
        // depend on the other businesses.
        Azar azar{quint32(20260301 + n.id)};
        const qint64 id = n.id;
        d->negocios.insert(id, std::move(n));
        // The documents are made in the stored business and not in the local n, which has been
        // moved from. The reference is used only within this round, since the next insert may move
        // the entries.
        NegocioDemo &negocio = d->negocios[id];
        crearCotizaciones(*d, negocio, azar, vendedor);
        crearOrdenes(*d, negocio, azar, vendedor);
        crearContratos(*d, negocio, azar, vendedor);
        // Numbered in the order they were registered: an order made for today is registered a
        // few days back, among the older ones, and a later number must not carry an earlier day.
        numerarPorFecha(negocio.cotizaciones, u"COT"_s);
        numerarPorFecha(negocio.ordenes, u"OS"_s);
    }

    // Holds area by reference, so it may be used only while install runs; the handlers it
    // registers capture the book instead.
    const auto ruta = [&area](const char *method, const QString &pattern, RouteHandler handler) {
        area.ruta(method, pattern, std::move(handler));
    };
    installCotizaciones(d, ruta);
    installOrdenes(d, ruta);
    installContratos(d, ruta);
    // The documents are the last to write sales of the past: the book numbers them now by the
    // day they were made, and each document names its sale by the final code.
    if (enlaces.numerarVentasPasadas && enlaces.ventasDe) {
        enlaces.numerarVentasPasadas();
        for (NegocioDemo &n : d->negocios) {
            // The id of a sale survives the renumbering and its code may not, so each document
            // finds its new code by id_venta_generada. Documents without a sale, or whose sale is
            // not in the list, are left alone.
            QHash<qint64, Json> codigos;
            for (const Json &v : enlaces.ventasDe(n.id))
                codigos.insert(json::integer(v, "id_venta"), v.value("codigo_comercial", Json()));
            for (QList<Json> *lista : {&n.cotizaciones, &n.ordenes, &n.generaciones})
                for (Json &doc : *lista)
                    if (const auto id = json::intId(doc, "id_venta_generada"); id && codigos.contains(*id))
                        doc["codigo_venta_generada"] = codigos.value(*id);
        }
    }
    // Gives a copy, so the caller cannot change the book through it. A type other than the two
    // known ones, an unknown business and an id of another business all give no document.
    area.enlaces.documentoComercial = [d](qint64 idNegocio, const QString &tipo, qint64 id) -> std::optional<Json> {
        const NegocioDemo *n = d->negocio(idNegocio);
        if (!n)
            return std::nullopt;
        const bool cotizacion = tipo == u"cotizacion"_s;
        if (!cotizacion && tipo != u"orden_servicio"_s)
            return std::nullopt;
        for (const Json &doc : cotizacion ? n->cotizaciones : n->ordenes)
            if (json::integer(doc, cotizacion ? "id_cotizacion" : "id_orden", -1) == id)
                return doc;
        return std::nullopt;
    };
    area.enlaces.resumenOrdenes = [d](qint64 idNegocio) -> std::optional<Json> {
        const NegocioDemo *n = d->negocio(idNegocio);
        if (!n)
            return std::nullopt;
        const QDate hoy = demo_tiempo::hoy();
        qint64 abiertas = 0;
        qint64 hoyAgendadas = 0;
        for (const Json &o : n->ordenes) {
            const QString estado = json::str(o, "estado", u"borrador"_s);
            abiertas += estado == u"borrador"_s || estado == u"programada"_s || estado == u"en_proceso"_s;
            // Counts every order set for today except the cancelled ones, so those already done or
            // invoiced are included, while abiertas leaves them out.
            hoyAgendadas += estado != u"anulada"_s && fechaDe(o, "fecha_programada") == hoy;
        }
        return Json{{"ordenes_abiertas", abiertas}, {"agendadas_hoy", hoyAgendadas}};
    };
    return true;
}
