#pragma once
// The business settings map ("/api/negocio/<id>/config"): one string-keyed map per business
// whose every key is optional; a reader takes the key's default when it is missing. The settings
// screen sums each section up in one line; the section dialogs start from these readings.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>

#include <optional>

namespace ajustes_negocio {

// "comercio", "servicios", "comercio_servicios" or "restaurante"; any other value (or none)
// counts as "comercio".
ORVANE_APP_EXPORT QString modo(const Json &config);
// The mode's label and its description, as the business-type dialog shows them.
ORVANE_APP_EXPORT QString etiquetaModo(const QString &modo);
ORVANE_APP_EXPORT QString descripcionModo(const QString &modo);

// The defaults the readers below fall back to.
inline constexpr double kIvaPorDefecto = 0.19;
inline constexpr qint64 kDiasCreditoPorDefecto = 30;
inline constexpr qint64 kValidezCotizacionPorDefecto = 15;

// "Exento" for a rate of 0, else the rate as a whole percentage ("19%").
ORVANE_APP_EXPORT QString ivaTexto(double tasa);
// A JSON number as the settings write it for a choice: reals keep a decimal point ("0.19",
// "0.0"), whole numbers do not ("0"); any other value as text.
ORVANE_APP_EXPORT QString numeroComoTexto(const Json &valor);

// The one-line summaries of the settings screen's business rows, from the map as last loaded
// (an empty map gives every default).
struct ORVANE_APP_EXPORT Resumenes {
    QString tipoNegocio;
    std::optional<QString> domicilio;  // only for a restaurant
    QString ventas;
    QString retenciones;
    QString cotizaciones;
    QString impresion;
    QString inventario;
    QString caja;
};
ORVANE_APP_EXPORT Resumenes resumenes(const Json &config);

} // namespace ajustes_negocio
