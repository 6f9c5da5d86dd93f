#include "area_compras.h"

#include "core/secciones.h"
#include "purchases/proveedores_screen.h"

void registrarAreaCompras()
{
    Secciones::registrar(seccion::kProveedores, [](const ContextoSeccion &c) { return new ProveedoresScreen(c.state); });
}
