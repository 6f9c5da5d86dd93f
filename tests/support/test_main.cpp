// The main of every area's test program: a QApplication on the offscreen platform, then the
// registered class named by the first argument (or all of them), with the remaining arguments
// passed to Qt Test.
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "main/areas.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QMap<QString, test_registry::Factory> &registry()
{
    static QMap<QString, test_registry::Factory> tests;
    return tests;
}

} // namespace

bool test_registry::add(const char *file, Factory factory)
{
    registry().insert(QFileInfo(QString::fromUtf8(file)).completeBaseName(), std::move(factory));
    return true;
}

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // One allocation arena, set before any thread starts, as the program runs (runner/main.cpp).
    mallopt(M_ARENA_MAX, 1);
#endif
    QApplication app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Pages and section screens as the program registers them.
    registrarAreas();
    // Screens saved to be looked at (support/capturas.h) wear the program's own fonts, palette and
    // style sheet.
    if (qEnvironmentVariableIsSet("ORVANE_CAPTURAS_DIR")) {
        AppFonts::registerAll();
        ThemeController::app().applyToApplication();
    }

    QStringList names = registry().keys();
    QStringList qtArgs{QString::fromLocal8Bit(argv[0])};
    int first = 1;
    if (argc > 1 && argv[1][0] != '-') {
        const QString name = QString::fromLocal8Bit(argv[1]);
        if (!registry().contains(name)) {
            std::fprintf(stderr, "no test named %s; registered: %s\n", argv[1],
                         qPrintable(registry().keys().join(QLatin1Char(' '))));
            return 2;
        }
        names = {name};
        first = 2;
    }
    for (int i = first; i < argc; ++i)
        qtArgs << QString::fromLocal8Bit(argv[i]);

    int failures = 0;
    for (const QString &name : names) {
        const std::unique_ptr<QObject> test = registry().value(name)();
        failures += QTest::qExec(test.get(), qtArgs);
    }
    // What the last test left on its way (an answer, a dialog's result, a deferred deletion) runs
    // to its end before the program does: nothing is left suspended for the leak check.
    (void)QTest::qWaitFor(clienteSinPeticiones, 2000);
    for (int ronda = 0; ronda < 2; ++ronda) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return failures;
}
