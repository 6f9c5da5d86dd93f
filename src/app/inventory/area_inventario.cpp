#include "area_inventario.h"

#include "core/secciones.h"
#include "inventory/inventario_screen.h"

void registrarAreaInventario()
{
    Secciones::registrar(seccion::kInventario, [](const ContextoSeccion &c) { return new InventarioScreen(c.state); });
}
