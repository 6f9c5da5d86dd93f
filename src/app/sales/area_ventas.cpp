#include "area_ventas.h"

#include "core/secciones.h"
#include "sales/ventas_screen.h"

void registrarAreaVentas()
{
    Secciones::registrar(seccion::kVentas, [](const ContextoSeccion &c) { return new VentasScreen(c.state); });
}
