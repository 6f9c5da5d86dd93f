#pragma once
// Full pages that one area opens in another (sign-in, the signed-in shell, the console...). A
// screen asks for a page by name and the area that owns it builds it: screens never include one
// another across areas. Each area registers its pages when the program starts (main/areas.cpp).
#include "app_export.h"

#include "core/json.h"

#include <functional>

class AppState;
class Navigator;
class QWidget;

enum class Pagina {
    Bienvenida,        // the sign-in screen in its welcome mode
    InicioSesion,      // the sign-in screen with the form open
    Panel,             // the signed-in shell (DashboardScreen)
    CambioObligatorio, // the forced password change (shown by the shell, not pushed)
    LoginConsola,      // the console operators' sign-in
    Consola,           // the console
    DocumentosSoporte, // the support documents, pushed from the cash movements
    Importacion,       // the data-migration wizard (opened from the settings)
    VisorReporte,      // a report (its JSON as arguments) in the report viewer
};

class ORVANE_APP_EXPORT Paginas {
public:
    Paginas() = delete;

    // `argumentos` carries what a page needs to open, when it needs anything.
    using Fabrica = std::function<QWidget *(AppState &state, Navigator *navigator, const Json &argumentos)>;

    static void registrar(Pagina pagina, Fabrica fabrica);
    // A new page; an empty widget when the page was never registered.
    static QWidget *crear(Pagina pagina, AppState &state, Navigator *navigator, const Json &argumentos = Json());
};
