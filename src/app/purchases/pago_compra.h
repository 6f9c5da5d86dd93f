#pragma once
// The two dialogs of purchase entry before the registration: how the purchase is paid (cash or
// on credit with its term, from the open cash register or not) and which site receives the goods;
// and the choice of the withholding rate.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppState;
class QWidget;

// What the payment dialog holds. The purchase screen keeps it, so closing the dialog by any means
// keeps what was chosen for the next opening.
struct ORVANE_APP_EXPORT EleccionPagoCompra {
    bool credito = false;
    bool pagadaConCaja = false;        // a cash purchase only
    std::optional<qint64> idSede;      // chosen in the dialog
    QString dias = QStringLiteral("30");  // the credit term, as typed
};

// The business's sites as the dialog offers them.
struct ORVANE_APP_EXPORT SedesPagoCompra {
    bool multisede = false;
    QList<Json> activas;
    std::optional<qint64> sedeUsuario;

    // The site the drop-down shows: the chosen one, else the user's, else the first active one.
    std::optional<qint64> mostrada(const std::optional<qint64> &elegida) const;
    // The site the registration names: in a multi-site business the one the dialog shows, so the
    // goods enter the site the user saw; otherwise only a chosen one.
    std::optional<qint64> receptora(const std::optional<qint64> &elegida) const;
};

namespace pago_compra {

// The withholding rates offered, in percent.
inline const QList<double> kTarifasRetencion{2.5, 3.5, 4.0, 6.0, 11.0};

// Opens "Finalizar proceso de compra" over the window of `context`; true when the user confirmed.
// Every choice is written into `eleccion` as it is made. The register box follows the cash
// register of business `idNegocio` (read again when the dialog opens and before a purchase paid
// from it goes): while no register is open it is cleared and cannot be ticked, and the dialog
// says why instead of closing. The site that receives the goods follows the business's sites as
// they are (SelectorSede); of `sedes` it takes the user's own site, shown when none was chosen.
ORVANE_APP_EXPORT QCoro::Task<bool> abrir(QWidget *context, AppState &state, std::optional<qint64> idNegocio,
                                          std::shared_ptr<EleccionPagoCompra> eleccion, SedesPagoCompra sedes,
                                          Dinero total);

// Opens "Seleccionar tarifa de retención"; the rate tapped, or nothing when cancelled.
ORVANE_APP_EXPORT QCoro::Task<std::optional<double>> elegirTarifa(QWidget *context, double actual);

} // namespace pago_compra
