#pragma once
// The pending-month banner and the monthly close it leads to. While a past month waits for its
// close no register can be opened; the banner says so, and offers administrators the close.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>

#include <optional>

// What the banner and the monthly-close dialog derive from their inputs.
namespace caja_panel {

// "Cierre mensual pendiente: Noviembre de 2026".
ORVANE_APP_EXPORT QString tituloBanner(const Json &mesPendiente);
ORVANE_APP_EXPORT QString lineaBanner(bool admin);

// "Cierre mensual — Noviembre 2026".
ORVANE_APP_EXPORT QString tituloCierre(const QString &nombreMes, int anio);
// "3 sesiones de caja", "1 sesión de caja".
ORVANE_APP_EXPORT QString subtituloCierre(qint64 sesiones);
// The warning about sessions the server closed at midnight without a count.
ORVANE_APP_EXPORT QString notaSinArquear(qint64 sesiones);
// The danger note while daily registers of the month are still open (`cajas_sin_cerrar` of the
// preview's meta, 0 when absent).
ORVANE_APP_EXPORT QString notaCajasAbiertas(const Json &meta);
// The difference is good news only when it is exactly zero.
ORVANE_APP_EXPORT bool diferenciaCuadra(const std::optional<double> &diferencia);

} // namespace caja_panel
