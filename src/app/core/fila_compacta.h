#pragma once
// The row a long list keeps of a record: the fields its columns read, and the rest of the record
// packed (MessagePack) for the moment one row is opened. A decoded record costs three to four times
// its text; twenty thousand of them held as rows take about a third of that.
//
//     auto fila = [](Json &&venta) { return fila_compacta::de(venta, {"id_venta", "fecha", "total"}); };
//     ...
//     abrirDetalle(fila_compacta::registro(filaPulsada));
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fila_compacta {

// The row of `registro` with the fields named `claves` (those it has, in its own order); when it
// has none of them, the row is the packed record alone. Anything but an object is its own row.
ORVANE_APP_EXPORT Json de(const Json &registro, std::initializer_list<std::string_view> claves);
// The same, taking the record apart instead of copying it.
ORVANE_APP_EXPORT Json de(Json &&registro, std::initializer_list<std::string_view> claves);
// Whether `fila` is a compact row (one made by `de` from a record).
ORVANE_APP_EXPORT bool empacada(const Json &fila);
// The whole record a row was made from; a row that is not compact is its own record.
ORVANE_APP_EXPORT Json registro(const Json &fila);
// Only the fields `claves` of the record (those it has), read from the packed bytes without
// unpacking the others: what a row in sight shows of a record of a thousand fields.
ORVANE_APP_EXPORT Json campos(const Json &fila, const std::vector<std::string> &claves);

// The whole record packed as bare bytes, for a typed row that keeps it beside the fields it shows:
// one allocation, where a packed JSON value takes two.
ORVANE_APP_EXPORT QByteArray empacar(const Json &registro);
// The record `empacar` packed; null for bytes that do not read as one.
ORVANE_APP_EXPORT Json desempacar(const QByteArray &empacado);

} // namespace fila_compacta
