#pragma once
// The account dialog belongs to the accounts section. The employee register opens it to give one
// employee a sign-in of its own through this hook, which the accounts area fills in at start
// (registrarAreaAcceso), so neither area includes the other.
#include "app_export.h"

#include "core/json.h"

#include <functional>

class AppState;
class QWidget;

namespace cuenta_de_empleado {

// Runs after the account was created.
using AlGuardar = std::function<void()>;
// Opens the dialog over the window of `contexto` for the employee record `empleado` and returns
// at once; the roles offered are the signed-in user's assignable roles, loaded first when none
// are held yet.
using Abrir = std::function<void(QWidget *contexto, AppState &state, Json empleado, AlGuardar alGuardar)>;

ORVANE_APP_EXPORT void registrar(Abrir abrir);
// Opens the registered dialog; nothing happens while none is registered.
ORVANE_APP_EXPORT void abrir(QWidget *contexto, AppState &state, Json empleado, AlGuardar alGuardar);

} // namespace cuenta_de_empleado
