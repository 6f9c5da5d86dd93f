#include "area_inventario.h"

#include "core/secciones.h"
#include "inventory/ajuste_inventario_screen.h"
#include "inventory/inventario_screen.h"

void registrarAreaInventario()
{
    Secciones::registrar(seccion::kInventario, [](const ContextoSeccion &c) { return new InventarioScreen(c.state); });
    Secciones::registrar(seccion::kAjusteInventario,
                         [](const ContextoSeccion &c) { return new AjusteInventarioScreen(c.state); });
}
