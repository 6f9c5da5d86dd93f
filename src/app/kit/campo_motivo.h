#pragma once
// The "MOTIVO" field of the dialogs that ask why before they act (annul, discard): the dialog's
// confirming button is enabled only while the reason holds something other than blanks.
#include "app_export.h"

#include <QtCore/QString>

class AppButton;
class AppTextField;

// `confirmar` is disabled until the trimmed reason is not empty; `lineas` tall.
ORVANE_APP_EXPORT AppTextField *campoMotivo(const QString &pista, AppButton *confirmar, int lineas = 3);
