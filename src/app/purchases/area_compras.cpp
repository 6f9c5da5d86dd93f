/*
 * Links each purchasing section key to a factory for its screen. No screen is created during
 * registration; a factory allocates a new one each time it is called.
 */
#include "area_compras.h"

#include "core/secciones.h"
#include "purchases/compras_screen.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "purchases/devoluciones_compra_screen.h"
#include "purchases/historial_compras_screen.h"
#include "purchases/proveedores_screen.h"

void registrarAreaCompras()
{
    // The lambdas capture nothing: the state comes from the context passed at each call, so
    // registration needs no session or window to exist yet.
    Secciones::registrar(seccion::kProveedores, [](const ContextoSeccion &c) { return new ProveedoresScreen(c.state); });
    Secciones::registrar(seccion::kCompras, [](const ContextoSeccion &c) { return new ComprasScreen(c.state); });
    Secciones::registrar(seccion::kHistorialCompras,
                         [](const ContextoSeccion &c) { return new HistorialComprasScreen(c.state); });
    Secciones::registrar(seccion::kDevolucionesCompra,
                         [](const ContextoSeccion &c) { return new DevolucionesCompraScreen(c.state); });
    Secciones::registrar(seccion::kCuentasPorPagar,
                         [](const ContextoSeccion &c) { return new CuentasPorPagarScreen(c.state); });
}
