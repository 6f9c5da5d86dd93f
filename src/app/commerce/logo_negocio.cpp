#include "logo_negocio.h"

#include "kit/format/moneda.h"
#include "platform/platform_channels.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

LogoInvalidoError::LogoInvalidoError(const QString &mensaje)
    : std::runtime_error(mensaje.toStdString())
    , _mensaje(mensaje)
{
}

namespace logo_negocio {

namespace {

const QString kDanada = u"La imagen está dañada o usa un formato que no se puede leer."_s;
const QString kDemasiadoPesada = u"No se pudo reducir la imagen por debajo de 300 KB. Prueba con un logo más "
                                 u"simple (menos colores o sin fotografía de fondo)."_s;

// Read at four bytes a pixel (trimming reads RGBA), a picture beyond what the image reader may
// allocate is never decoded: no logo needs that many pixels, and decoding it would fail (or
// hold gigabytes) before it could be shrunk.
bool demasiadoGrande(const QSize &medidas)
{
    const qint64 limite = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limite > 0 && medidas.isValid() && qint64(medidas.width()) * medidas.height() * 4 > limite;
}

// The size the file declares, read from its header alone; invalid when it says none.
QSize medidasDeclaradas(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// The refusal of a picture with more pixels than can be decoded, in the sizes its header declares.
QString textoDemasiadosPixeles(const QSize &medidas)
{
    return u"La imagen es demasiado grande ("_s + moneda::formatoConteo(medidas.width()) + u" × "_s
        + moneda::formatoConteo(medidas.height()) + u" píxeles). Usa una imagen más pequeña."_s;
}

// "image/png" or "image/jpeg" by the file's signature; empty for anything else.
QString mimeDe(const QByteArray &bytes)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() >= 8 && bytes.startsWith(png))
        return u"image/png"_s;
    if (bytes.size() >= 3 && bytes.startsWith(QByteArray("\xff\xd8\xff", 3)))
        return u"image/jpeg"_s;
    return {};
}

QString dataUri(const QString &mime, const QByteArray &bytes)
{
    return u"data:"_s + mime + u";base64,"_s + QString::fromLatin1(bytes.toBase64());
}

// The first frame, upright; a null image when the bytes do not decode or declare too many pixels.
QImage decodificar(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    if (demasiadoGrande(lector.size()))
        return {};
    return lector.read();
}

QByteArray aPng(const QImage &img)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        return {};
    return out;
}

// The image scaled so that its longer side has `lado` pixels (a smaller one grows), as PNG.
QByteArray reducirAPng(const QByteArray &bytes, int lado)
{
    const QImage img = decodificar(bytes);
    if (img.isNull())
        throw LogoInvalidoError(kDanada);
    const QImage escalada = img.width() >= img.height()
        ? img.scaledToWidth(lado, Qt::SmoothTransformation)
        : img.scaledToHeight(lado, Qt::SmoothTransformation);
    const QByteArray png = aPng(escalada);
    if (png.isEmpty())
        throw LogoInvalidoError(u"No se pudo procesar la imagen."_s);
    return png;
}

} // namespace

QByteArray recortarMargenes(const QByteArray &bytes)
{
    const QImage original = decodificar(bytes);
    if (original.isNull())
        return bytes;
    const QImage img = original.convertToFormat(QImage::Format_RGBA8888);
    const int ancho = img.width();
    const int alto = img.height();
    int minX = ancho, minY = alto, maxX = -1, maxY = -1;
    for (int y = 0; y < alto; ++y) {
        const uchar *fila = img.constScanLine(y);
        for (int x = 0; x < ancho; ++x) {
            const uchar *p = fila + 4 * x;
            const bool blanco = p[3] < 16 || (p[0] >= 240 && p[1] >= 240 && p[2] >= 240);
            if (blanco)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return bytes;  // no ink at all
    const int margen = int(std::ceil(0.02 * std::max(maxX - minX + 1, maxY - minY + 1)));
    const int izquierda = std::max(0, minX - margen);
    const int arriba = std::max(0, minY - margen);
    const int derecha = std::min(ancho, maxX + margen + 1);
    const int abajo = std::min(alto, maxY + margen + 1);
    if (derecha - izquierda >= 0.97 * ancho && abajo - arriba >= 0.97 * alto)
        return bytes;
    // Pixels copied as they are: no filtering.
    const QByteArray png = aPng(img.copy(izquierda, arriba, derecha - izquierda, abajo - arriba));
    return png.isEmpty() ? bytes : png;
}

LogoElegido normalizarLogo(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw LogoInvalidoError(u"El archivo está vacío."_s);
    const QString mimeOriginal = mimeDe(bytes);
    if (mimeOriginal.isEmpty())
        throw LogoInvalidoError(u"El archivo no es una imagen PNG o JPG válida."_s);
    // Before anything decodes it (trimming does): its header alone says it is too large.
    if (const QSize medidas = medidasDeclaradas(bytes); demasiadoGrande(medidas))
        throw LogoInvalidoError(textoDemasiadosPixeles(medidas));
    const QByteArray recortado = recortarMargenes(bytes);
    const QString mime = mimeDe(recortado).isEmpty() ? mimeOriginal : mimeDe(recortado);
    const QImage img = decodificar(recortado);
    if (img.isNull())
        throw LogoInvalidoError(kDanada);
    if (recortado.size() <= kMaxBytes && img.width() <= kMaxLado && img.height() <= kMaxLado)
        return {dataUri(mime, recortado), recortado};
    for (const int lado : {600, 400, 300}) {
        const QByteArray png = reducirAPng(recortado, lado);
        if (png.size() <= kMaxBytes)
            return {dataUri(u"image/png"_s, png), png};
    }
    throw LogoInvalidoError(kDemasiadoPesada);
}

QCoro::Task<std::optional<LogoElegido>> elegirLogo()
{
    QVariantMap args;
    args.insert(u"title"_s, u"Elegir logo"_s);
    args.insert(u"filter"_s, u"Imágenes (*.png *.jpg *.jpeg)"_s);
    const QVariant elegido
        = co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kFilePicker), u"openFile"_s, args);
    const QString ruta = elegido.toString();
    if (ruta.isEmpty())
        co_return std::nullopt;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(archivo.errorString().toStdString());
    const QByteArray bytes = archivo.readAll();
    if (bytes.isEmpty())
        co_return std::nullopt;
    co_return normalizarLogo(bytes);
}

std::optional<QString> dataUriDeLogo(const QByteArray &bytes)
{
    const QString mime = mimeDe(bytes);
    if (bytes.isEmpty() || mime.isEmpty())
        return std::nullopt;
    return dataUri(mime, bytes);
}

std::optional<QByteArray> bytesDeLogo(const QString &texto)
{
    if (!texto.startsWith(u"data:"_s))
        return std::nullopt;
    const qsizetype coma = texto.indexOf(u',');
    if (coma < 0)
        return std::nullopt;
    const auto decodificado = QByteArray::fromBase64Encoding(texto.mid(coma + 1).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.isEmpty())
        return std::nullopt;
    return decodificado.decoded;
}

} // namespace logo_negocio
