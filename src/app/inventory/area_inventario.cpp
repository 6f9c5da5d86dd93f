/*
 * Enters the inventory area's wizard page and its sections in the shared registries as factories,
 * so a screen is built when its factory runs, not here.
 */
#include "area_inventario.h"

#include "core/paginas.h"
#include "core/secciones.h"
#include "inventory/entrada_migracion.h"
#include "inventory/importacion_screen.h"
#include "inventory/ajuste_inventario_screen.h"
#include "inventory/inventario_screen.h"

// The test for a settings screen sees what was registered before this call, so the order of
// registrations decides whether EntradaMigracion is used.
void registrarAreaInventario()
{
    Paginas::registrar(Pagina::Importacion, [](AppState &state, Navigator *navigator, const Json &) {
        return new ImportacionScreen(state, navigator);
    });
    Secciones::registrar(seccion::kInventario, [](const ContextoSeccion &c) { return new InventarioScreen(c.state); });
    Secciones::registrar(seccion::kAjusteInventario,
                         [](const ContextoSeccion &c) { return new AjusteInventarioScreen(c.state); });
    // The wizard's way in from the menu until a settings screen is registered for the section.
    if (!Secciones::tienePantalla(seccion::kConfiguracion))
        Secciones::registrar(seccion::kConfiguracion,
                             [](const ContextoSeccion &c) { return new EntradaMigracion(c.state, c.navigator); });
}
