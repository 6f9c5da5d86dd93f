// App's entry point, called by the host with the view to draw in.
#include "main/orvane_app.h"

#include "core/app_state.h"
#include "kit/theme/fonts.h"
#include "platform/platform_channels.h"

#include "host/app_loader.h"
#include "host/host_view.h"

#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

extern "C" Q_DECL_EXPORT void orvane_app_main(host::HostView *view)
{
    static_assert(std::is_same_v<decltype(&orvane_app_main), host::AppEntryPoint>);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    PlatformChannels::setRegistry(view->registry());
    AppFonts::registerAll();

    auto *state = new AppState(view);
    auto *root = new OrvaneApp(*state);
    view->setContent(root);
    if (QWidget *window = view->window()) {
        window->setWindowTitle(OrvaneApp::kTitle);
        window->setWindowIcon(QIcon(QStringLiteral(":/branding/orvane_icon.svg")));
    }
}
