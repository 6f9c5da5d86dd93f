/*
 * Loads the permission catalogue into the shared state when none is held.
 */
#include "rol_provider.h"

#include <QtCore/QPointer>

RolNotifier::RolNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

QCoro::Task<> RolNotifier::cargarCatalogo()
{
    QPointer<RolNotifier> self(this);
    if (!state().catalogo.empty())
        co_return;
    const Resultado<CatalogoPermisos> c = co_await RolService::fetchCatalogo();
    // Checked again after the wait: the notifier may be gone, or another load may have filled the
    // catalogue.
    if (!self || !c || !state().catalogo.empty())
        co_return;
    RolState s = state();
    s.catalogo = c.valor().secciones;
    s.acciones = c.valor().acciones;
    publicar(std::move(s));
}
