#pragma once
// A report as the server computes it: title, period, columns, rows, totals and the free `meta`
// map. Reading is strict: a value of the wrong kind raises, and callers treat the report as not
// available.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

class ORVANE_APP_EXPORT ReporteInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ORVANE_APP_EXPORT ReporteColumna {
    QString clave;
    QString etiqueta;
    QString tipo = QStringLiteral("texto");   // "moneda", "numero", "porcentaje", "fecha", else text
    QString alinear = QStringLiteral("izq");  // "der", "centro", else left

    bool esCentro() const { return alinear == QLatin1String("centro"); }
    bool esDerecha() const { return alinear == QLatin1String("der"); }

    static ReporteColumna fromJson(const Json &json);
};

struct ORVANE_APP_EXPORT ReporteData {
    QString titulo;
    std::optional<QString> subtitulo;
    std::optional<QString> desde;
    std::optional<QString> hasta;
    QList<ReporteColumna> columnas;
    QList<Json> filas;
    Json totales = Json::object();
    Json meta = Json::object();

    // Raises ReporteInvalido when a key holds a value of the wrong kind.
    static ReporteData fromJson(const Json &json);
};
