#pragma once
// The one way the dining room, its administration and the account history open an account's
// page: pushed as a full page with nothing but the account id; `alVolver` runs once it has been
// closed (the opener reloads what it shows).
#include "app_export.h"

#include <QtCore/QtGlobal>

#include <functional>

class AppState;
class Navigator;

ORVANE_APP_EXPORT void irAPaginaCuenta(AppState &state, Navigator *navigator, qint64 idCuenta,
                                       std::function<void()> alVolver = {});
