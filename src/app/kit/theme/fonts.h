#pragma once
// The vendored font families, compiled in as resources and registered once per process.
#include "app_export.h"

#include <QtCore/QString>

class ORVANE_APP_EXPORT AppFonts {
public:
    // Our Inter build with tabular digits, named apart so a system-wide Inter never replaces it.
    static inline const QString kText = QStringLiteral("Inter Tabular");
    static inline const QString kMono = QStringLiteral("JetBrains Mono");
    static inline const QString kHeadline = QStringLiteral("Lexend");

    // Registers every font under :/fonts. Safe to call more than once.
    static void registerAll();
    // The program's start: registers the text family the first frame draws, and every other
    // family (headline, mono, each icon weight) when a font of it is first asked for (ensure,
    // the icon families below). Registering all of them before the window showed cost tens of
    // milliseconds of the start.
    static void registerOnFirstUse();
    // After registerOnFirstUse: registers `family` if it is one of ours not yet registered.
    static void ensure(const QString &family);
    // Families as registered by the icon font files.
    static QString iconRegular();
    static QString iconBold();
    static QString iconFill();
};
