#pragma once
// How a table is named wherever it appears, and how the diners of an account are written.
//
// Tables are often stored as a bare number ("4") or a short code ("B2"); those read "Mesa 4",
// "Mesa B2". A name that already holds a word (three letters in a row: "Barra", "Terraza 2",
// "Mesa 7") is shown as it is. Letters are the unaccented Latin ones and "ÁÉÍÓÚÜÑáéíóúüñ".
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>

namespace etiqueta_mesa {

// The label of a stored table name (trimmed; a blank name is "Mesa").
ORVANE_APP_EXPORT QString etiquetaMesa(const QString &nombre);
// The same for a JSON value as sent (text, number; absent or null counts as blank).
ORVANE_APP_EXPORT QString etiquetaMesa(const Json &valor);
// "1 comensal", "4 comensales", "0 comensales"; "— comensales" for an absent (or null) value.
ORVANE_APP_EXPORT QString textoComensales(const Json &valor);

} // namespace etiqueta_mesa
