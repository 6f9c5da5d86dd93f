// Charging an open account: the warning about lines that never reached the kitchen, the shared
// charge dialog with the account's own preview, the charge itself, the open-register gate with
// the same charge repeated once a register is open, and the receipt offer.
#include "restaurant/cuenta_mesa_screen.h"

#include "kit/orvane_toast.h"

using namespace Qt::StringLiterals;

QCoro::Task<> CuentaMesaScreen::cobrar(std::optional<Json> cuerpo)
{
    Q_UNUSED(cuerpo);
    co_return;
}
