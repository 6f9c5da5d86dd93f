/*
 * Answers the routes for a business's identity, settings, logo and sites from memory. Installing
 * reads the demo data into one book, and the route handlers share it through a shared pointer, so
 * what a PUT or POST saves is what the next GET sends. Each handler first finds the business of
 * the request, by the id in the path or by the user's own, and answers 403 when there is none to
 * give. Checks come before writes, so a refused body leaves the book as it was. Saved settings are
 * also passed on to the other parts through a link.
 */
#include "demo_negocio.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"

#include <QtCore/QHash>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the routes read and change for one business; it lives in the book for as long as the
// handlers do.
struct NegocioIdentidadDemo {
    Json identidad = Json::object();
    Json config = Json::object();
    Json logo = nullptr;
    QList<Json> sedes;
    // Seeded from the sites' data, then kept by the site routes: set when one is created, counted
    // again when one is edited.
    bool multisede = false;
};

struct LibroIdentidadesDemo {
    QHash<qint64, NegocioIdentidadDemo> negocios;
    // Raised before it is used, so the first site created gets id 51.
    qint64 siguienteSede = 50;
    RespuestasPorClave respondidas;  // a site sent again under its key is created once
};

// The text goes under "error"; the site routes answer their own checks under "message" instead.
ScriptedReply rechazoIdentidad(int status, const QString &texto)
{
    return ScriptedReply::json(status, Json{{"error", json::toStd(texto)}});
}

// The identity keys the settings dialog may change; the tax id is not among them.
constexpr const char *kClavesIdentidadDemo[] = {"nombre_negocio", "tipo_persona", "sector",   "email_negocio",
                                            "telefono_negocio", "departamento", "ciudad", "direccion"};

// The settings keys a business may change itself (its mode is the operator's).
constexpr const char *kClavesAjustesDemo[] = {
    "restaurante_id_servicio_domicilio", "venta_iva_rate_default", "venta_es_declarante",
    "venta_metodo_pago_default",         "venta_dias_credito_default", "reteiva_tarifa",
    "reteica_actividad_defecto",         "reteica_transmitir_dian",    "cotizacion_validez_dias",
    "cotizacion_notas_default",          "doc_formato_default",        "doc_usar_datos_negocio",
    "doc_pie_legal",                     "inventario_permitir_negativo", "caja_base_sugerida"};

// Taking the array by reference keeps its length, so one helper serves both key lists. The
// std::string compares by content, exactly and with case.
bool esClaveDemoNegocio(const std::string &clave, const auto &claves)
{
    for (const char *c : claves)
        if (clave == c)
            return true;
    return false;
}

} // namespace

bool DemoNegocio::install(const DemoArea &area)
{
    // Without the data no route is registered and the caller gets false.
    const auto datos = area.datos(u"negocio.json"_s);
    if (!datos)
        return false;
    auto libro = std::make_shared<LibroIdentidadesDemo>();
    for (const auto &[clave, d] : datos->items()) {
        // The top-level keys are the business ids written as text.
        const qint64 id = QString::fromStdString(clave).toLongLong();
        NegocioIdentidadDemo n;
        n.identidad = d.value("negocio", Json::object());
        n.config = d.value("config", Json::object());
        n.logo = d.value("logo", Json(nullptr));
        // The sites' data is optional: a business without it starts with no sites and multisede
        // false.
        if (const auto sedes = area.datos(u"sedes_%1.json"_s.arg(id))) {
            for (const Json &s : sedes->value("sedes", Json::array()))
                n.sedes.append(s);
            n.multisede = json::isTrue(*sedes, "multisede");
        }
        libro->negocios.insert(id, std::move(n));
    }

    // The business of the path's id (at `segmento` from the end), when it is the user's own.
    const auto negocioDeRuta = [libro, area](const RecordedRequest &r, int segmento) -> NegocioIdentidadDemo * {
        // Counted from the end: 0 reads the 7 of /api/negocio/7, 1 reads it in
        // /api/negocio/7/config.
        const qint64 id = segmentoFinalDemo(r, segmento);
        if (area.negocioDe(r) != id)
            return nullptr;
        // The pointer handed out points into the hash. It holds because businesses are inserted
        // only while installing, before a handler can run.
        auto it = libro->negocios.find(id);
        return it == libro->negocios.end() ? nullptr : &*it;
    };
    // For the site routes that create or edit, whose paths carry no business id.
    const auto negocioPropio = [libro, area](const RecordedRequest &r) -> NegocioIdentidadDemo * {
        auto it = libro->negocios.find(area.negocioDe(r));
        return it == libro->negocios.end() ? nullptr : &*it;
    };

    // ---- identity ----
    area.ruta("GET", u"/api/negocio/*"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 0);
        return n ? ScriptedReply::json(200, n->identidad) : rechazoIdentidad(403, u"Negocio no válido"_s);
    });
    area.ruta("PUT", u"/api/negocio/*"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 0);
        if (!n)
            return rechazoIdentidad(403, u"Negocio no válido"_s);
        const Json body = r.json();
        if (!body.is_object() || json::str(body, "nombre_negocio").trimmed().isEmpty())
            return rechazoIdentidad(400, u"La razón social es obligatoria"_s);
        // Keys outside the list are skipped without an error, so a body may carry the whole
        // identity back; the answer shows what was really kept.
        for (const auto &[clave, valor] : body.items())
            if (esClaveDemoNegocio(clave, kClavesIdentidadDemo))
                n->identidad[clave] = valor;
        return ScriptedReply::json(200, Json{{"mensaje", "Información del negocio actualizada"}, {"negocio", n->identidad}});
    });

    // ---- settings ----
    area.ruta("GET", u"/api/negocio/*/config"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 1);
        return n ? ScriptedReply::json(200, n->config) : rechazoIdentidad(403, u"Negocio no válido"_s);
    });
    // The links live only while the parts are installed: this part keeps its own copy.
    const auto ajustesCambiados = area.enlaces.ajustesCambiados;
    area.ruta("PUT", u"/api/negocio/*/config"_s, [negocioDeRuta, ajustesCambiados](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoIdentidad(403, u"Negocio no válido"_s);
        const Json body = r.json();
        if (!body.is_object())
            return rechazoIdentidad(400, u"Configuración no válida"_s);
        // Every key is checked before the first one is written: a single unknown setting refuses
        // the whole body and changes nothing.
        for (const auto &[clave, valor] : body.items())
            if (!esClaveDemoNegocio(clave, kClavesAjustesDemo))
                return rechazoIdentidad(400, u"Ajuste desconocido: %1"_s.arg(QString::fromStdString(clave)));
        for (const auto &[clave, valor] : body.items())
            n->config[clave] = valor;
        // Called after the merge, so the listener gets the full settings map and not just the keys
        // sent. The link may be empty, hence the test.
        if (ajustesCambiados)
            ajustesCambiados(json::integer(n->identidad, "id_negocio"), n->config);
        return ScriptedReply::json(200, Json{{"mensaje", "Configuración guardada"}, {"config", n->config}});
    });

    // ---- logo ----
    area.ruta("GET", u"/api/negocio/*/logo"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 1);
        return n ? ScriptedReply::json(200, Json{{"logo", n->logo}}) : rechazoIdentidad(403, u"Negocio no válido"_s);
    });
    area.ruta("PUT", u"/api/negocio/*/logo"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoIdentidad(403, u"Negocio no válido"_s);
        const Json body = r.json();
        // The key has to be present: an explicit null removes the logo, while a body without it is
        // refused.
        const Json *logo = json::find(body, "logo");
        if (!logo || !(logo->is_null() || logo->is_string()))
            return rechazoIdentidad(400, u"Logo no válido"_s);
        // The size is that of the data URI's text, not of the image: 300 KB (307200 bytes) take
        // 409600 characters in base64, which leaves room for the prefix under 420000.
        if (logo->is_string() && (!json::text(*logo).startsWith(u"data:image/"_s) || logo->get<std::string>().size() > 420000))
            return rechazoIdentidad(400, u"El logo debe ser una imagen PNG o JPG de máximo 300 KB"_s);
        n->logo = *logo;
        return ScriptedReply::json(200, Json{{"mensaje", "Logo actualizado"}, {"logo", n->logo}});
    });

    // ---- sites ----
    area.ruta("GET", u"/api/sedes/*"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioDeRuta(r, 0);
        if (!n)
            return rechazoIdentidad(403, u"Negocio no válido"_s);
        // The sites are held as a QList, so the JSON array is built for each answer.
        Json sedes = Json::array();
        for (const Json &s : n->sedes)
            sedes.push_back(s);
        return ScriptedReply::json(200, Json{{"sedes", sedes}, {"multisede", n->multisede}});
    });
    area.ruta("POST", u"/api/sedes/"_s, [negocioPropio, libro](const RecordedRequest &r) {
        return libro->respondidas.unaVez(r, [&] {
            NegocioIdentidadDemo *n = negocioPropio(r);
            const Json body = r.json();
            // The body must name the user's own business. The null test comes first because the
            // comparison reads through n.
            if (!n || json::integer(body, "id_negocio") != json::integer(n->identidad, "id_negocio"))
                return rechazoIdentidad(403, u"Negocio no válido"_s);
            const QString nombre = json::str(body, "nombre").trimmed();
            if (nombre.isEmpty())
                return ScriptedReply::json(400, Json{{"message", "El nombre de la sede es obligatorio"}});
            // The new id, the active state and es_principal are set here, whatever the body says
            // about them.
            Json sede{{"id_sede", ++libro->siguienteSede},
                      {"nombre", json::toStd(nombre)},
                      {"direccion", json::toStd(json::str(body, "direccion"))},
                      {"telefono", json::toStd(json::str(body, "telefono"))},
                      {"activo", true},
                      {"es_principal", false}};
            n->sedes.append(sede);
            n->multisede = true;
            return ScriptedReply::json(201, Json{{"message", "Sede creada"}, {"sede", sede}});
        });
    });
    area.ruta("PUT", u"/api/sedes/*"_s, [negocioPropio](const RecordedRequest &r) {
        NegocioIdentidadDemo *n = negocioPropio(r);
        if (!n)
            return rechazoIdentidad(403, u"Negocio no válido"_s);
        const qint64 id = segmentoFinalDemo(r, 0);
        const Json body = r.json();
        // Only the user's own sites are searched, so another business's site id ends in the 404
        // below.
        for (Json &s : n->sedes) {
            if (json::integer(s, "id_sede") != id)
                continue;
            // Refused before any field is copied. A body without "activo" passes, since it leaves
            // the state alone.
            if (json::find(body, "activo") && json::isTrue(s, "es_principal") && !json::isTrue(body, "activo"))
                return ScriptedReply::json(400, Json{{"message", "La sede principal no se puede desactivar"}});
            // Only these four keys are copied, and only when sent: the id and es_principal cannot
            // be changed from here.
            for (const char *clave : {"nombre", "direccion", "telefono", "activo"})
                if (const Json *v = json::find(body, clave))
                    s[clave] = *v;
            // Counted after the edit, over all the sites: with two active, switching one off
            // leaves 1 and multisede becomes false; switching it on again gives 2 and true.
            qsizetype activas = 0;
            for (const Json &otra : n->sedes)
                activas += json::isTrue(otra, "activo") ? 1 : 0;
            n->multisede = activas > 1;
            return ScriptedReply::json(200, Json{{"message", "Sede actualizada"}, {"sede", s}});
        }
        return ScriptedReply::json(404, Json{{"message", "Sede no encontrada"}});
    });
    return true;
}
