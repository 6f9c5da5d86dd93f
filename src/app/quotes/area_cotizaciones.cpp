#include "area_cotizaciones.h"

#include "core/secciones.h"
#include "quotes/historial_cotizaciones_screen.h"

void registrarAreaCotizaciones()
{
    Secciones::registrar(seccion::kHistorialCotizaciones, [](const ContextoSeccion &c) {
        return new HistorialCotizacionesScreen(c.state, c.navigator);
    });
}
