/*
 * Registers the reports screen as the builder of its section, then has the report viewer register
 * its own page.
 */
#include "area_reportes.h"

#include "core/secciones.h"
#include "reports/reporte_viewer_screen.h"
#include "reports/reportes_screen.h"

void registrarAreaReportes()
{
    Secciones::registrar(seccion::kReportes,
                         [](const ContextoSeccion &c) { return new ReportesScreen(c.state, c.navigator); });
    reporte_viewer::registrarPagina();
}
