#include "areas.h"

#include "catalog/area_catalogo.h"
#include "console/area_consola.h"
#include "customers/area_clientes.h"
#include "home/area_inicio.h"
#include "restaurant/area_restaurante.h"
#include "session/area_sesion.h"
#include "shell/area_shell.h"

void registrarAreas()
{
    registrarAreaSesion();
    registrarAreaShell();
    registrarAreaConsola();
    registrarAreaInicio();
    registrarAreaCatalogo();
    registrarAreaClientes();
    registrarAreaRestaurante();
}
