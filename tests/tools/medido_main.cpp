// The program as the start-up benchmark runs it: the runner's own start, with the client pointed
// at a loopback stand-in (a shipped build's service address is fixed when it is built).
//   orvane-medido <base URL>
#include "main_window.h"
#include "native_services.h"
#include "qt_translations.h"

#include "core/api_config.h"
#include "host/channel_registry.h"
#include "host/host_view.h"

#include <QtWidgets/QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

extern "C" void orvane_app_main(host::HostView *view);

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ApiConfig::setBaseUrlForTesting(QString::fromLocal8Bit(argv[1]));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Vek"));
    QtTranslations::install(&app);

    host::ChannelRegistry registry;
    MainWindow window(&registry);
    NativeServices::registerAll(&registry, &window);
    // The App code linked in (with its test-only setter) starts as the loader would start it; a
    // second copy loaded from libApp.so would not see the address set above.
    orvane_app_main(window.hostView());
    window.show();
    window.scheduleFillScreen();
    return app.exec();
}
