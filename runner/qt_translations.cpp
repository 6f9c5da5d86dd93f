#include "qt_translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

#include <utility>

using namespace Qt::StringLiterals;

namespace QtTranslations {

namespace {

// Qt's Spanish catalogue leaves some texts of the print and file dialogs in English and writes
// others as Spain does ("fichero"); these are the program's words for them, by the context and
// source text Qt asks with.
const QHash<std::pair<QString, QString>, QString> &propias()
{
    static const QHash<std::pair<QString, QString>, QString> tabla{
        {{u"QPrintSettingsOutput"_s, u"Pages"_s}, u"Páginas"_s},
        {{u"QPrintSettingsOutput"_s,
          u"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
          u"E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."_s},
         u"Escribe las páginas o los intervalos separados por comas; un intervalo son dos números unidos por un "
         u"guion. Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."_s},
        {{u"QPrintSettingsOutput"_s, u"Page Set:"_s}, u"Páginas a imprimir:"_s},
        {{u"QPrintSettingsOutput"_s, u"Double Sided Printing"_s}, u"Impresión a doble cara"_s},
        {{u"QPrintSettingsOutput"_s, u"Off"_s}, u"Desactivada"_s},
        {{u"QPrintSettingsOutput"_s, u"Long side binding"_s}, u"Unión por el borde largo"_s},
        {{u"QPrintSettingsOutput"_s, u"Short side binding"_s}, u"Unión por el borde corto"_s},
        {{u"QPrintSettingsOutput"_s, u"Collate"_s}, u"Intercalar"_s},
        {{u"QPrintPropertiesWidget"_s, u"Advanced"_s}, u"Avanzado"_s},
        {{u"QPrintPropertiesWidget"_s, u"There are conflicts in some options. Please fix them."_s},
         u"Algunas opciones están en conflicto. Corrígelas."_s},
        {{u"QPrintWidget"_s, u"Output &file:"_s}, u"&Archivo de salida:"_s},
        {{u"QAbstractFileIconProvider"_s, u"Folder"_s}, u"Carpeta"_s},
        {{u"QAbstractFileIconProvider"_s, u"Drive"_s}, u"Unidad"_s},
        {{u"QAbstractFileIconProvider"_s, u"File"_s}, u"Archivo"_s},
        {{u"QAbstractFileIconProvider"_s, u"%1 File"_s}, u"Archivo %1"_s},
        {{u"QAbstractFileIconProvider"_s, u"Unknown"_s}, u"Desconocido"_s},
        {{u"QFileDialog"_s, u"Files of type:"_s}, u"Archivos de tipo:"_s},
        {{u"QFileDialog"_s, u"File &name:"_s}, u"&Nombre del archivo:"_s},
        {{u"QFileDialog"_s, u"All Files (*)"_s}, u"Todos los archivos (*)"_s},
        {{u"QFileDialog"_s, u"Show &hidden files"_s}, u"Mostrar archivos &ocultos"_s},
        {{u"QFileDialog"_s, u"Parent Directory"_s}, u"Carpeta superior"_s},
        {{u"QFileDialog"_s, u"Go to the parent directory"_s}, u"Ir a la carpeta superior"_s},
        {{u"QFileDialog"_s, u"Directory:"_s}, u"Carpeta:"_s},
        {{u"QFileDialog"_s, u"Directories"_s}, u"Carpetas"_s},
        {{u"QFileDialog"_s, u"Look in:"_s}, u"Buscar en:"_s},
    };
    return tabla;
}

class CatalogoPropio : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        return propias().value({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool install(QCoreApplication *app)
{
    // The texts Qt reads from the locale (a file's type, from the MIME database's comments) are
    // read in the default locale: Colombia's, whatever the machine's.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    auto *translator = new QTranslator(app);
    // es_CO falls back to the general Spanish catalogue, which is the one Qt ships.
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Colombia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installed after Qt's, the program's own catalogue is asked first.
    return QCoreApplication::installTranslator(translator)
        && QCoreApplication::installTranslator(new CatalogoPropio(app));
}

} // namespace QtTranslations
