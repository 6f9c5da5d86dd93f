/*
 * Plays the service side of the support documents out of one in-memory LibroSoporte, which the
 * route handlers share and keep alive. At install the seed file fills the book, and what those
 * documents still owe or took from a register is passed on through the links in DemoEnlaces. A new
 * document then goes from its request body through the checks, the register or the payables, and
 * the withholding, before it enters the list. Its state starts as "pendiente" and the emit route
 * turns it into "emitida"; annulling is refused until that has happened. Payments made elsewhere
 * come back through a listener that corrects the balance.
 */
#include "demo_soporte.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The state behind the routes. Documents are changed in place inside their lists, so what a
// handler writes is what the next listing returns.
struct LibroSoporte {
    QHash<qint64, QList<Json>> documentos;  // by business, newest first
    QHash<qint64, QString> nombres;         // supplier id -> name, from the directory's seed
    // Both counters are raised before use, so the first document generated gets 501 and the first
    // adjustment note 901.
    qint64 siguiente = 500;
    qint64 siguienteNota = 900;
    RespuestasPorClave respondidas;
    DemoEnlaces enlaces;
    Json conceptos = Json::array();  // the withholding concepts (retenciones.json)

    // The payee's name as the suppliers' directory has it (those created in the program or
    // brought by the import included).
    QString nombre(qint64 negocio, qint64 idProveedor) const
    {
        // The live directory is asked first. An id it does not hold falls through to the names of
        // the seed, and failing that to the plain word "Proveedor".
        if (enlaces.proveedoresDe)
            for (const Json &p : enlaces.proveedoresDe(negocio))
                if (json::integer(p, "id_proveedor") == idProveedor)
                    return json::str(p, "nombre_empresa");
        return nombres.value(idProveedor, u"Proveedor"_s);
    }

    // Returns a pointer into the book's own list, or null when the business has no such document.
    // It holds only until that list is changed, so use it within the request and do not store it.
    Json *documento(qint64 negocio, qint64 id)
    {
        for (Json &d : documentos[negocio])
            if (json::integer(d, "id_documento_soporte") == id)
                return &d;
        return nullptr;
    }
};

// Counts path segments from the end, 0 being the last: in "/api/documentos-soporte/3/anular/512",
// 0 gives 512 and 2 gives 3. A position outside the path, or a segment that is not a number, gives
// 0.
qint64 segmento(const QString &path, int desdeElFinal)
{
    const QStringList partes = path.split(u'/', Qt::SkipEmptyParts);
    return partes.value(partes.size() - 1 - desdeElFinal).toLongLong();
}

ScriptedReply listarSoporte(LibroSoporte &libro, qint64 negocio, const RecordedRequest &r)
{
    const QUrlQuery q(QString::fromUtf8(r.rawQuery));
    const int pagina = std::max(1, q.queryItemValue(u"page"_s).toInt());
    // An absent or unreadable per_page reads as 0 and is raised to 1, which also keeps the page
    // count below from dividing by zero.
    const int porPagina = std::clamp(q.queryItemValue(u"per_page"_s).toInt(), 1, 100);
    const QList<Json> &todos = libro.documentos[negocio];
    Json items = Json::array();
    // Page 2 of 20 walks the positions 20 to 39. The widening to qsizetype comes before the
    // product, so a huge page number cannot overflow an int; a page past the end gives an empty
    // list.
    for (qsizetype i = qsizetype(pagina - 1) * porPagina; i < todos.size() && i < qsizetype(pagina) * porPagina; ++i)
        items.push_back(todos[i]);
    // Rounds up: 41 documents at 20 a page make (41 + 19) / 20 = 3 pages, and none make 0.
    const qsizetype paginas = (todos.size() + porPagina - 1) / porPagina;
    return ScriptedReply::json(200, Json{{"items", items}, {"total", todos.size()}, {"page", pagina},
                                         {"per_page", porPagina}, {"total_pages", paginas}});
}

// What the business withholds from the payee under the document's concept, as the service works
// it out: the concept's rate for a payee who files income tax (or the other one) on the
// document's total, from the concept's minimum base on. The document keeps the concept's name,
// the rate and the amount, which the withholdings-practised report and certificates read.
void retenerSoporte(Json &doc, const Json &conceptos)
{
    // Reads the concept, the total and the payee's tax status from the document itself, so they
    // must be in it before the call. Without a concept, or below its minimum, the document gets no
    // retencion_nombre, retencion_tarifa or retencion_valor.
    const QString codigo = json::str(doc, "retencion_concepto");
    if (codigo.isEmpty())
        return;
    for (const Json &c : conceptos) {
        if (json::str(c, "codigo") != codigo)
            continue;
        const double base = json::num(doc, "total");
        const double tarifa = json::num(c, json::isTrue(doc, "proveedor_declarante") ? "rate_declarante" : "rate_no_declarante");
        // A total equal to the minimum base does withhold. The negated comparison turns away a
        // zero or negative rate.
        if (base < json::num(c, "base_pesos") || !(tarifa > 0))
            return;
        doc["retencion_nombre"] = c.value("nombre", Json(""));
        doc["retencion_tarifa"] = tarifa;
        // The rate is a percentage and the amount is rounded to whole pesos: 1,000,000 at 2.5
        // gives 25,000.
        doc["retencion_valor"] = std::round(base * tarifa / 100);
        return;
    }
}

// The checks that can refuse the request stand before the first change, so a refused one uses up
// no number, moves no cash and leaves no payable.
ScriptedReply generarSoporte(LibroSoporte &libro, qint64 negocio, const Json &b)
{
    const qint64 idProveedor = json::integer(b, "id_proveedor");
    if (!idProveedor)
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "Elige a quién le pagas"}});
    const Json lineas = b.value("lineas", Json::array());
    if (!lineas.is_array() || lineas.empty())
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "El documento necesita al menos una línea"}});
    double total = 0;
    Json detalles = Json::array();
    for (const Json &l : lineas) {
        // Quantity by unit price, summed: 2 at 15,000 and 1 at 5,000 make 35,000. The document
        // keeps just the description of each line, so this total cannot be worked out again from
        // it later.
        total += json::num(l, "cantidad") * json::num(l, "valor_unitario");
        detalles.push_back(Json{{"descripcion", l.value("descripcion", "")}});
    }
    const bool conCaja = json::isTrue(b, "pagar_con_caja");
    const QString metodo = json::str(b, "metodo_pago");
    if (conCaja) {
        // Without a link to the registers the answer is the same as with a closed one.
        if (!libro.enlaces.cajaAbierta || !libro.enlaces.cajaAbierta(negocio))
            return ScriptedReply::json(409, Json{{"success", false}, {"error", "No tienes una caja abierta"}});
    }
    const qint64 id = ++libro.siguiente;
    // The codes come from the business's whole list. Annulled documents stay in it, so their codes
    // are counted too.
    QStringList codigos;
    for (const Json &d : libro.documentos.value(negocio))
        codigos << json::str(d, "codigo_comercial");
    const std::string codigo = json::toStd(siguienteCodigoDemo(u"DS-"_s, codigos));
    if (conCaja)
        libro.enlaces.salidaCaja(negocio, total, u"Documento soporte "_s + QString::fromStdString(codigo));
    // On credit it stays owed to the payee, in the suppliers' payables.
    const bool debe = metodo == u"credito"_s && !conCaja;
    // Stays null unless a payable is created. Annulling and the payment listener find the payable
    // through this id.
    Json idCxp;
    if (debe && libro.enlaces.agregarCuentaPorPagar)
        idCxp = libro.enlaces.agregarCuentaPorPagar(
            negocio, Json{{"id_proveedor", idProveedor},
                          {"nombre_proveedor", json::toStd(libro.nombre(negocio, idProveedor))},
                          {"numero_factura", codigo},
                          {"fecha_vencimiento",
                           demo_tiempo::fecha(demo_tiempo::hoy().addDays(json::integer(b, "dias_credito", 30)))},
                          {"total", total},
                          {"saldo_pendiente", total},
                          {"id_documento_soporte", id}});
    // The balance and the amount paid add up to the total: on credit everything is owed and
    // nothing paid, otherwise the reverse. Paying from the register wins over "credito" and is
    // recorded as "efectivo".
    Json d{{"id_documento_soporte", id},
           {"codigo_comercial", codigo},
           {"fecha", demo_tiempo::momentoAhora()},
           {"id_proveedor", idProveedor},
           {"nombre_proveedor", json::toStd(libro.nombre(negocio, idProveedor))},
           {"observacion", b.value("observacion", "")},
           {"tipo_gasto", b.value("tipo_gasto", Json("otro"))},
           {"detalles", detalles},
           {"total", total},
           {"saldo_pendiente", metodo == u"credito"_s && !conCaja ? total : 0},
           {"metodo_pago", json::toStd(conCaja ? u"efectivo"_s : metodo)},
           {"pagado_con_caja", conCaja},
           {"total_pagado", metodo == u"credito"_s && !conCaja ? 0 : total},
           {"id_cxp", idCxp},
           {"estado", "activo"},
           {"estado_dian", "pendiente"},
           {"dian_mensaje", "En cola para enviar a la DIAN"},
           {"motivo_anulacion", nullptr},
           {"nota_ajuste", nullptr}};
    // Comes after the document is built because retenerSoporte takes the total from it. A null
    // concept is skipped.
    if (const Json *concepto = json::find(b, "retencion_concepto"); concepto && concepto->is_string()) {
        d["retencion_concepto"] = *concepto;
        d["proveedor_declarante"] = json::isTrue(b, "proveedor_declarante");
        retenerSoporte(d, libro.conceptos);
    }
    // Goes in front, as the list is kept newest first and is paged without sorting.
    libro.documentos[negocio].prepend(d);
    return ScriptedReply::json(201, Json{{"success", true},
                                         {"mensaje", "Documento soporte " + codigo + " generado"},
                                         {"documento", d}});
}

} // namespace

bool DemoSoporte::install(const DemoArea &area)
{
    const auto datos = area.datos(u"documentos_soporte.json"_s);
    const auto proveedores = area.datos(u"proveedores.json"_s);
    const auto retenciones = area.datos(u"retenciones.json"_s);
    if (!datos || !datos->is_object() || !proveedores || !retenciones)
        return area.fallo(u"documentos_soporte.json, proveedores.json or retenciones.json missing or invalid in "_s + area.dataDir);
    auto libro = std::make_shared<LibroSoporte>();
    // Must come before the seeding loops, which reach the payables and the registers through this
    // member.
    libro->enlaces = area.enlaces;
    libro->conceptos = retenciones->value("conceptos", Json::array());
    // Kept in a named value because items() refers to the object it walks and does not own it; on
    // a temporary it would dangle.
    const Json directorio = proveedores->value("negocios", Json::object());
    for (const auto &[negocio, lista] : directorio.items())
        for (const Json &p : lista)
            libro->nombres.insert(json::integer(p, "id_proveedor"), json::str(p, "nombre_empresa"));
    for (const auto &[negocio, lista] : datos->items())
        for (const Json &d : lista) {
            Json doc = d;
            // Seeds say how many days ago; the list shows a real moment.
            const int dias = json::integer(d, "hace_dias");
            // The relative age is a seed field and would otherwise be sent out with the listing.
            doc.erase("hace_dias");
            doc["fecha"] = demo_tiempo::momento(demo_tiempo::ahora().addDays(-dias));
            retenerSoporte(doc, libro->conceptos);
            const qint64 idNegocio = QString::fromStdString(negocio).toLongLong();
            // What a seeded document still owes is in the payables, under its own id, due a month
            // after it was made.
            // What was paid of it already is a payment of that payable, made the day after.
            Json pagos = Json::array();
            // Applies to part-paid documents, with something paid and something still owed. For
            // one made 10 days ago the payment falls 9 days ago; for one made today the day after
            // is still to come, so it is set a minute back from now.
            if (json::num(doc, "total_pagado") > 0 && json::num(doc, "saldo_pendiente") > 0)
                pagos.push_back(Json{{"monto", doc["total_pagado"]},
                                     {"fecha_pago", demo_tiempo::momento(std::min(demo_tiempo::ahora().addDays(1 - dias),
                                                                                  demo_tiempo::ahora().addSecs(-60)))},
                                     {"metodo_pago", "Transferencia"}});
            // The payable keeps the id written in the seed, so the document and the payable
            // already point at each other. Due 30 days after the document: one from 40 days ago is
            // 10 days overdue.
            if (json::integer(doc, "id_cxp") && json::num(doc, "saldo_pendiente") > 0 && libro->enlaces.agregarCuentaPorPagar)
                libro->enlaces.agregarCuentaPorPagar(
                    idNegocio, Json{{"id_cxp", doc["id_cxp"]},
                                    {"pagos", pagos},
                                    {"id_proveedor", doc.value("id_proveedor", Json())},
                                    {"nombre_proveedor", doc.value("nombre_proveedor", Json(""))},
                                    {"numero_factura", doc.value("codigo_comercial", Json(""))},
                                    {"fecha_vencimiento", demo_tiempo::fecha(demo_tiempo::hoy().addDays(30 - dias))},
                                    {"total", doc.value("total", Json(0))},
                                    {"saldo_pendiente", doc["saldo_pendiente"]},
                                    {"id_documento_soporte", doc.value("id_documento_soporte", Json())}});
            // Paid from the register, it left the register of that day.
            if (json::isTrue(doc, "pagado_con_caja") && libro->enlaces.cajaPasada)
                libro->enlaces.cajaPasada(idNegocio, QDateTime::fromString(json::str(doc, "fecha"), Qt::ISODate), 0,
                                          u"Documento soporte "_s + json::str(doc, "codigo_comercial"), 0,
                                          json::num(doc, "total_pagado"));
            // Appending keeps the order of the seed file, so the newest-first rule rests on the
            // file listing them that way.
            libro->documentos[idNegocio].append(doc);
        }
    // The weak hold keeps this link from prolonging the life of the book; once the routes have let
    // it go, callers get an empty list. What they get otherwise is a copy, so changing it leaves
    // the book as it was.
    area.enlaces.documentosSoporteDe = [debil = std::weak_ptr<LibroSoporte>(libro)](qint64 negocio) {
        const auto l = debil.lock();
        return l ? l->documentos.value(negocio) : QList<Json>();
    };
    // A payment of a document's payable shows on the document.
    if (area.enlaces.escucharPagosProveedor)
        area.enlaces.escucharPagosProveedor(
            [debil = std::weak_ptr<LibroSoporte>(libro)](qint64 negocio, qint64 idCxp, double nuevoSaldo) {
                const auto l = debil.lock();
                if (!l)
                    return;
                for (Json &d : l->documentos[negocio])
                    if (json::integer(d, "id_cxp") == idCxp) {
                        // The listener is told the new balance, not the payment, and derives the
                        // paid part: a total of 500,000 with 200,000 left shows 300,000 paid.
                        d["saldo_pendiente"] = nuevoSaldo;
                        d["total_pagado"] = json::num(d, "total") - nuevoSaldo;
                    }
            });

    area.ruta("GET", u"/api/documentos-soporte/*"_s,
              [libro](const RecordedRequest &r) { return listarSoporte(*libro, segmento(r.path, 0), r); });
    area.ruta("POST", u"/api/documentos-soporte/registro"_s, [libro](const RecordedRequest &r) {
        // A repeated request must not generate a second document, as that would also take the cash
        // or add the payable twice.
        return libro->respondidas.unaVez(r, [&] {
            const Json b = r.json();
            return generarSoporte(*libro, json::integer(b, "id_negocio"), b);
        });
    });
    area.ruta("POST", u"/api/documentos-soporte/*/anular/*"_s, [libro](const RecordedRequest &r) {
        return libro->respondidas.unaVez(r, [&] {
            Json *d = libro->documento(segmento(r.path, 2), segmento(r.path, 0));
            if (!d)
                return ScriptedReply::json(404, Json{{"error", "Documento no encontrado"}});
            const QString motivo = json::str(r.json(), "motivo").trimmed();
            if (motivo.isEmpty())
                return ScriptedReply::json(400, Json{{"error", "El motivo es obligatorio"}});
            if (json::str(*d, "estado") == u"anulado"_s)
                return ScriptedReply::json(409, Json{{"error", "El documento ya está anulado"}});
            // A queued document has to pass through the emit route first; whether annulling needs
            // an adjustment note depends on that answer.
            if (json::str(*d, "estado_dian") == u"pendiente"_s)
                return ScriptedReply::json(409, Json{{"error", "Espera la respuesta de la DIAN antes de anularlo"}});
            const qint64 negocio = segmento(r.path, 2);
            // The cash returns to the register that is open now. If none is open, the document is
            // still annulled, with no register movement.
            if (json::isTrue(*d, "pagado_con_caja") && libro->enlaces.entradaCaja && libro->enlaces.cajaAbierta
                && libro->enlaces.cajaAbierta(negocio))
                libro->enlaces.entradaCaja(negocio, json::num(*d, "total_pagado"),
                                           u"Anulación del documento soporte "_s + json::str(*d, "codigo_comercial"));
            (*d)["estado"] = "anulado";
            (*d)["motivo_anulacion"] = json::toStd(motivo);
            // Closes the payable together with the document, so that the supplier's account does
            // not go on claiming it.
            if (json::integer(*d, "id_cxp") && libro->enlaces.cerrarCuentaPorPagar)
                libro->enlaces.cerrarCuentaPorPagar(negocio, json::integer(*d, "id_cxp"));
            (*d)["saldo_pendiente"] = 0;
            // Just an accepted document needs a note. It starts queued and is moved on by its own
            // route below.
            if (json::str(*d, "estado_dian") == u"emitida"_s)
                (*d)["nota_ajuste"] = Json{{"id_nota_ajuste", ++libro->siguienteNota},
                                           {"estado_dian", "pendiente"},
                                           {"dian_mensaje", "Nota de ajuste en cola para la DIAN"}};
            return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Documento soporte anulado"}});
        });
    });
    // Not guarded by the idempotency key: a repeat writes the same two values again.
    area.ruta("POST", u"/api/documentos-soporte/*/emitir/*"_s, [libro](const RecordedRequest &r) {
        Json *d = libro->documento(segmento(r.path, 2), segmento(r.path, 0));
        if (!d)
            return ScriptedReply::json(404, Json{{"success", false}, {"error", "Documento no encontrado"}});
        (*d)["estado_dian"] = "emitida";
        (*d)["dian_mensaje"] = "Documento validado por la DIAN";
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Documento soporte emitido correctamente"}});
    });
    area.ruta("POST", u"/api/documentos-soporte/*/nota-ajuste/*/emitir"_s, [libro](const RecordedRequest &r) {
        // Here the path ends in "emitir", so the note's id is one segment before the end and the
        // business three.
        const qint64 nota = segmento(r.path, 1);
        for (Json &d : libro->documentos[segmento(r.path, 3)]) {
            // Generated documents carry a null note. The contains test comes first because
            // operator[] on a mutable object would insert the missing key.
            Json *n = d.contains("nota_ajuste") && d["nota_ajuste"].is_object() ? &d["nota_ajuste"] : nullptr;
            if (n && json::integer(*n, "id_nota_ajuste") == nota) {
                (*n)["estado_dian"] = "emitida";
                (*n)["dian_mensaje"] = "Nota de ajuste validada por la DIAN";
                return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Nota de ajuste emitida correctamente"}});
            }
        }
        return ScriptedReply::json(404, Json{{"success", false}, {"error", "Nota de ajuste no encontrada"}});
    });
    return true;
}
