/*
 * Forwards to abrirCuentaMesa, handing over `alVolver` and dropping the page pointer it returns.
 */
#include "ir_a_cuenta_screen.h"

#include "restaurant/cuenta_mesa_screen.h"

void irAPaginaCuenta(AppState &state, Navigator *navigator, qint64 idCuenta, std::function<void()> alVolver)
{
    abrirCuentaMesa(state, navigator, idCuenta, std::move(alVolver));
}
