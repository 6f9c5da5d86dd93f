/*
 * Builds names for generated files and writes finished bytes to disk, then asks the system to open
 * the result. guardarYAbrir picks the folder, opens access to it through its bookmark and writes
 * through escribirNuevo, which tries the names from variante until one is free. Access has to be
 * open before the write and is given back only after the open request, so an exception raised in
 * between is held and rethrown at the end.
 */
#include "guardar_archivo.h"

#include "core/clock.h"
#include "kit/documento/documento.h"
#include "platform/platform_channels.h"
#include "platform/preferences_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace documento {

namespace {

// Used when a folder is configured but its bookmark is missing or empty; kSinPermiso is for a
// bookmark that could not be resolved or opened.
const QString kSinMarcador = u"La carpeta de descargas configurada no tiene permiso de acceso guardado. "
                             u"Ve a Configuración → Apariencia y vuelve a elegirla."_s;
const QString kSinPermiso = u"No se pudo obtener permiso de escritura sobre la carpeta de descargas configurada. "
                            u"Ve a Configuración → Apariencia y vuelve a elegirla."_s;

// Resolves the bookmark and opens access to its folder; false when either is refused.
QCoro::Task<bool> abrirAcceso(QString marcador)
{
    const QString canal = QString::fromLatin1(host::channels::kBookmarks);
    const QVariantMap args{{u"token"_s, marcador}};
    const host::ChannelResult resuelto = co_await PlatformChannels::call(canal, u"resolve"_s, args);
    if (!resuelto.ok())
        co_return false;
    // Both steps take the same token. A startAccess that succeeds but answers false counts as
    // refused, just like a failed result.
    const host::ChannelResult acceso = co_await PlatformChannels::call(canal, u"startAccess"_s, args);
    co_return acceso.ok() && acceso.value().toBool();
}

// "informe.pdf" → "informe_2.pdf" for the second try, and so on.
QString variante(const QString &nombre, int intento)
{
    if (intento == 1)
        return nombre;
    const int punto = int(nombre.lastIndexOf(u'.'));
    // Covers a name without a dot (-1) and one whose only dot comes first (0): "informe" becomes
    // "informe_2" and ".pdf" becomes ".pdf_2". Otherwise the last dot counts, so "a.tar.gz"
    // becomes "a.tar_2.gz".
    if (punto <= 0)
        return nombre + u'_' + QString::number(intento);
    return nombre.left(punto) + u'_' + QString::number(intento) + nombre.mid(punto);
}

// Creates a new file in `carpeta` (never replacing one) and writes the bytes; gives its path.
QString escribirNuevo(const QString &carpeta, const QString &nombre, const QByteArray &bytes)
{
    const QDir dir(carpeta);
    constexpr int kIntentos = 1000;
    for (int intento = 1; intento <= kIntentos; ++intento) {
        const QString ruta = dir.filePath(variante(nombre, intento));
        if (QFileInfo::exists(ruta))
            continue;
        QFile archivo(ruta);
        // NewOnly makes the open fail if the file exists, so one created since the check above is
        // not overwritten. The second exists() tells that case, which moves on to the next name,
        // from a real failure such as a folder without write permission.
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(ruta))
                continue;  // made by someone else in the meantime
            throw ErrorDocumento(u"no se pudo crear "_s + ruta + u" ("_s + archivo.errorString() + u')');
        }
        // flush() pushes out Qt's buffer so that a late error, such as a full disk, shows up here.
        // The error text is read before remove(), which can change it, and the partial file is
        // deleted.
        if (archivo.write(bytes) != bytes.size() || !archivo.flush()) {
            const QString error = archivo.errorString();
            archivo.remove();
            throw ErrorDocumento(u"no se pudo escribir "_s + ruta + u" ("_s + error + u')');
        }
        return ruta;
    }
    throw ErrorDocumento(u"ya hay demasiados archivos llamados "_s + nombre);
}

} // namespace

QString baseArchivoCorta(const QString &base)
{
    // Whole characters only: a letter cut in half is not a name the file system takes either.
    QString corta;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < base.size();) {
        // A surrogate pair is taken in one step: two UTF-16 units, four UTF-8 bytes. With 99
        // one-byte letters copied, an "é" (2 bytes) would make 101, so the loop stops at 99.
        const qsizetype largo = base.at(i).isHighSurrogate() && i + 1 < base.size() ? 2 : 1;
        const qsizetype enUtf8 = QStringView(base).mid(i, largo).toUtf8().size();
        if (bytes + enUtf8 > kLargoBaseArchivo)
            break;
        corta += QStringView(base).mid(i, largo);
        bytes += enUtf8;
        i += largo;
    }
    if (corta.size() < base.size())
        while (corta.endsWith(u'_') || corta.endsWith(u' ') || corta.endsWith(u'.'))
            corta.chop(1);
    return corta;
}

QString nombreArchivoUnico(const QString &base, const QString &extension)
{
    // A full-length base gives 100 + 1 + 15 + 1 bytes before the extension, so 120 with "pdf".
    const QDateTime ahora = Clock::now();
    return baseArchivoCorta(base) + u'_' + ahora.toString(u"yyyyMMdd_HHmmss"_s) + u'.' + extension;
}

QString slugArchivo(const QString &titulo)
{
    const QString bajo = titulo.toLower();
    QString out;
    out.reserve(bajo.size());
    // Stays true through a run of other characters, so at most one "_" stands at each end and
    // removing one is enough: "¡Hola, Ana!" gives "_hola_ana_", then "hola_ana".
    bool enRacha = false;
    for (const QChar c : bajo) {
        const bool valido = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (valido) {
            out.append(c);
            enRacha = false;
        } else if (!enRacha) {
            out.append(u'_');
            enRacha = true;
        }
    }
    if (out.startsWith(u'_'))
        out.remove(0, 1);
    if (out.endsWith(u'_'))
        out.chop(1);
    return out;
}

QString textoGuardado(const QString &ruta)
{
    const QFileInfo archivo(ruta);
    return u"En "_s + QDir::toNativeSeparators(archivo.absolutePath()) + u": "_s + archivo.fileName();
}

QCoro::Task<QString> guardarYAbrir(QString nombreArchivo, QByteArray bytes)
{
    const QString nombre = QFileInfo(nombreArchivo).fileName();
    if (nombre.isEmpty() || nombre == u"."_s || nombre == u".."_s)
        throw ErrorDocumento(u"el nombre del archivo está vacío"_s);

    const auto elegida = co_await PreferencesStore::getString(PreferenceKeys::kCarpetaDescargas);
    const auto marcador = co_await PreferencesStore::getString(PreferenceKeys::kCarpetaDescargasBookmark);
    QString carpeta;
    QString accesoAbierto;
    if (elegida && !elegida->isEmpty()) {
        if (!marcador || marcador->isEmpty())
            throw ErrorDocumento(kSinMarcador);
        if (!co_await abrirAcceso(*marcador))
            throw ErrorDocumento(kSinPermiso);
        // Set only once access is open: a non-empty value is what makes the end of the function
        // close it, even if the folder turns out to be gone.
        accesoAbierto = *marcador;
        // The folder named in the preferences, checked as it is now: a folder deleted since it
        // was chosen sends the file to the documents folder.
        if (QFileInfo(*elegida).isDir())
            carpeta = *elegida;
    }

    QString ruta;
    // co_await is not allowed inside a catch handler, so the exception waits here until stopAccess
    // has been awaited.
    std::exception_ptr fallo;
    try {
        if (carpeta.isEmpty())
            carpeta = (co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kFilePicker),
                                                         u"documentsFolder"_s))
                          .toString();
        if (carpeta.isEmpty())
            throw ErrorDocumento(u"no hay carpeta de documentos"_s);
        ruta = escribirNuevo(carpeta, nombre, bytes);
        QVariantMap abrir;
        abrir.insert(u"path"_s, ruta);
        // When opening fails the caller gets the exception, but the file already written stays in
        // place.
        co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kUrlLauncher), u"openFile"_s, abrir);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!accesoAbierto.isEmpty()) {
        QVariantMap cerrar;
        cerrar.insert(u"token"_s, accesoAbierto);
        co_await PlatformChannels::call(QString::fromLatin1(host::channels::kBookmarks), u"stopAccess"_s, cerrar);
    }
    if (fallo)
        std::rethrow_exception(fallo);
    co_return ruta;
}

} // namespace documento
