#pragma once
// The application object of the harnesses that lay out text (the writers of documents): Qt needs
// one for fonts, on no screen. It is deleted on the way out, so that Qt hands fontconfig's font
// lists back and the leak check at the end sees none; Qt's font caches are made here first, so
// they are destroyed after it (static objects go in the reverse order of their making). The
// program's own fonts are registered here too: fontconfig's lists, which a leak check cannot
// follow, are then made before the first input and not taken for that input's leak.
#include "kit/theme/fonts.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

#include <cstdlib>

namespace fuzz {

inline void crearAplicacionGrafica(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = nullptr;
    if (app)
        return;
    app = new QGuiApplication(*argc, *argv);
    AppFonts::registerAll();
    (void)QFontDatabase::families();
    (void)QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Ferretería 0123456789"));
    std::atexit([] {
        delete app;
        app = nullptr;
    });
}

} // namespace fuzz
