#pragma once
// The arithmetic of a purchase as it is entered: the purchase line, the charges of the whole
// purchase (net subtotal, VAT reduced in the proportion of the discount, freight, withholding and
// the amount payable) and the tie between a line's cost, its margin and its new sale price.
//
// A line's cost is stored with its VAT when the VAT applies: that is what the supplier's invoice
// shows per unit. The charges take the VAT back out to find the net base.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One line of the purchase being entered.
struct ORVANE_APP_EXPORT LineaCompra {
    QString nombre;
    qint64 idProducto = 0;
    double cantidad = 0;
    Dinero costo;           // unit cost, VAT included when llevaIva()
    bool aplicaIva = true;
    double ivaRate = 0;     // the purchase VAT rate, kept also while aplicaIva is off
    double margen = 0;      // percent of the sale price without its tax
    Dinero pvpNuevo;        // the new sale price, tax included; 0 when none was given

    // The VAT is in the cost: the switch is on and the rate is above 0.
    bool llevaIva() const { return aplicaIva && ivaRate > 0; }
    // The unit cost without its VAT.
    Dinero costoNeto() const;
    // costo × cantidad.
    Dinero total() const;

    // The line as the registration sends it: `id_producto`, `cantidad`, `costo_unitario`,
    // `precio_venta_sugerido`, `margen_real`, `aplica_iva`, `iva_rate`, in this order.
    Json aProductoRegistro() const;

    bool operator==(const LineaCompra &) const = default;
};

// The charges of a purchase, each to the centavo as the panel shows it; the total is the sum of
// the shown figures.
struct ORVANE_APP_EXPORT TotalesCompra {
    Dinero subtotal;   // net cost of the lines, before the discount
    Dinero descuento;  // as given (it may pass the subtotal)
    Dinero iva;        // the lines' VAT, reduced in the proportion of the discount
    Dinero flete;      // as given
    Dinero retencion;  // withholding on the net base after the discount; 0 when off
    Dinero total;      // base after discount + iva + flete − retencion

    bool operator==(const TotalesCompra &) const = default;
};

// The base after the discount is the subtotal less the discount, never below 0; the VAT keeps
// the share of it the base keeps; the withholding is `porcentajeRetencion` % of that base and
// touches neither VAT nor freight.
ORVANE_APP_EXPORT TotalesCompra calcularTotalesCompra(const QList<LineaCompra> &lineas, Dinero descuento, Dinero flete,
                                                      bool retefuente, double porcentajeRetencion);

// The cost and sale price of one line being edited, tied by its margin. The margin is taken on
// the sale price without its sale tax (not a mark-up on the cost).
namespace margen_compra {

// The cost the margin is measured against: for an item sold with the consumption tax INC, the
// purchase VAT cannot be recovered and is part of the cost; otherwise the base cost.
ORVANE_APP_EXPORT Dinero costoParaMargen(Dinero costoBase, bool itemConInc, bool aplicaIva, double tasaCompra);
// The margin in percent a sale price gives; nothing when the cost or the price is not above 0.
ORVANE_APP_EXPORT std::optional<double> margenDesdePrecio(Dinero costo, Dinero precio, double tasaVenta);
// The sale price, tax included and in whole pesos, that gives `margen`; nothing when the cost is
// not above 0 or the margin is 100 % or more.
ORVANE_APP_EXPORT std::optional<Dinero> precioDesdeMargen(Dinero costo, double margen, double tasaVenta);
// "33,33": two decimals, as the margin field shows it.
ORVANE_APP_EXPORT QString textoMargen(double margen);
// A margin as the field shows it or as typed (a comma or a point for its decimals); 0 when it
// does not read.
ORVANE_APP_EXPORT double leerMargen(const QString &texto);

} // namespace margen_compra
