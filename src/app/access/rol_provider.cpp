#include "rol_provider.h"

#include <QtCore/QPointer>

RolNotifier::RolNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

QCoro::Task<Resultado<Json>> RolNotifier::cargar(qint64 idNegocio, bool silent)
{
    QPointer<RolNotifier> self(this);
    const quint64 g = nuevaCarga();
    if (!silent) {
        RolState s = state();
        s.isLoading = true;
        publicar(std::move(s));
    }
    if (state().catalogo.empty()) {
        const Resultado<CatalogoPermisos> c = co_await RolService::fetchCatalogo();
        if (!self)
            co_return Resultado<Json>::fallo(QString(), TipoFallo::Red);
        // A failed catalogue leaves it empty, so the next load asks again.
        if (c && state().catalogo.empty()) {
            RolState s = state();
            s.catalogo = c.valor().secciones;
            s.acciones = c.valor().acciones;
            publicar(std::move(s));
        }
    }
    Resultado<Json> r = co_await RolService::fetchRoles(idNegocio);
    if (!self || !vigente(g))
        co_return r;
    RolState s = state();
    s.isLoading = false;
    if (r)
        s.roles = r.valor();
    publicar(std::move(s));
    co_return r;
}
