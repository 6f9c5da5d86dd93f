/*
 * Ties two section keys to factories that each build a new screen from the `state` of the context
 * they receive.
 */
#include "area_ventas.h"

#include "core/secciones.h"
#include "sales/historial_ventas_screen.h"
#include "sales/ventas_screen.h"

void registrarAreaVentas()
{
    Secciones::registrar(seccion::kVentas, [](const ContextoSeccion &c) { return new VentasScreen(c.state); });
    Secciones::registrar(seccion::kHistorialVentas,
                         [](const ContextoSeccion &c) { return new HistorialVentasScreen(c.state); });
}
