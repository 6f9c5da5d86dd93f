#include "fonts.h"

#include <QtCore/QDirIterator>
#include <QtGui/QFontDatabase>

namespace {
struct IconFamilies {
    QString regular, bold, fill;
};
IconFamilies &icons()
{
    static IconFamilies f;
    return f;
}
} // namespace

void AppFonts::registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty() || !path.contains(QLatin1String("/phosphor/")))
            continue;
        if (path.endsWith(QLatin1String("Phosphor-Bold.ttf")))
            icons().bold = families.first();
        else if (path.endsWith(QLatin1String("Phosphor-Fill.ttf")))
            icons().fill = families.first();
        else
            icons().regular = families.first();
    }
}

QString AppFonts::iconRegular() { return icons().regular; }
QString AppFonts::iconBold() { return icons().bold; }
QString AppFonts::iconFill() { return icons().fill; }
