#pragma once
// The open-register gate of the charges: a sale is charged only while a cash register is open.
// When none is open it says so and offers to open one; when the register could not be read it
// says that instead and offers to read it again, because "closed" would invite opening a second
// register over one that may well be open.
#include "app_export.h"

#include <qcoro/qcorotask.h>

class AppState;
class QWidget;

// True when a register is open. Otherwise shows "Caja cerrada" (with "Abrir caja") or the
// read error (with "Reintentar", which reads the register again and asks once more) over the
// window of `context`, and gives false: after opening a register the user charges again.
ORVANE_APP_EXPORT QCoro::Task<bool> exigeCajaAbierta(QWidget *context, AppState &state);
