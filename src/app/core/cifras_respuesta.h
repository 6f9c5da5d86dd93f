#pragma once
// A server's answer read as a whole: an amount or quantity whose magnitude passes 2^53 (no
// business holds one, and a double cannot hold it exactly) makes the whole answer unreadable, the
// screen's error state, wherever the figure stands. ApiResponse::json and the readers of long
// answers (record by record, in parts) refuse such an answer, so every screen inherits it.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>

#include <optional>

namespace json {

// Parses a server's answer: nothing when it is not JSON or holds, at any depth, a number whose
// magnitude passes kMayorCifra.
ORVANE_APP_EXPORT std::optional<Json> parseRespuesta(const QByteArray &body);
// True when every number in `value`, at any depth, is within ±kMayorCifra.
ORVANE_APP_EXPORT bool cifrasEnRango(const Json &value);
// True when `value` is not a number, or a number within ±kMayorCifra.
ORVANE_APP_EXPORT bool cifraEnRango(const Json &value);

} // namespace json
