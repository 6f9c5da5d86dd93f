/*
 * Assembles the root view and reacts to what happens to the session and the settings during a run.
 * The constructor registers the pages, applies the theme, installs the API callbacks and starts
 * the refresh timer before it pushes the splash page, so that everything that page may trigger is
 * in place. Changes in the preferences or the desktop settings both lead back to applyPreferences.
 * An expired session reported by the API client runs through one coroutine that clears the token,
 * the state and the pages, then explains what happened.
 */
#include "orvane_app.h"

#include "console/super_admin_provider.h"
#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/sesion_negocio.h"
#include "main/areas.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"
#include "platform/desktop_settings.h"
#include "platform/platform_channels.h"
#include "session/auth_service.h"
#include "session/preferencias_provider.h"
#include "shell/splash_router.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

// Set while the expiry handler runs: concurrent triggers (a refresh answered 401 while a
// verification answers 403, several requests failing at once) end the session once.
bool g_expirando = false;

// Tied to scope, so the flag falls on every way out of the coroutine, early returns and exceptions
// included. It lives in the coroutine's frame and therefore stays set across the co_await.
struct GuardaExpiracion {
    GuardaExpiracion() { g_expirando = true; }
    ~GuardaExpiracion() { g_expirando = false; }
};

} // namespace

OrvaneApp::OrvaneApp(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(new Navigator(this))
    , _layers(Layers::install(this))
    , _renovacion(new QTimer(this))
{
    setObjectName(u"OrvaneApp"_s);
    // Has to come before any Paginas::crear, which builds the pages registered here.
    registrarAreas();
    OrvanePageTransitionsBuilder::install(_navigator);

    // The first application does not animate; the later ones, from the signals below, do.
    applyPreferences(false);
    ThemeController::app().applyToApplication();
    connect(&_state.read<PreferenciasNotifier>(), &Provider::changed, this, [this] { applyPreferences(true); });
    connect(&DesktopSettings::instance(), &DesktopSettings::changed, this, [this] { applyPreferences(true); });

    installApiCallbacks();
    _state.read<NegocioActualProvider>();

    _renovacion->setInterval(kRenovacionMs);
    connect(_renovacion, &QTimer::timeout, this, [this] { QCoro::connect(renovarSesion(), this, [] {}); });
    _renovacion->start();

    connect(&DesktopSettings::instance(), &DesktopSettings::appActiveChanged, this, [this](bool active) {
        if (active)
            QCoro::connect(revalidarSesion(), this, [] {});
    });

    _navigator->push(new SplashRouter(_state, _navigator));
}

OrvaneApp::~OrvaneApp()
{
    // The callbacks are static and outlive this view, so they are emptied here.
    ApiClient::setOnSesionExpirada({});
    ApiClient::setOnPasswordPendiente({});
}

void OrvaneApp::installApiCallbacks()
{
    // The callbacks hold a weak pointer, so a request that ends after the view is gone does
    // nothing.
    QPointer<OrvaneApp> self(this);
    ApiClient::setOnPasswordPendiente([self] {
        if (self)
            self->_state.read<AuthNotifier>().marcarDebeCambiarPassword();
    });
    ApiClient::setOnSesionExpirada([self] {
        if (self)
            QCoro::connect(self->manejarSesionExpirada(), self.data(), [] {});
    });
}

void OrvaneApp::applyPreferences(bool animate)
{
    const PreferenciasState &prefs = _state.read<PreferenciasNotifier>().state();
    const DesktopSettings &desktop = DesktopSettings::instance();
    // The desktop's setting counts only in System mode: a Light preference on a dark desktop gives
    // false, System on the same desktop gives true.
    const bool dark = prefs.temaModo == TemaModo::Dark
                      || (prefs.temaModo == TemaModo::System && desktop.darkMode());
    ThemeController::app().setThemes(buildAppTheme(prefs.tablasCompactas), buildAppDarkTheme(prefs.tablasCompactas),
                                     dark, animate);
    ThemeController::setTextScale(escalaTextoEfectiva(desktop.textScale(), prefs.escalaFuente));
}

QCoro::Task<> OrvaneApp::renovarSesion()
{
    // The timer runs for the whole life of the view, so ticks without a session are dropped here.
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    // A refresh that fails because the session is over ends it by itself.
    co_await ApiClient::tryRefresh();
}

QCoro::Task<> OrvaneApp::revalidarSesion()
{
    return _revalidacion.revalidar(_state, this);
}

QCoro::Task<> OrvaneApp::manejarSesionExpirada()
{
    if (g_expirando)
        co_return;
    // Checked before the guard is raised: a late failure after the session has ended would
    // otherwise show the sign-in form and its notice again.
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    GuardaExpiracion guarda;
    // The view can be destroyed while the deletion is awaited; no member may be touched after it
    // until this pointer is checked.
    QPointer<OrvaneApp> self(this);
    try {
        co_await TokenService::deleteToken();
    } catch (const PlatformError &) {
        // The keychain refused the deletion: the cache is already empty, so nothing of the
        // session is used again in this run; the session still ends.
    }
    if (!self)
        co_return;
    // The session ends now, not when the keychain answers, so a trigger that arrives meanwhile
    // finds no session and leaves.
    AuthNotifier &auth = _state.read<AuthNotifier>();
    QCoro::connect(auth.logout(), this, [] {});
    auth.setState(std::nullopt);
    // Reset before the sign-in page is built, so no state of the previous business is left for the
    // next session.
    reiniciarEstadoDelNegocio(_state);
    _navigator->pushRemovingAll(Paginas::crear(Pagina::InicioSesion, _state, _navigator));
    // Explained once the sign-in form has been drawn.
    QTimer::singleShot(0, this, [this] { mostrarSesionTerminada(); });
}

void OrvaneApp::mostrarSesionTerminada()
{
    auto *texto = new OrvaneLabel(
        u"El servidor ya no reconoce esta sesión (por ejemplo, la cuenta se desactivó o pasaron más de 30 días sin "
        "abrir la aplicación). Vuelve a iniciar sesión para seguir trabajando."_s,
        AppType::body());
    texto->setWordWrap(true);
    AppModalOptions o;
    // The dialog does not exist yet when the button is made, so it is looked up from the text at
    // the moment of the press.
    auto *entendido = AppButton::primary(u"Entendido"_s, {.onPressed = [texto] {
        if (AppModal *m = AppModal::of(texto))
            m->close();
    }});
    o.actions = {entendido};
    o.accionPrincipal = entendido;
    QCoro::connect(AppModal::show(texto, _navigator->top() ? _navigator->top() : this, u"Tu sesión terminó"_s, o), this,
                   [](const QVariant &) {});
}

void OrvaneApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The navigator is not in a layout; without this it would keep its old size when the window
    // changes.
    _navigator->setGeometry(rect());
}

void OrvaneApp::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}
