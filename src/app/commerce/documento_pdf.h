#pragma once
// What the printed documents of a sale or a quote read and write alike: a text style in one call,
// the amounts of a record (an amount of another kind makes the record unreadable, so no paper
// shows a wrong amount), and the dates of a record on the local calendar.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/documento/documento.h"

#include <optional>
#include <string_view>

namespace documento_pdf {

ORVANE_APP_EXPORT documento::Estilo estilo(double tamano, bool negrita = false, const QColor &color = Qt::black,
                                           double espaciado = 0);

// An amount of the record, 0 when missing; one of another kind or beyond the limit of an amount
// throws `ErrorDocumento` with `siIlegible`.
ORVANE_APP_EXPORT Dinero monto(const Json &obj, std::string_view clave, const QString &siIlegible);

// A date-time written with `patron` in local time: a text without a zone is local already; one
// with a zone names a moment, shown as the local clock reads it. Nothing when missing or
// unreadable.
ORVANE_APP_EXPORT std::optional<QString> fechaLocal(const Json &obj, std::string_view clave, const QString &patron);

} // namespace documento_pdf
