#pragma once
// Pictures for the tests that hand the program an image (a logo, an upload): a plain canvas and
// its bytes in a file format.
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <QtCore/QtEndian>

// A picture of `tamano` filled with `fondo`, with the rectangle `tinta` painted black when given.
inline QImage lienzo(QSize tamano, const QColor &fondo, const QRect &tinta = {})
{
    QImage img(tamano, QImage::Format_ARGB32);
    img.fill(fondo);
    if (!tinta.isNull()) {
        QPainter p(&img);
        p.fillRect(tinta, Qt::black);
    }
    return img;
}

// The bytes of `img` as a file of `formato` would hold them (`calidad` as QImage::save takes it).
inline QByteArray codificar(const QImage &img, const char *formato = "PNG", int calidad = -1)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato, calidad);
    return out;
}

// A valid PNG of `tamano` pixels, grey and all black, written by hand: many pixels in few bytes
// (its rows of zeros are sent as repeats of the byte before), to hand the program a picture
// far larger than it should ever decode. 30000 × 30000 weighs about 5.6 MB.
inline QByteArray pngNegroEnorme(QSize tamano)
{
    const auto crc = [](const QByteArray &datos) {
        quint32 c = 0xffffffffu;
        for (const char b : datos) {
            c ^= quint8(b);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    const auto entero = [](quint32 v) -> QByteArray {
        QByteArray b(4, Qt::Uninitialized);
        qToBigEndian(v, b.data());
        return b;
    };
    // Returned as QByteArray: a deduced type would be a builder of temporaries gone by then.
    const auto trozo = [&](const char *tipo, const QByteArray &datos) -> QByteArray {
        const QByteArray cuerpo = QByteArray(tipo) + datos;
        return entero(quint32(datos.size())) + cuerpo + entero(crc(cuerpo));
    };
    // Deflate with the fixed codes: one literal zero, then copies of 258 bytes at distance 1.
    QByteArray flujo("\x78\x01", 2);
    quint32 bits = 0;
    int cuantos = 0;
    const auto poner = [&](quint32 valor, int n) {  // n bits, least significant first
        bits |= valor << cuantos;
        cuantos += n;
        while (cuantos >= 8) {
            flujo.append(char(bits & 0xffu));
            bits >>= 8;
            cuantos -= 8;
        }
    };
    const auto codigo = [&](quint32 c, int n) {  // a Huffman code, most significant bit first
        for (int i = n - 1; i >= 0; --i)
            poner((c >> i) & 1u, 1);
    };
    const qint64 total = qint64(tamano.height()) * (1 + tamano.width());  // a filter byte a row
    poner(1, 1);      // the last block
    poner(1, 2);      // fixed codes
    codigo(0x30, 8);  // literal 0
    for (qint64 resto = total - 1; resto > 0;) {
        if (resto >= 258) {
            codigo(0xc5, 8);  // length 258
            codigo(0, 5);     // distance 1
            resto -= 258;
        } else {
            codigo(0x30, 8);
            --resto;
        }
    }
    codigo(0, 7);  // end of block
    if (cuantos > 0)
        poner(0, 8 - cuantos);
    flujo += entero(quint32((total % 65521) << 16 | 1u));  // Adler-32 of zeros
    QByteArray ihdr = entero(quint32(tamano.width()));
    ihdr += entero(quint32(tamano.height()));
    ihdr += QByteArray("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += trozo("IHDR", ihdr);
    png += trozo("IDAT", flujo);
    png += trozo("IEND", {});
    return png;
}
