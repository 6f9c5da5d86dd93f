#include "dashboard_screen.h"

#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/secciones.h"
#include "core/app_state.h"
#include "kit/animated_switcher.h"
#include "kit/orvane_toast.h"
#include "shell/app_shell.h"

#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

bool debeCambiarPassword(AppState &state)
{
    const auto &sesion = state.read<AuthNotifier>().state();
    return sesion && json::isTrue(*sesion, "debe_cambiar_password");
}

} // namespace

DashboardScreen::DashboardScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"DashboardScreen"_s);
    connect(&_state.read<AuthNotifier>(), &Provider::changed, this, [this] { rebuild(); });
    rebuild();
}

QWidget *DashboardScreen::contenido() const
{
    return _switcher ? _switcher->current() : nullptr;
}

QWidget *DashboardScreen::buildContent(const QString &seccion)
{
    // Every area registers the screens of its sections; "INICIO", "TARIFAS_ICA" (a permission
    // key only) and any other key without a screen show the home panel.
    return Secciones::crear(seccion, {_state, _navigator, [this](const QString &k) { seleccionar(k); }});
}

void DashboardScreen::rebuild()
{
    // Without a session this page is on its way out (sign-out, expiry).
    if (!_state.read<AuthNotifier>().haySesion())
        return;
    if (debeCambiarPassword(_state)) {
        if (_cambio)
            return;
        // Nothing of the shell stays: no menu, no section.
        if (_shell) {
            _shell->hide();
            _shell->deleteLater();
            _shell = nullptr;
        }
        _switcher = nullptr;
        _cambio = Paginas::crear(Pagina::CambioObligatorio, _state, _navigator);
        _cambio->setParent(this);
        _cambio->setGeometry(rect());
        _cambio->show();
        return;
    }
    if (_shell)
        return;
    if (_cambio) {
        _cambio->hide();
        _cambio->deleteLater();
        _cambio = nullptr;
    }
    // The shell comes back on the section that was current, its screen created anew.
    _switcher = new AnimatedSwitcher;
    _switcher->setObjectName(u"contenidoSeccion"_s);
    _switcher->setCurrent(buildContent(_seccion));
    _shell = new AppShell(_state, _navigator, _switcher, _seccion, [this](const QString &k) { seleccionar(k); }, this);
    _shell->setGeometry(rect());
    _shell->show();
}

void DashboardScreen::seleccionar(const QString &seccion)
{
    if (seccion == _seccion || !_shell)
        return;
    _seccion = seccion;
    _shell->setSeccionActual(seccion);
    _switcher->setCurrent(buildContent(seccion), {AppMotion::of(kCambioSeccionMs), 0.04, true});
}

void DashboardScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_shell)
        _shell->setGeometry(rect());
    if (_cambio)
        _cambio->setGeometry(rect());
}

void DashboardScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_saludado)
        return;
    _saludado = true;
    QTimer::singleShot(0, this, [this] { showWelcome(); });
}

void DashboardScreen::showWelcome()
{
    if (debeCambiarPassword(_state))
        return;
    OrvaneToast::success(this, _state.read<SaludoProvider>().value());
}
