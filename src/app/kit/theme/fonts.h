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
    // Families as registered by the icon font files.
    static QString iconRegular();
    static QString iconBold();
    static QString iconFill();
};
