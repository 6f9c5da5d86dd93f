#include "area_compras.h"

#include "core/secciones.h"
#include "purchases/compras_screen.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "purchases/proveedores_screen.h"

void registrarAreaCompras()
{
    Secciones::registrar(seccion::kProveedores, [](const ContextoSeccion &c) { return new ProveedoresScreen(c.state); });
    Secciones::registrar(seccion::kCompras, [](const ContextoSeccion &c) { return new ComprasScreen(c.state); });
    Secciones::registrar(seccion::kCuentasPorPagar,
                         [](const ContextoSeccion &c) { return new CuentasPorPagarScreen(c.state); });
}
