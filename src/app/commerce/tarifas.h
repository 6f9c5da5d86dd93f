#pragma once
// The tax-rate table: the four keys a user picks an item's tax from, and the translations
// between keys, rates, tribute ids and item or sale maps. IVA has three rates; INC (the 8 %
// consumption tax restaurants charge instead of IVA) is offered only where it applies, and an
// item sold with INC keeps its own purchase VAT rate for the cost of a purchase.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace tarifas {

inline constexpr auto kIva19 = "iva_19";
inline constexpr auto kIva5 = "iva_5";
inline constexpr auto kIva0 = "iva_0";
inline constexpr auto kInc8 = "inc_8";

// The general IVA rate: what an item or a line that names no rate of its own pays.
inline constexpr double kTasaGeneral = 0.19;

// Tribute ids the e-invoicing side knows a tax by.
inline constexpr int kTributoIva = 1;
inline constexpr int kTributoInc = 4;

// Key → label, in the order of every choice list.
using Opciones = QList<QPair<QString, QString>>;

// The rate of a key; 0.19 for a key that is not in the table (also an empty one).
ORVANE_APP_EXPORT double tasaDeTarifa(const QString &clave);
// 4 for "inc_8", 1 for anything else.
ORVANE_APP_EXPORT int tributeIdDeTarifa(const QString &clave);
// The three IVA keys with their labels and, when INC is admitted, "inc_8" last.
ORVANE_APP_EXPORT Opciones opcionesTarifa(bool admiteInc);
// The purchase VAT choices: the three IVA keys with their labels.
ORVANE_APP_EXPORT Opciones opcionesTarifaCompra();

// The key to preselect for an item (anything that is not an object counts as no item):
// "inc_8" when its tribute id is 4, else the IVA key within 0.001 of its `iva_rate`, else
// "iva_19".
ORVANE_APP_EXPORT QString tarifaDe(const Json &item);
// The IVA key of an item's `iva_compra_rate` (0.19 when missing or unreadable).
ORVANE_APP_EXPORT QString tarifaCompraDe(const Json &item);

// The item is sold with INC: its `tribute_id` is a number whose whole part is 4.
ORVANE_APP_EXPORT bool vendeConInc(const Json &item);
// `iva_rate` read as a number or numeric text; 0.19 when missing or unreadable.
ORVANE_APP_EXPORT double tasaVentaDe(const Json &item);
// What a purchase of the item pays as VAT: for an INC item its `iva_compra_rate` (0.19 when
// missing or unreadable), for any other item its sale rate.
ORVANE_APP_EXPORT double tasaCompraDe(const Json &item);

// The key a new charge line of a debit note starts with: "inc_8" when the sale has lines and
// every one is taxed with INC, else "iva_19".
ORVANE_APP_EXPORT QString tarifaSugeridaParaCargo(const Json &venta);
// At least one line of the sale is taxed with INC.
ORVANE_APP_EXPORT bool ventaConInc(const Json &venta);

} // namespace tarifas
