/*
 * Keeps one process-wide hook for the new-product dialog: `registrar` replaces it, and `abrir`
 * calls it when one is set.
 */
#include "alta_producto.h"

namespace alta_producto {

namespace {

Abrir &registrado()
{
    static Abrir dialogo;
    return dialogo;
}

} // namespace

void registrar(Abrir abrir)
{
    registrado() = std::move(abrir);
}

void abrir(QWidget *contexto, AppState &state, AlGuardar alGuardar)
{
    if (const Abrir &dialogo = registrado())
        dialogo(contexto, state, std::move(alGuardar));
}

} // namespace alta_producto
