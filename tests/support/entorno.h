#pragma once
// What a test that talks to the service or shows a screen stands on, built anew for each test
// function: the in-memory native services (`platform`), the loopback stand-in listening with the
// client pointed at it (`server`), an access token in the keychain, a fresh state container
// (`state`), a window when asked for (`window`), and every cache the client keeps for the whole
// process (tokens, the API client, the business configuration, the clock) reset on the way in and
// on the way out, so no test sees what the one before it left.
//
// Derive the test class from it and build it in init():
//
//   class TestProductosScreen : public QObject, protected EntornoPrueba {
//       Q_OBJECT
//   private Q_SLOTS:
//       void init() { prepararEntorno({.ventana = {1280, 900}}); }   // signed in as "tok"
//       void cleanup() { soltarEntorno(); }
//       void cargaYFilas()
//       {
//           server->on("GET", u"/api/productos/inventario/5"_s, ScriptedReply::json(200, pagina()));
//           auto *pantalla = new ProductosContent(*state, window.get());
//           ...
//       }
//   };
//
// or hold one (`std::optional<EntornoPrueba>`, `std::unique_ptr<ServicioEnPrueba>`). Options:
// `prepararEntorno({.token = std::nullopt})` signed out; `{.ventana = {1280, 900}, .mostrar = true}`
// a shown window of that size. The server is up when it returns; routes may be added at any time.
// A service checked by two tables derives from TablasDeServicio (support/prueba_servicio.h).
// Finders (a button by its label, a shown child by name, the toasts, typing) are in
// support/buscar.h; waiting on a condition in support/wait.h.
#include "core/app_state.h"
#include "core/json.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

struct DemoEnlaces;

struct OpcionesEntorno {
    std::optional<QString> token = QStringLiteral("tok");  // the access token; none: signed out
    QString refresh;                                        // the refresh token; empty: none
    QSize ventana;                                          // empty: no window
    bool mostrar = false;                                   // the window is shown at once
};

class EntornoPrueba {
public:
    EntornoPrueba() = default;
    explicit EntornoPrueba(const OpcionesEntorno &opciones) { prepararEntorno(opciones); }
    ~EntornoPrueba() { soltarEntorno(); }
    EntornoPrueba(const EntornoPrueba &) = delete;
    EntornoPrueba &operator=(const EntornoPrueba &) = delete;

    // Fails the running test when the stand-in does not listen (in init(), the test then does
    // not run).
    void prepararEntorno(const OpcionesEntorno &opciones = {});
    // The window first, then the state, the client's caches and the server; safe to call twice.
    void soltarEntorno();

    // Every method and path answers `reply`.
    void responderSiempre(const ScriptedReply &reply);

    // The access token of the tests that stand on the demo businesses without signing in:
    // prepararEntorno({.token = kTokenDemo}).
    static inline const QString kTokenDemo = QStringLiteral("tok-demo");
    // Who made a request of the demo: its signed-in user, or none.
    using UsuarioDemo = std::function<std::optional<Json>(const RecordedRequest &)>;
    // The demo businesses on the stand-in (support/demo_business.h): a request passes when it
    // carries kTokenDemo, made by `usuario`; `enlaces` learns the links between the businesses.
    // Fails the running test when the demo does not install.
    void instalarDemo(DemoEnlaces &enlaces, UsuarioDemo usuario = {});
    // The same, made by a user of the business `negocio` names when the request comes (a test
    // that walks the businesses moves it); `negocio` outlives the demo's routes.
    void instalarDemo(DemoEnlaces &enlaces, const qint64 &negocio);
    // A test of the demo businesses that does not sign in: the environment with kTokenDemo and
    // the demo installed, `enlaces` learnt anew.
    void prepararDemo(DemoEnlaces &enlaces, UsuarioDemo usuario = {});
    void prepararDemo(DemoEnlaces &enlaces, const qint64 &negocio);

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<StandInService> server;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
};
