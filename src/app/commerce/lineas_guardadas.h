#pragma once
// The lines of a saved quote, service order or contract turned back into cart lines, so an editor
// opened on a saved document shows, edits and sends them as it does lines picked from the
// catalogue. A saved line carries only what was sold (kind, id, name, quantity, unit price, line
// total, cost, retail flag, rate); the unit, package size, sale price and stock come from the
// catalogue item of the same key when the catalogue still has it.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace lineas_guardadas {

// "producto:12", "servicio:7": the kind ("producto" when missing), then the service's id for a
// service and the product's for anything else. Catalogue items and saved lines key alike.
ORVANE_APP_EXPORT QString claveCatalogo(const Json &itemOLinea);

// The catalogue by key; a later item of the same key replaces an earlier one.
ORVANE_APP_EXPORT QHash<QString, Json> indiceCatalogo(const Json &items);

// One saved line as a cart line; `item` is the catalogue item of its key, or none. The
// service-order form's lines (`conDatosDeServicio`) also carry the service's three flags and its
// default withholding concept. Nothing when a figure of the line is of the wrong kind.
ORVANE_APP_EXPORT std::optional<Json> lineaDesdeDetalle(const Json &guardada, const Json *item,
                                                        bool conDatosDeServicio = false);

// The document's `detalles` in their order (none: an empty cart). Nothing when a line, or a
// figure of one, cannot be read: the saved lines are never shown in part.
ORVANE_APP_EXPORT std::optional<QList<Json>> carritoDesdeDocumento(const Json &documento,
                                                                   const QHash<QString, Json> &indice,
                                                                   bool conDatosDeServicio = false);

} // namespace lineas_guardadas
