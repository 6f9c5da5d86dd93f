// The runner: creates the application and its window, registers the native services and lets
// the host load App beside the program.
#include "main_window.h"
#include "native_services.h"
#include "qt_translations.h"

#include "host/app_loader.h"
#include "host/channel_registry.h"
#include "host/host_view.h"

#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Long answers are decoded on worker threads. glibc gives each thread an allocation arena of
    // its own and keeps what is freed there for that thread, so a board of 20,000 entries would
    // leave tens of megabytes behind; with one arena freed memory can go back to the system.
    // Set before the first thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Qt takes the first thread that makes one of its objects for its main thread. The read
    // below makes D-Bus objects on a thread of its own: this thread claims the role first, or a
    // slow start lets that thread take it and the window ignores every input.
    QThread::currentThread();
    // App's first question is the stored session, which the keychain answers over D-Bus: asked
    // from here, on a thread of its own, the answer is ready by the time App is loaded and asks.
    NativeServices::readAhead(QString::fromLatin1(NativeServices::kKeychainService),
                              QString::fromLatin1(host::channels::kStoredSessionKey));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Orvane Vek"));
    if (!QtTranslations::install(&app))
        qWarning("Qt's Spanish translations are not installed: its own dialogs will read in English");

    host::ChannelRegistry registry;
    MainWindow window(&registry);
    NativeServices::registerAll(&registry, &window);
    host::AppLoader::load(window.hostView());
    window.show();
    window.scheduleFillScreen();
    return app.exec();
}
