#pragma once
// Inventory adjustments: the registered documents and their lines as the server sends them,
// read once into typed records, the two ways a user enters an adjustment, and the line being
// entered with everything it works out.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/format/cantidad.h"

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
using CantidadesPorUnidad = cantidad::PorUnidad;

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
    // holds something else or a figure beyond 2^53.
    static std::optional<AjusteDetalleLinea> fromJson(const Json &map);
};

// A registered adjustment document. The direction of the whole document (`tipoResumen`) is the
// server's summary; the client never works it out.
struct ORVANE_APP_EXPORT AjusteDocumento {
    qint64 idAjuste = 0;
    std::optional<qint64> id;  // the same id, as every document names itself to the shared list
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
    // where a number, object or list is required, a figure beyond 2^53, or a line that cannot be
    // read.
    static std::optional<AjusteDocumento> fromJson(const Json &map);

    // ISO 8601 date or date-time; a zone designator or offset keeps the instant, without one
    // it is local time. Null and unreadable text give nothing.
    static std::optional<QDateTime> parseFecha(const Json &value);
};

// One line of a new adjustment while it is entered. Every quantity is in the product's unit.
// The stock the line starts from may be unknown (its site's stock could not be read): such a
// line says nothing about its change in a count, and the adjustment is not sent until it is
// known, because a count against a stock taken as 0 would enter the whole counted quantity.
struct ORVANE_APP_EXPORT AjusteLinea {
    qint64 idProducto = 0;
    QString nombre;
    QString referencia;
    QString unidadMedida;
    Dinero costoUnitario;  // purchase cost without VAT
    Dinero precioVenta;
    std::optional<double> stockActual;
    QString cantidadTexto;  // as typed
    QString motivoTexto;    // this line's own motive, optional
    QString tipo = QStringLiteral("ENTRADA");  // "ENTRADA" or "SALIDA"; used in `movimiento`

    // What the quantity field holds as a number; nothing without a digit.
    std::optional<double> cantidadIngresada() const;
    // The change of stock: nothing without a quantity, or in a count against an unknown stock.
    std::optional<double> delta(AjusteModo modo) const;
    double cantidadAbs(AjusteModo modo) const;
    // Valued at cost and at sale price, negative for an exit.
    Dinero valorCosto(AjusteModo modo) const;
    Dinero valorVenta(AjusteModo modo) const;
    // Nothing while the stock or the change is unknown.
    std::optional<double> stockResultante(AjusteModo modo) const;
    bool quedaNegativo(AjusteModo modo) const;
    // A quantity was typed and it changes the stock: only such lines count and are sent.
    bool esValida(AjusteModo modo) const;
};
