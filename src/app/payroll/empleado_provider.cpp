/*
 * Holds the paging figures and counts of the employee register and reloads them through
 * EmpleadoService. The public loads and the reload after a delete all end in cargarPagina, which
 * numbers its request and publishes the answer only if no newer load or reset came meanwhile. The
 * state is replaced whole through publicar, which also signals the change.
 */
#include "empleado_provider.h"

#include <QtCore/QPointer>

#include <algorithm>

EmpleadoNotifier::EmpleadoNotifier(AppState &state)
    : Provider(state)
{
    delNegocio();
}

void EmpleadoNotifier::publicar(EmpleadoState state)
{
    _state = std::move(state);
    Q_EMIT changed();
}

void EmpleadoNotifier::invalidate()
{
    ++_generacion;  // nothing in flight lands on the reset state
    publicar(EmpleadoState());
}

qint64 EmpleadoNotifier::totalPaginas(const PaginaEmpleados &pagina)
{
    if (pagina.totalPages)
        return *pagina.totalPages;
    // Rounds up without adding before the division, so a large total cannot overflow: 41 gives 2 +
    // 1 = 3. A total of 0 gives 0, which the clamp lifts to 1.
    const qint64 n = pagina.total / EmpleadoState::kPorPagina + (pagina.total % EmpleadoState::kPorPagina > 0 ? 1 : 0);
    return std::clamp<qint64>(n, 1, 9999);
}

QCoro::Task<Resultado<PaginaEmpleados>> EmpleadoNotifier::cargarEmpleados(qint64 idNegocio, bool silent,
                                                                         ConsultaEmpleados consulta)
{
    if (!silent) {
        EmpleadoState s = _state;
        s.isLoading = true;
        publicar(std::move(s));
    }
    co_return co_await cargarPagina(idNegocio, 1, std::move(consulta));
}

QCoro::Task<Resultado<PaginaEmpleados>> EmpleadoNotifier::irAPagina(qint64 idNegocio, int page,
                                                                   ConsultaEmpleados consulta)
{
    EmpleadoState s = _state;
    s.isLoading = true;
    publicar(std::move(s));
    co_return co_await cargarPagina(idNegocio, page, std::move(consulta));
}

QCoro::Task<Resultado<PaginaEmpleados>> EmpleadoNotifier::cargarPagina(qint64 idNegocio, int page,
                                                                      ConsultaEmpleados consulta)
{
    QPointer<EmpleadoNotifier> self(this);
    const quint64 g = ++_generacion;
    EmpleadoService::Consulta c;
    c.page = page;
    c.search = consulta.search;
    c.sortBy = consulta.sortBy;
    c.ascending = consulta.ascending;
    Resultado<PaginaEmpleados> r = co_await EmpleadoService::fetchPagina(
        idNegocio, consulta.filtroEstado, EmpleadoState::kPorPagina, std::move(c), std::move(consulta.fila));
    // An overtaken answer still goes back to its caller; only the shared state is left alone.
    if (!self || g != _generacion)
        co_return r;
    // Copied after the wait, so it starts from the current state. A failure clears isLoading and
    // keeps the previous figures.
    EmpleadoState s = _state;
    s.isLoading = false;
    if (r) {
        const PaginaEmpleados &p = r.valor();
        if (p.stats)
            s.stats = *p.stats;
        s.currentPage = page;
        s.totalPages = totalPaginas(p);
        s.totalItems = p.total;
    }
    publicar(std::move(s));
    co_return r;
}

QCoro::Task<Resultado<Json>> EmpleadoNotifier::eliminarEmpleado(qint64 idEmpleado, qint64 idNegocio)
{
    QPointer<EmpleadoNotifier> self(this);
    Resultado<Json> r = co_await EmpleadoService::deleteEmpleado(idEmpleado);
    // The reload's result is dropped: the caller gets the outcome of the delete.
    if (r && self)
        co_await cargarEmpleados(idNegocio, true);
    co_return r;
}
