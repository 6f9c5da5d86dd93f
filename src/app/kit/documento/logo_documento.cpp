/*
 * Decodes the image bytes and wraps the picture, scaled to the box, in a drawing node; each
 * failure on the way returns vacio().
 */
#include "logo_documento.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <algorithm>

namespace documento {

Nodo logoDocumento(const QByteArray &bytes, double maxAlto, double maxAncho, double margenDerecho,
                   double margenInferior)
{
    if (bytes.isEmpty())
        return vacio();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    // Upright as the orientation tag says: a quarter turn swaps width and height.
    lector.setAutoTransform(true);
    const QImage img = lector.read();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return vacio();
    // The smaller ratio meets both limits and keeps the proportions: 200x100 in a box 100 wide and
    // 80 high gives min(0.5, 0.8) = 0.5, so 100x50.
    const double escala = std::min(maxAncho / img.width(), maxAlto / img.height());
    // Negated so that a NaN scale is refused too.
    if (!(escala > 0))
        return vacio();
    const Nodo dibujo = imagen(img, QSizeF(img.width() * escala, img.height() * escala));
    if (margenDerecho <= 0 && margenInferior <= 0)
        return dibujo;
    return rellenar(dibujo, QMarginsF(0, 0, std::max(0.0, margenDerecho), std::max(0.0, margenInferior)));
}

} // namespace documento
