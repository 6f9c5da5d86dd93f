/*
 * Answers the HTTP calls about the services of a few businesses from a JSON tree held in memory.
 * The install step loads that tree from a data file and registers one handler per route. The
 * handlers share the tree through one pointer, so a write by one is seen by the next read of
 * another. Each call takes its id from the path, looks the record up in the tree, then copies it
 * out or changes it in place. The same state is also offered to other areas as functions in
 * area.enlaces, while product data comes in through links that must already be set when install
 * runs.
 */
#include "demo_servicios.h"

#include "commerce/catalogo_service.h"
#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"

#include <QtCore/QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

// The services (or menu) of the demo businesses, kept in memory so that what the program
// writes shows on the next read: the paged list, categories, recipes and modifier groups.
struct Servicios {
    Json negocios;  // business id (text) → {categorias, servicios}, each with its "id_negocio"
    // Raised before use, so the first id given is 9001. Services, categories, modifier groups and
    // options all draw from this one counter, so two records created here never get the same
    // number, even when they are of different kinds.
    qint64 siguienteId = 9000;
    std::function<std::optional<Json>(qint64 idNegocio, qint64 idProducto)> producto;  // the catalogue's
    RespuestasPorClave respondidas;  // a creation sent again under its key is made once

    static QString clave(qint64 idNegocio) { return QString::number(idNegocio); }

    Json *negocio(const QString &id)
    {
        // The key is checked first because [] on a JSON object would insert a null entry for an
        // unknown id, and that business would then seem to exist on later calls.
        const std::string k = id.toStdString();
        return negocios.contains(k) ? &negocios[k] : nullptr;
    }

    // The service with that id and the business that holds it.
    Json *servicio(qint64 id, Json **dueno = nullptr)
    {
        // The search crosses all businesses and the first match wins, so service ids have to be
        // unique among them and not just within one. The pointer returned leads into the stored
        // array and stops being valid once a service is added to that array.
        for (auto &[k, n] : negocios.items()) {
            for (Json &s : n["servicios"]) {
                if (json::integer(s, "id_servicio") == id) {
                    if (dueno)
                        *dueno = &n;
                    return &s;
                }
            }
        }
        // On a miss dueno is left as it was, so callers start it at null and test the returned
        // service before using the owner.
        return nullptr;
    }

    // Finds a modifier group by walking every service of every business, since the group routes
    // carry only the group's id. A service without "grupos" gets a null there from the non-const
    // [], which iterates as empty and turns into an array at the first push_back.
    Json *grupo(qint64 id, Json **dueno = nullptr)
    {
        for (auto &[k, n] : negocios.items()) {
            for (Json &s : n["servicios"]) {
                for (Json &g : s["grupos"]) {
                    if (json::integer(g, "id_modificador_grupo") == id) {
                        if (dueno)
                            *dueno = &n;
                        return &g;
                    }
                }
            }
        }
        return nullptr;
    }

    // Goes one level deeper than grupo(), with the same first-match rule, because the option
    // routes name neither the group nor the service. Inactive options are found too, which lets an
    // update reach one that was deactivated.
    Json *opcion(qint64 id, Json **dueno = nullptr)
    {
        for (auto &[k, n] : negocios.items()) {
            for (Json &s : n["servicios"]) {
                for (Json &g : s["grupos"]) {
                    for (Json &o : g["opciones"]) {
                        if (json::integer(o, "id_modificador") == id) {
                            if (dueno)
                                *dueno = &n;
                            return &o;
                        }
                    }
                }
            }
        }
        return nullptr;
    }

    // Recipe entries with the product's name and current net cost, as the server answers them.
    Json receta(const Json &negocio, const Json &entradas) const
    {
        Json lista = Json::array();
        for (const Json &e : entradas) {
            Json item = Json::object();
            const qint64 id = json::integer(e, "id_producto");
            item["id_producto"] = id;
            // A product that the catalogue does not know, or a link that was never set, leaves out
            // the name and cost but keeps the entry. A known product without a last cost gets an
            // explicit null.
            if (const auto p = producto ? producto(json::integer(negocio, "id_negocio"), id) : std::nullopt) {
                item["nombre_producto"] = (*p)["nombre"];
                item["costo_neto_vigente"] = p->value("ultimo_costo_neto", Json());
            }
            // Recipes are stored as the client sent them, so fields it left out are filled in here
            // on reading: quantity 0, not optional, and discounted from stock on sale.
            item["cantidad"] = e.value("cantidad", Json(0));
            item["opcional"] = e.value("opcional", Json(false));
            item["descontar_al_vender"] = e.value("descontar_al_vender", Json(true));
            lista.push_back(item);
        }
        return lista;
    }

    // The active services of a business, as the lists give them.
    QList<Json> activos(qint64 idNegocio)
    {
        QList<Json> out;
        if (Json *n = negocio(clave(idNegocio)))
            for (const Json &s : (*n)["servicios"])
                if (json::flag(s, "activo", true))
                    out << sinInternos(s);
        return out;
    }

    // Takes the service by value on purpose: the recipe and groups are erased from the copy, while
    // the stored service keeps them for the routes that serve them.
    static Json sinInternos(Json s)
    {
        s.erase("insumos");
        s.erase("grupos");
        return s;
    }
};

// Reads an id counting path pieces from the end, 0 being the last. For /api/servicios/12/insumos
// the pieces are "", api, servicios, 12 and insumos, so 1 picks index 5 - 1 - 1 = 3, which is 12.
// A piece that is missing or not a number gives 0.
qint64 segmentoId(const RecordedRequest &request, int desdeElFinal)
{
    const QStringList partes = request.path.split(QLatin1Char('/'));
    return partes.value(partes.size() - 1 - desdeElFinal).toLongLong();
}

// The shared 404. Most writing routes also give it for a body that is not an object or lacks the
// field they need, so it does not always mean an unknown id.
ScriptedReply noEncontrado()
{
    return ScriptedReply::json(404, Json{{"error", "No encontrado"}});
}

// A new service of the business the body names.
ScriptedReply crearServicio(Servicios &st, const RecordedRequest &r)
{
    Json body = r.json();
    // The body is tested before a field is read from it; one that is not an object leaves n null
    // and ends in the same 400 as an unknown business.
    Json *n = body.is_object() ? st.negocio(QString::number(json::integer(body, "id_negocio"))) : nullptr;
    if (!n)
        return ScriptedReply::json(400, Json{{"error", "Negocio no válido"}});
    // These fields are set after the body is read, so they replace whatever the client sent under
    // the same names. The first service created gets id 9001 and code SRV-9001, and starts active
    // with no recipe and no groups.
    const qint64 id = ++st.siguienteId;
    body["id_servicio"] = id;
    body["codigo_comercial"] = QStringLiteral("SRV-%1").arg(id).toStdString();
    body["activo"] = true;
    body["insumos"] = Json::array();
    body["grupos"] = Json::array();
    (*n)["servicios"].push_back(body);
    return ScriptedReply::json(201, Json{{"mensaje", "Servicio creado"}, {"servicio", Servicios::sinInternos(body)}});
}

} // namespace

// Loads the data, registers the routes and publishes the links. When the file is missing or is not
// an object it reports through area.fallo before any route or link is set.
bool DemoServicios::install(const DemoArea &area)
{
    const auto datos = area.datos(QStringLiteral("catalogo_servicios.json"));
    if (!datos || !datos->is_object())
        return area.fallo(QStringLiteral("catalogo_servicios.json is not a JSON object"));
    // Each handler and link holds its own shared pointer to this state, which therefore outlives
    // install and lasts as long as any of them does.
    auto st = std::make_shared<Servicios>();
    st->negocios = *datos;
    // The id exists in the file only as the object's key, so it is copied into each business as a
    // number: key "7" gives id_negocio 7. The recipe lookup and the modifiers link both read it
    // from there.
    for (auto &[k, n] : st->negocios.items())
        n["id_negocio"] = QString::fromStdString(k).toLongLong();
    // The link is copied at this moment, so the area that provides products has to be installed
    // earlier; otherwise recipes come out without names and costs.
    st->producto = area.enlaces.producto;
    // Holding area by reference works because this helper runs only during install. The handlers
    // passed to it must not capture area, as they run later.
    const auto ruta = [&area](const char *method, const QString &pattern, RouteHandler handler) {
        area.ruta(method, pattern, std::move(handler));
    };

    // An unknown business gets an empty list with status 200, not a 404; the service lists below
    // do the same.
    ruta("GET", QStringLiteral("/api/servicios/categorias/*"), [st](const RecordedRequest &r) {
        Json *n = st->negocio(QString::number(segmentoId(r, 0)));
        return ScriptedReply::json(200, n ? (*n)["categorias"] : Json::array());
    });
    ruta("POST", QStringLiteral("/api/servicios/categorias"), [st](const RecordedRequest &r) {
        return st->respondidas.unaVez(r, [&] {
            const Json body = r.json();
            Json *n = st->negocio(QString::number(json::integer(body, "id_negocio")));
            if (!n || json::str(body, "nombre").trimmed().isEmpty())
                return ScriptedReply::json(400, Json{{"error", "Datos de categoría inválidos"}});
            Json cat{{"id_categoria", ++st->siguienteId}, {"nombre", body["nombre"]}};
            (*n)["categorias"].push_back(cat);
            return ScriptedReply::json(201, Json{{"mensaje", "Categoría creada"}, {"categoria", cat}});
        });
    });

    ruta("GET", QStringLiteral("/api/servicios/catalogo/*"), [st](const RecordedRequest &r) {
        Json *n = st->negocio(QString::number(segmentoId(r, 0)));
        const QUrlQuery q(QString::fromUtf8(r.rawQuery));
        // A missing or invalid number converts to 0 and is raised to 1. A request without per_page
        // therefore gets pages of a single item, and the division for total_pages never has a zero
        // divisor.
        const int page = qMax(1, q.queryItemValue(QStringLiteral("page")).toInt());
        const int perPage = qMax(1, q.queryItemValue(QStringLiteral("per_page")).toInt());
        const QString search = q.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
        const QString sortBy = q.queryItemValue(QStringLiteral("sort_by"));
        const bool asc = q.queryItemValue(QStringLiteral("ascending")) != QLatin1String("false");
        const QString estado = q.queryItemValue(QStringLiteral("estado"));
        const QString categoria = q.queryItemValue(QStringLiteral("id_categoria"));
        QList<Json> filas;
        if (n) {
            for (const Json &s : (*n)["servicios"]) {
                const bool activo = json::flag(s, "activo", true);
                // Only these two values filter; any other, or none, lets active and inactive
                // services through.
                if ((estado == QLatin1String("ACTIVOS") && !activo) || (estado == QLatin1String("INACTIVOS") && activo))
                    continue;
                if (!categoria.isEmpty() && json::str(s, "id_categoria") != categoria)
                    continue;
                if (!search.isEmpty() && !json::str(s, "nombre").contains(search, Qt::CaseInsensitive)
                    && !json::str(s, "codigo_comercial").contains(search, Qt::CaseInsensitive))
                    continue;
                filas.append(Servicios::sinInternos(s));
            }
        }
        // Without sort_by the order is by name. Price compares as a number and activo as a flag,
        // with inactive first when ascending; any other key is compared as text by the locale's
        // rules.
        const std::string clave = sortBy.isEmpty() ? "nombre" : sortBy.toStdString();
        std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
            bool menor;
            if (clave == "precio_venta")
                menor = json::num(a, clave) < json::num(b, clave);
            else if (clave == "activo")
                menor = json::flag(a, clave, true) < json::flag(b, clave, true);
            else
                menor = QString::localeAwareCompare(json::str(a, clave), json::str(b, clave)) < 0;
            return menor;
        });
        // Reversing the whole list also reverses ties, so services that compare equal appear in
        // the opposite of their stored order when descending.
        if (!asc)
            std::reverse(filas.begin(), filas.end());
        Json items = Json::array();
        // Widened before multiplying so that a large page number does not overflow int. With 45
        // rows and 20 per page, page 3 covers indexes 40 to 44; a page past the end yields no
        // items.
        for (qsizetype i = qsizetype(page - 1) * perPage; i < filas.size() && i < qsizetype(page) * perPage; ++i)
            items.push_back(filas[i]);
        // Counted after filtering and before paging. The page count rounds up: 45 rows at 20 per
        // page give (45 + 19) / 20 = 3, and no rows give 0.
        const qint64 total = filas.size();
        return ScriptedReply::json(200, Json{{"items", items}, {"total", total}, {"page", page},
                                             {"per_page", perPage}, {"total_pages", (total + perPage - 1) / perPage}});
    });

    // Lists inactive services as well, unlike activos().
    ruta("GET", QStringLiteral("/api/servicios/*"), [st](const RecordedRequest &r) {
        Json lista = Json::array();
        if (Json *n = st->negocio(QString::number(segmentoId(r, 0)))) {
            for (const Json &s : (*n)["servicios"])
                lista.push_back(Servicios::sinInternos(s));
        }
        return ScriptedReply::json(200, lista);
    });

    // The pattern ends in a slash, unlike the other creation routes, and the slash is part of the
    // path to match.
    ruta("POST", QStringLiteral("/api/servicios/"), [st](const RecordedRequest &r) {
        return st->respondidas.unaVez(r, [&] { return crearServicio(*st, r); });
    });
    ruta("PUT", QStringLiteral("/api/servicios/*"), [st](const RecordedRequest &r) {
        Json *s = st->servicio(segmentoId(r, 0));
        const Json body = r.json();
        if (!s || !body.is_object())
            return noEncontrado();
        // A partial update: keys the body omits keep their value. Both ids are skipped so that a
        // service cannot change identity or business. Sending activo as true brings back a
        // deactivated service.
        for (auto &[k, v] : body.items()) {
            if (k != "id_servicio" && k != "id_negocio")
                (*s)[k] = v;
        }
        return ScriptedReply::json(200, Json{{"mensaje", "Servicio actualizado"}, {"servicio", Servicios::sinInternos(*s)}});
    });
    ruta("GET", QStringLiteral("/api/servicios/*/eliminable"), [st](const RecordedRequest &r) {
        Json *s = st->servicio(segmentoId(r, 1));
        if (!s)
            return noEncontrado();
        // The answer is the same for every known service apart from its name; no sales are looked
        // up. It agrees with the DELETE route, which only deactivates.
        return ScriptedReply::json(200, Json{{"nombre", (*s)["nombre"]}, {"bloqueado", false}, {"puede_eliminar", false},
                                             {"motivo", "Tiene ventas registradas; se desactivará en su lugar."}});
    });
    // The service stays in the tree with activo false, so it can still be read, edited and listed
    // among the inactive ones, but it leaves the sale catalogue. Repeating the call gives the same
    // answer.
    ruta("DELETE", QStringLiteral("/api/servicios/*"), [st](const RecordedRequest &r) {
        Json *s = st->servicio(segmentoId(r, 0));
        if (!s)
            return noEncontrado();
        (*s)["activo"] = false;
        return ScriptedReply::json(200, Json{{"success", true}, {"message", "Servicio desactivado"}, {"status", "desactivado"}});
    });

    ruta("GET", QStringLiteral("/api/servicios/*/insumos"), [st](const RecordedRequest &r) {
        Json *n = nullptr;
        // The owner is needed as well because receta() asks for each product within its business.
        Json *s = st->servicio(segmentoId(r, 1), &n);
        if (!s)
            return noEncontrado();
        return ScriptedReply::json(200, Json{{"insumos", st->receta(*n, (*s)["insumos"])}});
    });
    // Replaces the whole recipe, it does not merge. Product names and costs are added on each
    // read, so a later cost change shows without saving the recipe again.
    ruta("PUT", QStringLiteral("/api/servicios/*/insumos"), [st](const RecordedRequest &r) {
        Json *s = st->servicio(segmentoId(r, 1));
        const Json body = r.json();
        if (!s || !body.is_object() || !body.contains("insumos"))
            return noEncontrado();
        (*s)["insumos"] = body["insumos"];
        return ScriptedReply::json(200, Json{{"mensaje", "Receta actualizada"}});
    });

    ruta("GET", QStringLiteral("/api/servicios/*/modificadores"), [st](const RecordedRequest &r) {
        Json *n = nullptr;
        Json *s = st->servicio(segmentoId(r, 1), &n);
        if (!s)
            return noEncontrado();
        // The raw query must be exactly this text; with another parameter beside it, inactive
        // records stay hidden.
        const bool todos = r.rawQuery == "incluir_inactivos=1";
        Json grupos = Json::array();
        for (const Json &g : (*s)["grupos"]) {
            if (!todos && !json::flag(g, "activo", true))
                continue;
            // The group is copied and its options rebuilt, so filtering and adding product details
            // leave the stored group untouched. An inactive group is skipped together with its
            // options, even those still active.
            Json copia = g;
            copia["opciones"] = Json::array();
            for (const Json &o : g["opciones"]) {
                if (!todos && !json::flag(o, "activo", true))
                    continue;
                Json op = o;
                op["insumos"] = st->receta(*n, o.value("insumos", Json::array()));
                copia["opciones"].push_back(op);
            }
            grupos.push_back(copia);
        }
        return ScriptedReply::json(200, Json{{"grupos", grupos}});
    });
    ruta("POST", QStringLiteral("/api/servicios/*/modificadores"), [st](const RecordedRequest &r) {
        return st->respondidas.unaVez(r, [&] {
            Json *s = st->servicio(segmentoId(r, 1));
            Json body = r.json();
            if (!s || !body.is_object())
                return noEncontrado();
            body["id_modificador_grupo"] = ++st->siguienteId;
            body["activo"] = true;
            body["opciones"] = Json::array();
            (*s)["grupos"].push_back(body);
            return ScriptedReply::json(201, Json{{"mensaje", "Grupo creado"}, {"grupo", body}});
        });
    });
    // Shared by the group and option updates: writes the body's keys over the record and keeps the
    // rest. Since deletion only clears activo, sending it as true undoes one.
    const auto actualizar = [](Json *destino, const Json &body) {
        for (auto &[k, v] : body.items())
            (*destino)[k] = v;
    };
    ruta("PUT", QStringLiteral("/api/servicios/modificadores/grupos/*"), [st, actualizar](const RecordedRequest &r) {
        Json *g = st->grupo(segmentoId(r, 0));
        const Json body = r.json();
        if (!g || !body.is_object())
            return noEncontrado();
        actualizar(g, body);
        return ScriptedReply::json(200, Json{{"mensaje", "Grupo actualizado"}});
    });
    ruta("DELETE", QStringLiteral("/api/servicios/modificadores/grupos/*"), [st](const RecordedRequest &r) {
        Json *g = st->grupo(segmentoId(r, 0));
        if (!g)
            return noEncontrado();
        (*g)["activo"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Grupo desactivado"}});
    });
    ruta("POST", QStringLiteral("/api/servicios/modificadores/grupos/*/opciones"), [st](const RecordedRequest &r) {
        return st->respondidas.unaVez(r, [&] {
            Json *g = st->grupo(segmentoId(r, 1));
            Json body = r.json();
            if (!g || !body.is_object())
                return noEncontrado();
            // A recipe sent with the new option is discarded, as insumos is reset to empty; it has
            // to be saved afterwards through the option's own insumos route.
            body["id_modificador"] = ++st->siguienteId;
            body["activo"] = true;
            body["insumos"] = Json::array();
            (*g)["opciones"].push_back(body);
            return ScriptedReply::json(201, Json{{"mensaje", "Opción creada"}, {"opcion", body}});
        });
    });
    ruta("PUT", QStringLiteral("/api/servicios/modificadores/opciones/*"), [st, actualizar](const RecordedRequest &r) {
        Json *o = st->opcion(segmentoId(r, 0));
        const Json body = r.json();
        if (!o || !body.is_object())
            return noEncontrado();
        actualizar(o, body);
        return ScriptedReply::json(200, Json{{"mensaje", "Opción actualizada"}});
    });
    ruta("DELETE", QStringLiteral("/api/servicios/modificadores/opciones/*"), [st](const RecordedRequest &r) {
        Json *o = st->opcion(segmentoId(r, 0));
        if (!o)
            return noEncontrado();
        (*o)["activo"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Opción desactivada"}});
    });
    ruta("PUT", QStringLiteral("/api/servicios/modificadores/opciones/*/insumos"), [st](const RecordedRequest &r) {
        Json *o = st->opcion(segmentoId(r, 1));
        const Json body = r.json();
        if (!o || !body.is_object() || !body.contains("insumos"))
            return noEncontrado();
        (*o)["insumos"] = body["insumos"];
        return ScriptedReply::json(200, Json{{"mensaje", "Receta de la opción actualizada"}});
    });
    // The sale catalogue of the point of sale, the quote editor and the restaurant's batches: the
    // business's active products that have a price (a restaurant's ingredients have none) and its
    // active services; paged when asked for a page.
    ruta("GET", QStringLiteral("/api/catalogo/*"), [st, productos = area.enlaces.productosDe](const RecordedRequest &r) {
        const qint64 idNegocio = segmentoId(r, 0);
        Json items = Json::array();
        // Services come first, then products. Each item is a copy marked with tipo_item, which is
        // how a reader tells the two kinds apart in the mixed list.
        for (const Json &s : st->activos(idNegocio)) {
            Json item = s;
            item["tipo_item"] = "servicio";
            items.push_back(item);
        }
        // Without a products link the list holds services alone. The price test applies to
        // products only, so an active service priced at 0 is still offered.
        for (Json p : productos ? productos(idNegocio) : QList<Json>()) {
            if (!json::flag(p, "activo", true) || !(json::num(p, "precio_venta") > 0))
                continue;
            p["tipo_item"] = "producto";
            items.push_back(p);
        }
        // The presence of page decides the reply's shape: without it the full list goes out as a
        // plain array, and search and solo_fraccionables are ignored.
        const auto q = leerConsultaDemo(r.rawQuery);
        if (!q.contains(QStringLiteral("page")))
            return ScriptedReply::json(200, items);
        return ScriptedReply::json(200, CatalogoService::paginarEnCliente(items, q.value(QStringLiteral("page")).toInt(),
                                                                          q.value(QStringLiteral("search")),
                                                                          q.value(QStringLiteral("solo_fraccionables"))
                                                                              == QLatin1String("1")));
    });

    // Looks only inside the given business and, unlike serviciosDe, also finds inactive services.
    // The caller gets a copy without recipe or groups, so it cannot alter the stored one.
    area.enlaces.servicio = [st](qint64 idNegocio, qint64 id) -> std::optional<Json> {
        Json *n = st->negocio(Servicios::clave(idNegocio));
        if (!n)
            return std::nullopt;
        for (const Json &s : (*n)["servicios"]) {
            if (json::integer(s, "id_servicio") == id)
                return Servicios::sinInternos(s);
        }
        return std::nullopt;
    };
    area.enlaces.serviciosDe = [st](qint64 idNegocio) { return st->activos(idNegocio); };
    // Gives the groups as stored: inactive groups and options are included, and recipes carry no
    // product names or costs. A service that belongs to another business gives an empty array, the
    // same as an unknown one.
    area.enlaces.modificadores = [st](qint64 idNegocio, qint64 id) -> Json {
        Json *n = nullptr;
        const Json *s = st->servicio(id, &n);
        // Testing s first protects the read of n, which is set only when a service was found.
        return s && json::integer(*n, "id_negocio") == idNegocio ? s->value("grupos", Json::array()) : Json::array();
    };
    return true;
}

