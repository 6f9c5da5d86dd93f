/*
 * Registers the cash movements section with a factory that builds its screen on request.
 */
#include "area_caja.h"

#include "cash/caja_movimientos_screen.h"
#include "core/secciones.h"

void registrarAreaCaja()
{
    Secciones::registrar(seccion::kMovimientosCaja,
                         [](const ContextoSeccion &c) { return new CajaMovimientosScreen(c.state, c.navigator); });
}
