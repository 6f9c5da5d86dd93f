#pragma once
// The kitchen states of an order line and the moves between them:
//
//   "pedida"          taken on the account, not yet sent to the kitchen
//   "en_preparacion"  sent to the kitchen, being prepared
//   "lista"           prepared, waiting to be taken to the table
//   "servida"         delivered to the table
//   "anulada"         cancelled; counts nothing
//
// A line goes forward through the kitchen; the only move back is "lista" → "en_preparacion"
// (a dish the kitchen sends back to the stove). Nothing leaves "anulada", and nothing is served
// without going through the kitchen. A state the table does not know (or an absent one) has no
// move at all. Texts are compared exactly.
#include "app_export.h"

#include <QtCore/QString>

#include <optional>

namespace cocina_estados {

inline const QString kPedida = QStringLiteral("pedida");
inline const QString kEnPreparacion = QStringLiteral("en_preparacion");
inline const QString kLista = QStringLiteral("lista");
inline const QString kServida = QStringLiteral("servida");
inline const QString kAnulada = QStringLiteral("anulada");

// `estado` is the line's "estado_linea"; nothing when the line has none.
using Estado = std::optional<QString>;

// Whether the table allows the move from `estado` to `destino`.
ORVANE_APP_EXPORT bool transicionLineaValida(const Estado &estado, const QString &destino);
// May be marked served: "en_preparacion" and "lista".
ORVANE_APP_EXPORT bool puedeServirse(const Estado &estado);
// May go to the kitchen: "pedida" only (not an absent state: callers that treat an absent state
// as "pedida" substitute it first).
ORVANE_APP_EXPORT bool puedeEnviarse(const Estado &estado);
// May be edited or removed: "pedida", an absent state included. A line that went to the kitchen
// is annulled with a reason instead.
ORVANE_APP_EXPORT bool esEditable(const Estado &estado);
// Went to the kitchen ("en_preparacion", "lista", "servida"): annulling it is waste.
ORVANE_APP_EXPORT bool yaFueACocina(const Estado &estado);
// "Pedida", "En preparación", "Lista", "Servida", "Anulada"; any other text as it is; "—" for
// the empty text.
ORVANE_APP_EXPORT QString etiquetaEstadoLinea(const QString &estado);

} // namespace cocina_estados
