/*
 * Registers the order list and the agenda as two factories, each building a new screen from the
 * state in the section's context.
 */
#include "area_ordenes.h"

#include "core/secciones.h"
#include "orders/agenda_servicios_screen.h"
#include "orders/ordenes_servicio_screen.h"

void registrarAreaOrdenes()
{
    Secciones::registrar(seccion::kOrdenesServicio, [](const ContextoSeccion &c) { return new OrdenesServicioScreen(c.state); });
    Secciones::registrar(seccion::kAgendaServicios, [](const ContextoSeccion &c) { return new AgendaServiciosScreen(c.state); });
}
