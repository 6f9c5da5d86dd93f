/*
 * Reads the answer to an emission request into a RespuestaEmision, or gives nothing when
 * cuerpoObjeto finds no JSON object in the body.
 */
#include "respuesta_emision.h"

#include "core/api_client.h"
#include "core/resultado.h"

std::optional<RespuestaEmision> RespuestaEmision::leer(const ApiResponse &respuesta)
{
    std::optional<Json> cuerpo = resultado::cuerpoObjeto(respuesta);
    if (!cuerpo)
        return std::nullopt;
    RespuestaEmision r;
    r.vacia = respuesta.body.trimmed().isEmpty() && respuesta.statusCode >= 200 && respuesta.statusCode < 300;
    r.ok = r.vacia || json::isTrue(*cuerpo, "ok");
    if (const Json *res = json::find(*cuerpo, "resultado"); res && res->is_object())
        if (const Json *m = json::find(*res, "mensaje"); m && !m->is_null())
            r.mensaje = json::text(*m);
    // This tests for an unset text, not an empty one: an empty "mensaje" has already filled it, so
    // "error" is not consulted.
    if (!r.mensaje)
        if (const Json *e = json::find(*cuerpo, "error"); e && !e->is_null())
            r.mensaje = json::text(*e);
    r.cuerpo = std::move(*cuerpo);
    return r;
}
