#include "area_ventas.h"

#include "core/secciones.h"
#include "sales/historial_ventas_screen.h"

void registrarAreaVentas()
{
    Secciones::registrar(seccion::kHistorialVentas,
                         [](const ContextoSeccion &c) { return new HistorialVentasScreen(c.state); });
}
