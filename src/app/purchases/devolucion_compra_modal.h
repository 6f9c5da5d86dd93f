#pragma once
// The return of goods of a registered purchase to its supplier, in full or in part: per product
// what can still go back (bought less earlier returns), a motive, an observation, whether the
// goods leave the stock and, for a purchase paid in cash, how the supplier refunds; the amount
// returned is the purchase's final total in the share the chosen goods bear to its net subtotal.
// Earlier returns that cannot be read are said, with "Reintentar", and nothing can be registered
// meanwhile: offering the full quantities then could return goods twice. While a return is being
// registered nothing closes the dialog, so its outcome reaches the user.
#include "app_export.h"

#include "core/json.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

class ORVANE_APP_EXPORT DevolucionCompraModal {
public:
    DevolucionCompraModal() = delete;

    // Opens over the window of `context` with the purchase as the history lists it. True when a
    // return was registered, false after "Cancelar", nothing when closed otherwise.
    static QCoro::Task<std::optional<bool>> show(Json compra, QWidget *context, qint64 idNegocio);

    // "2", "2,50": two decimals when there is a fraction.
    static QString textoCantidad(double cantidad);
};
