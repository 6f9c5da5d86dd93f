#include "qt_translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace QtTranslations {

bool install(QCoreApplication *app)
{
    auto *translator = new QTranslator(app);
    // es_CO falls back to the general Spanish catalogue, which is the one Qt ships.
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Colombia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
