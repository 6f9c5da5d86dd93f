/*
 * Loads pages of accounts and publishes them as one shared state. The first page and any other
 * page both end in cargarPagina, which makes the request and writes the answer, and a delete
 * reloads through the same path. Each load takes a number from nuevaCarga, and an answer whose
 * number is no longer current leaves the state alone.
 */
#include "usuario_provider.h"

#include <QtCore/QPointer>

#include <algorithm>

UsuarioNotifier::UsuarioNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

qint64 UsuarioNotifier::totalPaginas(const PaginaUsuarios &pagina)
{
    if (pagina.totalPages)
        return *pagina.totalPages;
    // Rounds up by the remainder: 41 accounts give 2 + 1 = 3 pages, 40 give 2, and 0 is raised to
    // 1 by the clamp.
    const qint64 n = pagina.total / UsuarioState::kPorPagina + (pagina.total % UsuarioState::kPorPagina > 0 ? 1 : 0);
    return std::clamp<qint64>(n, 1, 9999);
}

QCoro::Task<Resultado<PaginaUsuarios>> UsuarioNotifier::cargarUsuarios(qint64 idNegocio, bool silent,
                                                                      ConsultaUsuarios consulta)
{
    if (!silent) {
        UsuarioState s = state();
        s.isLoading = true;
        s.usuarios = Json::array();
        publicar(std::move(s));
    }
    consulta.page = 1;
    co_return co_await cargarPagina(idNegocio, std::move(consulta));
}

QCoro::Task<Resultado<PaginaUsuarios>> UsuarioNotifier::irAPagina(qint64 idNegocio, int page, ConsultaUsuarios consulta)
{
    UsuarioState s = state();
    s.isLoading = true;
    publicar(std::move(s));
    consulta.page = page;
    co_return co_await cargarPagina(idNegocio, std::move(consulta));
}

QCoro::Task<Resultado<PaginaUsuarios>> UsuarioNotifier::cargarPagina(qint64 idNegocio, ConsultaUsuarios consulta)
{
    QPointer<UsuarioNotifier> self(this);
    const quint64 g = nuevaCarga();
    const int page = consulta.page;
    Resultado<PaginaUsuarios> r = co_await UsuarioService::fetchUsuarios(idNegocio, UsuarioState::kPorPagina, consulta);
    // The caller still gets its answer when the notifier is gone or a newer load has begun.
    if (!self || !vigente(g))
        co_return r;
    UsuarioState s = state();
    s.isLoading = false;
    // A failure only ends the loading mark; rows and paging figures stay as they were before the
    // request.
    if (r) {
        const PaginaUsuarios &p = r.valor();
        s.usuarios = p.usuarios;
        if (p.rolesAsignables)
            s.rolesAsignables = *p.rolesAsignables;
        s.currentPage = page;
        s.totalPages = totalPaginas(p);
        s.totalItems = p.total;
    }
    publicar(std::move(s));
    co_return r;
}

QCoro::Task<Resultado<Json>> UsuarioNotifier::eliminarUsuario(qint64 idUsuario, qint64 idNegocio)
{
    QPointer<UsuarioNotifier> self(this);
    Resultado<Json> r = co_await UsuarioService::eliminarUsuario(idUsuario);
    // The reload's own result is dropped, so a failed reload does not turn a successful delete
    // into a failure.
    if (r && self)
        co_await cargarUsuarios(idNegocio, true);
    co_return r;
}
