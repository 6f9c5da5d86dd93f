#pragma once
// The dialogs of adding a batch to an account: the menu search with the pending lines
// ("Agregar a la cuenta") and the choice of a dish's modifiers ("Modificadores").
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "restaurant/tanda_borrador.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class QWidget;

namespace tanda_dialogos {

// Opens "Modificadores" for a dish with its groups; the chosen option ids, group after group
// each in the order chosen, or nothing when cancelled.
ORVANE_APP_EXPORT QCoro::Task<std::optional<QList<qint64>>> elegirModificadores(QWidget *contexto, Json grupos,
                                                                               QString nombre, Dinero precioBase);

// Opens "Agregar a la cuenta" over `contexto`. "Agregar tanda" posts the pending lines with
// `enviar` while the dialog stays open: a refused batch keeps every line as typed (and `enviar`
// says why); an accepted one closes the dialog and is given back. Nothing when the dialog was
// closed without adding, or with no line to add.
using EnviarTanda = std::function<QCoro::Task<Resultado<Json>>(Json items)>;
ORVANE_APP_EXPORT QCoro::Task<std::optional<Resultado<Json>>> agregarTanda(QWidget *contexto, AppState &state,
                                                                          QString subtitulo, EnviarTanda enviar);

} // namespace tanda_dialogos
