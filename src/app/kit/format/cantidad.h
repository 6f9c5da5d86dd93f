#pragma once
// Quantities of stock: written with up to five decimals in Colombian style ("2,5"), read back
// by the one lenient reader that also serves money, and named with their unit in Spanish.
#include "app_export.h"
#include "core/json.h"
#include "kit/format/text_input_formatter.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

namespace cantidad {

// Quantities by unit name, in the order they were read.
using PorUnidad = QList<QPair<QString, double>>;

// "2,5", "0,33333", "1.234": grouped, up to five decimals; a missing value is 0.
ORVANE_APP_EXPORT QString formatearCantidad(std::optional<double> valor);

// Reads money and quantities typed either way: keeps digits, ",", "." and "-"; every "." is a
// thousands separator and "," the decimal one; a leading "-" makes it negative. Nothing when
// there is no digit or the rest does not read as a number ("1,2,3").
ORVANE_APP_EXPORT std::optional<double> parseCantidad(const QString &texto);
ORVANE_APP_EXPORT double parseCantidadOCero(const QString &texto);

// Spanish plural of a unit name: "unidad" → "unidades", "caja" → "cajas", "botón" → "botones";
// a symbol or abbreviation stays as it is ("und", "kg", "caj.").
ORVANE_APP_EXPORT QString pluralUnidad(const QString &unidad);
// "3 productos", "1 producto", "20.000 productos" (the count grouped as moneda::formatoConteo
// writes it); `plural` when given replaces singular + "s".
ORVANE_APP_EXPORT QString conteo(qint64 n, const QString &singular, const QString &plural = {});
// "2,5 kg", "14 Unidades": cantidadConUnidad with the unit trimmed, or the quantity alone
// without a unit.
ORVANE_APP_EXPORT QString formatearCantidadConUnidad(const QString &unidad, double valor);
// "14 unidades", "1 unidad", "-2,5 cajas": the quantity and its unit, in the plural unless the
// quantity is exactly 1 either way.
ORVANE_APP_EXPORT QString cantidadConUnidad(double valor, const QString &unidad);
// The server's per-unit quantity object read into a list (a missing or non-numeric value is 0).
ORVANE_APP_EXPORT PorUnidad mapaPorUnidad(const Json *objeto);
// "1 caja · 2 unidades" (units in text order, near-zero entries skipped; "-" when none is
// left); with `conSigno`, positive entries carry "+".
ORVANE_APP_EXPORT QString cantidadesPorUnidad(const PorUnidad &porUnidad, bool conSigno = false);

// Quantity fields: "." becomes ",", only digits and one "," stay, up to five decimals, no
// grouping; the caret moves with the change in length.
class ORVANE_APP_EXPORT CantidadInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

} // namespace cantidad
