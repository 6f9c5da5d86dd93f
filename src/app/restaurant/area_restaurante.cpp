/*
 * Ties the kitchen section's key to a factory that builds its page.
 */
#include "area_restaurante.h"

#include "core/secciones.h"
#include "restaurant/cocina_screen.h"

void registrarAreaRestaurante()
{
    Secciones::registrar(seccion::kCocina, [](const ContextoSeccion &c) { return new CocinaScreen(c.state, c.navigator); });
}
