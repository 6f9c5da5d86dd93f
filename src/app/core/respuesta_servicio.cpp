/*
 * Turns an answer into a small object with "success" and "message". resultadoEscritura handles an
 * answer that never came first, then judges the status and looks for the message in the body.
 */
#include "respuesta_servicio.h"

using namespace Qt::StringLiterals;

namespace respuesta {

Json cuerpoObjeto(const ApiResponse &response)
{
    if (auto body = response.json(); body && body->is_object())
        return std::move(*body);
    return Json::object();
}

QString primerTexto(const Json &body, const QList<const char *> &keys, const QString &fallback)
{
    for (const char *key : keys) {
        const Json *v = json::find(body, key);
        if (v && !v->is_null())
            return json::text(*v, fallback);
    }
    return fallback;
}

Json errorConexion(const ApiResponse &response)
{
    return Json{{"success", false}, {"message", json::toStd(u"Error de conexión: "_s + response.errorText)}};
}

Json resultadoEscritura(const ApiResponse &response, const Escritura &regla, bool conData)
{
    if (!response.ok())
        return errorConexion(response);
    const bool success = regla.exitos.contains(response.statusCode);
    const Json body = cuerpoObjeto(response);
    const QString message = primerTexto(body, regla.claves, success ? regla.textoExito : regla.textoFallo);
    Json out{{"success", success}, {"message", json::toStd(message)}};
    // The body is decoded again because `body` holds only objects: a list such as [1, 2] is empty
    // there but arrives whole in "data", while an undecodable body gives null.
    if (conData)
        out["data"] = response.json().value_or(Json());
    return out;
}

} // namespace respuesta
