#include "area_clientes.h"

#include "core/secciones.h"
#include "customers/clientes_screen.h"

void registrarAreaClientes()
{
    Secciones::registrar(seccion::kClientes, [](const ContextoSeccion &c) { return new ClientesScreen(c.state); });
}
