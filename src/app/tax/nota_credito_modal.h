#pragma once
// The annulment of a sale, in full or in part, by a credit note: per item what can still be
// credited (sold, on however many lines, less what earlier notes took back), "Anular todo" or
// chosen quantities ("Parcial"), the DIAN correction concept, an observation and, on a credit
// sale the customer already paid in part, how the refund goes out. It shows the note's value, the
// share of the sale's withholdings that is not paid back and the total to return; the server
// values and numbers the note. Earlier notes that cannot be read are said, with "Reintentar", and
// nothing can be registered meanwhile: offering everything then could credit the sale twice.
#include "app_export.h"

#include "core/json.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

class ORVANE_APP_EXPORT NotaCreditoModal {
public:
    NotaCreditoModal() = delete;

    // Opens over the window of `context` with the sale as the sales history lists it. True when a
    // note was registered, false after "Cancelar", nothing when dismissed.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, qint64 idNegocio, Json venta);
};
