/*
 * Registers the contracts section with a factory that creates its ContratosScreen.
 */
#include "area_contratos.h"

#include "contracts/contratos_screen.h"
#include "core/secciones.h"

void registrarAreaContratos()
{
    Secciones::registrar(seccion::kContratos, [](const ContextoSeccion &c) { return new ContratosScreen(c.state); });
}
