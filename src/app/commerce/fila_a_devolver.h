#pragma once
// One line of a past document that can still go back (a purchase returned, a sale credited):
// its name, a detail under it and, at its right, the quantity chosen.
#include "app_export.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

// `detalle` under the name; the quantity, written by `formato`, fixed ("x2") when the whole
// document goes back (`fija`), otherwise a stepper up to `disponible` that hands the new quantity
// to `alCambiar`. The quantity is named "cantidad_" and `id`.
ORVANE_APP_EXPORT QWidget *filaADevolver(const QString &nombre, const QString &detalle, double cantidad,
                                         double disponible, bool fija, std::function<void(double)> alCambiar,
                                         std::function<QString(double)> formato, qint64 id);
