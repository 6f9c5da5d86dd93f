#pragma once
// The one flow through which the directories remove a record. The server decides whether the
// record may be deleted outright, may only be deactivated (history refers to it) or neither:
//
//   OperacionEliminacion verificar = [id] { return ClienteService::checkEliminable(id); };
//   OperacionEliminacion eliminar = [id] { return ClienteService::deleteCliente(id); };
//   const bool cambio = co_await confirmarEliminacion(this, verificar, eliminar, u"cliente"_s);
//   if (cambio) recargar();
//
// It asks the server first, shows the one dialog that fits the answer ("Acción no disponible",
// "Eliminar …" or "Desactivar …"), runs the removal only after the user confirms, reports the
// outcome in a toast, and completes with true only when the removal answered success. The same
// removal request serves a deletion and a deactivation: the server does whichever applies.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

// A request of the caller's service that completes with its result. The check's value is the
// server's answer (`nombre`, `bloqueado`, `puede_eliminar`, `motivo`).
using OperacionEliminacion = std::function<QCoro::Task<Resultado<Json>>()>;

// `entidad`: the record kind in lower case ("producto", "cliente", "cuenta", …). Every step after
// a wait checks that `context` still exists and stops with false (no toast, no request) when it
// does not; the server's answer to the check opens its dialog only while `context` is still on
// screen (sigueEnPantalla).
ORVANE_APP_EXPORT QCoro::Task<bool> confirmarEliminacion(QWidget *context, OperacionEliminacion verificar,
                                                         OperacionEliminacion ejecutar, QString entidad);
