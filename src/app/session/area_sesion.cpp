/*
 * Registers the factories that build the three session pages from the state and navigator they
 * receive, ignoring the Json argument. Welcome and sign-in are the same `HomeScreen`, opened in a
 * different mode.
 */
#include "area_sesion.h"

#include "core/paginas.h"
#include "session/cambiar_password_obligatorio_screen.h"
#include "session/home_screen.h"

void registrarAreaSesion()
{
    Paginas::registrar(Pagina::Bienvenida, [](AppState &state, Navigator *navigator, const Json &) {
        return new HomeScreen(state, navigator, HomeAuthMode::welcome);
    });
    Paginas::registrar(Pagina::InicioSesion, [](AppState &state, Navigator *navigator, const Json &) {
        return new HomeScreen(state, navigator, HomeAuthMode::login);
    });
    Paginas::registrar(Pagina::CambioObligatorio, [](AppState &state, Navigator *navigator, const Json &) {
        return new CambiarPasswordObligatorioScreen(state, navigator);
    });
}
