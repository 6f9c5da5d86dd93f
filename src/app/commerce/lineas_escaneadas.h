#pragma once
// Cart lines made from a product read by its barcode: one scan is one more whole unit of the
// product, on the line that already sells it by whole units or on a new line. Lines sold by a
// retail fraction are never incremented by a scan, and services never match. Also the net unit
// cost that every new line carries, which the line editor works out by the same rule.
//
// Unreadable figures in a product or line count as 0 (prices, stock, costs) or as 1 (units per
// package): a scan never fails.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>

#include <string_view>

namespace escaneo {

// The whole-unit stock of a product: "stock_empaquetado", else "stock_actual" (a catalogue that
// keeps no packaged stock sends only the latter), else 0.
ORVANE_APP_EXPORT double stockEntero(const Json &producto);

// A value of `obj` written as text and read as a decimal number; `porDefecto` when it is
// missing or is not a number.
ORVANE_APP_EXPORT double num(const Json &obj, std::string_view clave, double porDefecto = 0);

// The net unit cost (without VAT): the first of the item's "ultimo_costo_neto", the item's
// "costo_unitario" and the line's "costo_neto_base" that holds a value, when above 0; else
// "ultimo_costo_iva" (the item's, else the line's) without the tax at `tasa`. 0: no cost is
// recorded. A product stands for both item and line when there is no line.
ORVANE_APP_EXPORT Dinero costoNeto(const Json &item, const Json &linea, double tasa);

// The index of the first whole-unit line of the product, or −1.
ORVANE_APP_EXPORT int indiceLineaEscaneable(const QList<Json> &lineas, const Json &producto);
// The line with one unit more and its total re-worked from its own (possibly edited) price.
ORVANE_APP_EXPORT Json lineaConUnaUnidadMas(const Json &linea);
// A new line of one whole unit of the product, at its catalogue price.
ORVANE_APP_EXPORT Json lineaDeUnaUnidad(const Json &producto);
// Adds one unit of the product to `lineas` and gives the quantity of its line afterwards.
ORVANE_APP_EXPORT double sumarUnidadEscaneada(QList<Json> &lineas, const Json &producto);

} // namespace escaneo
