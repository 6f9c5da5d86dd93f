#include "orvane_app.h"

#include "core/app_state.h"
#include "core/navigator.h"
#include "platform/desktop_settings.h"
#include "providers/preferencias_provider.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/shared/layers.h"

#include <QtGui/QPainter>

OrvaneApp::OrvaneApp(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(new Navigator(this))
    , _layers(Layers::install(this))
{
    setObjectName(QStringLiteral("OrvaneApp"));
    OrvanePageTransitionsBuilder::install(_navigator);

    applyPreferences(false);
    ThemeController::app().applyToApplication();
    connect(&_state.read<PreferenciasNotifier>(), &Provider::changed, this, [this] { applyPreferences(true); });
    connect(&DesktopSettings::instance(), &DesktopSettings::changed, this, [this] { applyPreferences(true); });

    auto *start = new QWidget;
    start->setObjectName(QStringLiteral("startPage"));
    _navigator->push(start);
}

void OrvaneApp::applyPreferences(bool animate)
{
    const PreferenciasState &prefs = _state.read<PreferenciasNotifier>().state();
    const DesktopSettings &desktop = DesktopSettings::instance();
    const bool dark = prefs.temaModo == TemaModo::Dark
                      || (prefs.temaModo == TemaModo::System && desktop.darkMode());
    ThemeController::app().setThemes(buildAppTheme(prefs.tablasCompactas), buildAppDarkTheme(prefs.tablasCompactas),
                                     dark, animate);
    ThemeController::setTextScale(escalaTextoEfectiva(desktop.textScale(), prefs.escalaFuente));
}

void OrvaneApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _navigator->setGeometry(rect());
}

void OrvaneApp::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}
