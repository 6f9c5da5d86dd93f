// App's entry point, called by the host with the view to draw in.
#include "main/orvane_app.h"

#include "core/app_state.h"
#include "core/token_service.h"
#include "kit/theme/fonts.h"
#include "platform/platform_channels.h"

#include "host/app_loader.h"
#include "host/host_view.h"

#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

#include <exception>

namespace {

// The stored session's token, read while the window is built: the keychain answers over D-Bus in
// tens of milliseconds, and the splash's check then finds it read (or still on its way, and waits
// for that one read). A failure here is the check's to meet, not this read's.
QCoro::Task<> leerTokenGuardado()
{
    try {
        co_await TokenService::getToken();
    } catch (const std::exception &) {
    }
}

} // namespace

extern "C" Q_DECL_EXPORT void orvane_app_main(host::HostView *view)
{
    static_assert(std::is_same_v<decltype(&orvane_app_main), host::AppEntryPoint>);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    PlatformChannels::setRegistry(view->registry());
    QCoro::connect(leerTokenGuardado(), view, [] {});
    AppFonts::registerOnFirstUse();

    auto *state = new AppState(view);
    auto *root = new OrvaneApp(*state);
    view->setContent(root);
    if (QWidget *window = view->window()) {
        window->setWindowTitle(OrvaneApp::kTitle);
        window->setWindowIcon(QIcon(QStringLiteral(":/branding/orvane_icon.svg")));
    }
}
