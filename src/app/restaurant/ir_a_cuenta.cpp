/*
 * Accepts a request for an account's page and ignores it: `alVolver` never runs.
 */
#include "ir_a_cuenta.h"

#include "core/navigator.h"

void irAPaginaCuenta(AppState &state, Navigator *navigator, qint64 idCuenta, std::function<void()> alVolver)
{
    Q_UNUSED(state);
    Q_UNUSED(navigator);
    Q_UNUSED(idCuenta);
    Q_UNUSED(alVolver);
}
