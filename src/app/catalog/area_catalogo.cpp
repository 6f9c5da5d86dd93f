#include "area_catalogo.h"

#include "catalog/productos_screen.h"
#include "catalog/servicios_screen.h"
#include "core/secciones.h"

void registrarAreaCatalogo()
{
    Secciones::registrar(seccion::kProductos, [](const ContextoSeccion &c) { return new ProductosContent(c.state); });
    Secciones::registrar(seccion::kServicios, [](const ContextoSeccion &c) { return new ServiciosContent(c.state); });
}
