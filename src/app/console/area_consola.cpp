/*
 * Registers the factories of the operators' sign-in and console pages; each call builds a new
 * screen and ignores the page's JSON arguments.
 */
#include "area_consola.h"

#include "console/super_console_screen.h"
#include "console/super_login_screen.h"
#include "core/paginas.h"

void registrarAreaConsola()
{
    Paginas::registrar(Pagina::LoginConsola, [](AppState &state, Navigator *navigator, const Json &) {
        return new SuperLoginScreen(state, navigator);
    });
    Paginas::registrar(Pagina::Consola, [](AppState &state, Navigator *navigator, const Json &) {
        return new SuperConsoleScreen(state, navigator);
    });
}
