#include "fonts.h"

#include "core/memoria.h"

#include <QtCore/QDirIterator>
#include <QtCore/QResource>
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

// What is registered already (by file and by folder), and whether families wait to be
// registered on first use.
struct Registro {
    QStringList archivos;
    QStringList carpetas;
    bool alUsar = false;
};
Registro &registro()
{
    static Registro r;
    return r;
}

void registrarArchivo(const QString &path)
{
    if (registro().archivos.contains(path))
        return;
    registro().archivos.append(path);
    // The fonts are compiled in uncompressed: the font database and the glyph renderer read
    // them where the library holds them. Registered by path, each file would be copied onto the
    // heap once for the database and once more for every face drawn from it.
    const QResource recurso(path);
    const bool enSitio = recurso.isValid() && recurso.compressionAlgorithm() == QResource::NoCompression;
    const int id = enSitio
        ? QFontDatabase::addApplicationFontFromData(
              QByteArray::fromRawData(reinterpret_cast<const char *>(recurso.data()), qsizetype(recurso.size())))
        : QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return;
    // Read where the library holds them, they need not stay in memory while the program is idle:
    // what a later text reads comes back from the library's file.
    if (enSitio)
        memoria::soltarAlQuedarQuieto(recurso.data(), std::size_t(recurso.size()));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty() || !path.contains(QLatin1String("/phosphor/")))
        return;
    if (path.endsWith(QLatin1String("Phosphor-Bold.ttf")))
        icons().bold = families.first();
    else if (path.endsWith(QLatin1String("Phosphor-Fill.ttf")))
        icons().fill = families.first();
    else
        icons().regular = families.first();
}

// Every font file of one folder of :/fonts ("inter", "lexend"...); every folder when empty.
void registrarCarpeta(const QString &carpeta)
{
    // Asked for again with every font of its family that is made (each cell of a long table):
    // the folder is listed once.
    if (registro().carpetas.contains(carpeta))
        return;
    registro().carpetas.append(carpeta);
    QDirIterator it(carpeta.isEmpty() ? QStringLiteral(":/fonts") : QStringLiteral(":/fonts/") + carpeta,
                    {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList archivos;
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();  // the same order on every run
    for (const QString &path : std::as_const(archivos))
        registrarArchivo(path);
}

void registrarIcono(const char *archivo)
{
    if (registro().alUsar)
        registrarArchivo(QStringLiteral(":/fonts/phosphor/") + QLatin1String(archivo));
}
} // namespace

void AppFonts::registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registrarCarpeta(QString());
}

void AppFonts::registerOnFirstUse()
{
    registro().alUsar = true;
    registrarCarpeta(QStringLiteral("inter"));
}

void AppFonts::ensure(const QString &family)
{
    if (!registro().alUsar)
        return;
    if (family == kHeadline)
        registrarCarpeta(QStringLiteral("lexend"));
    else if (family == kMono)
        registrarCarpeta(QStringLiteral("jetbrains-mono"));
}

QString AppFonts::iconRegular()
{
    registrarIcono("Phosphor.ttf");
    return icons().regular;
}

QString AppFonts::iconBold()
{
    registrarIcono("Phosphor-Bold.ttf");
    return icons().bold;
}

QString AppFonts::iconFill()
{
    registrarIcono("Phosphor-Fill.ttf");
    return icons().fill;
}
