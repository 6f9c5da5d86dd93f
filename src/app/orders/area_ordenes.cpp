#include "area_ordenes.h"

#include "core/secciones.h"
#include "orders/ordenes_servicio_screen.h"

void registrarAreaOrdenes()
{
    Secciones::registrar(seccion::kOrdenesServicio, [](const ContextoSeccion &c) { return new OrdenesServicioScreen(c.state); });
}
