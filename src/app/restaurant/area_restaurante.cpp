#include "area_restaurante.h"

#include "core/secciones.h"
#include "restaurant/cocina_screen.h"
#include "restaurant/historial_cuentas_mesa_screen.h"
#include "restaurant/salon_screen.h"

void registrarAreaRestaurante()
{
    Secciones::registrar(seccion::kSalon, [](const ContextoSeccion &c) { return new SalonScreen(c.state, c.navigator); });
    Secciones::registrar(seccion::kCuentasMesa,
                         [](const ContextoSeccion &c) { return new HistorialCuentasMesaScreen(c.state, c.navigator); });
    Secciones::registrar(seccion::kCocina, [](const ContextoSeccion &c) { return new CocinaScreen(c.state, c.navigator); });
}
