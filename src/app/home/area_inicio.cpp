/*
 * Registers the factory that builds the home panel with the app state and the section-changing
 * callback.
 */
#include "area_inicio.h"

#include "core/secciones.h"
#include "home/home_panel_screen.h"

void registrarAreaInicio()
{
    Secciones::registrar(seccion::kInicio, [](const ContextoSeccion &c) {
        return new HomePanelScreen(c.state, c.irASeccion);
    });
}
