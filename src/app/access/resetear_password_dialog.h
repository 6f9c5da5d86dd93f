#pragma once
// The password reset of one account: asks first, has the server replace the password with a
// temporary one, and shows that password once (kit/password_temporal.h).
#include "app_export.h"

#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// The request that resets the password: the temporary password on success.
using OperacionResetPassword = std::function<QCoro::Task<Resultado<QString>>()>;

// `etiqueta` names the account in the subtitles and the question ("@" and the user name). True
// when a temporary password was generated and shown (once its dialog is closed); false when the
// user did not confirm, the request failed (an error toast says why) or `context` went away.
ORVANE_APP_EXPORT QCoro::Task<bool> confirmarResetearPassword(QWidget *context, QString etiqueta,
                                                              OperacionResetPassword resetear);
