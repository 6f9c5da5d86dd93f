/*
 * Keeps the customers of each business in memory and answers the directory, save, deletability and
 * delete routes from them. install fills a LibroClientes from clientes.json, publishes functions
 * through area.enlaces so that other demo parts can read and add customers, and registers the
 * handlers; all these closures share the one book. Balances are not stored in it: another part
 * hands over a function through saldosClientes, and until then each balance reads as 0. Records
 * carry internal fields, which publicoCliente removes before the directory shows them.
 */
#include "demo_clientes.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The start of siguienteId doubles as a boundary: customers added at run time get ids from 900 up,
// and the delete handlers treat a lower id as a customer with sales history. Customers loaded from
// the file therefore need ids below 900 to be kept on delete.
struct LibroClientes {
    QHash<qint64, QList<Json>> negocios;  // records with the demo's bookkeeping (alta, datos_completos)
    qint64 siguienteId = 900;
    std::function<double(qint64, qint64)> saldo;  // filled in by the sales
    RespuestasPorClave respondidas;

    // Searches every business, since the delete routes carry only the customer's id. The pointer
    // leads into the business's list and stops being valid once that list grows or shrinks;
    // *negocio is written only when a match is found.
    Json *buscar(qint64 idCliente, qint64 *negocio = nullptr)
    {
        for (auto it = negocios.begin(); it != negocios.end(); ++it)
            for (Json &c : *it)
                if (json::integer(c, "id_cliente") == idCliente) {
                    if (negocio)
                        *negocio = it.key();
                    return &c;
                }
        return nullptr;
    }

    // Without the function from the sales the balance is 0, so nobody is blocked from deletion by
    // debt.
    double saldoDe(qint64 negocio, const Json &c) const
    {
        return saldo ? saldo(negocio, json::integer(c, "id_cliente")) : 0;
    }
};

// What the directory shows of a record: everything but the demo's own bookkeeping, with the
// balance its sales leave.
Json publicoCliente(const LibroClientes &libro, qint64 negocio, const Json &c)
{
    Json copia = c;
    copia.erase("alta");
    copia.erase("creado_hace_dias");
    copia.erase("datos_completos");
    copia["saldo_pendiente"] = libro.saldoDe(negocio, c);
    return copia;
}

// A field holding only spaces counts as missing.
bool datosCompletos(const Json &c)
{
    for (const char *clave : {"nombre", "identificacion", "telefono", "email"})
        if (json::str(c, clave).trimmed().isEmpty())
            return false;
    return true;
}

// Orders two records for an ascending listing. By ESTADO inactive customers come first, since
// false sorts before true, and any unrecognised order falls back to the name.
bool menorCliente(const LibroClientes &libro, qint64 negocio, const Json &a, const Json &b, const QString &orden)
{
    if (orden == u"SALDO"_s)
        return libro.saldoDe(negocio, a) < libro.saldoDe(negocio, b);
    if (orden == u"ESTADO"_s)
        return json::flag(a, "activo", true) < json::flag(b, "activo", true);
    const char *clave = orden == u"IDENTIFICACION"_s ? "identificacion" : "nombre";
    return QString::localeAwareCompare(textoLlanoDemo(json::str(a, clave)), textoLlanoDemo(json::str(b, clave))) < 0;
}

ScriptedReply listar(LibroClientes &libro, const RecordedRequest &r)
{
    const qint64 negocio = segmentoFinalDemo(r);
    const auto q = leerConsultaDemo(r.rawQuery);
    // Text that is not a number parses as 0, which the lower bounds raise to 1. So page "abc"
    // gives page 1 and limit "abc" gives one row, not the default 20, while limit "1000" is cut to
    // 200.
    const int pagina = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
    const int limite = std::clamp(q.value(u"limit"_s, u"20"_s).toInt(), 1, 200);
    const QString busqueda = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const QString estado = q.value(u"estado"_s, u"TODOS"_s);
    const bool conSaldo = q.value(u"saldo"_s) == u"CON SALDO"_s;
    const QString orden = q.value(u"sort_by"_s, u"NOMBRE"_s);
    const bool asc = q.value(u"order"_s, u"asc"_s) != u"desc"_s;

    // Indexing creates an empty list for an unknown business, which then gets an empty page
    // instead of an error.
    const QList<Json> &todos = libro.negocios[negocio];
    const QDate hoy = demo_tiempo::hoy();
    qint64 nuevosMes = 0;
    QList<Json> filas;
    for (const Json &c : todos) {
        const QDate alta = QDate::fromString(json::str(c, "alta"), Qt::ISODate);
        // Counted ahead of the filters, so the figure covers the whole business whatever the
        // search. It follows the calendar month, not the last thirty days.
        if (alta.year() == hoy.year() && alta.month() == hoy.month())
            ++nuevosMes;
        const bool activo = json::flag(c, "activo", true);
        if ((estado == u"ACTIVOS"_s && !activo) || (estado == u"INACTIVOS"_s && activo))
            continue;
        if (conSaldo && !(libro.saldoDe(negocio, c) > 0))
            continue;
        if (!busqueda.isEmpty()) {
            // The three fields are joined so one search can match the name, the identification or
            // the code; this text and the search term both pass through textoLlanoDemo, so they
            // are compared in the same form.
            const QString texto = textoLlanoDemo(json::str(c, "nombre") + u' ' + json::str(c, "identificacion") + u' '
                                                 + json::str(c, "codigo_comercial"));
            if (!texto.contains(busqueda))
                continue;
        }
        filas.append(c);
    }
    // Descending order swaps the arguments instead of negating the result. Negation would make
    // equal records each come before the other, which the sort does not allow; with the swap, ties
    // keep their book order in both directions.
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        return asc ? menorCliente(libro, negocio, a, b, orden) : menorCliente(libro, negocio, b, a, orden);
    });
    Json pagina_ = Json::array();
    // Page 3 with limit 20 covers indexes 40 to 59, and with 45 rows it stops at 44. A page past
    // the end comes out empty.
    for (int i = (pagina - 1) * limite; i < std::min<int>(int(filas.size()), pagina * limite); ++i)
        pagina_.push_back(publicoCliente(libro, negocio, filas[i]));
    const qint64 total = filas.size();
    // total counts the filtered rows, while total_registros counts the whole book. Pages round up:
    // 45 rows at 20 give (45 + 19) / 20 = 3, and no rows still give 1.
    return ScriptedReply::json(200, Json{{"clientes", pagina_},
                                         {"total", total},
                                         {"page", pagina},
                                         {"limit", limite},
                                         {"total_pages", std::max<qint64>(1, (total + limite - 1) / limite)},
                                         {"stats", {{"total_registros", todos.size()}, {"nuevos_mes", nuevosMes}}}});
}

// The code of a business's next customer, after those of `clientes`.
std::string codigoNuevoCliente(const QList<Json> &clientes)
{
    QStringList codigos;
    for (const Json &c : clientes)
        codigos << json::str(c, "codigo_comercial");
    return json::toStd(siguienteCodigoDemo(u"CLT-"_s, codigos));
}

// An id_cliente in the body means an update, its absence a new customer. All the checks come
// before the first change, so a refused save leaves the records as they were.
ScriptedReply guardar(LibroClientes &libro, const RecordedRequest &r)
{
    const Json body = r.json();
    const auto negocio = json::intId(body, "id_negocio");
    if (!body.is_object() || !negocio)
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    const QString identificacion = json::str(body, "identificacion").trimmed();
    if (identificacion.isEmpty() || json::str(body, "nombre").trimmed().isEmpty())
        return ScriptedReply::json(400, Json{{"error", "La identificación y el nombre son obligatorios"}});
    const std::optional<qint64> id = json::intId(body, "id_cliente");
    QList<Json> &clientes = libro.negocios[*negocio];
    // An identification must be unique within the business, not across the demo. An update skips
    // its own record; a new customer compares against -1 and so against everyone.
    for (const Json &c : clientes)
        if (json::str(c, "identificacion") == identificacion && json::integer(c, "id_cliente") != id.value_or(-1))
            return ScriptedReply::json(409, Json{{"error", "Ya existe un cliente con la identificación "
                                                               + identificacion.toStdString()}});
    // Only these fields are taken from the body, so a request cannot set the id, the commercial
    // code or alta. Absent fields are not copied, which lets an update keep their stored values.
    Json registro = Json::object();
    for (const char *clave : {"identificacion", "nombre", "tipo_persona", "email", "telefono", "direccion",
                              "departamento", "ciudad", "cupo_credito", "retiene_iva", "retiene_ica", "activo"})
        if (body.contains(clave))
            registro[clave] = body[clave];
    if (id) {
        Json *existente = nullptr;
        for (Json &c : clientes)
            if (json::integer(c, "id_cliente") == *id)
                existente = &c;
        // Only the list of the business in the body was searched, so a customer of another
        // business is not found either.
        if (!existente)
            return ScriptedReply::json(404, Json{{"error", "El cliente no existe"}});
        for (auto &[clave, valor] : registro.items())
            (*existente)[clave] = valor;
        (*existente)["datos_completos"] = datosCompletos(*existente);
        const bool reactivado = json::isTrue(body, "activo");
        return ScriptedReply::json(200, Json{{"message", reactivado ? "Cliente reactivado" : "Cliente actualizado"},
                                             {"id_cliente", *id}});
    }
    // Taken after the checks, so a refused save uses up no id.
    const qint64 nuevo = libro.siguienteId++;
    Json c{{"id_cliente", nuevo}, {"codigo_comercial", codigoNuevoCliente(clientes)}};
    c.update(registro);
    // Set after the merge, so a new customer starts active even if the body says otherwise.
    c["activo"] = true;
    c["alta"] = demo_tiempo::hoy().toString(Qt::ISODate).toStdString();
    c["datos_completos"] = datosCompletos(c);
    clientes.append(c);
    return ScriptedReply::json(201, Json{{"message", "Cliente registrado"}, {"id_cliente", nuevo}});
}

// The id is the segment before the last, because the path ends in "eliminable". Debt is tested
// first, and only a customer without it goes on to the history test.
ScriptedReply clienteEliminable(LibroClientes &libro, const RecordedRequest &r)
{
    qint64 negocio = 0;
    const Json *c = libro.buscar(segmentoFinalDemo(r, 1), &negocio);
    if (!c)
        return ScriptedReply::json(404, Json{{"success", false}, {"message", "El cliente no existe"}});
    const double saldo = libro.saldoDe(negocio, *c);
    if (saldo > 0)
        return ScriptedReply::json(200, Json{{"nombre", c->value("nombre", Json(""))}, {"bloqueado", true},
                                             {"puede_eliminar", false},
                                             {"motivo", "El cliente tiene cuentas por cobrar pendientes."}});
    // A customer who ever bought keeps his history: he is deactivated.
    const bool conHistoria = json::integer(*c, "id_cliente") < 900;
    return ScriptedReply::json(200, Json{{"nombre", c->value("nombre", Json(""))},
                                         {"bloqueado", false},
                                         {"puede_eliminar", !conHistoria},
                                         {"motivo", conHistoria ? Json("Tiene ventas registradas") : Json()}});
}

ScriptedReply eliminarCliente(LibroClientes &libro, const RecordedRequest &r)
{
    qint64 negocio = 0;
    Json *c = libro.buscar(segmentoFinalDemo(r), &negocio);
    if (!c)
        return ScriptedReply::json(404, Json{{"message", "El cliente no existe"}});
    // Balance and history are tested in the same order as in clienteEliminable, so the delete does
    // what that check announced; keep the two alike.
    if (libro.saldoDe(negocio, *c) > 0)
        return ScriptedReply::json(409, Json{{"message", "El cliente tiene cuentas por cobrar pendientes"}});
    if (json::integer(*c, "id_cliente") < 900) {
        (*c)["activo"] = false;
        return ScriptedReply::json(200, Json{{"message", "Cliente desactivado"}});
    }
    QList<Json> &clientes = libro.negocios[negocio];
    // Copied out first because c points into the list that remove_if is about to rearrange.
    const qint64 id = json::integer(*c, "id_cliente");
    clientes.erase(std::remove_if(clientes.begin(), clientes.end(),
                                  [id](const Json &x) { return json::integer(x, "id_cliente") == id; }),
                   clientes.end());
    return ScriptedReply::json(200, Json{{"message", "Cliente eliminado"}});
}

} // namespace

bool DemoClientes::install(const DemoArea &area)
{
    const auto datos = area.datos(u"clientes.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"clientes.json is not a JSON object"_s);
    auto libro = std::make_shared<LibroClientes>();
    const QDate hoy = demo_tiempo::hoy();
    const Json negocios = datos->value("negocios", Json::object());
    for (const auto &[clave, lista] : negocios.items()) {
        QList<Json> &clientes = libro->negocios[QString::fromStdString(clave).toLongLong()];
        // Each record is taken by value so that it can be changed without touching the loaded
        // data.
        for (Json c : lista) {
            // The file gives ages in days, turned here into a day counted back from today, so the
            // customers new this month follow the clock.
            c["alta"] = demo_tiempo::fecha(hoy.addDays(-json::integer(c, "creado_hace_dias")));
            c.erase("creado_hace_dias");
            clientes.append(c);
        }
    }
    // Hands out a copy of the full record, bookkeeping fields included, and finds inactive
    // customers too.
    area.enlaces.cliente = [libro](qint64 idNegocio, qint64 idCliente) -> std::optional<Json> {
        for (const Json &c : libro->negocios.value(idNegocio))
            if (json::integer(c, "id_cliente") == idCliente)
                return c;
        return std::nullopt;
    };
    area.enlaces.clientesDe = [libro](qint64 idNegocio) { return libro->negocios.value(idNegocio); };
    // Adds the record without the checks that guardar makes, so required fields and repeated
    // identifications are up to the caller. The id, code, state and entry day are overwritten
    // whatever the caller sent.
    area.enlaces.agregarCliente = [libro](qint64 idNegocio, Json cliente) {
        const qint64 nuevo = libro->siguienteId++;
        cliente["id_cliente"] = nuevo;
        cliente["codigo_comercial"] = codigoNuevoCliente(libro->negocios.value(idNegocio));
        cliente["activo"] = true;
        cliente["alta"] = demo_tiempo::hoy().toString(Qt::ISODate).toStdString();
        cliente["datos_completos"] = datosCompletos(cliente);
        libro->negocios[idNegocio].append(cliente);
    };
    // The book holds one balance function; a later call replaces it.
    area.enlaces.saldosClientes = [libro](std::function<double(qint64, qint64)> saldo) { libro->saldo = std::move(saldo); };

    using Manejador = ScriptedReply (*)(LibroClientes &, const RecordedRequest &);
    const auto ruta = [&area, libro](const char *method, const QString &pattern, Manejador manejar, bool unaVez) {
        area.ruta(method, pattern, [libro, manejar, unaVez](const RecordedRequest &r) {
            // The handler is passed as a callback, leaving respondidas to decide whether it runs.
            // Were a creation run a second time, its own first record would make it answer 409.
            if (unaVez)
                return libro->respondidas.unaVez(r, [&] { return manejar(*libro, r); });
            return manejar(*libro, r);
        });
    };
    ruta("GET", u"/api/clientes/*"_s, listar, false);
    ruta("POST", u"/api/clientes/"_s, guardar, true);
    ruta("GET", u"/api/clientes/*/eliminable"_s, clienteEliminable, false);
    ruta("DELETE", u"/api/clientes/*"_s, eliminarCliente, false);
    return true;
}
