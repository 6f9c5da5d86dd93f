/*
 * Registers the panel page, whose factory ignores its JSON argument and builds the dashboard.
 */
#include "area_shell.h"

#include "core/paginas.h"
#include "shell/dashboard_screen.h"

void registrarAreaShell()
{
    Paginas::registrar(Pagina::Panel, [](AppState &state, Navigator *navigator, const Json &) {
        return new DashboardScreen(state, navigator);
    });
}
