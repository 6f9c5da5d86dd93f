#pragma once
// A logo on a document: the image bytes fitted into a box of at most the given size (it grows to
// fill the box as well as shrinks), with blank space to its right and below. Anything that does
// not read as an image gives an empty slot, so the document prints without a logo.
#include "app_export.h"

#include "kit/documento/documento.h"

#include <QtCore/QByteArray>

namespace documento {

ORVANE_APP_EXPORT Nodo logoDocumento(const QByteArray &bytes, double maxAlto, double maxAncho,
                                     double margenDerecho = 0, double margenInferior = 0);

} // namespace documento
