#pragma once
// The answer to a request that sends a document to the tax authority again (or annuls it),
// judged by the answer's "ok" flag whatever its status.
#include "app_export.h"
#include "core/json.h"

#include <QtCore/QString>

#include <optional>

struct ApiResponse;

struct ORVANE_APP_EXPORT RespuestaEmision {
    // The answer's "ok" is JSON true, or a success status came with an empty body: the service did
    // what was asked and had nothing to add. An empty refusal stays a refusal.
    bool ok = false;
    bool vacia = false;              // a success status with an empty body
    std::optional<QString> mensaje;  // "resultado"."mensaje", else "error"; an empty text counts
    Json cuerpo;                     // the decoded body; an empty object when none came

    // The reading of an answer that came (the caller has handled a transport failure); nothing
    // when its body is not a JSON object (an HTML page), which each caller words itself.
    static std::optional<RespuestaEmision> leer(const ApiResponse &respuesta);
};
