#pragma once
// What the purchase detail and the return detail draw alike: a plain, wrapping text, and an amount
// row (the label muted, the amount in the figure font).
#include "app_export.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>

class OrvaneLabel;
class QWidget;

namespace detalle_compra {

// Server text is shown as plain text, never as markup.
ORVANE_APP_EXPORT OrvaneLabel *texto(const QString &texto, const TextStyle &estilo, const QString &nombre = {});
// The amount takes `tono` when given; `nombre` names the amount's label.
ORVANE_APP_EXPORT QWidget *filaMonto(const QString &etiqueta, const QString &valor, OrvaneColors::Slot tono = nullptr,
                                     const QString &nombre = {});

} // namespace detalle_compra
