/*
 * Runs the sales service of the demo on in-memory books, one per business, inside a DemoLibros
 * that the routes and links share. A cart is priced by liquidar, which serves the preview and the
 * registration alike, and registrarEnLibro turns the result into a sale and, on credit, a
 * receivable. Requests reach it through registrarCuerpo, which checks register, customer and stock
 * first; the sales of the past skip those gates. Past sales get provisional codes and their cash
 * waits in a queue until numerarPasadas sorts them by date, gives the final codes and releases the
 * cash. Collections and DIAN retries then change the stored records in place.
 */
#include "demo_ventas.h"

#include "core/dinero.h"
#include "commerce/formas_pago.h"
#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The sales of one business.
struct LibroVentas {
    QString prefijo;         // of the commercial code ("FV-1241")
    QString prefijoDian;     // of the electronic document number
    // Raised before use, so with 1240 here the next sale is 1241. numerarPasadas sets it again
    // after renumbering.
    qint64 consecutivo = 0;  // the last commercial number given
    qint64 primerNumero = 1; // the number of the first sale the demo starts with
    // The codes in these records are provisional until numerarPasadas has run, which also sorts
    // the list by date.
    QList<Json> ventas;   // sale records, in the order they went into the book
    QList<Json> cuentas;  // receivables, each with its "abonos" and "id_negocio"
};

// The cash a sale made before the demo started took in, kept until the sales of the past are
// numbered, so that the register names it by its final code.
struct CajaDeVentaPasada {
    qint64 idNegocio = 0;
    // Kept as an id and not as a pointer, because sorting the book moves the sales about.
    qint64 idVenta = 0;
    QDateTime cuando;
    qint64 idUsuario = 0;
    double efectivo = 0;
};

// One instance serves all the businesses. The ids of sales and receivables come from counters
// shared between them, while commercial numbers are counted per business.
struct DemoLibros {
    QHash<qint64, LibroVentas> negocios;
    QList<CajaDeVentaPasada> cajaPendiente;
    // Goes from false to true once. Before that, the cash of past sales is queued; afterwards it
    // goes straight to the register of its day.
    bool pasadasNumeradas = false;
    DemoEnlaces enlaces;
    Json conceptos = Json::array();  // withholding concepts (retenciones.json)
    QHash<qint64, QString> usuarios;  // id_usuario → full name
    qint64 siguienteVenta = 5001;
    qint64 siguienteCxc = 701;
    RespuestasPorClave respondidas;
    // Storage behind the pointer that cliente() returns, so the next lookup overwrites it.
    Json clienteLeido;  // the last customer the directory gave

    // Finds the book of a business, creating one with the usual prefixes for an id not seen
    // before. The reference points into the hash: opening the book of another new business may
    // move it, so do not hold it across such a call.
    LibroVentas &de(qint64 idNegocio)
    {
        auto it = negocios.find(idNegocio);
        if (it == negocios.end()) {
            LibroVentas nuevo;
            nuevo.prefijo = u"FV"_s;
            nuevo.prefijoDian = u"FE"_s;
            it = negocios.insert(idNegocio, nuevo);
        }
        return *it;
    }

    // The directory's customer, those created since the start included.
    const Json *cliente(qint64 idNegocio, qint64 idCliente)
    {
        // The link hands back a value, which is parked in clienteLeido so that callers can hold a
        // pointer. Null means that the directory has no such customer.
        const auto c = enlaces.cliente(idNegocio, idCliente);
        if (!c)
            return nullptr;
        clienteLeido = *c;
        return &clienteLeido;
    }

    // Points into the stored list, so changes through it are kept. Appending or sorting sales
    // makes the pointer invalid.
    Json *venta(qint64 idNegocio, qint64 idVenta)
    {
        for (Json &v : de(idNegocio).ventas)
            if (json::integer(v, "id_venta") == idVenta)
                return &v;
        return nullptr;
    }

    // Searches the businesses one after another, since a collection names the receivable by its id
    // alone; the shared counter keeps that id unique among them.
    Json *cuenta(qint64 idCxc)
    {
        for (auto &libro : negocios)
            for (Json &c : libro.cuentas)
                if (json::integer(c, "id_cxc") == idCxc)
                    return &c;
        return nullptr;
    }
};

ScriptedReply rechazoVenta(int status, const char *mensaje)
{
    return ScriptedReply::json(status, Json{{"error", mensaje}});
}

Dinero centavosDe(Dinero valor)
{
    return valor.redondeado(Dinero::Unidad::centavo);
}

// A quantity or a price copied into a record: whole numbers as JSON integers.
Json numeroDemo(const Json &valor)
{
    return json::conEnterosExactos(valor);
}

// What a charge comes to: the sale lines with their bases and taxes, and the totals.
struct Liquidacion {
    Json detalles = Json::array();
    Dinero subtotal;
    Dinero iva;
    Dinero inc;
    Dinero baseInc;
    Dinero retencion;
    double tarifaRetencion = 0;  // percent
    QString concepto;
    Dinero propina;

    // The tip is added and the withholding taken off: 100,000 plus 19,000 of IVA, less 2,500
    // withheld, plus a 10,000 tip makes 126,500.
    Dinero total() const { return centavosDe(subtotal + iva + inc - retencion + propina); }

    Json impuestos() const
    {
        // Lists just the INC, as IVA travels in its own field. Without INC the array is empty, not
        // null.
        Json lista = Json::array();
        if (inc > 0)
            lista.push_back(Json{{"tributo", "INC"}, {"valor", centavosDe(inc)}, {"base", centavosDe(baseInc)}});
        return lista;
    }
};

// The lines and totals of a request body ("productos", "concepto_retencion", "propina"), or the
// answer that refuses it.
std::variant<Liquidacion, ScriptedReply> liquidar(DemoLibros &libros, qint64 idNegocio, const Json &body)
{
    // Works on the body and the catalogue alone and records nothing, so it can be run for a
    // preview, and twice for a seeded sale.
    const Json *productos = json::find(body, "productos");
    if (!productos || !productos->is_array() || productos->empty())
        return rechazoVenta(400, "La venta no tiene productos");
    Liquidacion l;
    Dinero bases, iva, inc, baseInc;
    for (const Json &p : *productos) {
        const bool esServicio = json::str(p, "tipo_item") == u"servicio"_s;
        // A line without its id asks the catalogue for -1 instead of being skipped.
        const qint64 id = json::integer(p, esServicio ? "id_servicio" : "id_producto", -1);
        const auto item = esServicio ? (libros.enlaces.servicio ? libros.enlaces.servicio(idNegocio, id) : std::nullopt)
                                     : (libros.enlaces.producto ? libros.enlaces.producto(idNegocio, id) : std::nullopt);
        if (!item)
            return rechazoVenta(400, esServicio ? "Servicio no encontrado" : "Producto no encontrado");
        const double cantidad = json::num(p, "cantidad");
        const Dinero total = Dinero::de(p, "total_linea");
        const double tasa = json::num(p, "iva_rate", 0.19);
        // A zero quantity is refused but a zero amount is not, so a line given away for free can
        // be charged.
        if (!(cantidad > 0) || total < 0)
            return rechazoVenta(400, "Cantidad o valor de línea no válido");
        // Line amounts include their tax, so the base is drawn out by division: 119,000 at 0.19
        // gives a base of 100,000 and leaves 19,000 of tax. At rate 0 the whole amount is base.
        const Dinero base = tasa > 0 ? total.entre(1 + tasa, Dinero::Unidad::centavo) : centavosDe(total);
        // The item in the catalogue decides the tax, not the request. The tax of a line goes
        // wholly to INC or wholly to IVA.
        const bool conInc = json::integer(*item, "tribute_id") == 4;
        Json detalle{{"nombre", item->value("nombre", Json("Producto"))},
                     {"cantidad", numeroDemo(Json(cantidad))},
                     {"precio_unitario", numeroDemo(p.value("precio_unitario", Json(0)))},
                     {"subtotal", total},
                     {"iva_rate", tasa},
                     {"base_gravable", base},
                     {"tributo", conInc ? "INC" : "IVA"},
                     {"tipo_item", esServicio ? "servicio" : "producto"},
                     {"modificadores", p.value("modificadores", Json::array())}};
        if (!esServicio)
            detalle["id_producto"] = id;
        else
            detalle["id_servicio"] = id;
        l.detalles.push_back(detalle);
        bases += base;
        if (conInc) {
            inc += total - base;
            baseInc += base;
        } else {
            iva += total - base;
        }
    }
    // The running sums are rounded when the loop is done, so the totals carry no more than cents
    // even where a line amount is finer.
    l.subtotal = centavosDe(bases);
    l.iva = centavosDe(iva);
    l.inc = centavosDe(inc);
    l.baseInc = centavosDe(baseInc);
    // Withholding is worked out on the subtotal before taxes and tip. If the concept's minimum is
    // not reached, the amount and the rate stay 0 but the concept code remains set, which is why
    // the recording also tests the amount.
    if (const Json *c = json::find(body, "concepto_retencion"); c && c->is_string()) {
        l.concepto = json::text(*c);
        for (const Json &concepto : libros.conceptos) {
            if (json::str(concepto, "codigo") != l.concepto)
                continue;
            // The catalogue's rates are percentages.
            const double tasa = json::num(concepto, "rate_declarante") / 100;
            if (l.subtotal >= Dinero::de(concepto, "base_pesos")) {
                // A catalogue rate of 2.5 becomes 0.025, so a subtotal of 1,000,000 withholds
                // 25,000, in whole pesos.
                l.retencion = l.subtotal.por(tasa, Dinero::Unidad::peso);
                // Back to a percentage with one decimal: 0.025 becomes round(25) / 10 = 2.5.
                l.tarifaRetencion = std::round(tasa * 1000) / 10;
            }
        }
    }
    // Read after the lines and kept apart from them, so the tip bears no tax and no withholding.
    l.propina = Dinero::de(body, "propina");
    return l;
}

Json vistaPrevia(const Liquidacion &l);

// Shares liquidar with the registration, so the figures shown before charging are those the sale
// will carry. It takes no number and moves no stock.
ScriptedReply previsualizar(DemoLibros &libros, qint64 idNegocio, const Json &body)
{
    auto liquidada = liquidar(libros, idNegocio, body);
    if (auto *rechazo = std::get_if<ScriptedReply>(&liquidada))
        return *rechazo;
    return ScriptedReply::json(200, vistaPrevia(std::get<Liquidacion>(liquidada)));
}

Json vistaPrevia(const Liquidacion &l)
{
    return Json{{"subtotal", l.subtotal},
                {"iva", l.iva},
                {"impuestos", l.impuestos()},
                {"valor_retencion", l.retencion},
                {"valor_reteiva", 0},
                {"valor_reteica", 0},
                {"total_final", l.total()}};
}

// The cash part of a sale: the cash payments of its split, or the whole total of a cash sale
// paid in cash without a split.
Dinero efectivoDeVenta(const Json &body, Dinero total)
{
    const Json *pagos = json::find(body, "pagos");
    // A split takes precedence over the single payment method: 30,000 in cash and 70,000 by card
    // count as 30,000. This holds for credit sales too, whose split is the down payment.
    if (pagos && pagos->is_array() && !pagos->empty()) {
        Dinero suma;
        for (const Json &p : *pagos)
            if (formas_pago::esEfectivo(json::str(p, "metodo")))
                suma += Dinero::de(p, "monto");
        return suma;
    }
    // Without a split, a credit sale took in nothing yet, whatever method it names.
    const bool credito = json::str(body, "tipo_venta") == u"Crédito"_s;
    return !credito && formas_pago::esEfectivo(json::str(body, "metodo_pago")) ? total : 0;
}

// Draws from Qt's global generator and not from Sorteo, so these codes differ from run to run even
// though the seeded history is the same. Tests should not compare them.
QString hexAleatorio(int largo)
{
    QString out;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < largo; ++i)
        out += QLatin1Char(kHex[QRandomGenerator::global()->bounded(16)]);
    return out;
}

// Copies of what was just put in the book. Changing them does not change the book; for that, go
// through DemoLibros::venta or the lists. The receivable is there for credit sales alone.
struct Registro {
    Json venta;
    std::optional<Json> cuenta;
};

// A sale as the server records it, from a registration body; `momento` is when it was made.
// The gates (register, customer, stock) are the caller's; this only refuses a body it cannot
// record.
std::variant<Registro, ScriptedReply> registrarEnLibro(DemoLibros &libros, qint64 idNegocio, const Json &body,
                                                       const QDateTime &momento)
{
    // Comes before the counters below, so a body that cannot be charged leaves no gap in the
    // numbering.
    auto liquidada = liquidar(libros, idNegocio, body);
    if (auto *rechazo = std::get_if<ScriptedReply>(&liquidada))
        return *rechazo;
    const Liquidacion &l = std::get<Liquidacion>(liquidada);
    LibroVentas &libro = libros.de(idNegocio);
    const bool credito = json::str(body, "tipo_venta") == u"Crédito"_s;
    const Json *cliente = nullptr;
    // A customer the directory does not know leaves the sale without one here; registrarCuerpo has
    // already refused that case for live sales.
    if (const auto id = json::intId(body, "id_cliente"))
        cliente = libros.cliente(idNegocio, *id);

    const qint64 idVenta = libros.siguienteVenta++;
    // The same number serves both documents: 1241 gives "FV-1241" as the commercial code and
    // "FE1241" for the DIAN.
    const qint64 numero = ++libro.consecutivo;
    Json v = Json::object();
    v["id_venta"] = idVenta;
    v["codigo_comercial"] = json::toStd(libro.prefijo + u'-' + QString::number(numero));
    v["fecha"] = demo_tiempo::momento(momento);
    v["estado"] = "completada";
    v["id_usuario"] = json::integer(body, "id_usuario");
    v["nombre_usuario"] = json::toStd(libros.usuarios.value(json::integer(body, "id_usuario"), u"Usuario"_s));
    if (cliente) {
        v["id_cliente"] = cliente->at("id_cliente");
        v["nombre_cliente"] = cliente->value("nombre", Json(""));
        v["identificacion_cliente"] = cliente->value("identificacion", Json(""));
    }
    v["tipo_venta"] = credito ? "Crédito" : "Contado";
    v["metodo_pago"] = body.value("metodo_pago", Json("Efectivo"));
    if (const Json *pagos = json::find(body, "pagos"); pagos && pagos->is_array())
        v["pagos"] = *pagos;
    // Copied when they are numbers, so a null from the client does not enter the record.
    for (const char *clave : {"efectivo_recibido", "cambio"})
        if (const Json *x = json::find(body, clave); x && x->is_number())
            v[clave] = *x;
    if (credito) {
        // Counted from the day of the sale, not from today, so an old seeded credit can already be
        // overdue. The term is 30 days if the body gives none.
        const qint64 dias = json::integer(body, "dias_credito", 30);
        v["fecha_vencimiento"] = demo_tiempo::fecha(momento.date().addDays(dias));
    }
    v["subtotal"] = l.subtotal;
    v["iva"] = l.iva;
    v["impuestos"] = l.impuestos();
    v["valor_retencion"] = l.retencion;
    v["valor_reteiva"] = 0;
    v["valor_reteica"] = 0;
    // The concept is recorded only along with an amount, as liquidar keeps the code even when the
    // minimum base was not reached.
    if (!l.concepto.isEmpty() && l.retencion > 0) {
        v["concepto_retencion"] = json::toStd(l.concepto);
        v["tarifa_retencion"] = l.tarifaRetencion;
    }
    v["propina"] = l.propina;
    v["total"] = l.total();
    v["detalles"] = l.detalles;
    // With a customer it is an invoice, without one an equivalent document. Either is recorded as
    // accepted at once; the seeding overrides the state afterwards where its data says so.
    if (json::isTrue(body, "facturar_electronicamente")) {
        v["tipo_documento_dian"] = cliente ? "factura" : "equivalente";
        v["estado_dian"] = "emitida";
        v["numero_dian"] = json::toStd(libro.prefijoDian + QString::number(numero));
        const QString cufe = hexAleatorio(96);
        v["cufe"] = json::toStd(cufe);
        v["qr_url"] = json::toStd(u"https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey="_s + cufe);
    }

    Registro r{v, std::nullopt};
    if (credito) {
        // The split of a credit sale is its down payment. Each part becomes the first instalments
        // of the receivable, and the rest is the balance: 200,000 with 50,000 paid leaves 150,000.
        Dinero pagado;
        Json abonos = Json::array();
        if (const Json *pagos = json::find(body, "pagos"); pagos && pagos->is_array()) {
            for (const Json &p : *pagos) {
                pagado += Dinero::de(p, "monto");
                abonos.push_back(Json{{"monto", p.value("monto", Json(0))},
                                      {"fecha_pago", demo_tiempo::momento(momento)},
                                      {"metodo_pago", p.value("metodo", Json("Efectivo"))}});
            }
        }
        // The commercial code and the DIAN number are repeated here, so whoever renumbers a sale
        // must rewrite them in its receivable as well.
        r.cuenta = Json{{"id_cxc", libros.siguienteCxc++},
                        {"id_venta", idVenta},
                        {"nombre_cliente", v.value("nombre_cliente", Json("Cliente"))},
                        {"codigo_venta", v["codigo_comercial"]},
                        {"numero_factura", v.value("numero_dian", Json(""))},
                        {"saldo_pendiente", centavosDe(l.total() - pagado)},
                        {"fecha_vencimiento", v["fecha_vencimiento"]},
                        {"id_negocio", idNegocio},
                        {"abonos", abonos}};
    }
    // Sale and receivable go to the end of their lists. The seeding counts on that when it picks
    // them up with last().
    libro.ventas.append(v);
    if (r.cuenta)
        libro.cuentas.append(*r.cuenta);
    return r;
}

// ---- The sales the demo starts with -------------------------------------------------------

// Small deterministic numbers, so that every run starts from the same history.
struct Sorteo {
    quint32 estado;
    quint32 siguiente(quint32 tope)
    {
        // The multiplication wraps around at 32 bits, which unsigned arithmetic defines. The low
        // bits of such a generator repeat in short cycles, so eight are dropped. From state 7 the
        // next is 1025555898; shifted it is 4006077, and modulo 3 that gives 0. The limit must not
        // be 0.
        estado = estado * 1664525u + 1013904223u;
        return (estado >> 8) % tope;
    }
};

// A registration body from a written-out sale of ventas.json: its lines take the catalogue's
// prices, its split is given in shares of the total ("parte"; the last payment takes the rest).
std::optional<Json> cuerpoSembrado(DemoLibros &libros, qint64 idNegocio, const Json &s, QString *error)
{
    Json productos = Json::array();
    for (const Json &linea : s.value("lineas", Json::array())) {
        const bool esServicio = linea.contains("id_servicio");
        const qint64 id = json::integer(linea, esServicio ? "id_servicio" : "id_producto");
        // Called without testing the links, because install refuses to go on unless both are set.
        const auto item = esServicio ? libros.enlaces.servicio(idNegocio, id) : libros.enlaces.producto(idNegocio, id);
        if (!item) {
            *error = u"ventas.json: no item %1 in business %2"_s.arg(id).arg(idNegocio);
            return std::nullopt;
        }
        const double cantidad = json::num(linea, "cantidad", 1);
        // Modifiers change the unit price before the quantity applies: 12,000 with a 1,500 extra,
        // twice, makes a line of 27,000.
        Dinero precio = Dinero::de(*item, "precio_venta");
        for (const Json &m : linea.value("modificadores", Json::array()))
            precio += Dinero::de(m, "delta_precio");
        Json p{{"tipo_item", esServicio ? "servicio" : "producto"},
               {"cantidad", numeroDemo(Json(cantidad))},
               {"total_linea", precio.por(cantidad, Dinero::Unidad::peso)},
               {"precio_unitario", precio},
               {"iva_rate", item->value("iva_rate", Json(0.19))},
               {esServicio ? "id_servicio" : "id_producto", id}};
        if (linea.contains("modificadores"))
            p["modificadores"] = linea["modificadores"];
        productos.push_back(p);
    }
    Json body{{"id_negocio", idNegocio},
              {"id_usuario", s.value("usuario", Json(1))},
              {"id_cliente", s.value("cliente", Json())},
              {"metodo_pago", s.value("metodo_pago", Json("Efectivo"))},
              {"tipo_venta", s.contains("credito") ? "Crédito" : "Contado"},
              {"concepto_retencion", s.value("concepto_retencion", Json())},
              {"facturar_electronicamente", s.value("facturar", Json(true))},
              {"productos", productos}};
    if (s.contains("credito"))
        body["dias_credito"] = s["credito"].value("dias", Json(30));
    if (s.contains("propina"))
        body["propina"] = s["propina"];
    // The total, to turn the shares of the split into amounts.
    auto liquidada = liquidar(libros, idNegocio, body);
    // The split needs the total, and the total needs the lines, so the body is charged once here
    // without recording it. registrarEnLibro charges it again and reaches the same total.
    if (!std::holds_alternative<Liquidacion>(liquidada)) {
        *error = u"ventas.json: a sale of business %1 cannot be charged"_s.arg(idNegocio);
        return std::nullopt;
    }
    const Dinero total = std::get<Liquidacion>(liquidada).total();
    if (const Json *reparto = json::find(s, "pagos"); reparto && reparto->is_array()) {
        Json pagos = Json::array();
        Dinero asignado;
        // On credit the split covers just the fraction paid: 200,000 with "pagado" at 0.25 covers
        // 50,000.
        const Dinero cubre = s.contains("credito") ? total.por(json::num(s["credito"], "pagado")) : total;
        for (size_t i = 0; i < reparto->size(); ++i) {
            const Json &r = (*reparto)[i];
            const bool ultimo = i + 1 == reparto->size();
            // Taking the remainder in the last payment stops rounding from losing or adding pesos.
            // Of 50,000 with a first share of 0.3, the first payment is 15,000 and the last
            // 35,000, whatever share the last one states.
            const Dinero monto = ultimo ? (cubre - asignado).redondeado(Dinero::Unidad::peso)
                                        : cubre.por(json::num(r, "parte"), Dinero::Unidad::peso);
            asignado += monto;
            Json pago{{"metodo", r.value("metodo", Json("Efectivo"))}, {"monto", monto}};
            if (r.contains("referencia"))
                pago["referencia"] = r["referencia"];
            pagos.push_back(pago);
        }
        body["pagos"] = pagos;
    }
    if (const Json *recibido = json::find(s, "efectivo_recibido")) {
        body["efectivo_recibido"] = *recibido;
        // Received less total: 50,000 handed over for 42,000 gives 8,000 back.
        body["cambio"] = Dinero::de(s, "efectivo_recibido") - total;
    }
    return body;
}

// The cash of a sale made before the demo started goes into the register of its day once the
// sales of the past have their final codes.
void cajaDeVentaPasada(DemoLibros &libros, qint64 idNegocio, const Json &venta, const QDateTime &cuando, double efectivo)
{
    const qint64 idUsuario = json::integer(venta, "id_usuario");
    // The register text quotes the commercial code, which is still provisional at this point. So
    // the movement is queued with the sale's id, and numerarPasadas calls this method again with
    // the final code.
    if (!libros.pasadasNumeradas) {
        libros.cajaPendiente.append({idNegocio, json::integer(venta, "id_venta"), cuando, idUsuario, efectivo});
        return;
    }
    if (libros.enlaces.cajaPasada)
        libros.enlaces.cajaPasada(idNegocio, cuando, idUsuario, u"Cobro en efectivo · "_s + json::str(venta, "codigo_comercial"),
                                  efectivo, 0);
}

// The sales made before the demo started, numbered in the order they were made: the documents
// sold long ago go into the book after the business's other sales, and a later number must not
// carry an earlier day. Their invoices, receivables and cash follow the new codes.
void numerarPasadas(DemoLibros &libros)
{
    // A second call changes nothing. Otherwise the codes already quoted in registers and answers
    // would move.
    if (libros.pasadasNumeradas)
        return;
    for (auto it = libros.negocios.begin(); it != libros.negocios.end(); ++it) {
        LibroVentas &libro = *it;
        // Dates compare as text because demo_tiempo::momento writes them all in one format with
        // one offset. Sales of the same second keep the order in which they entered the book.
        std::stable_sort(libro.ventas.begin(), libro.ventas.end(),
                         [](const Json &a, const Json &b) { return json::str(a, "fecha") < json::str(b, "fecha"); });
        // Starting again from the first number overwrites the provisional codes. With 1241 first
        // and three sales, they become 1241, 1242 and 1243, and the next live sale gets 1244.
        qint64 numero = libro.primerNumero;
        for (Json &v : libro.ventas) {
            const QString codigo = libro.prefijo + u'-' + QString::number(numero);
            v["codigo_comercial"] = json::toStd(codigo);
            // A sale without an electronic document uses up its number all the same, so the DIAN
            // numbers can have gaps.
            if (v.contains("numero_dian"))
                v["numero_dian"] = json::toStd(libro.prefijoDian + QString::number(numero));
            for (Json &c : libro.cuentas) {
                // Matched by the sale's id, the one key that renumbering leaves alone.
                if (json::integer(c, "id_venta") != json::integer(v, "id_venta"))
                    continue;
                c["codigo_venta"] = v["codigo_comercial"];
                c["numero_factura"] = v.value("numero_dian", Json(""));
            }
            ++numero;
        }
        libro.consecutivo = numero - 1;
    }
    // Set before the queue is walked: with the flag still false, cajaDeVentaPasada would append to
    // the very list this loop is reading.
    libros.pasadasNumeradas = true;
    for (const CajaDeVentaPasada &c : libros.cajaPendiente)
        if (const Json *venta = libros.venta(c.idNegocio, c.idVenta))
            cajaDeVentaPasada(libros, c.idNegocio, *venta, c.cuando, c.efectivo);
    libros.cajaPendiente.clear();
}

bool sembrar(DemoLibros &libros, qint64 idNegocio, const Json &datos, QString *error)
{
    LibroVentas &libro = libros.de(idNegocio);
    libro.prefijo = json::str(datos, "prefijo", u"FV"_s);
    libro.prefijoDian = json::str(datos, "prefijo_dian", u"FE"_s);
    libro.consecutivo = json::integer(datos, "consecutivo");
    // Remembered because consecutivo rises with each sale seeded, and numerarPasadas has to start
    // from the same place.
    libro.primerNumero = libro.consecutivo + 1;
    const QDateTime ahora = demo_tiempo::ahora();
    // A sale marked "hoy" is of today whatever the hour: never before the day's first minute.
    const QDateTime inicioDelDia = demo_tiempo::enBogota(ahora.date(), QTime(0, 1));

    // The ordinary sales first (oldest first), then the written-out cases at their own times.
    QList<QPair<QDateTime, Json>> siembra;
    if (const Json *g = json::find(datos, "generadas"); g && g->is_object()) {
        // The history depends on the seed and on the order of the draws below. Adding, removing or
        // moving one changes the sales that follow it.
        Sorteo sorteo{quint32(json::integer(*g, "semilla", 7))};
        const int cantidad = int(json::integer(*g, "cantidad"));
        const double horas = json::num(*g, "dias") * 24;
        // Items as {"id_producto": …} or {"id_servicio": …}.
        const Json items = g->value("items", Json::array());
        const QStringList metodos{u"Efectivo"_s, u"Efectivo"_s, u"Transferencia"_s, u"Datáfono"_s};
        // Who sold them: the business's own users (by default the store's two, one in three by its
        // administrator).
        Json vendedores = g->value("vendedores", Json::array());
        if (!vendedores.is_array() || vendedores.empty())
            vendedores = Json::array({1, 2, 2});
        // With no items there is nothing to sell, and the test also keeps the draw below from a
        // modulo by zero.
        for (int i = 0; i < cantidad && !items.empty(); ++i) {
            Json lineas = Json::array();
            const int n = 1 + int(sorteo.siguiente(3));
            for (int k = 0; k < n; ++k) {
                Json linea = items[sorteo.siguiente(quint32(items.size()))];
                linea["cantidad"] = 1 + sorteo.siguiente(3);
                lineas.push_back(linea);
            }
            // A draw from 0 to 2, so no more than the first three sellers ever appear. With two,
            // the values 0, 1 and 2 fall on the first, the second and the first again.
            const quint32 quien = sorteo.siguiente(3);
            // The draws inside the braces are made from left to right, an order the language
            // guarantees for a braced list: first the payment method, then whether it is invoiced,
            // which fails for one value in five.
            Json s{{"usuario", vendedores[quien % quint32(vendedores.size())]},
                   {"lineas", lineas},
                   {"metodo_pago", json::toStd(metodos[int(sorteo.siguiente(4))])},
                   {"facturar", sorteo.siguiente(5) != 0}};
            // Spreads the sales evenly up to now and adds up to 4.9 hours of scatter. For 30 days
            // and 360 sales, the first is 720 hours back and the last 2, before the scatter.
            const double hace = horas * (cantidad - i) / cantidad + sorteo.siguiente(50) / 10.0;
            siembra.append({ahora.addSecs(-qint64(hace * 3600)), s});
        }
    }
    for (const Json &s : datos.value("ventas", Json::array())) {
        const QDateTime momento = ahora.addSecs(-qint64(json::num(s, "hace_horas") * 3600));
        // At 03:00, a sale of 5 hours ago would fall on yesterday, so it moves to 00:01. In the
        // first minute of the day 00:01 is still ahead, and the present moment is used instead.
        siembra.append({json::isTrue(s, "hoy") ? std::max(momento, std::min(inicioDelDia, ahora)) : momento, s});
    }
    // The scatter and the written-out cases break the order, so it is restored before recording.
    // On a tie the generated sale goes first.
    std::stable_sort(siembra.begin(), siembra.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    for (const auto &[momento, s] : siembra) {
        const auto body = cuerpoSembrado(libros, idNegocio, s, error);
        if (!body)
            return false;
        auto hecho = registrarEnLibro(libros, idNegocio, *body, momento);
        if (!std::holds_alternative<Registro>(hecho)) {
            *error = u"ventas.json: a sale of business %1 was refused"_s.arg(idNegocio);
            return false;
        }
        // The record in the book itself, just appended, so that the changes below are kept. The
        // cash is worked out from the recorded total.
        Json &venta = libro.ventas.last();
        // Its cash went into the register of that day.
        cajaDeVentaPasada(libros, idNegocio, venta, momento, efectivoDeVenta(*body, Dinero::de(venta, "total")).aReal());
        // registrarEnLibro always records a completed sale with an accepted document, so rejected,
        // queued or annulled cases are written over it here.
        for (const char *clave : {"estado", "estado_dian", "tipo_documento_dian"})
            if (s.contains(clave))
                venta[clave] = s[clave];
        // The code and its QR address belong to an accepted document; emitir supplies them if it
        // is accepted later.
        if (s.contains("estado_dian") && json::str(s, "estado_dian") != u"emitida"_s) {
            venta.erase("cufe");
            venta.erase("qr_url");
        }
        if (s.contains("credito") && !libro.cuentas.isEmpty()) {
            Json &cuenta = libro.cuentas.last();
            // Three cases: without the key the date of the term stands, a null means no due date,
            // and a number counts from today, negative for an overdue one. Sale and receivable
            // must show the same date.
            if (const Json *vence = json::find(s["credito"], "vence_en_dias")) {
                const std::string fecha = demo_tiempo::fecha(ahora.date().addDays(json::integer(s["credito"], "vence_en_dias")));
                cuenta["fecha_vencimiento"] = vence->is_null() ? Json() : Json(fecha);
                venta["fecha_vencimiento"] = cuenta["fecha_vencimiento"];
            }
        }
    }
    return true;
}

// ---- Reading requests ---------------------------------------------------------------------

ScriptedReply historial(DemoLibros &libros, const RecordedRequest &r)
{
    const LibroVentas &libro = libros.de(segmentoFinalDemo(r));
    const auto q = leerConsultaDemo(r.rawQuery);
    const int page = qMax(1, q.value(u"page"_s, u"1"_s).toInt());
    // Between 1 and 200 rows, with 50 if none are asked for. The lower bound also protects the
    // division for the page count.
    const int perPage = qBound(1, q.value(u"per_page"_s, u"50"_s).toInt(), 200);
    const QString search = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const QString sortBy = q.value(u"sort_by"_s, u"fecha"_s);
    const bool asc = q.value(u"ascending"_s) == u"true"_s;

    QList<Json> filas;
    for (const Json &v : libro.ventas) {
        // The search text and the fields go through the same textoLlanoDemo before comparing, so
        // both sides are in the same form. One matching field is enough.
        if (search.isEmpty() || textoLlanoDemo(json::str(v, "codigo_comercial")).contains(search)
            || textoLlanoDemo(json::str(v, "nombre_cliente")).contains(search)
            || textoLlanoDemo(json::str(v, "nombre_usuario")).contains(search))
            filas.append(v);
    }
    const std::string clave = sortBy.toStdString();
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        bool menorQue;
        // These two compare as numbers, since as text "90000" would come after "100000". Dates
        // sort correctly as text because of their fixed format.
        if (clave == "total" || clave == "id_venta")
            menorQue = json::num(a, clave) < json::num(b, clave);
        else
            menorQue = json::str(a, clave) < json::str(b, clave);
        return menorQue;
    });
    // Ascending order is built first and then turned round, so among equal keys the sale recorded
    // last comes out on top.
    if (!asc)
        std::reverse(filas.begin(), filas.end());

    qint64 hoy = 0;
    Dinero vendidoHoy;
    const QString fechaHoy = demo_tiempo::hoy().toString(Qt::ISODate);
    for (const Json &v : libro.ventas) {
        // The summary of the day runs over the whole book, whatever the search or page. The prefix
        // test works because dates are stored in Bogotá's time, the same zone as fechaHoy.
        if (json::str(v, "fecha").startsWith(fechaHoy) && json::str(v, "estado") != u"anulada"_s) {
            ++hoy;
            vendidoHoy += Dinero::de(v, "total");
        }
    }
    Json items = Json::array();
    for (qsizetype i = qsizetype(page - 1) * perPage; i < qMin(filas.size(), qsizetype(page) * perPage); ++i) {
        // Works on a copy, so the balance added for the answer does not get into the stored sale,
        // where it would go stale with the next payment.
        Json venta = filas[i];
        // A credit sale says what its customer still owes of it.
        for (const Json &c : libro.cuentas)
            if (json::integer(c, "id_venta") == json::integer(venta, "id_venta"))
                venta["saldo_por_cobrar"] = c["saldo_pendiente"];
        items.push_back(std::move(venta));
    }
    // Counts the rows that passed the search, not the book; the pages round up, so 101 rows at 50
    // make 3.
    const qint64 total = filas.size();
    return ScriptedReply::json(200, Json{{"items", items},
                                         {"total", total},
                                         {"page", page},
                                         {"per_page", perPage},
                                         {"total_pages", (total + perPage - 1) / perPage},
                                         {"resumen_hoy", {{"cantidad", hoy}, {"total", vendidoHoy}}}});
}

Json cuentaPublica(const Json &c)
{
    // Leaves out the bookkeeping fields: instalments have a route of their own, and the business
    // is already in the request.
    Json copia = c;
    copia.erase("abonos");
    copia.erase("id_negocio");
    return copia;
}

// The receivables with a balance: those due first on top; without a due date last.
QList<Json> abiertasPorCobrar(DemoLibros &libros, qint64 idNegocio)
{
    QList<Json> abiertas;
    for (const Json &c : libros.de(idNegocio).cuentas)
        if (json::num(c, "saldo_pendiente") > 0)
            abiertas.append(cuentaPublica(c));
    std::stable_sort(abiertas.begin(), abiertas.end(), [](const Json &a, const Json &b) {
        // As text, "9999" comes after any ordinary ISO date, which sends the receivables without
        // one to the end.
        const QString fa = json::str(a, "fecha_vencimiento", u"9999"_s);
        const QString fb = json::str(b, "fecha_vencimiento", u"9999"_s);
        return fa < fb;
    });
    return abiertas;
}

ScriptedReply cuentasPorCobrar(DemoLibros &libros, const RecordedRequest &r)
{
    Json lista = Json::array();
    for (const Json &c : abiertasPorCobrar(libros, segmentoFinalDemo(r)))
        lista.push_back(c);
    return ScriptedReply::json(200, lista);
}

// The gates come first, then the recording, and stock and cash last. Keep that order: a sale can
// still be refused while recording, and by then nothing outside the book may have moved.
ScriptedReply registrarCuerpo(DemoLibros &libros, const Json &body)
{
    if (!body.is_object())
        return rechazoVenta(400, "Solicitud inválida");
    const auto idNegocio = json::intId(body, "id_negocio");
    if (!idNegocio)
        return rechazoVenta(400, "Falta el negocio");
    // Where no register link is set, this gate is left open and the sale goes on.
    if (libros.enlaces.cajaAbierta && !libros.enlaces.cajaAbierta(*idNegocio))
        return ScriptedReply::json(409, Json{{"requiere_caja", true},
                                             {"mensaje", "Debes abrir la caja antes de registrar ventas."}});
    const bool credito = json::str(body, "tipo_venta") == u"Crédito"_s;
    const Json *cliente = nullptr;
    // A null or absent id is a sale without a customer. One that is given but cannot be read or
    // found is refused, so it does not pass silently as anonymous.
    if (const Json *id = json::find(body, "id_cliente"); id && !id->is_null()) {
        const auto idCliente = json::intId(body, "id_cliente");
        cliente = idCliente ? libros.cliente(*idNegocio, *idCliente) : nullptr;
        if (!cliente)
            return rechazoVenta(400, "El cliente no existe");
    }
    if (credito && !cliente)
        return rechazoVenta(400, "Las ventas a crédito requieren un cliente");
    // Matters just for electronic invoices. A customer whose record does not say is taken as
    // complete.
    if (cliente && json::isTrue(body, "facturar_electronicamente") && !json::flag(*cliente, "datos_completos", true))
        return ScriptedReply::json(422, Json{{"cliente_incompleto", true},
                                             {"mensaje", "Al cliente le falta el correo electrónico para enviarle la "
                                                         "factura electrónica. Complétalo y vuelve a cobrar."},
                                             {"campos_faltantes", Json::array({"email"})}});
    // Stock of the products sold.
    QHash<qint64, double> vendidas;
    for (const Json &p : body.value("productos", Json::array()))
        if (json::str(p, "tipo_item") != u"servicio"_s)
            vendidas[json::integer(p, "id_producto")] += json::num(p, "cantidad");
    for (auto it = vendidas.cbegin(); it != vendidas.cend(); ++it) {
        const auto item = libros.enlaces.producto ? libros.enlaces.producto(*idNegocio, it.key()) : std::nullopt;
        // The small margin absorbs binary fractions: 0.1 + 0.2 comes to slightly more than 0.3 and
        // would be refused against a stock of 0.3. A product not found here is left for liquidar
        // to refuse.
        if (item && json::num(*item, "stock_actual") + 1e-9 < it.value())
            return ScriptedReply::json(409, Json{{"error", json::toStd(u"Stock insuficiente para "_s + json::str(*item, "nombre")
                                                                      + u": quedan "_s + json::str(*item, "stock_actual"))}});
    }

    auto hecho = registrarEnLibro(libros, *idNegocio, body, demo_tiempo::ahora());
    if (auto *rechazo = std::get_if<ScriptedReply>(&hecho))
        return *rechazo;
    const Json venta = std::get<Registro>(hecho).venta;
    // Uses the sums per product from the check above, so each product is discounted once.
    for (auto it = vendidas.cbegin(); it != vendidas.cend(); ++it)
        if (libros.enlaces.descontarStock)
            libros.enlaces.descontarStock(*idNegocio, it.key(), it.value());
    // Runs for sales without cash too, with an amount of 0.
    if (libros.enlaces.entradaCaja)
        libros.enlaces.entradaCaja(*idNegocio, efectivoDeVenta(body, Dinero::de(venta, "total")).aReal(),
                                   u"Cobro en efectivo · "_s + json::str(venta, "codigo_comercial"));
    return ScriptedReply::json(201, Json{{"mensaje", "Venta registrada"},
                                         {"id_venta", venta["id_venta"]},
                                         {"codigo_comercial", venta["codigo_comercial"]},
                                         {"consolidado", {{"subtotal", venta["subtotal"]},
                                                          {"iva", venta["iva"]},
                                                          {"valor_retencion", venta["valor_retencion"]},
                                                          {"total_final", venta["total"]}}},
                                         {"venta", venta}});
}

ScriptedReply registrar(DemoLibros &libros, const RecordedRequest &r)
{
    return registrarCuerpo(libros, r.json());
}

ScriptedReply cobrar(DemoLibros &libros, const RecordedRequest &r)
{
    const Json body = r.json();
    Json *cuenta = json::intId(body, "id_cxc") ? libros.cuenta(*json::intId(body, "id_cxc")) : nullptr;
    if (!cuenta)
        return ScriptedReply::json(404, Json{{"success", false}, {"error", "La cuenta por cobrar no existe"}});
    const Dinero monto = Dinero::de(body, "monto");
    const Dinero saldo = Dinero::de(*cuenta, "saldo_pendiente");
    if (!(monto > 0))
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "El monto debe ser mayor que cero"}});
    // Allows an overpayment of up to 0.9 pesos, so a balance with cents can be settled in whole
    // pesos: 1,001 against 1,000.40 passes, 1,002 does not.
    if (monto - saldo > Dinero::milesimas(900))
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "El monto supera el saldo pendiente"}});
    // Such a small excess would leave a negative balance, so it stops at zero. The instalment
    // keeps the amount handed over.
    const Dinero nuevo = std::max(Dinero(), centavosDe(saldo - monto));
    (*cuenta)["saldo_pendiente"] = nuevo;
    const QString metodo = json::str(body, "metodo_pago", u"Efectivo"_s);
    (*cuenta)["abonos"].push_back(Json{{"monto", monto},
                                       {"fecha_pago", demo_tiempo::momentoAhora()},
                                       {"metodo_pago", json::toStd(metodo)}});
    // The business comes from the receivable, not from the request. Other payment methods do not
    // touch the register.
    if (libros.enlaces.entradaCaja && formas_pago::esEfectivo(metodo))
        libros.enlaces.entradaCaja(json::integer(*cuenta, "id_negocio"), monto.aReal(),
                                   u"Abono de cartera · "_s + json::str(*cuenta, "codigo_venta"));
    return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Abono registrado"},
                                         {"nuevo_saldo", nuevo}});
}

// A queued invoice answers on the second try; a rejected one is accepted at once.
ScriptedReply emitir(DemoLibros &libros, const RecordedRequest &r)
{
    Json *venta = libros.venta(segmentoFinalDemo(r, 2), segmentoFinalDemo(r));
    if (!venta)
        return ScriptedReply::json(404, Json{{"ok", false}, {"error", "Venta no encontrada"}});
    const QString estado = json::str(*venta, "estado_dian");
    if (estado == u"emitida"_s)
        return ScriptedReply::json(409, Json{{"ok", false}, {"error", "La factura ya fue emitida ante la DIAN"}});
    // The mark lives in the sale itself. The first try on a queued invoice sets it and reports
    // that it is still waiting; the next finds it and falls through to acceptance.
    if (estado == u"pendiente"_s && !json::isTrue(*venta, "reintentada")) {
        (*venta)["reintentada"] = true;
        return ScriptedReply::json(200, Json{{"ok", false},
                                             {"resultado", {{"mensaje", "La DIAN no respondió a tiempo; la factura "
                                                                        "sigue en cola. Inténtalo de nuevo en un momento."}}}});
    }
    (*venta)["estado_dian"] = "emitida";
    // Removed so that the mark does not travel in the sale returned below or in the history.
    venta->erase("reintentada");
    const QString cufe = hexAleatorio(96);
    (*venta)["cufe"] = json::toStd(cufe);
    (*venta)["qr_url"] = json::toStd(u"https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey="_s + cufe);
    return ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Documento validado por la DIAN"}}},
                                         {"venta", *venta}});
}

} // namespace

bool DemoVentas::install(const DemoArea &area)
{
    QString falla;
    const auto datos = area.datos(u"ventas.json"_s);
    const auto cuentas = area.datos(u"cuentas.json"_s);
    const auto retenciones = area.datos(u"retenciones.json"_s);
    if (!datos || !datos->is_object() || !cuentas || !cuentas->is_array() || !retenciones)
        return area.fallo(u"ventas.json, cuentas.json or retenciones.json missing or invalid in "_s + area.dataDir);
    DemoEnlaces &enlaces = area.enlaces;
    // The seeding calls these three straight away, so their installers have to run earlier.
    if (!enlaces.producto || !enlaces.servicio || !enlaces.cliente)
        return area.fallo(u"the demo sales need the catalogue, the services and the customers installed first"_s);
    auto libros = std::make_shared<DemoLibros>();
    // Links, concepts and user names must be in place before sembrar, which prices the sales,
    // withholds and writes the seller's name into each record.
    libros->enlaces = enlaces;
    libros->conceptos = retenciones->value("conceptos", Json::array());
    for (const Json &c : *cuentas) {
        const Json usuario = c.value("usuario", Json::object());
        libros->usuarios.insert(json::integer(usuario, "id_usuario"), json::str(usuario, "nombre_completo"));
    }
    // Named because items() merely refers to the object it walks.
    const Json negocios = datos->value("negocios", Json::object());
    for (const auto &[clave, negocio] : negocios.items()) {
        // The first seed that cannot be recorded stops the installation, with the message left in
        // falla.
        if (!sembrar(*libros, QString::fromStdString(clave).toLongLong(), negocio, &falla))
            return area.fallo(falla);
    }

    using Manejador = ScriptedReply (*)(DemoLibros &, const RecordedRequest &);
    // Registers a handler bound to the shared books. With unaVez, a repeated request does not run
    // the handler again. The area is captured by reference just in this helper, while the stored
    // handler holds the books by shared pointer and can outlive install.
    const auto ruta = [&area, libros](const char *method, const QString &pattern, Manejador manejar, bool unaVez) {
        area.ruta(method, pattern, [libros, manejar, unaVez](const RecordedRequest &r) {
            if (unaVez)
                return libros->respondidas.unaVez(r, [&] { return manejar(*libros, r); });
            return manejar(*libros, r);
        });
    };
    ruta("POST", u"/api/ventas/previsualizar"_s, [](DemoLibros &l, const RecordedRequest &r) {
        const Json body = r.json();
        return previsualizar(l, json::integer(body, "id_negocio"), body);
    }, false);
    enlaces.previsualizarVenta = [libros](qint64 idNegocio, const Json &body) {
        return previsualizar(*libros, idNegocio, body);
    };
    // Hands out a copy of the list, so a caller sees the codes and states of that moment and
    // cannot alter the book.
    enlaces.ventasDe = [libros](qint64 idNegocio) { return libros->de(idNegocio).ventas; };
    // To be called when the past sales are all in the book. One added later takes the next free
    // number, whatever its date.
    enlaces.numerarVentasPasadas = [libros] { numerarPasadas(*libros); };
    enlaces.cuentasPorCobrarDe = [libros](qint64 idNegocio) { return abiertasPorCobrar(*libros, idNegocio); };
    // Gathers the instalments of the receivables, oldest first. They carry no reference to their
    // sale, so its id, code and customer are added to each copy.
    enlaces.abonosClientesDe = [libros](qint64 idNegocio) {
        QList<Json> abonos;
        for (const Json &c : libros->de(idNegocio).cuentas)
            for (Json a : c.value("abonos", Json::array())) {
                for (const char *clave : {"id_venta", "codigo_venta", "nombre_cliente"})
                    a[clave] = c.value(clave, Json());
                abonos << a;
            }
        std::stable_sort(abonos.begin(), abonos.end(), [](const Json &a, const Json &b) {
            return json::str(a, "fecha_pago") < json::str(b, "fecha_pago");
        });
        return abonos;
    };
    // Changes the state and nothing else: stock, cash and the receivable are left to the caller.
    // An unknown sale is ignored.
    enlaces.estadoVenta = [libros](qint64 idNegocio, qint64 idVenta, const QString &estado) {
        for (Json &v : libros->de(idNegocio).ventas)
            if (json::integer(v, "id_venta") == idVenta)
                v["estado"] = json::toStd(estado);
    };
    ruta("POST", u"/api/ventas/registrar"_s, registrar, true);
    enlaces.registrarVenta = [libros](qint64 idNegocio, const Json &cuerpo, std::optional<QDateTime> hecha) {
        Json body = cuerpo;
        body["id_negocio"] = idNegocio;
        // Without a moment it is a sale of now and passes the same gates as a request. With one it
        // is history: no open register or stock is asked for, no stock is taken, and the cash goes
        // to the register of that day.
        if (!hecha)
            return registrarCuerpo(*libros, body);
        auto hecho = registrarEnLibro(*libros, idNegocio, body, *hecha);
        if (auto *rechazo = std::get_if<ScriptedReply>(&hecho))
            return *rechazo;
        const Json &venta = std::get<Registro>(hecho).venta;
        cajaDeVentaPasada(*libros, idNegocio, venta, *hecha, efectivoDeVenta(body, Dinero::de(venta, "total")).aReal());
        return ScriptedReply::json(201, Json{{"id_venta", venta["id_venta"]}, {"venta", venta}});
    };
    ruta("GET", u"/api/ventas/historial/*"_s, historial, false);
    ruta("GET", u"/api/ventas/cxc/*"_s, cuentasPorCobrar, false);
    ruta("GET", u"/api/ventas/cxc/abonos/*"_s, [](DemoLibros &l, const RecordedRequest &r) {
        // An unknown receivable answers with an empty list and not with an error.
        const Json *cuenta = l.cuenta(segmentoFinalDemo(r));
        return ScriptedReply::json(200, cuenta ? cuenta->value("abonos", Json::array()) : Json::array());
    }, false);
    ruta("POST", u"/api/ventas/cobrar"_s, cobrar, true);
    // Not bound to the idempotency key, because repeating the request is what moves a queued
    // invoice forward.
    ruta("POST", u"/api/facturacion-electronica/*/emitir/*"_s, emitir, false);
    if (enlaces.saldosClientes)
        // Weak: the customers' book is reached from these books through the links, so a strong
        // hold here would keep both alive after the service is gone.
        enlaces.saldosClientes([debil = std::weak_ptr<DemoLibros>(libros)](qint64 idNegocio, qint64 idCliente) {
            Dinero saldo;
            const auto libros = debil.lock();
            if (!libros)
                return 0.0;
            // A receivable does not hold the customer's id, so it is reached through its sale.
            // Sales without a customer read as -1 and match nobody.
            for (const Json &c : libros->de(idNegocio).cuentas) {
                const Json *venta = libros->venta(idNegocio, json::integer(c, "id_venta"));
                if (venta && json::integer(*venta, "id_cliente", -1) == idCliente)
                    saldo += Dinero::de(c, "saldo_pendiente");
            }
            return saldo.aReal();
        });
    return true;
}
