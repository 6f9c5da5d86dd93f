// The runner: creates the application and its window, registers the native services and lets
// the host load App beside the program.
#include "main_window.h"
#include "native_services.h"
#include "qt_translations.h"

#include "host/app_loader.h"
#include "host/channel_registry.h"
#include "host/host_view.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// After the window shows: its first frame is long drawn, and no one has signed in yet.
constexpr int kAbrirLlaveroMs = 1000;
} // namespace

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Long answers are decoded on worker threads. glibc gives each thread an allocation arena of
    // its own and keeps what is freed there for that thread, so a board of 20,000 entries would
    // leave tens of megabytes behind; with one arena freed memory can go back to the system.
    // Set before the first thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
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
    // The keychain's own library and session, for what App stores later (a sign-in's tokens), are
    // readied once the start is over: loaded sooner, they would hold up App's loading and its
    // first request, as a process loads one library at a time.
    QTimer::singleShot(kAbrirLlaveroMs, &app, [] {
        NativeServices::openKeychain(QString::fromLatin1(NativeServices::kKeychainService));
    });
    return app.exec();
}
