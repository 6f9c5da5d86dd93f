#pragma once
// Inventory adjustments: the registered documents and their lines as the server sends them,
// read once into typed records, and the two ways a user enters an adjustment.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

// How the quantities of a new adjustment are typed: the counted stock, or a quantity that
// enters or leaves.
enum class AjusteModo { conteo, movimiento };

// "conteo" or "movimiento", as the mode travels to the server.
ORVANE_APP_EXPORT QString ajusteModoClave(AjusteModo modo);

// Quantities by unit name, in the order the server listed them.
using CantidadesPorUnidad = QList<QPair<QString, double>>;

// One registered line of an adjustment document.
struct ORVANE_APP_EXPORT AjusteDetalleLinea {
    qint64 idDetalleAjuste = 0;
    qint64 idProducto = 0;
    QString producto;
    QString referencia;
    QString unidad;
    QString tipoMovimiento;  // "ENTRADA" or "SALIDA"
    double cantidad = 0;     // moved, never signed
    Dinero costoUnitario;
    Dinero costoDelAjuste;
    std::optional<QString> motivo;
    std::optional<double> stockAntes;
    std::optional<double> stockDespues;

    // Nothing when the map cannot be read: an id that is not a number, or a number field that
    // holds something else.
    static std::optional<AjusteDetalleLinea> fromJson(const Json &map);
};

// A registered adjustment document. The direction of the whole document (`tipoResumen`) is the
// server's summary; the client never works it out.
struct ORVANE_APP_EXPORT AjusteDocumento {
    qint64 idAjuste = 0;
    QString codigoComercial;
    std::optional<QDateTime> fecha;
    QString motivo;
    std::optional<QString> observaciones;
    std::optional<QString> modo;
    QString usuario;
    std::optional<qint64> idSede;
    std::optional<QString> sede;
    qint64 numLineas = 0;
    std::optional<double> totalEntrada;
    std::optional<double> totalSalida;
    std::optional<double> neto;
    Dinero totalCosto;
    QString tipoResumen;
    CantidadesPorUnidad entradas;
    CantidadesPorUnidad salidas;
    QList<AjusteDetalleLinea> lineas;

    // Nothing when the map cannot be read: no numeric `id_ajuste`, a value of the wrong kind
    // where a number, object or list is required, or a line that cannot be read.
    static std::optional<AjusteDocumento> fromJson(const Json &map);

    // ISO 8601 date or date-time; a zone designator or offset keeps the instant, without one
    // it is local time. Null and unreadable text give nothing.
    static std::optional<QDateTime> parseFecha(const Json &value);
};
