/*
 * Registers one factory for each of the two customer sections; a screen is built only when its
 * factory is called with a ContextoSeccion.
 */
#include "area_clientes.h"

#include "core/secciones.h"
#include "customers/clientes_screen.h"
#include "customers/cuentas_por_cobrar_screen.h"

void registrarAreaClientes()
{
    Secciones::registrar(seccion::kClientes, [](const ContextoSeccion &c) { return new ClientesScreen(c.state); });
    Secciones::registrar(seccion::kCuentasPorCobrar,
                         [](const ContextoSeccion &c) { return new CuentasPorCobrarScreen(c.state); });
}
