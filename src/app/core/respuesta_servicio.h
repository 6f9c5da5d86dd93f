#pragma once
// How the catalogue services read an answer. Success is judged by the status alone: a body
// that is empty or not a JSON object reads as an empty object, so an expected status without a
// body is a success and an error page from a proxy is a refusal. "Error de conexión" is kept
// for answers that never came.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"

#include <QtCore/QString>

#include <QtCore/QList>

namespace respuesta {

// The body as a JSON object; an empty object when it is empty or not an object.
ORVANE_APP_EXPORT Json cuerpoObjeto(const ApiResponse &response);

// The first of `keys` that the body holds with a value, as text; else `fallback`.
ORVANE_APP_EXPORT QString primerTexto(const Json &body, const QList<const char *> &keys, const QString &fallback);

// {success: false, message: "Error de conexión: " + what kept the answer from coming}.
ORVANE_APP_EXPORT Json errorConexion(const ApiResponse &response);

// A write result: `success` on one of the expected statuses, `message` from the body's keys in
// order. A fixed text belongs to one side only: `textoExito` is used only on success and
// `textoFallo` only on failure (an empty one leaves the message empty, so the caller's own
// fallback speaks).
struct ORVANE_APP_EXPORT Escritura {
    QList<int> exitos;
    QList<const char *> claves;
    QString textoExito;
    QString textoFallo;
};
ORVANE_APP_EXPORT Json resultadoEscritura(const ApiResponse &response, const Escritura &regla, bool conData);

} // namespace respuesta
