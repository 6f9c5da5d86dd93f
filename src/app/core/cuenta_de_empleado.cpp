/*
 * Holds one dialog opener in a function-local static, built on first use; a later registration
 * replaces the earlier one, and opening forwards its arguments to it.
 */
#include "cuenta_de_empleado.h"

namespace cuenta_de_empleado {

namespace {

Abrir &dialogoRegistrado()
{
    static Abrir dialogo;
    return dialogo;
}

} // namespace

void registrar(Abrir abrir)
{
    dialogoRegistrado() = std::move(abrir);
}

void abrir(QWidget *contexto, AppState &state, Json empleado, AlGuardar alGuardar)
{
    if (const Abrir &dialogo = dialogoRegistrado())
        dialogo(contexto, state, std::move(empleado), std::move(alGuardar));
}

} // namespace cuenta_de_empleado
