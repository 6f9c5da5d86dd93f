#pragma once
// What a credit note over a sale can take back and what it is worth, worked out from the sale's
// map and what earlier credit notes already took back: the lines still creditable (one per item,
// however many lines of the sale sold it), the amount of a chosen quantity, the share of the
// sale's withholdings a note keeps back, and what the customer already paid of a credit sale.
// The server numbers and values the note; these are the figures the dialog shows.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "tax/nota_service.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One item of the sale that can still be credited. Its key is the product id, or the negated
// service id: a product and a service with the same id are different lines.
struct ORVANE_APP_EXPORT LineaAcreditable {
    qint64 clave = 0;
    QString nombre;
    double vendida = 0;     // every line of the sale for this item, added
    double disponible = 0;  // sold less what earlier notes took back
    Dinero monto;           // what the sold quantity was worth: the lines' subtotals, added
    bool operator==(const LineaAcreditable &) const = default;
};

// The sale as a credit note reads it.
struct ORVANE_APP_EXPORT VentaAcreditable {
    QList<LineaAcreditable> lineas;  // every item of the sale, in the order first met
    Dinero baseLineas;               // the subtotals of every line, creditable or not
    Dinero retenciones;              // income tax, VAT and ICA withholdings
    Dinero yaAbonado;                // what the customer paid of a credit sale; 0 otherwise

    // Nothing when a figure of the sale does not read.
    static std::optional<VentaAcreditable> leer(const Json &venta);
};

namespace nota_credito {

// The items with something left to credit after `acreditado`, with what is left.
ORVANE_APP_EXPORT QList<LineaAcreditable> disponibles(const VentaAcreditable &venta, const Acreditado &acreditado);
// What `elegida` of the line is worth: its share of the line's amount.
ORVANE_APP_EXPORT Dinero montoLinea(const LineaAcreditable &linea, double elegida);
// The sale's withholdings in the share the note's value is of every line's subtotal (at most
// all of them), to the centavo; nothing without withholdings, value or lines.
ORVANE_APP_EXPORT Dinero retencionesDeLaNota(const VentaAcreditable &venta, Dinero valorNota);
// The request's items: one per key with a chosen quantity, products and services apart.
ORVANE_APP_EXPORT Json items(const QList<LineaAcreditable> &lineas, const QHash<qint64, double> &elegidas);

} // namespace nota_credito
