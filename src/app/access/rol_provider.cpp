#include "rol_provider.h"

#include <QtCore/QPointer>

RolNotifier::RolNotifier(AppState &state)
    : Provider(state)
{
    delNegocio();
}

void RolNotifier::publicar(RolState state)
{
    _state = std::move(state);
    Q_EMIT changed();
}

void RolNotifier::invalidate()
{
    ++_generacion;
    publicar(RolState());
}

QCoro::Task<Resultado<Json>> RolNotifier::cargar(qint64 idNegocio, bool silent)
{
    QPointer<RolNotifier> self(this);
    const quint64 g = ++_generacion;
    if (!silent) {
        RolState s = _state;
        s.isLoading = true;
        publicar(std::move(s));
    }
    if (_state.catalogo.empty()) {
        const Resultado<CatalogoPermisos> c = co_await RolService::fetchCatalogo();
        if (!self)
            co_return Resultado<Json>::fallo(QString(), TipoFallo::Red);
        // A failed catalogue leaves it empty, so the next load asks again.
        if (c && _state.catalogo.empty()) {
            RolState s = _state;
            s.catalogo = c.valor().secciones;
            s.acciones = c.valor().acciones;
            publicar(std::move(s));
        }
    }
    Resultado<Json> r = co_await RolService::fetchRoles(idNegocio);
    if (!self || g != _generacion)
        co_return r;
    RolState s = _state;
    s.isLoading = false;
    if (r)
        s.roles = r.valor();
    publicar(std::move(s));
    co_return r;
}
