#pragma once
// The rules of a dish's modifier groups and options as the menu editor keeps them: when a group
// is mandatory or single-choice, the bodies its writes send, and how an option's price change
// is shown and typed. A group is single-choice only with `max_selecciones` 1; anything else is
// multiple choice without a cap.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>

#include <optional>

namespace modificadores {

// Active unless `activo` is exactly false.
ORVANE_APP_EXPORT bool estaActivo(const Json &registro);
// `obligatorio` true, or `min_selecciones` (0 when missing) at least 1.
ORVANE_APP_EXPORT bool esObligatorio(const Json &grupo);
// `max_selecciones` read as a whole number is 1.
ORVANE_APP_EXPORT bool esSeleccionUnica(const Json &grupo);

// {nombre (trimmed), min_selecciones, max_selecciones (1, or null for multiple), obligatorio},
// and `activo` only for an edit.
ORVANE_APP_EXPORT Json cuerpoGrupo(const QString &nombre, bool obligatorio, bool seleccionUnica,
                                  std::optional<bool> activo);
// {nombre (trimmed), delta_precio}, and `activo` only for an edit. The delta field holds no sign:
// "Restar" makes it a discount.
ORVANE_APP_EXPORT Json cuerpoOpcion(const QString &nombre, const QString &deltaTexto, bool restar,
                                   std::optional<bool> activo);

// The delta as the option dialog shows it: empty for 0, else the whole absolute value grouped
// ("2.000").
ORVANE_APP_EXPORT QString textoDelta(const Json &opcion);
// "Extra queso  (+$ 4.500)", "Sin yuca  (-$ 2.000) · inactiva", "Sin cebolla".
ORVANE_APP_EXPORT QString textoFilaOpcion(const Json &opcion);

} // namespace modificadores
