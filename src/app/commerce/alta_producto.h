#pragma once
// The new-product dialog belongs to the catalogue. The document editors of this layer open it
// through this hook, which the catalogue fills in at start (registrarAreaCatalogo), so the shared
// layer never includes an area.
#include "app_export.h"

#include "core/json.h"

#include <functional>

class AppState;
class QWidget;

namespace alta_producto {

// Runs after a successful save with the body that was sent.
using AlGuardar = std::function<void(const Json &)>;
// Opens the dialog over the window of `contexto` and returns at once.
using Abrir = std::function<void(QWidget *contexto, AppState &state, AlGuardar alGuardar)>;

ORVANE_APP_EXPORT void registrar(Abrir abrir);
// Opens the registered dialog; nothing happens while none is registered.
ORVANE_APP_EXPORT void abrir(QWidget *contexto, AppState &state, AlGuardar alGuardar);

} // namespace alta_producto
