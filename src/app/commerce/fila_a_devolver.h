#pragma once
// What a past document that can still go back (a purchase returned, a sale credited) is chosen
// with: whether all of it goes back or part, and each of its lines with its name, a detail under
// it and, at its right, the quantity chosen.
#include "app_export.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

// The two ways the document goes back, side by side in chips of one width: all of it,
// `textoTotal` (named "modoTotal"), or "Parcial" (named "modoParcial"). The one chosen (`total`
// or not) is tinted and inked in the accent; Space or Enter on a chip chooses it as a click does.
ORVANE_APP_EXPORT QWidget *modosADevolver(const QString &textoTotal, bool total, std::function<void()> alElegirTotal,
                                          std::function<void()> alElegirParcial);

// `detalle` writes the line under the name for a quantity; the quantity, written by `formato`, is
// fixed ("x2") when the whole document goes back (`fija`), otherwise a stepper up to
// `disponible`. A quantity chosen on the stepper shows at once in it and in the detail, and goes
// to `alCambiar` for what the owner adds up: the row stays, and the keyboard with it. The quantity
// is named "cantidad_" and `id`.
ORVANE_APP_EXPORT QWidget *filaADevolver(const QString &nombre, std::function<QString(double)> detalle,
                                         double cantidad, double disponible, bool fija,
                                         std::function<void(double)> alCambiar,
                                         std::function<QString(double)> formato, qint64 id);
