// The demo restaurant's accounts at work: lines added from the menu with their modifiers, edited,
// removed, annulled and served; accounts annulled, split, merged and moved; the delivery data;
// the preview of the charge and the charge itself, which makes the account's sale in the sales
// book and closes it.
#include "demo_salon_estado.h"
#include "demo_tiempo.h"
#include "restaurant/cocina_estados.h"

#include <algorithm>
#include <cmath>
#include <variant>

using namespace Qt::StringLiterals;

namespace demo_salon {

namespace {

// Anything that is not an array gives an empty list, and entries that are not integers are
// dropped. Repeats are kept, so [3, "4", 3] becomes {3, 3}; opcionesElegidas and dividir compare
// the size of this list with what they matched and so refuse repeated ids.
QList<qint64> idsDe(const Json &lista)
{
    QList<qint64> ids;
    if (lista.is_array())
        for (const Json &v : lista)
            if (v.is_number_integer())
                ids << v.get<qint64>();
    return ids;
}

// A served or still-cooking line counts as live too: only annulment takes a line out of the charge
// and out of the counts of a split.
bool lineaViva(const Json &linea)
{
    return json::str(linea, "estado_linea") != cocina_estados::kAnulada;
}

// A state that is missing or is not text becomes an empty Estado, which leaves it to puedeServirse
// and esEditable to decide what a line without a state allows.
cocina_estados::Estado estadoDe(const Json &linea)
{
    const Json *e = json::find(linea, "estado_linea");
    return e && e->is_string() ? cocina_estados::Estado(json::text(*e)) : std::nullopt;
}

// The chosen options of a menu item, checked against its active groups: each group's minimum
// and maximum, and only options of the item. Gives the options (id, name, price change) or the
// refusal.
std::variant<Json, ScriptedReply> opcionesElegidas(const Json &grupos, const QString &plato, const Json &elegidas)
{
    const QList<qint64> ids = idsDe(elegidas);
    Json opciones = Json::array();
    qsizetype usadas = 0;
    for (const Json &g : grupos) {
        if (!json::flag(g, "activo", true))
            continue;
        // Counted per group for its minimum and maximum, then added to usadas, which covers the
        // whole dish.
        qint64 enGrupo = 0;
        for (const Json &o : g.value("opciones", Json::array())) {
            // An inactive option is passed over like an unknown one, so choosing it leaves usadas
            // short and ends in the refusal after the loop.
            if (!json::flag(o, "activo", true) || !ids.contains(json::integer(o, "id_modificador")))
                continue;
            ++enGrupo;
            opciones.push_back(Json{{"id_modificador", o["id_modificador"]}, {"nombre", o.value("nombre", Json(""))},
                                    {"delta_precio", o.value("delta_precio", Json(0))}});
        }
        usadas += enGrupo;
        // A mandatory group needs at least one option even when its own minimum is 0; a minimum of
        // 2 stays 2 whether or not the group is mandatory.
        const qint64 minimo = std::max<qint64>(json::integer(g, "min_selecciones"), json::isTrue(g, "obligatorio") ? 1 : 0);
        // Without an integer maximum the group has no upper limit.
        const Json *maximo = json::find(g, "max_selecciones");
        if (enGrupo < minimo)
            return ScriptedReply::json(422, Json{{"error", json::toStd(u"Falta elegir "_s + json::str(g, "nombre").toLower()
                                                                       + u" de "_s + plato)}});
        if (maximo && maximo->is_number_integer() && enGrupo > maximo->get<qint64>())
            return ScriptedReply::json(422, Json{{"error", json::toStd(u"Demasiadas opciones de "_s
                                                                       + json::str(g, "nombre").toLower() + u" en "_s + plato)}});
    }
    // Each id sent must have matched exactly one active option. With ids {5, 9} where 9 belongs to
    // another dish or to an inactive group, usadas is 1 against a size of 2 and the whole choice
    // is refused, instead of silently dropping the 9.
    if (usadas != ids.size())
        return rechazo(400, "Alguna opción elegida no es de ese plato");
    return opciones;
}

// A new line of the account from an entry of the add-lines request: the menu item's name,
// station and price (with its options' changes), "pedida".
std::variant<Json, ScriptedReply> lineaNueva(DemoRestaurantes &demo, const Restaurante &r, const Json &entrada)
{
    // Any type other than "servicio" is treated as a product, which decides the id key, the lookup
    // and whether modifiers are accepted.
    const bool servicio = json::str(entrada, "tipo_item") == u"servicio"_s;
    const qint64 id = json::integer(entrada, servicio ? "id_servicio" : "id_producto");
    const auto &buscar = servicio ? demo.enlaces.servicio : demo.enlaces.producto;
    // A lookup that was not installed gives no item, and so the same 404 as an unknown id.
    const auto item = buscar ? buscar(r.idNegocio, id) : std::nullopt;
    if (!item || !json::flag(*item, "activo", true))
        return rechazo(404, servicio ? "Ese plato no está en la carta" : "Ese producto no existe");
    const double cantidad = json::num(entrada, "cantidad");
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // quantities.
    if (!(cantidad > 0))
        return rechazo(400, "La cantidad debe ser mayor que cero");
    const QString nombre = json::str(*item, "nombre");
    Json opciones = Json::array();
    // Only a dish has its modifiers checked against groups. The check runs even when none were
    // sent, because a mandatory group must still refuse an empty choice.
    if (servicio && demo.enlaces.modificadores) {
        auto elegidas = opcionesElegidas(demo.enlaces.modificadores(r.idNegocio, id), nombre,
                                         entrada.value("modificadores", Json::array()));
        if (auto *no = std::get_if<ScriptedReply>(&elegidas))
            return *no;
        opciones = std::get<Json>(elegidas);
    } else if (!idsDe(entrada.value("modificadores", Json::array())).isEmpty()) {
        return rechazo(400, "Un producto no lleva modificadores");
    }
    // The options' changes go into the unit price once, here: a dish at 20000 with options of
    // +3000 and -1000 is stored at 22000. Later steps multiply this price by the quantity and must
    // not add the changes again.
    double precio = json::num(*item, "precio_venta");
    for (const Json &o : opciones)
        precio += json::num(o, "delta_precio");
    // The line number is taken only after the entry has passed its checks. The quantity is copied
    // as it came in the request, and the tax rate is stored with the line so that the charge does
    // not have to look the item up again.
    Json linea{{"id_detalle_cuenta_mesa", demo.siguienteLinea++}, {"tipo_item", servicio ? "servicio" : "producto"},
               {servicio ? "id_servicio" : "id_producto", id}, {"nombre_item", json::toStd(nombre)},
               {"cantidad", entrada["cantidad"]}, {"precio_unitario", precio}, {"iva_rate", item->value("iva_rate", Json(0.19))},
               {"estado_linea", "pedida"}, {"modificadores", opciones}};
    // The key is left out when the item has no station, rather than stored as null.
    if (const Json *estacion = json::find(*item, "id_estacion"); estacion && !estacion->is_null())
        linea["id_estacion"] = *estacion;
    if (const QString nota = json::str(entrada, "nota_libre").trimmed(); !nota.isEmpty())
        linea["nota_libre"] = json::toStd(nota);
    return linea;
}

// The account of /api/salon/cuentas/{cuenta}/<accion>, open: or the refusal.
struct CuentaAbierta {
    // Both pointers refer to the state held by DemoRestaurantes, so writes through them change the
    // account itself. They are null whenever rechazo is set, which is why callers test rechazo
    // before touching them.
    Json *cuenta = nullptr;
    Restaurante *restaurante = nullptr;
    std::optional<ScriptedReply> rechazo;
};

// The account id is the segment before the action, hence the 1: in /api/salon/cuentas/12/mover it
// is 12. An unknown account gives 404 and one that is no longer open gives 409.
CuentaAbierta cuentaAbierta(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const auto [cuenta, rest] = demo.cuenta(segmentoFinalDemo(r, 1));
    if (!cuenta)
        return {nullptr, nullptr, rechazo(404, "Cuenta no encontrada")};
    if (!estaAbierta(*cuenta))
        return {nullptr, nullptr, rechazo(409, "La cuenta ya no está abierta")};
    return {cuenta, rest, std::nullopt};
}

// The delivery charge of a delivery order, as a line of its sale: the business's delivery item.
std::optional<Json> lineaDeEnvio(const DemoRestaurantes &demo, const Restaurante &r, const Json &cuenta)
{
    const double cargo = json::num(cuenta, "cargo_envio");
    // Only a delivery order with a charge above zero gets this line; NaN fails the test as well.
    if (json::str(cuenta, "tipo_pedido") != u"domicilio"_s || !(cargo > 0) || !demo.enlaces.serviciosDe)
        return std::nullopt;
    // The first service marked as the delivery charge is used, but only for its id and tax: the
    // price is the account's own cargo_envio. If no service is marked, no line is made.
    for (const Json &s : demo.enlaces.serviciosDe(r.idNegocio))
        if (json::isTrue(s, "es_cargo_envio"))
            return Json{{"tipo_item", "servicio"}, {"id_servicio", s["id_servicio"]}, {"cantidad", 1},
                        {"precio_unitario", cargo}, {"total_linea", cargo}, {"iva_rate", s.value("iva_rate", Json(0))}};
    return std::nullopt;
}

// The lines of the account's sale: every line that was not annulled, at its price with its
// options, and the delivery charge.
Json productosDeCuenta(const DemoRestaurantes &demo, const Restaurante &r, const Json &cuenta)
{
    Json productos = Json::array();
    for (const Json &l : cuenta["lineas"]) {
        if (!lineaViva(l))
            continue;
        // A line without a type is taken as a dish when it has an id_servicio key and as a product
        // otherwise.
        const bool servicio = json::str(l, "tipo_item", l.contains("id_servicio") ? u"servicio"_s : u"producto"_s)
            == u"servicio"_s;
        const char *claveId = servicio ? "id_servicio" : "id_producto";
        const double cantidad = json::num(l, "cantidad");
        const double precio = json::num(l, "precio_unitario");
        // A line of the file names only its item: its tax is the item's.
        Json iva = l.value("iva_rate", Json());
        // The rate comes from the line, then from its item, and is 0.08 if the item is not found
        // or states none.
        if (iva.is_null()) {
            const auto &buscar = servicio ? demo.enlaces.servicio : demo.enlaces.producto;
            const auto item = buscar ? buscar(r.idNegocio, json::integer(l, claveId)) : std::nullopt;
            iva = item ? item->value("iva_rate", Json(0.08)) : Json(0.08);
        }
        // The sale gets just the name and price change of each option, as detail: for a line made
        // by lineaNueva, precio_unitario already includes those changes.
        Json nombres = Json::array();
        for (const Json &m : l.value("modificadores", Json::array()))
            nombres.push_back(Json{{"nombre", m.value("nombre", Json(""))}, {"delta_precio", m.value("delta_precio", Json(0))}});
        // Only the line total is rounded, with halves away from zero: 0.5 at 12345 is 6172.5 and
        // becomes 6173. The unit price goes through unchanged.
        Json p{{"tipo_item", servicio ? "servicio" : "producto"}, {"cantidad", l["cantidad"]},
               {"precio_unitario", precio}, {"total_linea", std::round(cantidad * precio)}, {"iva_rate", iva},
               {"modificadores", nombres}};
        p[claveId] = l.value(claveId, Json());
        productos.push_back(p);
    }
    if (const auto envio = lineaDeEnvio(demo, r, cuenta))
        productos.push_back(*envio);
    return productos;
}

// Lines moved from one account to another (a split or a merge).
void moverLineas(Json &desde, Json &hacia, const QList<qint64> &ids)
{
    // Lines keep their relative order on both sides, and the source list is replaced only after
    // the loop. The two accounts must be different objects: appending to the array being walked
    // would invalidate the loop's iterators. Ids that match nothing are ignored, so callers check
    // them first.
    Json quedan = Json::array();
    for (Json &l : desde["lineas"]) {
        if (ids.contains(json::integer(l, "id_detalle_cuenta_mesa")))
            hacia["lineas"].push_back(l);
        else
            quedan.push_back(l);
    }
    desde["lineas"] = quedan;
}

ScriptedReply agregarLineas(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    const Json items = r.json().value("items", Json::array());
    if (!items.is_array() || items.empty())
        return rechazo(400, "No hay líneas para agregar");
    // The new lines are gathered apart and join the account only when every entry has passed. If
    // the third of three entries is refused, the first two are not added either.
    Json nuevas = Json::array();
    for (const Json &entrada : items) {
        auto linea = lineaNueva(demo, *c.restaurante, entrada);
        if (auto *no = std::get_if<ScriptedReply>(&linea))
            return *no;
        nuevas.push_back(std::get<Json>(linea));
    }
    for (const Json &l : nuevas)
        (*c.cuenta)["lineas"].push_back(l);
    return ScriptedReply::json(201, Json{{"mensaje", "Líneas agregadas"}, {"lineas", nuevas}});
}

ScriptedReply servir(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    const QList<qint64> ids = idsDe(r.json().value("lineas", Json::array()));
    int servidas = 0;
    // Lines that cannot be served yet are skipped without stopping the rest. With ids 4 and 5
    // where only 4 qualifies, 4 becomes "servida" and the reply is 200; the 409 is kept for when
    // nothing changed.
    for (Json &l : (*c.cuenta)["lineas"]) {
        if (!ids.contains(json::integer(l, "id_detalle_cuenta_mesa")) || !cocina_estados::puedeServirse(estadoDe(l)))
            continue;
        l["estado_linea"] = "servida";
        ++servidas;
    }
    if (servidas == 0)
        return rechazo(409, "Ninguna de esas líneas se puede servir: no han pasado por la cocina");
    return ScriptedReply::json(200, Json{{"mensaje", "Servido"}});
}

// The line of /api/salon/lineas/{linea}[/accion] on an open account, or the refusal.
std::variant<DemoRestaurantes::LineaEn, ScriptedReply> lineaAbierta(DemoRestaurantes &demo, qint64 id)
{
    const auto en = demo.linea(id);
    if (!en.linea)
        return rechazo(404, "Línea no encontrada");
    if (!estaAbierta(*en.cuenta))
        return rechazo(409, "La cuenta ya no está abierta");
    return en;
}

// Annulling has no esEditable test, so it also works on a line already sent to the kitchen. The
// line stays in the account with its reason, and lineaViva then keeps it out of the charge.
ScriptedReply anularLinea(DemoRestaurantes &demo, const RecordedRequest &r)
{
    auto en = lineaAbierta(demo, segmentoFinalDemo(r, 1));
    if (auto *no = std::get_if<ScriptedReply>(&en))
        return *no;
    Json &linea = *std::get<DemoRestaurantes::LineaEn>(en).linea;
    // Trimmed first, so a reason made only of spaces is refused as empty.
    const QString motivo = json::str(r.json(), "motivo").trimmed();
    if (motivo.isEmpty())
        return rechazo(422, "Indica el motivo de la anulación");
    if (!lineaViva(linea))
        return rechazo(409, "La línea ya está anulada");
    linea["estado_linea"] = "anulada";
    linea["motivo_anulacion"] = json::toStd(motivo);
    return ScriptedReply::json(200, Json{{"mensaje", "Línea anulada"}});
}

// Unlike annulling, this leaves no trace of the line, so it is limited to lines that are still
// editable.
ScriptedReply eliminarLinea(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const qint64 id = segmentoFinalDemo(r);
    auto en = lineaAbierta(demo, id);
    if (auto *no = std::get_if<ScriptedReply>(&en))
        return *no;
    const auto &donde = std::get<DemoRestaurantes::LineaEn>(en);
    if (!cocina_estados::esEditable(estadoDe(*donde.linea)))
        return rechazo(409, "La línea ya fue a cocina: anúlala con un motivo");
    Json &lineas = (*donde.cuenta)["lineas"];
    // The erase shifts the later lines, so donde.linea must not be used after it. The match goes
    // by the id copied at the start, not through that pointer.
    lineas.erase(std::remove_if(lineas.begin(), lineas.end(),
                                [id](const Json &l) { return json::integer(l, "id_detalle_cuenta_mesa") == id; }),
                 lineas.end());
    return ScriptedReply::json(200, Json{{"mensaje", "Línea eliminada"}});
}

ScriptedReply actualizarLinea(DemoRestaurantes &demo, const RecordedRequest &r)
{
    auto en = lineaAbierta(demo, segmentoFinalDemo(r));
    if (auto *no = std::get_if<ScriptedReply>(&en))
        return *no;
    Json &linea = *std::get<DemoRestaurantes::LineaEn>(en).linea;
    if (!cocina_estados::esEditable(estadoDe(linea)))
        return rechazo(409, "La línea ya fue a cocina y no se puede editar");
    // Only the keys present in the request are changed. The quantity is checked before anything is
    // written, so a refused edit leaves the note untouched as well.
    const Json body = r.json();
    if (body.contains("cantidad")) {
        if (!(json::num(body, "cantidad") > 0))
            return rechazo(400, "La cantidad debe ser mayor que cero");
        linea["cantidad"] = body["cantidad"];
    }
    // An empty note is stored as empty text, which is how an edit clears an earlier one.
    if (body.contains("nota_libre"))
        linea["nota_libre"] = json::toStd(json::str(body, "nota_libre").trimmed());
    return ScriptedReply::json(200, Json{{"mensaje", "Línea actualizada"}, {"linea", linea}});
}

ScriptedReply anularCuenta(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    // The reason is required before any change. The lines keep their own states; only the account
    // is marked, with its reason and closing time.
    const QString motivo = json::str(r.json(), "motivo").trimmed();
    if (motivo.isEmpty())
        return rechazo(422, "Indica el motivo de la anulación");
    (*c.cuenta)["estado"] = "anulada";
    (*c.cuenta)["motivo_anulacion"] = json::toStd(motivo);
    (*c.cuenta)["cerrada_en"] = demo_tiempo::momentoAhora();
    return ScriptedReply::json(200, Json{{"mensaje", "Cuenta anulada"}});
}

// A table other than the account's that has no open account, or the refusal.
std::optional<ScriptedReply> mesaLibre(const Restaurante &r, qint64 idMesa)
{
    const Json *mesa = buscarPorId(r.mesas, "id_mesa", idMesa);
    if (!mesa || !estaActivo(*mesa))
        return rechazo(404, "Mesa no encontrada");
    // The account being moved is itself open at its current table, so choosing that same table
    // also ends in this refusal.
    if (abiertaEnMesa(r, idMesa))
        return rechazo(409, "Esa mesa ya tiene una cuenta abierta");
    return std::nullopt;
}

ScriptedReply dividir(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    const Json body = r.json();
    const QList<qint64> ids = idsDe(body.value("lineas", Json::array()));
    // vivas counts the live lines of the account and elegidas those among them that were asked
    // for; the two checks below rest on comparing these with the number of ids sent.
    qsizetype vivas = 0;
    qsizetype elegidas = 0;
    for (const Json &l : (*c.cuenta)["lineas"]) {
        if (!lineaViva(l))
            continue;
        ++vivas;
        elegidas += ids.contains(json::integer(l, "id_detalle_cuenta_mesa"));
    }
    // Refuses an empty choice, and also ids that are unknown, annulled or repeated: {7, 7} matches
    // one line against two ids.
    if (elegidas == 0 || elegidas != ids.size())
        return rechazo(400, "Elige líneas vivas de esta cuenta");
    // At least one live line must stay behind: of three live lines, two may go but not all three.
    // Annulled lines do not count, and they remain with the original account.
    if (elegidas == vivas)
        return rechazo(409, "No se pueden pasar todas las líneas: eso es mover la cuenta");
    Json nueva{{"id_cuenta_mesa", demo.siguienteCuenta++}, {"estado", "abierta"},
               {"tipo_pedido", c.cuenta->value("tipo_pedido", Json("mesa"))}, {"comensales", 1},
               {"abierta_en", demo_tiempo::momentoAhora()}, {"lineas", Json::array()}};
    // Only keys the account has are copied. The new account starts at the same table unless a
    // destination is given, and cargo_envio is not among the keys, so the delivery charge stays
    // with the original and is not charged twice.
    for (const char *clave : {"id_mesa", "id_empleado_mesero", "nombre_receptor", "telefono_contacto"})
        if (c.cuenta->contains(clave))
            nueva[clave] = (*c.cuenta)[clave];
    // The table is checked only when a destination is sent, and before any line moves, so a
    // refusal leaves the original account whole.
    if (const Json *destino = json::find(body, "id_mesa_destino"); destino && destino->is_number_integer()) {
        if (auto no = mesaLibre(*c.restaurante, destino->get<qint64>()))
            return *no;
        nueva["id_mesa"] = *destino;
    }
    // The lines must move before the new account is appended: the list stores a copy of nueva as
    // it stands, and growing it may relocate the accounts that c.cuenta points into.
    moverLineas(*c.cuenta, nueva, ids);
    c.restaurante->cuentas << nueva;
    return ScriptedReply::json(201, Json{{"mensaje", "Cuenta dividida"},
                                         {"cuenta", resumenCuenta(*c.restaurante, nueva, false)}});
}

ScriptedReply unir(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    // The account in the path receives the lines; the one named in the body gives them up.
    const qint64 idOrigen = json::integer(r.json(), "id_cuenta_origen");
    const auto [origen, suya] = demo.cuenta(idOrigen);
    // Both accounts must belong to the same restaurant. An account cannot be merged with itself,
    // since moverLineas needs two distinct ones.
    if (!origen || suya != c.restaurante || origen == c.cuenta)
        return rechazo(404, "La cuenta de origen no existe");
    if (!estaAbierta(*origen))
        return rechazo(409, "La cuenta de origen ya no está abierta");
    if (json::str(*origen, "tipo_pedido", u"mesa"_s) != json::str(*c.cuenta, "tipo_pedido", u"mesa"_s))
        return rechazo(409, "Solo se unen cuentas del mismo tipo");
    // Annulled lines are included, so their record follows to the receiving account and the source
    // ends up with no lines.
    QList<qint64> todas;
    for (const Json &l : (*origen)["lineas"])
        todas << json::integer(l, "id_detalle_cuenta_mesa");
    // The diners are added too, 2 and 3 giving 5. The source is kept, marked "unida" with its
    // closing time, rather than removed.
    moverLineas(*origen, *c.cuenta, todas);
    (*c.cuenta)["comensales"] = json::integer(*c.cuenta, "comensales") + json::integer(*origen, "comensales");
    (*origen)["estado"] = "unida";
    (*origen)["cerrada_en"] = demo_tiempo::momentoAhora();
    return ScriptedReply::json(200, Json{{"mensaje", "Cuentas unidas"}});
}

ScriptedReply mover(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    // An account without an order type counts as a table account here, as it does in unir and
    // entrega.
    if (json::str(*c.cuenta, "tipo_pedido", u"mesa"_s) != u"mesa"_s)
        return rechazo(409, "Un pedido sin mesa no se mueve de mesa");
    const qint64 destino = json::integer(r.json(), "id_mesa_destino");
    if (auto no = mesaLibre(*c.restaurante, destino))
        return *no;
    (*c.cuenta)["id_mesa"] = destino;
    return ScriptedReply::json(200, Json{{"mensaje", "Cuenta movida"}});
}

ScriptedReply entrega(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    const QString tipo = json::str(*c.cuenta, "tipo_pedido", u"mesa"_s);
    if (tipo == u"mesa"_s)
        return rechazo(409, "Una cuenta de mesa no tiene datos de entrega");
    const Json body = r.json();
    // The address may be left out of a delivery update, but if it is sent it cannot be blank.
    if (tipo == u"domicilio"_s && body.contains("direccion_entrega") && json::str(body, "direccion_entrega").trimmed().isEmpty())
        return rechazo(400, "La dirección de entrega es obligatoria");
    // A list that owns its items: the array behind an initializer list made in a conditional
    // ends with the statement.
    const QList<const char *> campos = tipo == u"domicilio"_s
        ? QList<const char *>{"nombre_receptor", "telefono_contacto", "direccion_entrega", "id_empleado_repartidor",
                              "cargo_envio"}
        : QList<const char *>{"nombre_receptor", "telefono_contacto"};
    // Only listed keys that are present in the request are copied, as they came; others are
    // ignored. A pickup order therefore cannot gain an address or a delivery charge through here.
    for (const char *clave : campos)
        if (body.contains(clave))
            (*c.cuenta)[clave] = body[clave];
    return ScriptedReply::json(200, Json{{"mensaje", "Entrega actualizada"}});
}

// The account is looked up directly rather than through cuentaAbierta, so one that is no longer
// open can be previewed too. It builds its lines with the same productosDeCuenta as the charge, so
// both start from the same amounts.
ScriptedReply previsualizarCuenta(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const auto [cuenta, rest] = demo.cuenta(segmentoFinalDemo(r, 1));
    if (!cuenta)
        return rechazo(404, "Cuenta no encontrada");
    if (!demo.enlaces.previsualizarVenta)
        return rechazo(503, "Las ventas no están disponibles");
    const Json body{{"id_negocio", rest->idNegocio}, {"id_cliente", r.json().value("id_cliente", Json())},
                    {"concepto_retencion", nullptr}, {"productos", productosDeCuenta(demo, *rest, *cuenta)}};
    return demo.enlaces.previsualizarVenta(rest->idNegocio, body);
}

// The charge: the account's sale, registered as any sale (an open register, a customer fit for
// an electronic invoice, stock), with the payment data and the tip the charge dialog chose;
// the account closes with it.
ScriptedReply cobrarCuenta(DemoRestaurantes &demo, const RecordedRequest &r)
{
    const CuentaAbierta c = cuentaAbierta(demo, r);
    if (c.rechazo)
        return *c.rechazo;
    const Json productos = productosDeCuenta(demo, *c.restaurante, *c.cuenta);
    // Reached when every line is annulled and there is no delivery charge to add.
    if (productos.empty())
        return rechazo(409, "La cuenta no tiene nada que cobrar");
    if (!demo.enlaces.registrarVenta)
        return rechazo(503, "Las ventas no están disponibles");
    const Json cobro = r.json();
    // Without a known user the sale is sent with user id 0.
    const auto usuario = demo.usuarioDe ? demo.usuarioDe(r) : std::nullopt;
    Json body{{"id_usuario", usuario ? json::integer(*usuario, "id_usuario") : 0},
              {"id_cliente", cobro.value("id_cliente", Json())},
              {"tipo_venta", cobro.value("tipo_venta", Json("Contado"))},
              {"metodo_pago", cobro.value("metodo_pago", Json("Efectivo"))},
              {"facturar_electronicamente", cobro.value("facturar_electronicamente", Json(false))},
              {"concepto_retencion", nullptr}, {"productos", productos}};
    // These keys are passed on only when they have a value, so the sale sees an unused one as
    // absent rather than null.
    for (const char *clave : {"pagos", "dias_credito", "efectivo_recibido", "cambio", "propina"})
        if (const Json *v = json::find(cobro, clave); v && !v->is_null())
            body[clave] = *v;
    const ScriptedReply reply = demo.enlaces.registrarVenta(c.restaurante->idNegocio, body, std::nullopt);
    auto respuesta = json::parse(reply.body);
    // The sale comes first and the account closes only if it was made. Any other reply goes back
    // as it is with the account still open, so the charge can be tried again.
    if (reply.status != 201 || !respuesta)
        return reply;
    const Json venta = respuesta->value("venta", Json::object());
    (*c.cuenta)["estado"] = "cerrada";
    (*c.cuenta)["cerrada_en"] = demo_tiempo::momentoAhora();
    (*c.cuenta)["id_venta"] = venta.value("id_venta", Json());
    (*c.cuenta)["codigo_venta"] = venta.value("codigo_comercial", Json());
    // The caller gets the sale's own reply with just the message replaced, worded by whether the
    // order has a table.
    const bool mesa = json::str(*c.cuenta, "tipo_pedido", u"mesa"_s) == u"mesa"_s;
    (*respuesta)["mensaje"] = mesa ? "Mesa cobrada" : "Pedido cobrado";
    return ScriptedReply::json(201, *respuesta);
}

} // namespace

void rutasCuentas(const DemoArea &area, const std::shared_ptr<DemoRestaurantes> &demo)
{
    using Manejador = ScriptedReply (*)(DemoRestaurantes &, const RecordedRequest &);
    // The outer lambda borrows area because it runs only during this function. Each handler copies
    // the shared pointer instead, which keeps the restaurants alive for as long as the route
    // exists.
    const auto ruta = [&area, demo](const char *method, const QString &pattern, Manejador manejar) {
        area.ruta(method, pattern, [demo, manejar](const RecordedRequest &r) { return manejar(*demo, r); });
    };
    ruta("POST", u"/api/salon/cuentas/*/servir"_s, servir);
    ruta("POST", u"/api/salon/lineas/*/anular"_s, anularLinea);
    ruta("DELETE", u"/api/salon/lineas/*"_s, eliminarLinea);
    ruta("PUT", u"/api/salon/lineas/*"_s, actualizarLinea);
    ruta("POST", u"/api/salon/cuentas/*/anular"_s, anularCuenta);
    ruta("POST", u"/api/salon/cuentas/*/dividir"_s, dividir);
    ruta("POST", u"/api/salon/cuentas/*/unir"_s, unir);
    ruta("POST", u"/api/salon/cuentas/*/mover"_s, mover);
    ruta("PUT", u"/api/salon/cuentas/*/entrega"_s, entrega);
    ruta("POST", u"/api/salon/cuentas/*/previsualizar"_s, previsualizarCuenta);
    // The charge and each batch of dishes carry an idempotency key: a repeated request gets the
    // first one's answer.
    area.ruta("POST", u"/api/salon/cuentas/*/cobrar"_s, [demo](const RecordedRequest &r) {
        // Without this, a repeated charge would find the account closed and answer 409 instead of
        // the sale already made.
        return demo->respondidas.unaVez(r, [&] { return cobrarCuenta(*demo, r); });
    });
    area.ruta("POST", u"/api/salon/cuentas/*/lineas"_s, [demo](const RecordedRequest &r) {
        // A batch sent twice would otherwise be added twice, since agregarLineas gives new line
        // numbers on every call.
        return demo->respondidas.unaVez(r, [&] { return agregarLineas(*demo, r); });
    });
}

} // namespace demo_salon
