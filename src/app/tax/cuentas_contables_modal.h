#pragma once
// The dialog "Cuentas contables (PUC)": the account code and name the auxiliary ledger and the
// daily journal book each concept to, which the business's accountant may replace. A mapping
// that cannot be read opens with the known concepts and empty fields, says so, and keeps
// "Guardar" disabled: saving then would blank every account.
#include "app_export.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT CuentasContablesModal {
public:
    CuentasContablesModal() = delete;

    // Reads the mapping, then opens the dialog over the window of `context`; completes when it
    // closes.
    static QCoro::Task<> show(QWidget *context, qint64 idNegocio);
};
