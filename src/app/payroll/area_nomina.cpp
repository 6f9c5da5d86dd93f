/*
 * Ties the employee and payroll section keys to functions that build a new screen from the
 * context's state.
 */
#include "area_nomina.h"

#include "core/secciones.h"
#include "payroll/empleados_screen.h"
#include "payroll/nomina_screen.h"

void registrarAreaNomina()
{
    Secciones::registrar(seccion::kEmpleados, [](const ContextoSeccion &c) { return new EmpleadosScreen(c.state); });
    Secciones::registrar(seccion::kNomina, [](const ContextoSeccion &c) { return new NominaScreen(c.state); });
}
