#pragma once
// The tax breakdown printed at the foot of a customer document (the sale receipt, the quote
// PDF): each line's value without tax, the subtotal, the VAT, the consumption tax, the income-tax
// withholding, the tip and the total, with the single rate of each tax when there is only one.
//
// The server sends line amounts with their tax and document totals after withholdings; the
// breakdown recovers each line's base, rounded to whole pesos, and finds the VAT as the remainder,
// so that the printed figures add up to what the customer paid. ReteIVA and ReteICA have no row:
// they are added back into that remainder.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One printed line.
struct ORVANE_APP_EXPORT LineaRecibo {
    QString nombre;
    double cantidad = 0;
    Dinero unitario;  // base ÷ quantity (the base itself when the quantity is not positive)
    Dinero total;     // the line's base: its value without tax, in whole pesos

    bool operator==(const LineaRecibo &) const = default;
};

struct ORVANE_APP_EXPORT DesgloseRecibo {
    QList<LineaRecibo> lineas;
    Dinero subtotal;
    Dinero iva;             // the remainder, not rounded
    Dinero retencion;       // income-tax withholding only
    Dinero propina;
    Dinero totalInc;        // consumption tax of the INC lines
    QString etiquetaInc;    // " (8%)" when the INC lines share one rate above 0, else empty
    Dinero total;
    QString etiquetaIva;    // the same for the other lines
    Json tarifaRetencion;   // the withholding rate in percent, as sent; null when absent

    // Whether the IVA row is printed: always without consumption tax; with it, only for an IVA
    // of half a peso or more.
    bool mostrarIva() const;

    // The breakdown of a sale record (or a quote, whose lines and totals carry the same keys).
    // Missing figures count as 0; a figure of the wrong kind, or "detalles" that is not a list
    // of objects, leaves the record unreadable and gives nothing.
    static std::optional<DesgloseRecibo> de(const Json &registro);
};
