/*
 * Answers the credit and debit note requests of the demo businesses from an in-memory book.
 * Installing reads notas.json, ties each starting note to a real sale of its business, and
 * registers the routes; the handlers share one book, so a note created or issued in one request
 * shows up in the next. Sales are read and their state is set only through the links in the area,
 * so the part that provides the sales has to be installed first. Credit notes are valued from the
 * lines of the sale, and what they took back in total decides the state the sale is left in.
 */
#include "demo_notas.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Held by shared pointer in the route handlers, which all read and change the same copy. Each
// business maps to an object with one array per kind, and new notes go in at the front to keep the
// order.
struct LibroNotas {
    // Per business: "credito" and "debito", newest first.
    QHash<qint64, Json> negocios;
    // The reasons a note can give, one list per kind, shared by all businesses. Creating a note
    // looks its reason's name up here by code.
    Json motivosCredito = Json::array();
    Json motivosDebito = Json::array();
    // Raised before use, so the first note created gets id 901. Both kinds and all businesses draw
    // from this one counter; starting notes keep the ids of the data, which should therefore stay
    // at 900 or below.
    qint64 siguiente = 900;
    RespuestasPorClave respondidas;  // a note sent again under its key is registered once
};

// Tells the two kinds apart for handlers registered under both bases: a path that does not start
// with the credit base is taken as debit.
bool esRutaCredito(const RecordedRequest &r)
{
    return r.path.startsWith(u"/api/notas-credito"_s);
}

// The key of the request's list inside a business's entry of the book, so it has to match the
// names used when seeding and creating.
const char *claseDeRuta(const RecordedRequest &r)
{
    return esRutaCredito(r) ? "credito" : "debito";
}

// Expects the search text already passed through textoLlanoDemo, as the list route does, because
// only the note's fields are flattened here. An empty search matches every note.
bool notaCoincide(const Json &nota, const QString &buscado)
{
    if (buscado.isEmpty())
        return true;
    for (const char *clave : {"codigo_comercial", "codigo_venta", "nombre_cliente"})
        if (textoLlanoDemo(json::str(nota, clave)).contains(buscado))
            return true;
    return false;
}

// Gives a copy of the sale, so changing it would not touch the sales book. Without a sales link
// the answer is the same as for an unknown sale.
std::optional<Json> ventaDeNota(const DemoEnlaces &enlaces, qint64 negocio, qint64 idVenta)
{
    if (!enlaces.ventasDe)
        return std::nullopt;
    for (const Json &v : enlaces.ventasDe(negocio))
        if (json::integer(v, "id_venta") == idVenta)
            return v;
    return std::nullopt;
}

// The lines of a credit note: the chosen share of each sold item, its base in the line's subtotal
// and its tax added to `iva`, so that crediting a whole sale gives back its total.
Json lineasNotaCredito(const Json &venta, const Json &items, double *subtotal, double *iva)
{
    // Both sums are added to, not set, so the caller starts them at zero.
    Json lineas = Json::array();
    for (const Json &item : items) {
        const bool servicio = json::str(item, "tipo_item") == u"servicio"_s;
        const qint64 id = json::integer(item, servicio ? "id_servicio" : "id_producto");
        const double cantidad = item.value("cantidad", 0.0);
        double vendida = 0, monto = 0, base = 0;
        QString nombre;
        // An item can be on several lines of the sale, so all its lines are summed before taking
        // the share. The kind is compared along with the id because a product and a service may
        // have the same number.
        for (const Json &l : venta.value("detalles", Json::array())) {
            const bool lServicio = json::str(l, "tipo_item") == u"servicio"_s;
            if (lServicio != servicio || json::integer(l, servicio ? "id_servicio" : "id_producto") != id)
                continue;
            vendida += l.value("cantidad", 0.0);
            monto += json::num(l, "subtotal");
            // A line without a taxable base counts its whole subtotal as base, which leaves no tax
            // to credit.
            base += json::num(l, "base_gravable", json::num(l, "subtotal"));
            nombre = json::str(l, "nombre");
        }
        // The total and the base are rounded separately and the tax is their difference, so base
        // plus tax always gives the rounded total. With 2 units sold for 23800 on a base of 20000,
        // crediting 1 gives a base of 10000, a total of 11900 and a tax of 1900. An item the sale
        // does not have is valued at zero, which also avoids dividing by zero.
        const double parteBase = vendida > 0 ? std::round(base * cantidad / vendida) : 0;
        const double parteTotal = vendida > 0 ? std::round(monto * cantidad / vendida) : 0;
        *subtotal += parteBase;
        *iva += parteTotal - parteBase;
        lineas.push_back(Json{{"nombre", json::toStd(nombre)}, {"cantidad", cantidad}, {"subtotal", parteBase}});
    }
    return lineas;
}

// What the sale's credit notes took back, per item ("p12", "s5").
QHash<QString, double> acreditadoDeVenta(const Json &notas, qint64 idVenta)
{
    // Reads the `items` of each note rather than its `detalles`, since only the items carry the
    // kind and id. The letter before the id keeps product 5 and service 5 apart, and
    // estadoTrasNotas builds its keys the same way; change both together.
    QHash<QString, double> tomado;
    for (const Json &n : notas) {
        if (json::integer(n, "id_venta") != idVenta)
            continue;
        for (const Json &item : n.value("items", Json::array())) {
            const bool servicio = json::str(item, "tipo_item") == u"servicio"_s;
            const qint64 id = json::integer(item, servicio ? "id_servicio" : "id_producto");
            tomado[(servicio ? u"s"_s : u"p"_s) + QString::number(id)] += item.value("cantidad", 0.0);
        }
    }
    return tomado;
}

// "anulada" when the notes took back every item sold, else "devuelta_parcial".
QString estadoTrasNotas(const Json &venta, const QHash<QString, double> &tomado)
{
    QHash<QString, double> vendido;
    for (const Json &l : venta.value("detalles", Json::array())) {
        const bool servicio = json::str(l, "tipo_item") == u"servicio"_s;
        const qint64 id = json::integer(l, servicio ? "id_servicio" : "id_producto");
        vendido[(servicio ? u"s"_s : u"p"_s) + QString::number(id)] += l.value("cantidad", 0.0);
    }
    // The small tolerance absorbs floating-point error in fractional quantities: 0.7 and 0.1 taken
    // back add up to slightly less than 0.8, yet they return all of it. One item short is enough
    // for a partial return, and a sale without lines ends as "anulada".
    for (auto it = vendido.begin(); it != vendido.end(); ++it)
        if (tomado.value(it.key()) + 1e-6 < it.value())
            return u"devuelta_parcial"_s;
    return u"anulada"_s;
}

// A note registered as the service registers it: numbered, valued from the sale, and the sale
// marked by what its credit notes took back.
ScriptedReply crearNota(LibroNotas &libro, const DemoArea &area, const DemoEnlaces &enlaces, const RecordedRequest &r)
{
    // The business named in the body has to be the one the request belongs to; otherwise nothing
    // is registered and no number is used up.
    const Json body = r.json();
    const qint64 negocio = area.negocioDe(r);
    if (!body.is_object() || json::integer(body, "id_negocio") != negocio)
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "Solicitud no válida"}});
    const std::optional<Json> venta = ventaDeNota(enlaces, negocio, json::integer(body, "id_venta"));
    if (!venta)
        return ScriptedReply::json(404, Json{{"success", false}, {"error", "La venta no existe"}});
    const bool credito = esRutaCredito(r);
    // A reference into the book, so the insert further down changes the stored list. That insert
    // needs an array, which sembrarNotas leaves for both kinds in each business of the data.
    Json &lista = libro.negocios[negocio][credito ? "credito" : "debito"];
    const qint64 id = ++libro.siguiente;
    double subtotal = 0, iva = 0;
    Json lineas = Json::array();
    if (credito) {
        lineas = lineasNotaCredito(*venta, body.value("items", Json::array()), &subtotal, &iva);
    } else {
        // A debit note is not valued from the sale: each item brings its full amount with tax
        // included, and the base is worked back from it. At the default rate of 0.19, 119000 gives
        // a base of 100000 and a tax of 19000. The amount is for the whole line, so the quantity
        // is only copied.
        for (const Json &item : body.value("items", Json::array())) {
            const double conImpuesto = item.value("valor_total", 0.0);
            const double base = std::round(conImpuesto / (1 + item.value("iva_rate", 0.19)));
            subtotal += base;
            iva += std::round(conImpuesto) - base;
            lineas.push_back(Json{{"concepto", item.value("concepto", "")}, {"cantidad", item.value("cantidad", 1.0)},
                                  {"subtotal", base}});
        }
    }
    // The codes come from this business's list of this kind alone, so credit and debit notes are
    // numbered in separate series.
    QStringList codigos;
    for (const Json &n : lista)
        codigos << json::str(n, "codigo_comercial");
    const std::string codigo = json::toStd(siguienteCodigoDemo(credito ? u"NC-"_s : u"ND-"_s, codigos));
    // The `items` are kept as they were sent, next to the valued lines, because later sums of what
    // was credited are made from them.
    Json nota{{credito ? "id_nota_credito" : "id_nota_debito", id},
              {"codigo_comercial", codigo},
              {"fecha", demo_tiempo::momentoAhora()},
              {"id_venta", json::integer(body, "id_venta")},
              {"codigo_venta", venta->value("codigo_comercial", "")},
              {"nombre_cliente", venta->value("nombre_cliente", "Consumidor Final")},
              {"motivo_nombre", body.value("motivo_codigo", "")},
              {"motivo_descripcion", body.value("motivo_descripcion", "")},
              {"detalles", lineas},
              {"items", body.value("items", Json::array())},
              {"subtotal", subtotal},
              {"iva", iva},
              {"total", subtotal + iva}};
    if (!credito)
        nota["metodo_cobro"] = body.value("metodo_cobro", "cxc");
    // A note goes to the DIAN as its invoice went: accepted with it, queued behind a queued one;
    // the note of a sale without an electronic invoice (or with a rejected one) stays internal.
    Json facturacion = Json::object();
    const QString estadoVenta = json::str(*venta, "estado_dian");
    if (estadoVenta == u"emitida"_s) {
        nota["estado_dian"] = "emitida";
        nota["numero_dian"] = codigo;
        nota["cude"] = "demo" + std::to_string(id);
        facturacion["estado_dian"] = "emitida";
    } else if (estadoVenta == u"pendiente"_s) {
        nota["estado_dian"] = "pendiente";
        facturacion["estado_dian"] = "pendiente";
    }
    // Replaces the code put in as the reason's name with its real name; a code that is not in the
    // list stays as it is.
    for (const Json &m : credito ? libro.motivosCredito : libro.motivosDebito)
        if (json::str(m, "codigo") == json::str(body, "motivo_codigo"))
            nota["motivo_nombre"] = m["nombre"];
    // The note goes in before the sale's state is worked out, since that sum has to include it.
    // Done the other way round, the note returning the last units would leave the sale as
    // "devuelta_parcial". Debit notes take nothing back and leave the state alone.
    lista.insert(lista.begin(), nota);
    if (credito && enlaces.estadoVenta)
        enlaces.estadoVenta(negocio, json::integer(body, "id_venta"),
                            estadoTrasNotas(*venta, acreditadoDeVenta(lista, json::integer(body, "id_venta"))));
    return ScriptedReply::json(201, Json{{"success", true},
                                         {"mensaje", credito ? "Nota crédito registrada" : "Nota débito registrada"},
                                         {"nota", nota},
                                         {"facturacion_electronica", facturacion}});
}

// The sale a starting note is of: of those the `venta` selector admits (a state, a customer; a
// sale with an electronic invoice, not taken by another starting note of the same kind), the
// newest made `hace_dias` days ago or before, else the oldest there is.
std::optional<Json> ventaSembrada(const QList<Json> &ventas, const Json &selector, const QSet<qint64> &tomadas, bool credito)
{
    const QString estado = json::str(selector, "estado", u"completada"_s);
    const QDateTime tope = demo_tiempo::ahora().addDays(-json::integer(selector, "hace_dias"));
    // Two candidates are kept in one pass: the newest sale at or before the cutoff, and the oldest
    // of all as a fallback. With `hace_dias` at 10 and sales made 3, 12 and 20 days ago, the one
    // of 12 days is chosen; with only 3 and 5 days, the one of 5.
    std::optional<Json> antes, cualquiera;
    for (const Json &v : ventas) {
        const bool conCliente = json::find(v, "id_cliente") != nullptr;
        if (tomadas.contains(json::integer(v, "id_venta")) || json::str(v, "estado") != estado
            || json::str(v, "estado_dian") != u"emitida"_s || (json::isTrue(selector, "cliente") && !conCliente))
            continue;
        // A credit note needs something to give back, so a sale without any line of positive
        // quantity is passed over for it.
        bool conProducto = false;
        for (const Json &l : v.value("detalles", Json::array()))
            conProducto = conProducto || json::num(l, "cantidad") > 0;
        if (credito && !conProducto)
            continue;
        // The book holds the sales in the order they went into it, not in the order they were made.
        const QDateTime hecha = QDateTime::fromString(json::str(v, "fecha"), Qt::ISODate);
        // Dereferences the optional unchecked, so each use comes after a test that it holds a
        // sale.
        const auto de = [](const std::optional<Json> &o) { return QDateTime::fromString(json::str(*o, "fecha"), Qt::ISODate); };
        if (!cualquiera || hecha < de(cualquiera))
            cualquiera = v;
        if (hecha <= tope && (!antes || hecha > de(antes)))
            antes = v;
    }
    return antes ? antes : cualquiera;
}

// The notes the demo starts with, made of real sales of the business: a credit note takes back
// `devuelve` units of the sale's first line (or the whole sale, `todo`), `despues_horas` after it.
bool sembrarNotas(const DemoArea &area, qint64 negocio, Json &notas)
{
    // Without a sales link the list is empty, and the first starting note then finds no sale.
    const QList<Json> ventas = area.enlaces.ventasDe ? area.enlaces.ventasDe(negocio) : QList<Json>();
    for (const char *clase : {"credito", "debito"}) {
        const bool credito = std::string_view(clase) == "credito";
        // Started afresh for each kind, so the same sale can have a starting credit note and a
        // starting debit note, but not two of one kind.
        QSet<qint64> tomadas;
        QList<Json> hechas;
        for (Json n : notas.value(clase, Json::array())) {
            const auto venta = ventaSembrada(ventas, n.value("venta", Json::object()), tomadas, credito);
            if (!venta)
                return area.fallo(u"notas.json: no sale of business %1 for %2"_s.arg(negocio).arg(json::str(n, "codigo_comercial")));
            const qint64 idVenta = json::integer(*venta, "id_venta");
            tomadas.insert(idVenta);
            const QDateTime vendida = QDateTime::fromString(json::str(*venta, "fecha"), Qt::ISODate);
            // The delay defaults to 2 hours and may be fractional: 0.5 gives 1800 seconds. The cap
            // keeps notes out of the future: for a sale made an hour ago, a delay of 2 hours would
            // land an hour ahead, so the note is dated one minute ago instead.
            const QDateTime cuando = std::min(vendida.addSecs(qint64(json::num(n, "despues_horas", 2) * 3600)),
                                              demo_tiempo::ahora().addSecs(-60));
            n["fecha"] = demo_tiempo::momento(cuando);
            n["id_venta"] = idVenta;
            n["codigo_venta"] = venta->value("codigo_comercial", Json(""));
            n["nombre_cliente"] = venta->value("nombre_cliente", Json("Consumidor Final"));
            // Only credit notes are valued from the sale; a debit note keeps the lines and amounts
            // its data gives.
            if (credito) {
                Json items = Json::array();
                for (const Json &l : venta->value("detalles", Json::array())) {
                    const bool servicio = json::str(l, "tipo_item") == u"servicio"_s;
                    const double vendidas = json::num(l, "cantidad");
                    // Never more than the line sold: asking for 5 back from a line of 3 returns 3.
                    // One unit is returned when the data does not say.
                    const double cantidad = json::isTrue(n, "todo") ? vendidas : std::min(vendidas, json::num(n, "devuelve", 1));
                    items.push_back(Json{{"tipo_item", servicio ? "servicio" : "producto"},
                                         {servicio ? "id_servicio" : "id_producto", l.value(servicio ? "id_servicio" : "id_producto", Json())},
                                         {"cantidad", cantidad}});
                    if (!json::isTrue(n, "todo"))
                        break;
                }
                double subtotal = 0, iva = 0;
                n["detalles"] = lineasNotaCredito(*venta, items, &subtotal, &iva);
                n["items"] = items;
                n["subtotal"] = subtotal;
                n["iva"] = iva;
                n["total"] = subtotal + iva;
            }
            // These fields only steer the seeding. They are dropped because the list route returns
            // the notes whole.
            for (const char *clave : {"venta", "devuelve", "todo", "despues_horas"})
                n.erase(clave);
            hechas << n;
        }
        // Newest first, as the book keeps them. Dates are compared as text, which follows time
        // only while they are all written in the same fixed-width form.
        std::stable_sort(hechas.begin(), hechas.end(),
                         [](const Json &a, const Json &b) { return json::str(a, "fecha") > json::str(b, "fecha"); });
        // The codes the data gives go to the notes in the order they were made (a note's day
        // follows its sale's), so that a later number never carries an earlier day; a note of
        // an invoice the DIAN accepted went to the DIAN too, and its DIAN number is its code.
        QList<int> numeros;
        // The number is what follows the last hyphen, so "NC-0012" gives 12; text that is not a
        // number gives 0.
        for (const Json &n : hechas)
            numeros << json::str(n, "codigo_comercial").section(u'-', -1).toInt();
        // Highest first, to pair by position with the notes, which are newest first. Codes 3, 1
        // and 2 are handed out as 3 to the newest note, 2 to the next and 1 to the oldest.
        std::sort(numeros.begin(), numeros.end(), std::greater<int>());
        for (qsizetype i = 0; i < hechas.size(); ++i) {
            Json &n = hechas[i];
            // Padded to four digits, so 7 becomes "NC-0007".
            const std::string codigo = json::toStd(u"%1-%2"_s.arg(credito ? u"NC"_s : u"ND"_s).arg(numeros[i], 4, 10, QChar(u'0')));
            n["codigo_comercial"] = codigo;
            if (!n.contains("estado_dian"))
                n["estado_dian"] = "emitida";
            // The DIAN number is always rewritten, since the note may just have received another
            // code, while a `cude` given by the data is kept. A note in any other state carries
            // neither.
            if (json::str(n, "estado_dian") == u"emitida"_s) {
                n["numero_dian"] = codigo;
                if (!n.contains("cude"))
                    n["cude"] = "demo" + std::to_string(json::integer(n, credito ? "id_nota_credito" : "id_nota_debito"));
            } else {
                n.erase("numero_dian");
                n.erase("cude");
            }
        }
        Json lista = Json::array();
        for (const Json &n : hechas)
            lista.push_back(n);
        // Stored before the sales are updated, though their state is worked out from the finished
        // list, which holds all the starting credit notes of this business.
        notas[clase] = lista;
        // A sale with credit notes is in the state they leave it in.
        if (credito && area.enlaces.estadoVenta)
            for (qint64 idVenta : tomadas)
                for (const Json &v : ventas)
                    if (json::integer(v, "id_venta") == idVenta)
                        area.enlaces.estadoVenta(negocio, idVenta, estadoTrasNotas(v, acreditadoDeVenta(lista, idVenta)));
    }
    return true;
}

} // namespace

// Returns false when the data cannot be had or a business's notes cannot be seeded. Routes are
// registered only after all businesses are seeded, so a failure there leaves no note route behind,
// though sales already marked keep their new state.
bool DemoNotas::install(const DemoArea &area)
{
    const std::optional<Json> datos = area.datos(u"notas.json"_s);
    if (!datos)
        return false;
    // Shared ownership keeps the book alive in the handlers after this function returns.
    auto libro = std::make_shared<LibroNotas>();
    libro->motivosCredito = datos->value("motivos_credito", Json::array());
    libro->motivosDebito = datos->value("motivos_debito", Json::array());
    // Businesses sit beside the reason lists at the top level of the data. A key that does not
    // read as a number, such as "motivos_credito", is not a business and is skipped.
    for (const auto &[clave, d] : datos->items()) {
        bool esNegocio = false;
        const qint64 id = QString::fromStdString(clave).toLongLong(&esNegocio);
        if (!esNegocio)
            continue;
        // Seeding rewrites the notes in place, so it works on a copy of the loaded data.
        Json notas = d;
        if (!sembrarNotas(area, id, notas))
            return false;
        libro->negocios.insert(id, notas);
    }

    for (const QString &base : {u"/api/notas-credito"_s, u"/api/notas-debito"_s}) {
        area.ruta("GET", base + u"/*"_s, [libro, area](const RecordedRequest &r) {
            const qint64 negocio = segmentoFinalDemo(r);
            if (negocio != area.negocioDe(r))
                return ScriptedReply::json(403, Json{{"error", "Negocio no válido"}});
            const auto consulta = leerConsultaDemo(r.rawQuery);
            const QString buscado = textoLlanoDemo(consulta.value(u"search"_s).trimmed());
            // A missing or unreadable number reads as 0, so the page becomes 1 and the page size
            // becomes 1; sizes above 200 are cut to 200.
            const qint64 pagina = std::max<qint64>(1, consulta.value(u"page"_s).toLongLong());
            const qint64 porPagina = std::clamp<qint64>(consulta.value(u"per_page"_s).toLongLong(), 1, 200);
            Json todas = Json::array();
            for (const Json &n : libro->negocios.value(negocio, Json::object()).value(claseDeRuta(r), Json::array()))
                if (notaCoincide(n, buscado))
                    todas.push_back(n);
            const qint64 total = qint64(todas.size());
            Json items = Json::array();
            // With 45 notes and 20 per page, page 2 covers positions 20 to 39 and there are 3
            // pages in all. A page past the end comes back empty but still reports the real total.
            for (qint64 i = (pagina - 1) * porPagina; i < std::min(total, pagina * porPagina); ++i)
                items.push_back(todas[size_t(i)]);
            return ScriptedReply::json(200, Json{{"items", items}, {"total", total}, {"page", pagina}, {"per_page", porPagina},
                                                 {"total_pages", (total + porPagina - 1) / porPagina}});
        });
        area.ruta("GET", base + u"/motivos"_s, [libro](const RecordedRequest &r) {
            return ScriptedReply::json(200, Json{{"motivos", esRutaCredito(r) ? libro->motivosCredito : libro->motivosDebito}});
        });
        area.ruta("POST", base + u"/*/emitir/*"_s, [libro, area](const RecordedRequest &r) {
            // The business is two segments before the end of the path and the note's id is the
            // last: in ".../5/emitir/12" they are 5 and 12.
            const qint64 negocio = segmentoFinalDemo(r, 2);
            const qint64 idNota = segmentoFinalDemo(r);
            const char *claveId = esRutaCredito(r) ? "id_nota_credito" : "id_nota_debito";
            if (negocio != area.negocioDe(r))
                return ScriptedReply::json(403, Json{{"ok", false}, {"error", "Negocio no válido"}});
            // Iterates by reference so that the change stays in the book. Issuing succeeds
            // whatever state the note was in, and again uses its own code as the DIAN number.
            for (Json &n : libro->negocios[negocio][claseDeRuta(r)]) {
                if (json::integer(n, claveId) != idNota)
                    continue;
                n["estado_dian"] = "emitida";
                n["numero_dian"] = n.value("codigo_comercial", "");
                n["cude"] = "demo" + std::to_string(idNota);
                // Any message left from an earlier attempt would contradict the accepted state.
                n.erase("dian_mensaje");
                return ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Nota emitida ante la DIAN"}}},
                                                     {"nota", n}});
            }
            return ScriptedReply::json(404, Json{{"ok", false}, {"error", "La nota no existe"}});
        });
    }

    // Tells how much of each item of a sale its credit notes have already taken back. Products and
    // services go in separate maps keyed by id, and quantities add up across notes: 1 and then 2
    // units of product 12 give "12": 3. The list of notes itself is left empty in this answer.
    area.ruta("GET", u"/api/notas-credito/venta/*"_s, [libro, area](const RecordedRequest &r) {
        const qint64 negocio = area.negocioDe(r);
        const qint64 idVenta = segmentoFinalDemo(r);
        Json productos = Json::object(), servicios = Json::object();
        for (const Json &n : libro->negocios.value(negocio, Json::object()).value("credito", Json::array())) {
            if (json::integer(n, "id_venta") != idVenta)
                continue;
            for (const Json &item : n.value("items", Json::array())) {
                const bool servicio = json::str(item, "tipo_item") == u"servicio"_s;
                Json &mapa = servicio ? servicios : productos;
                const std::string id = std::to_string(json::integer(item, servicio ? "id_servicio" : "id_producto"));
                mapa[id] = mapa.value(id, 0.0) + item.value("cantidad", 0.0);
            }
        }
        return ScriptedReply::json(200, Json{{"notas", Json::array()},
                                             {"acreditado_por_producto", productos},
                                             {"acreditado_por_servicio", servicios}});
    });

    for (const QString &base : {u"/api/notas-credito"_s, u"/api/notas-debito"_s})
        // A copy of the links as the parts installed before left them: the set being installed
        // does not outlive the installation.
        area.ruta("POST", base + u"/crear"_s, [libro, area, enlaces = area.enlaces](const RecordedRequest &r) {
            // Creation runs through the record of answered keys because it is not repeatable:
            // running it twice would take a second id and code and credit the sale again.
            return libro->respondidas.unaVez(r, [&] { return crearNota(*libro, area, enlaces, r); });
        });
    return true;
}
