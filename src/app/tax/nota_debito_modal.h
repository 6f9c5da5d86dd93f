#pragma once
// Charges added to a sale already made, by a debit note: one or more charge lines (concept,
// quantity, value with its tax, the tax rate; INC offered where the sale carries it), the DIAN
// correction concept, an observation and how the charge is collected (a credit sale's always goes
// to the customer's receivable). The total to collect adds only the lines that will be sent; the
// server values, numbers and collects the note.
#include "app_export.h"

#include "core/json.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

class ORVANE_APP_EXPORT NotaDebitoModal {
public:
    NotaDebitoModal() = delete;

    // Opens over the window of `context` with the sale as the sales history lists it. True when a
    // note was registered, false after "Cancelar", nothing when dismissed.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, qint64 idNegocio, Json venta);
};
