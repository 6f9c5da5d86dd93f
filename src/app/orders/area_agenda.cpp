/*
 * Registers the factory that builds a new agenda screen from the section's state.
 */
#include "area_agenda.h"

#include "core/secciones.h"
#include "orders/agenda_servicios_screen.h"

void registrarAreaAgenda()
{
    Secciones::registrar(seccion::kAgendaServicios, [](const ContextoSeccion &c) { return new AgendaServiciosScreen(c.state); });
}
