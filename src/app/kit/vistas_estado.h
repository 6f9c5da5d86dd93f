#pragma once
// The centred views a screen shows instead of its content: nothing to show yet, and a
// load that failed with its "Reintentar".
#include "kit/theme/glyph.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace vistas_estado {

// A faint icon, the text and, when given, a second muted line.
QWidget *vacia(Glyph icono, const QString &texto, const QString &linea = {});
// The failure icon, the title, the hint and a "Reintentar" button named `nombreBoton`.
QWidget *fallo(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
               const QString &nombreBoton);
// The same failure without the icon, for a small area (a dialog's results, a search's panel):
// the title, the hint and a small "Reintentar" named `nombreBoton`, centred.
QWidget *falloCompacto(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
                       const QString &nombreBoton);

} // namespace vistas_estado
