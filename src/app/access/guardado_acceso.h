#pragma once
// How the account and role dialogs save: the request goes with the dialog's busy button; a
// success closes the dialog and runs `alGuardar`, with a toast of the result's message only when
// `avisarExito` (a new account is confirmed; an edit shows itself in the list); a failure keeps
// the dialog open with everything typed and shows the server's message, else "Error al guardar".
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

namespace acceso {

QCoro::Task<> guardarDialogo(QPointer<QWidget> body, QCoro::Task<Resultado<Json>> envio, std::function<void()> alGuardar,
                             bool avisarExito = false);

} // namespace acceso
