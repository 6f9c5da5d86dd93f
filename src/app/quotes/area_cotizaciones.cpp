/*
 * Registers two factories that build a section's screen from its context; the history screen also
 * takes the navigator, the editor just the state.
 */
#include "area_cotizaciones.h"

#include "core/secciones.h"
#include "quotes/cotizaciones_screen.h"
#include "quotes/historial_cotizaciones_screen.h"

void registrarAreaCotizaciones()
{
    Secciones::registrar(seccion::kCotizaciones, [](const ContextoSeccion &c) { return new CotizacionesScreen(c.state); });
    Secciones::registrar(seccion::kHistorialCotizaciones, [](const ContextoSeccion &c) {
        return new HistorialCotizacionesScreen(c.state, c.navigator);
    });
}
