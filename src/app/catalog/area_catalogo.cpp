/*
 * Plugs the catalogue into two registries, so that other code can open the product dialog or build
 * the product and service sections without including their classes. The lambdas create widgets
 * when they are called, not at registration.
 */
#include "area_catalogo.h"

#include "catalog/producto_modal.h"
#include "catalog/productos_screen.h"
#include "catalog/servicios_screen.h"
#include "commerce/alta_producto.h"
#include "core/secciones.h"

void registrarAreaCatalogo()
{
    alta_producto::registrar([](QWidget *contexto, AppState &state, alta_producto::AlGuardar alGuardar) {
        ProductoModal::show(contexto, std::move(alGuardar), state);
    });
    Secciones::registrar(seccion::kProductos, [](const ContextoSeccion &c) { return new ProductosContent(c.state); });
    Secciones::registrar(seccion::kServicios, [](const ContextoSeccion &c) { return new ServiciosContent(c.state); });
}
