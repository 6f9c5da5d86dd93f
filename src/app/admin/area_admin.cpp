#include "admin/area_admin.h"

#include "admin/configuracion_screen.h"
#include "core/secciones.h"

void registrarAreaAdmin()
{
    // Registers the settings section with a factory that builds its screen from the context.
    Secciones::registrar(seccion::kConfiguracion,
                         [](const ContextoSeccion &c) { return new ConfiguracionScreen(c.state, c.navigator); });
}
