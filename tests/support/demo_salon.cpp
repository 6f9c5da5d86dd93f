/*
 * Answers the requests of a restaurant's floor and kitchen from data kept in memory. The install
 * step reads salon.json, turns its relative times into moments, works out the next free ids and
 * only then registers the routes. The handlers hold the same shared DemoRestaurantes, so what one
 * request changes the next one sees. They find a record by its id, change it in place and build
 * their answer on the spot through views such as the account summary, the kitchen columns and the
 * batch ticket. The account routes registered at the end work on that same state.
 */
#include "demo_salon.h"

#include "demo_salon_estado.h"
#include "demo_tiempo.h"
#include "restaurant/cocina_estados.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Gives the stored restaurant itself and not a copy, so what a handler writes through the pointer
// stays for later requests. An unknown business gives null, which the callers turn into a refusal
// or an empty restaurant.
Restaurante *DemoRestaurantes::de(qint64 idNegocio)
{
    auto it = negocios.find(idNegocio);
    return it == negocios.end() ? nullptr : &*it;
}

// Scans the accounts of every business, because the routes that name an account carry no business.
// Account ids must therefore be unique across businesses: the first match wins. The pointer goes
// into the restaurant's list, so don't keep it past an append to that list.
std::pair<Json *, Restaurante *> DemoRestaurantes::cuenta(qint64 idCuenta)
{
    for (Restaurante &r : negocios)
        for (Json &c : r.cuentas)
            if (json::integer(c, "id_cuenta_mesa") == idCuenta)
                return {&c, &r};
    return {nullptr, nullptr};
}

// Goes down from business to account to line and returns the three together, since a handler needs
// the account to tell whether the line may still change. With no match the result is empty and its
// line pointer is tested before use.
DemoRestaurantes::LineaEn DemoRestaurantes::linea(qint64 idLinea)
{
    for (Restaurante &r : negocios)
        for (Json &c : r.cuentas)
            for (Json &l : c["lineas"])
                if (json::integer(l, "id_detalle_cuenta_mesa") == idLinea)
                    return {&l, &c, &r};
    return {};
}

// The member pointer chooses which JSON list to scan and clave which id to compare, so zones and
// tables share one search: &Restaurante::zonas goes with "id_zona", &Restaurante::mesas with
// "id_mesa". A mismatched pair would search the wrong records.
std::pair<Json *, Restaurante *> DemoRestaurantes::registro(Json Restaurante::*lista, const char *clave, qint64 id)
{
    for (Restaurante &r : negocios)
        for (Json &z : r.*lista)
            if (json::integer(z, clave) == id)
                return {&z, &r};
    return {nullptr, nullptr};
}

// Deactivated stations are found too, which is what lets an edit bring one back.
std::pair<Json *, Restaurante *> DemoRestaurantes::estacion(qint64 idEstacion)
{
    for (Restaurante &r : negocios)
        for (Json &e : r.estaciones)
            if (json::integer(e, "id_estacion") == idEstacion)
                return {&e, &r};
    return {nullptr, nullptr};
}

namespace demo_salon {

// Every plain refusal has this shape, a status and an "error" text. The conflicts that must also
// name an account build their own body instead.
ScriptedReply rechazo(int status, const char *mensaje)
{
    return ScriptedReply::json(status, Json{{"error", mensaje}});
}

// A record without the "activa" key counts as active, so the data file needs the key just for the
// deactivated ones.
bool estaActivo(const Json &registro)
{
    return json::flag(registro, "activa", true);
}

// The pointer goes into lista, so the list has to outlive it. Inactive records are returned as
// well; a caller that minds has to ask estaActivo itself.
const Json *buscarPorId(const Json &lista, const char *clave, qint64 id)
{
    for (const Json &r : lista)
        if (json::integer(r, clave) == id)
            return &r;
    return nullptr;
}

bool estaAbierta(const Json &cuenta)
{
    return json::str(cuenta, "estado") == u"abierta"_s;
}

// An account without "tipo_pedido" counts as a table account. Opening a second account on a busy
// table is refused, so the first open one found is the one that matters.
const Json *abiertaEnMesa(const Restaurante &r, qint64 idMesa)
{
    for (const Json &c : r.cuentas)
        if (json::str(c, "tipo_pedido", u"mesa"_s) == u"mesa"_s && json::integer(c, "id_mesa") == idMesa && estaAbierta(c))
            return &c;
    return nullptr;
}

// Gives the label an account is shown under. Orders have no table and are labelled with their
// account id: account 12 reads "Domicilio #12" for a delivery and "Llevar #12" for any other type
// that isn't a table. A table that can't be found gives an empty name.
QString nombreMesa(const Restaurante &r, const Json &cuenta)
{
    const QString tipo = json::str(cuenta, "tipo_pedido", u"mesa"_s);
    if (tipo == u"mesa"_s) {
        const Json *mesa = buscarPorId(r.mesas, "id_mesa", json::integer(cuenta, "id_mesa"));
        return mesa ? json::str(*mesa, "nombre") : QString();
    }
    const QString numero = QString::number(json::integer(cuenta, "id_cuenta_mesa"));
    return (tipo == u"domicilio"_s ? u"Domicilio #"_s : u"Llevar #"_s) + numero;
}

// Works on a copy, so the names and the total it adds are not stored and are worked out again on
// each call. The account must already have a "lineas" key, because it is read here through a const
// reference, which can't create it.
Json resumenCuenta(const Restaurante &r, const Json &cuenta, bool conLineas)
{
    Json c = cuenta;
    // An account with no waiter yields id 0 and gets no name key, so readers of the summary ask
    // for the name with a default. The delivery person below follows the same rule.
    if (const qint64 mesero = json::integer(cuenta, "id_empleado_mesero"))
        c["nombre_empleado_mesero"] = json::toStd(r.empleados.value(mesero));
    if (const qint64 repartidor = json::integer(cuenta, "id_empleado_repartidor"))
        c["nombre_empleado_repartidor"] = json::toStd(r.empleados.value(repartidor));
    // Cancelled lines stay in the account but don't count: 2 at 8000 and 1 at 5000 with a
    // cancelled 3 at 1000 give 21000.
    double total = 0;
    for (const Json &l : cuenta["lineas"])
        if (json::str(l, "estado_linea") != cocina_estados::kAnulada)
            total += json::num(l, "cantidad") * json::num(l, "precio_unitario");
    c["total_parcial"] = total;
    if (!conLineas)
        c.erase("lineas");
    return c;
}

namespace {

// Turns an age in minutes into a moment by stepping back from now in seconds: 90 minutes is 5400
// seconds ago.
std::string momentoHace(const Json &obj, std::string_view clave)
{
    return demo_tiempo::momento(demo_tiempo::ahora().addSecs(-60 * json::integer(obj, clave)));
}

// Follows the account to its table and the table to its zone. If either link isn't found the name
// is empty, as for an order that has no table.
QString nombreZona(const Restaurante &r, const Json &cuenta)
{
    const Json *mesa = buscarPorId(r.mesas, "id_mesa", json::integer(cuenta, "id_mesa"));
    const Json *zona = mesa ? buscarPorId(r.zonas, "id_zona", json::integer(*mesa, "id_zona")) : nullptr;
    return zona ? json::str(*zona, "nombre") : QString();
}

// The result is an array even when the line has no modifiers or the key holds something else, so
// the reader can loop over it without a check.
Json nombresModificadores(const Json &linea)
{
    Json nombres = Json::array();
    if (const Json *mods = json::find(linea, "modificadores"); mods && mods->is_array())
        for (const Json &m : *mods)
            nombres.push_back(m.value("nombre", ""));
    return nombres;
}

// A deactivated station gives the same empty name as no station. That is how its lines end up in
// the column or group without a station, instead of disappearing with it.
QString nombreEstacionDe(const Restaurante &r, const Json &linea)
{
    const Json *e = buscarPorId(r.estaciones, "id_estacion", json::integer(linea, "id_estacion"));
    return e && estaActivo(*e) ? json::str(*e, "nombre") : QString();
}

// The kitchen view: the lines in preparation or ready, by active station in their order, then
// the column of lines without a station (or of a deactivated one); oldest first.
Json vistaCocina(const Restaurante &r)
{
    QList<Json> activas;
    for (const Json &e : r.estaciones)
        if (estaActivo(e))
            activas << e;
    // The stable sort keeps stations with the same "orden" in the order they are stored, so the
    // columns don't swap places between requests.
    std::stable_sort(activas.begin(), activas.end(),
                     [](const Json &a, const Json &b) { return json::integer(a, "orden") < json::integer(b, "orden"); });
    QList<Json> lineas;
    for (const Json &c : r.cuentas) {
        // Closing an account takes its lines off the kitchen view even if some were still in
        // preparation.
        if (json::str(c, "estado") != u"abierta"_s)
            continue;
        for (const Json &l : c["lineas"]) {
            const QString estado = json::str(l, "estado_linea");
            if (estado != cocina_estados::kEnPreparacion && estado != cocina_estados::kLista)
                continue;
            // "estacion" is a working key used to share the lines out among the columns; columna
            // removes it before the line goes into the answer.
            Json k{{"id_detalle_cuenta_mesa", l["id_detalle_cuenta_mesa"]}, {"estado_linea", l["estado_linea"]},
                   {"cantidad", l["cantidad"]}, {"nombre", l.value("nombre_item", "")},
                   {"modificadores", nombresModificadores(l)}, {"nota_libre", l.value("nota_libre", "")},
                   {"nombre_mesa", json::toStd(nombreMesa(r, c))}, {"nombre_zona", json::toStd(nombreZona(r, c))},
                   {"numero_tanda", l.value("numero_tanda", Json())}, {"enviado_cocina_en", l.value("enviado_cocina_en", Json())},
                   {"estacion", json::toStd(nombreEstacionDe(r, l))}};
            lineas << k;
        }
    }
    // Sorting once, before the lines are shared out, leaves each column in order of sending. The
    // moments are compared as text, so their format has to sort the same way as time does.
    std::stable_sort(lineas.begin(), lineas.end(), [](const Json &a, const Json &b) {
        return json::str(a, "enviado_cocina_en") < json::str(b, "enviado_cocina_en");
    });
    Json columnas = Json::array();
    // Picks the lines by station name and keeps their order. The empty name selects the lines
    // without an active station.
    const auto columna = [&lineas](const QString &estacion) {
        Json de = Json::array();
        for (const Json &l : lineas) {
            if (json::str(l, "estacion") != estacion)
                continue;
            Json copia = l;
            copia.erase("estacion");
            de.push_back(copia);
        }
        return de;
    };
    // An active station gets its column even with nothing to cook, so the view keeps its layout.
    for (const Json &e : activas)
        columnas.push_back(Json{{"nombre_estacion", e["nombre"]}, {"lineas", columna(json::str(e, "nombre"))}});
    // This last column appears just when it has lines, and it carries no "nombre_estacion": the
    // missing key is what marks it.
    if (Json sin = columna({}); !sin.empty())
        columnas.push_back(Json{{"lineas", sin}});
    return columnas;
}

} // namespace

// Builds the ticket of one batch, its lines grouped by station. It returns null when no line has
// that number, which the read route answers with a 404. Line state is not looked at, so lines that
// are ready or cancelled since remain on the ticket.
Json tandaDe(const Restaurante &r, const Json &cuenta, qint64 numero)
{
    Json grupos = Json::array();
    // A QHash has no useful order, so this list remembers the stations as they first appear. Lines
    // for Bar, Cocina and Bar again give two groups, Bar with two lines and then Cocina.
    QStringList orden;
    QHash<QString, Json> porEstacion;
    std::string enviado;
    for (const Json &l : cuenta["lineas"]) {
        if (json::integer(l, "numero_tanda") != numero)
            continue;
        // The time is taken from the lines, as the batch has no record of its own; the last
        // matching line sets it.
        enviado = l.value("enviado_cocina_en", "");
        const QString estacion = nombreEstacionDe(r, l);
        if (!porEstacion.contains(estacion)) {
            orden << estacion;
            porEstacion.insert(estacion, Json::array());
        }
        porEstacion[estacion].push_back(Json{{"cantidad", l["cantidad"]}, {"nombre", l.value("nombre_item", "")},
                                             {"modificadores", nombresModificadores(l)},
                                             {"nota_libre", l.value("nota_libre", "")}});
    }
    if (orden.isEmpty())
        return nullptr;
    for (const QString &estacion : orden) {
        Json g{{"lineas", porEstacion.value(estacion)}};
        // Lines without an active station form a group with no name key, the same convention as in
        // the kitchen view.
        if (!estacion.isEmpty())
            g["nombre_estacion"] = json::toStd(estacion);
        grupos.push_back(g);
    }
    // The summary is used here for the waiter's name, which the stored account has only as an id.
    const Json resumen = resumenCuenta(r, cuenta, false);
    return Json{{"numero", numero}, {"nombre_mesa", json::toStd(nombreMesa(r, cuenta))},
                {"nombre_zona", json::toStd(nombreZona(r, cuenta))}, {"tipo_pedido", cuenta.value("tipo_pedido", "mesa")},
                {"nombre_empleado_mesero", resumen.value("nombre_empleado_mesero", "")},
                {"comensales", cuenta.value("comensales", 0)}, {"enviado_en", enviado}, {"por_estacion", grupos}};
}

namespace {

// Nests open accounts in tables and tables in zones, leaving out inactive zones and tables. A
// table with no open account still appears, with an empty list, which is how it shows as free.
Json mapaDe(const Restaurante &r)
{
    Json zonas = Json::array();
    for (const Json &z : r.zonas) {
        if (!estaActivo(z))
            continue;
        Json zona = z;
        zona["mesas"] = Json::array();
        for (const Json &m : r.mesas) {
            if (json::integer(m, "id_zona") != json::integer(z, "id_zona") || !estaActivo(m))
                continue;
            Json mesa = m;
            mesa["cuentas_abiertas"] = Json::array();
            for (const Json &c : r.cuentas)
                if (json::integer(c, "id_mesa") == json::integer(m, "id_mesa") && json::str(c, "estado") == u"abierta"_s) {
                    // The summary is const and its fields are read by index, so an open table
                    // account must have "abierta_en" and "comensales". Opening one through the
                    // route sets both; accounts in the data file have to bring them.
                    const Json s = resumenCuenta(r, c, false);
                    mesa["cuentas_abiertas"].push_back(
                        Json{{"id_cuenta_mesa", s["id_cuenta_mesa"]}, {"abierta_en", s["abierta_en"]},
                             {"comensales", s["comensales"]}, {"total_parcial", s["total_parcial"]},
                             {"nombre_empleado_mesero", s.value("nombre_empleado_mesero", "")}});
                }
            zona["mesas"].push_back(mesa);
        }
        zonas.push_back(zona);
    }
    return zonas;
}

// With incluirInactivas the deactivated zones and tables come too, each with its "activa" flag, so
// they can be listed and restored. Unlike the map, the tables carry no accounts.
Json zonasDe(const Restaurante &r, bool incluirInactivas)
{
    Json zonas = Json::array();
    for (const Json &z : r.zonas) {
        if (!incluirInactivas && !estaActivo(z))
            continue;
        Json zona = z;
        zona["mesas"] = Json::array();
        for (const Json &m : r.mesas)
            if (json::integer(m, "id_zona") == json::integer(z, "id_zona") && (incluirInactivas || estaActivo(m)))
                zona["mesas"].push_back(m);
        zonas.push_back(zona);
    }
    return zonas;
}

// Every route of the restaurant.
bool instalar(const DemoArea &area)
{
    // The whole file is checked before any route is registered, so a bad file makes the install
    // fail without leaving half of the routes in place.
    const auto negocios = area.datos(u"salon.json"_s);
    if (!negocios || !negocios->is_object())
        return area.fallo(u"salon.json is not a JSON object"_s);
    // The handlers outlive this function. Each keeps its own shared pointer, so the data lives as
    // long as some route needs it.
    auto demo = std::make_shared<DemoRestaurantes>();
    demo->enlaces = area.enlaces;
    demo->usuarioDe = area.usuarioDe;
    for (const auto &[clave, datos] : negocios->items()) {
        // toLongLong gives 0 for a key that isn't a number, so the test for a positive id below
        // rejects such keys as well.
        const qint64 negocio = QString::fromStdString(clave).toLongLong();
        if (!datos.is_object() || negocio <= 0)
            return area.fallo(u"salon.json: "_s + QString::fromStdString(clave) + u" is not a restaurant"_s);
        Restaurante r;
        r.idNegocio = negocio;
        r.zonas = datos.value("zonas", Json::array());
        r.mesas = datos.value("mesas", Json::array());
        r.estaciones = datos.value("estaciones", Json::array());
        // Kept in a variable on purpose: items() refers to the object it is called on, and looping
        // over the items of a temporary would leave that reference dangling.
        const Json empleados = datos.value("empleados", Json::object());
        for (const auto &[id, nombre] : empleados.items())
            r.empleados.insert(QString::fromStdString(id).toLongLong(), json::toQString(nombre.get<std::string>()));
        // Times in the file are minutes before the start of the run.
        for (Json c : datos.value("cuentas", Json::array())) {
            // The moment is worked out first and the relative key dropped afterwards, so answers
            // carry the same fields for accounts from the file as for those opened during the run.
            c["abierta_en"] = momentoHace(c, "abierta_hace_min");
            c.erase("abierta_hace_min");
            if (c.contains("cerrada_hace_min")) {
                c["cerrada_en"] = momentoHace(c, "cerrada_hace_min");
                c.erase("cerrada_hace_min");
            }
            // Indexing a non-const account creates "lineas" as null when the file leaves it out.
            // An empty loop follows, and the const reads elsewhere then find the key they need.
            for (Json &l : c["lineas"]) {
                if (l.contains("enviado_hace_min")) {
                    l["enviado_cocina_en"] = momentoHace(l, "enviado_hace_min");
                    l.erase("enviado_hace_min");
                }
                // Each counter ends above the highest id of all businesses together: if the
                // highest line is 41, the next is at least 42. One counter per business would
                // repeat ids, and the searches by id don't ask for the business.
                demo->siguienteLinea = std::max(demo->siguienteLinea, json::integer(l, "id_detalle_cuenta_mesa") + 1);
            }
            r.cuentas << c;
        }
        for (const Json &e : r.estaciones)
            demo->siguienteEstacion = std::max(demo->siguienteEstacion, json::integer(e, "id_estacion") + 1);
        for (const Json &z : r.zonas)
            demo->siguienteZona = std::max(demo->siguienteZona, json::integer(z, "id_zona") + 1);
        for (const Json &m : r.mesas)
            demo->siguienteMesa = std::max(demo->siguienteMesa, json::integer(m, "id_mesa") + 1);
        for (const Json &c : r.cuentas)
            demo->siguienteCuenta = std::max(demo->siguienteCuenta, json::integer(c, "id_cuenta_mesa") + 1);
        // The restaurant is moved away here, so whatever reads it, such as the counters above, has
        // to come first.
        demo->negocios.insert(negocio, std::move(r));
    }

    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;
    // Holds area by reference, which is fine while this function runs. Handlers must not capture
    // this helper, since they are called later.
    auto ruta = [&area](const char *method, const QString &pattern, Handler handler) {
        area.ruta(method, pattern, std::move(handler));
    };
    // Reads of one business: /api/salon/{negocio}/<recurso>.
    auto lectura = [ruta, demo](const char *recurso, std::function<Json(Restaurante &, const QMap<QString, QString> &)> leer) {
        ruta("GET", u"/api/salon/*/"_s + QString::fromLatin1(recurso), [demo, leer](const RecordedRequest &r) {
            // A business without a restaurant has an empty one.
            Restaurante vacio;
            // The business is the segment before the last: in /api/salon/7/mapa, one step back
            // from "mapa" is 7.
            Restaurante *rest = demo->de(segmentoFinalDemo(r, 1));
            return ScriptedReply::json(200, leer(rest ? *rest : vacio, leerConsultaDemo(r.rawQuery)));
        });
    };

    lectura("mapa", [](Restaurante &r, const auto &) { return Json{{"zonas", mapaDe(r)}}; });
    lectura("zonas", [](Restaurante &r, const auto &q) {
        return Json{{"zonas", zonasDe(r, q.value(u"incluir_inactivas"_s) == u"1"_s)}};
    });
    // Open accounts that aren't at a table, that is, take-away and delivery. Those at a table are
    // reached through the map.
    lectura("pedidos", [](Restaurante &r, const auto &) {
        Json pedidos = Json::array();
        for (const Json &c : r.cuentas)
            if (json::str(c, "tipo_pedido", u"mesa"_s) != u"mesa"_s && json::str(c, "estado") == u"abierta"_s)
                pedidos.push_back(resumenCuenta(r, c, false));
        return Json{{"pedidos", pedidos}};
    });
    lectura("cuentas", [](Restaurante &r, const auto &q) {
        const QString estado = q.value(u"estado"_s);
        // Text that isn't a number converts to 0 and is raised to 1, which also keeps the page
        // count below from dividing by zero.
        const int porPagina = std::max(1, q.value(u"per_page"_s, u"20"_s).toInt());
        const int pagina = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
        QList<Json> todas;
        for (const Json &c : r.cuentas)
            if (estado.isEmpty() || json::str(c, "estado") == estado)
                todas << resumenCuenta(r, c, false);
        // Newest first. As in the kitchen, moments are compared as text.
        std::sort(todas.begin(), todas.end(),
                  [](const Json &a, const Json &b) { return json::str(a, "abierta_en") > json::str(b, "abierta_en"); });
        Json items = Json::array();
        // Page 3 of 45 accounts at 20 a page covers positions 40 to 44, and a page past the end
        // gives an empty list. The widening to qsizetype comes before the product, so large page
        // values don't overflow an int.
        for (qsizetype i = qsizetype(pagina - 1) * porPagina; i < std::min<qsizetype>(todas.size(), qsizetype(pagina) * porPagina); ++i)
            items.push_back(todas.at(i));
        // The page count rounds up, (45 + 19) / 20 = 3, and an empty list still reports one page.
        // "total" counts the accounts that passed the state filter.
        return Json{{"items", items}, {"total", todas.size()}, {"page", pagina},
                    {"total_pages", std::max<qsizetype>(1, (todas.size() + porPagina - 1) / porPagina)}};
    });
    lectura("cocina", [](Restaurante &r, const auto &) { return Json{{"estaciones", vistaCocina(r)}}; });
    lectura("estaciones", [](Restaurante &r, const auto &q) {
        const bool todas = q.value(u"incluir_inactivas"_s) == u"1"_s;
        Json lista = Json::array();
        for (const Json &e : r.estaciones)
            if (todas || estaActivo(e))
                lista.push_back(e);
        return Json{{"estaciones", lista}};
    });

    ruta("GET", u"/api/salon/cuentas/*"_s, [demo](const RecordedRequest &r) {
        const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r));
        if (!cuenta)
            return rechazo(404, "Cuenta no encontrada");
        return ScriptedReply::json(200, Json{{"cuenta", resumenCuenta(*rest, *cuenta, true)}});
    });
    ruta("GET", u"/api/salon/cuentas/*/tandas/*"_s, [demo](const RecordedRequest &r) {
        // In /api/salon/cuentas/12/tandas/3 the batch is the last segment and the account is two
        // steps before it.
        const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r, 2));
        // An unknown account and an unknown batch both end as null, so one 404 answers for the
        // two.
        const Json tanda = cuenta ? tandaDe(*rest, *cuenta, segmentoFinalDemo(r)) : Json();
        if (tanda.is_null())
            return rechazo(404, "Esa tanda no existe");
        return ScriptedReply::json(200, Json{{"tanda", tanda}});
    });
    ruta("POST", u"/api/salon/cuentas/*/enviar-cocina"_s, [demo](const RecordedRequest &r) {
        // Sending makes a batch: once per idempotency key.
        return demo->respondidas.unaVez(r, [&] {
            const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r, 1));
            if (!cuenta)
                return rechazo(404, "Cuenta no encontrada");
            if (json::str(*cuenta, "estado") != u"abierta"_s)
                return rechazo(409, "La cuenta ya no está abierta");
            const Json ids = r.json().value("lineas", Json::array());
            // Batches are numbered within each account, one above the highest number on its lines:
            // after batches 1 and 2 this one is 3.
            qint64 numero = 0;
            for (const Json &l : (*cuenta)["lineas"])
                numero = std::max(numero, json::integer(l, "numero_tanda"));
            ++numero;
            int enviadas = 0;
            for (Json &l : (*cuenta)["lineas"]) {
                // A line without a state counts as just ordered. Lines asked for that have already
                // been sent are skipped, not refused, so a mixed request sends what is left. The
                // ids are compared as JSON values: a text "5" doesn't match the number 5.
                const bool pedida = json::str(l, "estado_linea", cocina_estados::kPedida) == cocina_estados::kPedida;
                if (!pedida || std::find(ids.begin(), ids.end(), l["id_detalle_cuenta_mesa"]) == ids.end())
                    continue;
                l["estado_linea"] = "en_preparacion";
                l["numero_tanda"] = numero;
                l["enviado_cocina_en"] = demo_tiempo::momentoAhora();
                ++enviadas;
            }
            // Nothing has been changed at this point, and the number was a local value, so a
            // refused send uses up no batch number.
            if (enviadas == 0)
                return rechazo(409, "Ninguna de esas líneas está pedida");
            return ScriptedReply::json(200, Json{{"mensaje", "Enviado a cocina"}, {"tanda", tandaDe(*rest, *cuenta, numero)}});
        });
    });
    ruta("POST", u"/api/salon/lineas/*/estado"_s, [demo](const RecordedRequest &r) {
        const auto en = demo->linea(segmentoFinalDemo(r, 1));
        if (!en.linea)
            return rechazo(404, "Línea no encontrada");
        // The account is checked before the change of state, so a line of a closed account is
        // frozen whatever state is asked for.
        if (!estaAbierta(*en.cuenta))
            return rechazo(409, "La cuenta ya no está abierta");
        const QString destino = json::str(r.json(), "estado");
        // Which changes are allowed is decided in cocina_estados, not here, so a new state or step
        // has to be added there.
        if (!cocina_estados::transicionLineaValida(json::str(*en.linea, "estado_linea"), destino))
            return rechazo(409, "Ese cambio de estado no está permitido");
        (*en.linea)["estado_linea"] = json::toStd(destino);
        return ScriptedReply::json(200, Json{{"mensaje", "Estado actualizado"}});
    });

    ruta("POST", u"/api/salon/estaciones"_s, [demo](const RecordedRequest &r) {
        const Json body = r.json();
        Restaurante *rest = demo->de(json::integer(body, "id_negocio"));
        const QString nombre = json::str(body, "nombre").trimmed();
        if (!rest)
            return rechazo(403, "Negocio no válido");
        if (nombre.isEmpty())
            return rechazo(400, "El nombre es obligatorio");
        // The id is taken after the checks, so a refused request doesn't use one up.
        Json e{{"id_estacion", demo->siguienteEstacion++}, {"nombre", json::toStd(nombre)},
               {"orden", json::integer(body, "orden")}, {"activa", true}};
        rest->estaciones.push_back(e);
        return ScriptedReply::json(201, Json{{"mensaje", "Estación creada"}, {"estacion", e}});
    });
    ruta("PUT", u"/api/salon/estaciones/*"_s, [demo](const RecordedRequest &r) {
        const auto [estacion, rest] = demo->estacion(segmentoFinalDemo(r));
        if (!estacion)
            return rechazo(404, "Estación no encontrada");
        const Json body = r.json();
        // Just the keys sent are changed. The name is checked first, so a blank one is refused
        // before the order or the active flag has been touched.
        if (body.contains("nombre")) {
            const QString nombre = json::str(body, "nombre").trimmed();
            if (nombre.isEmpty())
                return rechazo(400, "El nombre es obligatorio");
            (*estacion)["nombre"] = json::toStd(nombre);
        }
        if (body.contains("orden"))
            (*estacion)["orden"] = json::integer(body, "orden");
        if (body.contains("activa"))
            (*estacion)["activa"] = json::flag(body, "activa", true);
        return ScriptedReply::json(200, Json{{"mensaje", "Estación actualizada"}, {"estacion", *estacion}});
    });
    ruta("DELETE", u"/api/salon/estaciones/*"_s, [demo](const RecordedRequest &r) {
        // Deleting clears the flag and keeps the record, because lines still point to the station
        // by id. Its pending lines move to the column without a station.
        const auto [estacion, rest] = demo->estacion(segmentoFinalDemo(r));
        if (!estacion)
            return rechazo(404, "Estación no encontrada");
        (*estacion)["activa"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Estación eliminada"}});
    });
    // The waiters and delivery people of each restaurant.
    for (auto it = demo->negocios.cbegin(); it != demo->negocios.cend(); ++it) {
        // The key is copied because the iterator no longer exists when the handler runs. Each
        // restaurant gets its own exact route, so a business outside salon.json has no employee
        // list from here.
        const qint64 negocio = it.key();
        ruta("GET", u"/api/empleados/"_s + QString::number(negocio), [demo, negocio](const RecordedRequest &) {
            Json empleados = Json::array();
            const Restaurante *rest = demo->de(negocio);
            QList<qint64> ids = rest ? rest->empleados.keys() : QList<qint64>();
            // Sorted by id so the list comes out the same way each time.
            std::sort(ids.begin(), ids.end());
            for (const qint64 id : ids) {
                const QString nombre = rest->empleados.value(id);
                // The full name is cut at its first space: "Uno Dos Tres" gives "Uno" as names and
                // "Dos Tres" as surnames. A single word leaves the surnames empty.
                empleados.push_back(Json{{"id_empleado", id}, {"nombre_completo", json::toStd(nombre)},
                                         {"nombres", json::toStd(nombre.section(u' ', 0, 0))},
                                         {"apellidos", json::toStd(nombre.section(u' ', 1))}});
            }
            return ScriptedReply::json(200, Json{{"empleados", empleados}, {"total", empleados.size()}, {"total_pages", 1}});
        });
    }

    // Opening a table account (refused, naming it, when the table has one open) or an order, once
    // per idempotency key.
    ruta("POST", u"/api/salon/cuentas"_s, [demo](const RecordedRequest &r) {
        return demo->respondidas.unaVez(r, [&] {
            const Json body = r.json();
            Restaurante *rest = demo->de(json::integer(body, "id_negocio"));
            if (!rest)
                return rechazo(403, "Negocio no válido");
            // The id is only read here. The counter moves on once the checks below have passed, so
            // a refused opening leaves no gap.
            Json c{{"id_cuenta_mesa", demo->siguienteCuenta}, {"estado", "abierta"},
                   {"abierta_en", demo_tiempo::momentoAhora()}, {"lineas", Json::array()}};
            // The presence of "id_mesa" decides the kind of account. With it "tipo_pedido" is not
            // read from the body; without it the type is required.
            if (body.contains("id_mesa")) {
                const qint64 idMesa = json::integer(body, "id_mesa");
                const Json *mesa = buscarPorId(rest->mesas, "id_mesa", idMesa);
                if (!mesa || !estaActivo(*mesa))
                    return rechazo(404, "Mesa no encontrada");
                // The conflict returns the id of the account already open, so the caller can go to
                // that one instead.
                for (const Json &otra : rest->cuentas)
                    if (json::integer(otra, "id_mesa") == idMesa && json::str(otra, "estado") == u"abierta"_s)
                        return ScriptedReply::json(409, Json{{"error", "La mesa ya tiene una cuenta abierta"},
                                                             {"id_cuenta_mesa", otra["id_cuenta_mesa"]}});
                c["id_mesa"] = idMesa;
                c["tipo_pedido"] = "mesa";
                c["comensales"] = json::integer(body, "comensales", 1);
                if (body.contains("id_empleado_mesero"))
                    c["id_empleado_mesero"] = body["id_empleado_mesero"];
            } else {
                const QString tipo = json::str(body, "tipo_pedido");
                if (tipo != u"llevar"_s && tipo != u"domicilio"_s)
                    return rechazo(400, "Tipo de pedido no válido");
                // Only a delivery needs an address, and one made of spaces counts as missing.
                if (tipo == u"domicilio"_s && json::str(body, "direccion_entrega").trimmed().isEmpty())
                    return rechazo(400, "La dirección de entrega es obligatoria");
                c["tipo_pedido"] = json::toStd(tipo);
                // Keys that weren't sent stay absent instead of becoming null, so later reads fall
                // back to their defaults.
                for (const char *clave : {"nombre_receptor", "telefono_contacto", "direccion_entrega",
                                          "id_empleado_repartidor", "cargo_envio"})
                    if (body.contains(clave))
                        c[clave] = body[clave];
            }
            ++demo->siguienteCuenta;
            // The list takes a copy, and the append may move its elements, so the answer is built
            // from the local account and not from a pointer into the list.
            rest->cuentas << c;
            return ScriptedReply::json(201, Json{{"mensaje", "Cuenta abierta"}, {"cuenta", resumenCuenta(*rest, c, false)}});
        });
    });

    // Zones and tables: created, edited and deactivated (never while an account is open there).
    const auto abiertaEn = [](const Restaurante &r, const std::function<bool(const Json &mesa)> &donde) -> Json {
        // Returns the id of the first open account whose table meets donde, or null if there is
        // none. Orders don't block anything, since no table is found for them.
        for (const Json &c : r.cuentas) {
            const Json *mesa = buscarPorId(r.mesas, "id_mesa", json::integer(c, "id_mesa"));
            if (json::str(c, "estado") == u"abierta"_s && mesa && donde(*mesa))
                return c["id_cuenta_mesa"];
        }
        return nullptr;
    };
    const auto escribir = [](Json &registro, const Json &body, std::initializer_list<const char *> claves) {
        // Only the keys listed by the caller are copied, so a request can't overwrite the id or
        // add fields of its own. The comparison goes through string_view to compare the text and
        // not the pointers.
        for (const char *clave : claves)
            if (body.contains(clave))
                registro[clave] = clave == std::string_view("nombre") ? Json(json::toStd(json::str(body, clave).trimmed()))
                                                                       : body[clave];
        // Saving an inactive record brings it back.
        registro["activa"] = true;
    };
    ruta("POST", u"/api/salon/zonas"_s, [demo, escribir](const RecordedRequest &r) {
        const Json body = r.json();
        Restaurante *rest = demo->de(json::integer(body, "id_negocio"));
        if (!rest)
            return rechazo(403, "Negocio no válido");
        if (json::str(body, "nombre").trimmed().isEmpty())
            return rechazo(400, "El nombre es obligatorio");
        // escribir fills in the rest of the record, including the active flag, so it has to run
        // before the zone is stored and returned.
        Json z{{"id_zona", demo->siguienteZona++}};
        escribir(z, body, {"nombre", "orden", "id_sede"});
        rest->zonas.push_back(z);
        return ScriptedReply::json(201, Json{{"mensaje", "Zona creada"}, {"zona", z}});
    });
    ruta("PUT", u"/api/salon/zonas/*"_s, [demo, escribir](const RecordedRequest &r) {
        const auto [zona, rest] = demo->registro(&Restaurante::zonas, "id_zona", segmentoFinalDemo(r));
        if (!zona)
            return rechazo(404, "Zona no encontrada");
        escribir(*zona, r.json(), {"nombre", "orden", "id_sede"});
        return ScriptedReply::json(200, Json{{"mensaje", "Zona actualizada"}, {"zona", *zona}});
    });
    ruta("DELETE", u"/api/salon/zonas/*"_s, [demo, abiertaEn](const RecordedRequest &r) {
        const auto [zona, rest] = demo->registro(&Restaurante::zonas, "id_zona", segmentoFinalDemo(r));
        if (!zona)
            return rechazo(404, "Zona no encontrada");
        const qint64 id = json::integer(*zona, "id_zona");
        // The deletion is refused if any table of the zone has an open account, and the answer
        // names that account so it can be closed first.
        const Json cuenta = abiertaEn(*rest, [id](const Json &m) { return json::integer(m, "id_zona") == id; });
        if (!cuenta.is_null())
            return ScriptedReply::json(409, Json{{"error", "Una mesa de esta zona tiene una cuenta abierta"},
                                                 {"id_cuenta_mesa", cuenta}});
        (*zona)["activa"] = false;
        // The tables go inactive with their zone. Saving the zone again restores just the zone:
        // each table needs its own save to come back.
        for (Json &m : rest->mesas)
            if (json::integer(m, "id_zona") == id)
                m["activa"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Zona eliminada"}});
    });
    ruta("POST", u"/api/salon/mesas"_s, [demo, escribir](const RecordedRequest &r) {
        const Json body = r.json();
        Restaurante *rest = demo->de(json::integer(body, "id_negocio"));
        if (!rest)
            return rechazo(403, "Negocio no válido");
        // The zone is looked up in this restaurant, so a table can't be created in another
        // business's zone. An inactive zone is accepted, but the map won't show the table until
        // that zone is active.
        if (!buscarPorId(rest->zonas, "id_zona", json::integer(body, "id_zona")))
            return rechazo(404, "Zona no encontrada");
        if (json::str(body, "nombre").trimmed().isEmpty())
            return rechazo(400, "El nombre es obligatorio");
        Json m{{"id_mesa", demo->siguienteMesa++}};
        escribir(m, body, {"id_zona", "nombre", "capacidad"});
        rest->mesas.push_back(m);
        return ScriptedReply::json(201, Json{{"mensaje", "Mesa creada"}, {"mesa", m}});
    });
    ruta("PUT", u"/api/salon/mesas/*"_s, [demo, escribir](const RecordedRequest &r) {
        const auto [mesa, rest] = demo->registro(&Restaurante::mesas, "id_mesa", segmentoFinalDemo(r));
        if (!mesa)
            return rechazo(404, "Mesa no encontrada");
        // "id_zona" is among the keys, so this edit is also how a table moves to another zone.
        escribir(*mesa, r.json(), {"id_zona", "nombre", "capacidad"});
        return ScriptedReply::json(200, Json{{"mensaje", "Mesa actualizada"}, {"mesa", *mesa}});
    });
    ruta("DELETE", u"/api/salon/mesas/*"_s, [demo, abiertaEn](const RecordedRequest &r) {
        const auto [mesa, rest] = demo->registro(&Restaurante::mesas, "id_mesa", segmentoFinalDemo(r));
        if (!mesa)
            return rechazo(404, "Mesa no encontrada");
        const qint64 id = json::integer(*mesa, "id_mesa");
        // Same search as for a zone, narrowed to this one table. The record is kept when deleted,
        // so past accounts can still show the table's name.
        const Json cuenta = abiertaEn(*rest, [id](const Json &m) { return json::integer(m, "id_mesa") == id; });
        if (!cuenta.is_null())
            return ScriptedReply::json(409, Json{{"error", "La mesa tiene una cuenta abierta"}, {"id_cuenta_mesa", cuenta}});
        (*mesa)["activa"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Mesa eliminada"}});
    });
    // Receives the same shared state, so the accounts those routes work on are the ones opened and
    // listed here.
    rutasCuentas(area, demo);
    return true;
}

} // namespace

} // namespace demo_salon

// The result tells the caller whether the data could be loaded; on false no route of the
// restaurant has been registered.
bool DemoSalon::install(const DemoArea &area)
{
    return demo_salon::instalar(area);
}
