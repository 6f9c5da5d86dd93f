/*
 * Runs the purchasing side of the demo: the supplier directory and the registration of purchases,
 * over one LibroCompras shared by the routes. install loads the suppliers, publishes the links
 * through which other parts read purchases and read or add suppliers, registers the handlers and
 * ends by passing the same book to demo_compras::instalarHistorial. registrarCompra makes all its
 * checks first and only then moves stock, cash, the book and the accounts payable, mostly through
 * links. Its con_compras mark on the supplier later decides whether a delete removes or
 * deactivates. The book copies the links as they stand when install runs, so those a purchase
 * needs should be set by then.
 */
#include "demo_compras.h"

#include "demo_area.h"
#include "demo_libro_compras.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>

#include <algorithm>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace {


// What the directory shows of a record: everything but the demo's own bookkeeping.
Json publicoProveedor(const Json &p)
{
    Json copia = p;
    copia.erase("alta");
    copia.erase("con_compras");
    return copia;
}

// A supplier with no activo field counts as active.
bool proveedorActivo(const Json &p)
{
    return json::flag(p, "activo", true);
}

// Orders two suppliers for an ascending listing. By ESTADO inactive ones come first, as 0 sorts
// before 1, and an order that is neither ESTADO, CODIGO nor NIT compares company names.
bool menorProveedor(const Json &a, const Json &b, const QString &orden)
{
    if (orden == u"ESTADO"_s)
        return int(proveedorActivo(a)) < int(proveedorActivo(b));
    const char *clave = orden == u"CODIGO"_s ? "codigo_comercial" : orden == u"NIT"_s ? "nit" : "nombre_empresa";
    return QString::localeAwareCompare(textoLlanoDemo(json::str(a, clave)), textoLlanoDemo(json::str(b, clave))) < 0;
}

// Makes one pass that counts and filters, then sorts, then cuts the page. Rows are copies of the
// records, so sorting leaves the book's own order alone.
ScriptedReply listarProveedores(LibroCompras &libro, const RecordedRequest &r)
{
    const qint64 negocio = segmentoFinalDemo(r);
    const auto q = leerConsultaDemo(r.rawQuery);
    // Text that is not a number parses as 0, so both page and limit then become 1; a limit above
    // 500 is cut to 500.
    const int pagina = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
    const int limite = std::clamp(q.value(u"limit"_s, u"20"_s).toInt(), 1, 500);
    const QString busqueda = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const QString estado = q.value(u"filtroEstado"_s, u"TODOS"_s);
    const QString orden = q.value(u"sortBy"_s, u"NOMBRE"_s);
    const bool asc = q.value(u"ascending"_s, u"true"_s) != u"false"_s;

    const QList<Json> &todos = libro.proveedores[negocio];
    const QDate hoy = demo_tiempo::hoy();
    qint64 nuevos = 0;
    QList<Json> filas;
    for (const Json &p : todos) {
        // A rolling window of thirty days: a supplier added exactly 30 days ago still counts, one
        // added 31 days ago does not. It runs before the filters, so the figure describes the
        // whole directory.
        if (QDate::fromString(json::str(p, "alta"), Qt::ISODate).daysTo(hoy) <= 30)
            ++nuevos;
        const bool activo = proveedorActivo(p);
        if ((estado == u"ACTIVOS"_s && !activo) || (estado == u"INACTIVOS"_s && activo))
            continue;
        if (!busqueda.isEmpty()) {
            // Joined into one text so a single search can match name, NIT or code.
            const QString texto = textoLlanoDemo(json::str(p, "nombre_empresa") + u' ' + json::str(p, "nit") + u' '
                                                 + json::str(p, "codigo_comercial"));
            if (!texto.contains(busqueda))
                continue;
        }
        filas.append(p);
    }
    // Swapping the arguments reverses the order while keeping a valid strict comparison, and
    // suppliers that tie stay in book order either way.
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        return asc ? menorProveedor(a, b, orden) : menorProveedor(b, a, orden);
    });
    Json lista = Json::array();
    // Page 2 with limit 20 starts at index 20 and stops at the last row if fewer than 40 exist; a
    // page past the end is an empty list.
    for (int i = (pagina - 1) * limite; i < std::min<int>(int(filas.size()), pagina * limite); ++i)
        lista.push_back(publicoProveedor(filas[i]));
    const qint64 total = filas.size();
    // The page count rounds up and is at least 1: 41 rows at 20 give (41 + 19) / 20 = 3. total
    // reflects the filters, total_registros does not.
    return ScriptedReply::json(200, Json{{"proveedores", lista},
                                         {"total", total},
                                         {"page", pagina},
                                         {"total_pages", std::max<qint64>(1, (total + limite - 1) / limite)},
                                         {"stats", {{"total_registros", todos.size()}, {"nuevos_mes", nuevos}}}});
}

// The fields a request may set, used by both creation and editing. The ids, the commercial code,
// alta and con_compras are absent, so a body that carries them has no effect on them.
const char *const kCamposProveedor[] = {"nit", "nombre_empresa", "tipo_persona", "obligado_facturar",
                                        "departamento_empresa", "ciudad_empresa", "direccion_empresa",
                                        "vendedor_nombre", "vendedor_telefono", "vendedor_email", "activo"};

// Expects nit already trimmed, since only the stored side is trimmed here. propio is the id left
// out of the comparison; a new supplier passes -1 to be compared with the whole list.
std::optional<ScriptedReply> nitRepetido(const QList<Json> &lista, const QString &nit, qint64 propio)
{
    for (const Json &p : lista)
        if (json::str(p, "nit").trimmed() == nit && json::integer(p, "id_proveedor") != propio)
            return ScriptedReply::json(409, Json{{"error", json::toStd(u"Ya existe un proveedor con el NIT "_s + nit)}});
    return std::nullopt;
}

// A new supplier of the business from the directory's fields of `body`; its id, or the answer
// that refuses it.
std::variant<qint64, ScriptedReply> altaProveedor(LibroCompras &libro, qint64 negocio, const Json &body)
{
    const QString nit = json::str(body, "nit").trimmed();
    if (nit.isEmpty() || json::str(body, "nombre_empresa").trimmed().isEmpty())
        return ScriptedReply::json(400, Json{{"error", "El NIT y la razón social son obligatorios"}});
    QList<Json> &lista = libro.proveedores[negocio];
    if (auto repetido = nitRepetido(lista, nit, -1))
        return *repetido;
    // Taken after the checks, so a refused supplier uses up no id.
    const qint64 id = libro.siguienteProveedor++;
    QStringList codigos;
    for (const Json &otro : lista)
        codigos << json::str(otro, "codigo_comercial");
    Json p{{"id_proveedor", id}, {"id_negocio", negocio}, {"codigo_comercial", json::toStd(siguienteCodigoDemo(u"PROV-"_s, codigos))}};
    for (const char *clave : kCamposProveedor)
        if (body.contains(clave))
            p[clave] = body[clave];
    // Replaces the raw value copied by the loop, so the stored NIT carries no surrounding spaces.
    p["nit"] = json::toStd(nit);
    // Also set after the loop: a new supplier is active even if the body says otherwise.
    p["activo"] = true;
    p["alta"] = demo_tiempo::fecha(demo_tiempo::hoy());
    // Stays false until registrarCompra records a purchase; up to then the supplier can be removed
    // outright.
    p["con_compras"] = false;
    lista.append(p);
    return id;
}

// altaProveedor returns either the new id or a finished refusal, which is passed on unchanged.
ScriptedReply crearProveedor(LibroCompras &libro, const RecordedRequest &r)
{
    const Json body = r.json();
    const auto negocio = json::intId(body, "id_negocio");
    if (!body.is_object() || !negocio)
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    const auto alta = altaProveedor(libro, *negocio, body);
    if (const auto *rechazo = std::get_if<ScriptedReply>(&alta))
        return *rechazo;
    return ScriptedReply::json(201, Json{{"message", "Proveedor registrado"}, {"id_proveedor", std::get<qint64>(alta)}});
}

ScriptedReply editarProveedor(LibroCompras &libro, const RecordedRequest &r)
{
    const Json body = r.json();
    qint64 negocio = 0;
    Json *p = libro.proveedor(segmentoFinalDemo(r), &negocio);
    if (!body.is_object())
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    if (!p)
        return ScriptedReply::json(404, Json{{"error", "El proveedor no existe"}});
    // An edit may leave the name out, which keeps the stored one, but may not blank it.
    if (body.contains("nombre_empresa") && json::str(body, "nombre_empresa").trimmed().isEmpty())
        return ScriptedReply::json(400, Json{{"error", "La razón social es obligatoria"}});
    // Fields absent from the body keep their value. The NIT is skipped even when sent, so an edit
    // never changes it and needs no check for repeats.
    for (const char *clave : kCamposProveedor)
        if (body.contains(clave) && std::string_view(clave) != "nit")
            (*p)[clave] = body[clave];
    return ScriptedReply::json(200, Json{{"message", "Proveedor actualizado"}});
}

// The path ends in "eliminable", so the id is the segment before it. motivo is null when the
// supplier can be removed.
ScriptedReply eliminableProveedor(LibroCompras &libro, const RecordedRequest &r)
{
    const Json *p = libro.proveedor(segmentoFinalDemo(r, 1));
    if (!p)
        return ScriptedReply::json(404, Json{{"success", false}, {"message", "El proveedor no existe"}});
    const bool conCompras = json::flag(*p, "con_compras");
    return ScriptedReply::json(200, Json{{"nombre", p->value("nombre_empresa", Json(""))},
                                         {"bloqueado", false},
                                         {"puede_eliminar", !conCompras},
                                         {"motivo", conCompras ? Json("Tiene compras registradas") : Json()}});
}

ScriptedReply eliminarProveedor(LibroCompras &libro, const RecordedRequest &r)
{
    qint64 negocio = 0;
    Json *p = libro.proveedor(segmentoFinalDemo(r), &negocio);
    const auto q = leerConsultaDemo(r.rawQuery);
    // The query must name the supplier's own business. A wrong or missing id_negocio gets the same
    // 404 as an unknown supplier.
    if (!p || q.value(u"id_negocio"_s).toLongLong() != negocio)
        return ScriptedReply::json(404, Json{{"message", "El proveedor no existe"}});
    // A supplier the business bought from keeps its history: it is deactivated.
    if (json::flag(*p, "con_compras")) {
        (*p)["activo"] = false;
        return ScriptedReply::json(200, Json{{"action", "desactivado"}, {"message", "Proveedor desactivado"}});
    }
    // Copied before the removal, because p points into the list being rearranged.
    const qint64 id = json::integer(*p, "id_proveedor");
    QList<Json> &lista = libro.proveedores[negocio];
    lista.erase(std::remove_if(lista.begin(), lista.end(),
                               [id](const Json &x) { return json::integer(x, "id_proveedor") == id; }),
                lista.end());
    return ScriptedReply::json(200, Json{{"action", "eliminado"}, {"message", "Proveedor eliminado"}});
}

// Registers a purchase in two phases: everything up to the cash check can refuse and changes no
// stock, cash or debt; everything after it carries out the purchase and no longer refuses. A new
// check belongs in the first phase, or a refusal could leave stock received without a purchase in
// the book.
ScriptedReply registrarCompra(LibroCompras &libro, qint64 negocio, const RecordedRequest &r)
{
    const Json body = r.json();
    // negocio comes from the signed-in user, and the body has to name the same one. An absent
    // id_negocio is an empty optional, which equals no number, so it is refused too.
    if (!body.is_object() || json::intId(body, "id_negocio") != negocio)
        return ScriptedReply::json(400, Json{{"error", "Solicitud inválida"}});
    qint64 negocioProveedor = 0;
    Json *proveedor = libro.proveedor(json::integer(body, "id_proveedor"), &negocioProveedor);
    // The lookup spans all businesses, hence the separate test that the supplier belongs to this
    // one.
    if (!proveedor || negocioProveedor != negocio || !proveedorActivo(*proveedor))
        return ScriptedReply::json(400, Json{{"error", "El proveedor no existe o está inactivo"}});
    const QString factura = json::str(body, "numero_factura").trimmed();
    if (factura.isEmpty())
        return ScriptedReply::json(400, Json{{"error", "El número de factura es obligatorio"}});
    // An invoice number is unique per supplier, ignoring case: "fv-10" repeats "FV-10", but
    // another supplier may use the same number.
    for (const Json &c : libro.compras[negocio])
        if (json::integer(c, "id_proveedor") == json::integer(*proveedor, "id_proveedor")
            && json::str(c, "numero_factura").compare(factura, Qt::CaseInsensitive) == 0)
            return ScriptedReply::json(409, Json{{"error", json::toStd(u"La factura "_s + factura
                                                                        + u" de este proveedor ya fue registrada"_s)}});
    const Json productos = body.value("productos", Json::array());
    if (!productos.is_array() || productos.empty())
        return ScriptedReply::json(400, Json{{"error", "La compra no tiene productos"}});
    // All lines are checked before any stock is received, so an unknown product on the last line
    // leaves the earlier ones untouched. With no product link, the purchase is refused.
    for (const Json &l : productos)
        if (!libro.enlaces.producto || !libro.enlaces.producto(negocio, json::integer(l, "id_producto")))
            return ScriptedReply::json(400, Json{{"error", "Un producto de la compra no existe"}});
    // Any method other than "credito" counts as paid at once, a missing one included.
    const bool contado = json::str(body, "metodo_pago") != u"credito"_s;
    const bool conCaja = json::isTrue(body, "pagada_con_caja");
    // The open box is required only when the purchase is marked as paid from it. If the cash link
    // is missing, that counts as having no open box.
    if (conCaja && (!libro.enlaces.cajaAbierta || !libro.enlaces.cajaAbierta(negocio)))
        return ScriptedReply::json(409, Json{{"error", "No tienes una caja abierta para pagar la compra en efectivo"}});

    const qint64 id = libro.siguienteCompra++;
    const std::string codigo = demo_compras::codigoCompra(libro, negocio);
    for (const Json &l : productos) {
        const double tasa = json::num(l, "iva_rate", 0.19);
        const double costo = json::num(l, "costo_unitario");
        // The unit cost is taken as including tax, and stock is received at the net cost: 11900 at
        // 0.19 is 11900 / 1.19 = 10000. A line without IVA, or with a zero rate, keeps its cost.
        // Lines that say nothing are treated as taxed at 0.19.
        const double neto = json::flag(l, "aplica_iva", true) && tasa > 0 ? costo / (1 + tasa) : costo;
        if (libro.enlaces.recibirCompra)
            libro.enlaces.recibirCompra(negocio, json::integer(l, "id_producto"), json::num(l, "cantidad"), neto,
                                        json::num(l, "precio_venta_sugerido"));
    }
    // Taken from the body as sent, not added up from the lines; the cash movement and the debt
    // both use this figure.
    const double total = json::num(body, "total_final");
    // Cash leaves the box only for a purchase that is both paid at once and paid from the box.
    if (contado && conCaja && libro.enlaces.salidaCaja)
        libro.enlaces.salidaCaja(negocio, total, u"Compra "_s + QString::fromStdString(codigo));
    // compra refers to the entry inside the list, so it is good only while no other purchase is
    // added. It is needed below for the id_cxp that links the purchase to its debt.
    const Json &compra = libro.compras[negocio].emplace_back(demo_compras::compraRegistrada(libro, negocio, body, *proveedor, id));
    (*proveedor)["con_compras"] = true;
    // On credit the business owes the supplier the total until it pays.
    if (!contado && libro.enlaces.agregarCuentaPorPagar)
        libro.enlaces.agregarCuentaPorPagar(negocio, Json{{"id_proveedor", proveedor->value("id_proveedor", Json())},
                                                          {"nombre_proveedor", proveedor->value("nombre_empresa", Json(""))},
                                                          {"numero_factura", json::toStd(factura)},
                                                          {"fecha_vencimiento", body.value("fecha_vencimiento", Json())},
                                                          {"total", total},
                                                          {"saldo_pendiente", total},
                                                          {"id_compra", id},
                                                          {"id_cxp", compra.value("id_cxp", Json())}});
    return ScriptedReply::json(201, Json{{"mensaje", json::toStd(u"Compra "_s + QString::fromStdString(codigo)
                                                                   + u" registrada"_s)},
                                         {"codigo", codigo},
                                         {"id_compra", id}});
}

} // namespace

bool DemoCompras::install(const DemoArea &area)
{
    const auto datos = area.datos(u"proveedores.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"proveedores.json is not a JSON object"_s);
    auto libro = std::make_shared<LibroCompras>();
    // A copy of the links: functions that later parts set on area.enlaces do not reach it by
    // themselves.
    libro->enlaces = area.enlaces;
    // New suppliers are numbered from the file's siguiente_id, or from 900 when it gives none.
    libro->siguienteProveedor = json::integer(*datos, "siguiente_id", 900);
    // Weak: the parts installed after this one keep the links, and the book keeps them too.
    area.enlaces.comprasDe = [debil = std::weak_ptr<LibroCompras>(libro)](qint64 negocio) {
        const auto l = debil.lock();
        // Once the book is gone the link answers with an empty list.
        return l ? l->compras.value(negocio) : QList<Json>();
    };
    // The import brings suppliers into the same directory, with the fields the form gives.
    area.enlaces.proveedoresDe = [debil = std::weak_ptr<LibroCompras>(libro)](qint64 negocio) {
        const auto l = debil.lock();
        QList<Json> lista;
        if (l)
            for (const Json &p : l->proveedores.value(negocio))
                lista << publicoProveedor(p);
        return lista;
    };
    area.enlaces.agregarProveedor = [debil = std::weak_ptr<LibroCompras>(libro)](qint64 negocio, const Json &proveedor) {
        // Follows the same rules as the form. The result is dropped, so a supplier refused for a
        // blank or repeated NIT is left out without the caller being told.
        if (const auto l = debil.lock())
            altaProveedor(*l, negocio, proveedor);
    };
    const QDate hoy = demo_tiempo::hoy();
    // Held in a variable because items() refers to the object it walks and would outlive a
    // temporary.
    const Json negocios = datos->value("negocios", Json::object());
    for (const auto &[clave, lista] : negocios.items()) {
        const qint64 negocio = QString::fromStdString(clave).toLongLong();
        QList<Json> &proveedores = libro->proveedores[negocio];
        for (Json p : lista) {
            // Records in the file are grouped under their business's id; each one is stamped with
            // it here.
            p["id_negocio"] = negocio;
            // The age in days becomes a date relative to today, so the thirty-day count in the
            // listing does not go stale.
            p["alta"] = demo_tiempo::fecha(hoy.addDays(-json::integer(p, "creado_hace_dias")));
            p.erase("creado_hace_dias");
            proveedores.append(p);
        }
    }

    using Manejador = ScriptedReply (*)(LibroCompras &, const RecordedRequest &);
    const auto ruta = [&area, libro](const char *method, const QString &pattern, Manejador manejar, bool unaVez) {
        // The handlers own the book, unlike the links above, and so keep it alive after install
        // returns.
        area.ruta(method, pattern, [libro, manejar, unaVez](const RecordedRequest &r) {
            if (unaVez)
                return libro->respondidas.unaVez(r, [&] { return manejar(*libro, r); });
            return manejar(*libro, r);
        });
    };
    ruta("GET", u"/api/proveedores/*"_s, listarProveedores, false);
    ruta("GET", u"/api/proveedores/*/eliminable"_s, eliminableProveedor, false);
    // Of these five routes, only creation goes through unaVez: run twice, it would find its own
    // supplier and answer 409.
    ruta("POST", u"/api/proveedores/"_s, crearProveedor, true);
    ruta("PUT", u"/api/proveedores/*"_s, editarProveedor, false);
    ruta("DELETE", u"/api/proveedores/*"_s, eliminarProveedor, false);
    // Registered directly because this handler also needs the user. usuarioDe is copied into the
    // closure, so it does not depend on area outliving install.
    area.ruta("POST", u"/api/compras/registro"_s, [libro, usuarioDe = area.usuarioDe](const RecordedRequest &r) {
        const auto usuario = usuarioDe ? usuarioDe(r) : std::nullopt;
        // With no user the business is 0, and registrarCompra then refuses a body that names any
        // other.
        const qint64 negocio = usuario ? json::integer(*usuario, "id_negocio") : 0;
        // The whole registration is the callback, so unaVez decides whether it runs. A second run
        // would meet its own invoice and answer 409 instead of the original 201.
        return libro->respondidas.unaVez(r, [&] { return registrarCompra(*libro, negocio, r); });
    });
    // The history works on the same book, and its success or failure becomes the result of
    // install.
    return demo_compras::instalarHistorial(area, libro);
}
