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
