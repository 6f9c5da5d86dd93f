/*
 * Loads the customer directory one page at a time and publishes it as state the screens share.
 * cargarClientes and irAPagina first publish a loading state and then both go through fetchData,
 * which asks ClienteService, has leerPagina check the answer and publishes the page only while its
 * load is still the current one. The caller receives the result or the failure even when nothing
 * was published.
 */
#include "cliente_provider.h"

#include "commerce/cliente_service.h"

#include <QtCore/QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

// An absent optional keeps the old value, while an empty one that is present replaces it:
// Json::array() clears the list, nullopt leaves it. `loading` has no such default, so each call
// states it.
ClienteState ClienteState::copyWith(bool loading, std::optional<Json> clientes, std::optional<Json> stats,
                                    std::optional<int> currentPage, std::optional<qint64> totalPages,
                                    std::optional<qint64> totalItems) const
{
    ClienteState s = *this;
    s.loading = loading;
    if (clientes)
        s.clientes = std::move(*clientes);
    if (stats)
        s.stats = std::move(*stats);
    if (currentPage)
        s.currentPage = *currentPage;
    if (totalPages)
        s.totalPages = *totalPages;
    if (totalItems)
        s.totalItems = *totalItems;
    return s;
}

ClienteNotifier::ClienteNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

std::optional<PaginaRegistros> ClienteNotifier::leerPagina(const Json &respuesta, int page)
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaRegistros p;
    p.pagina = page;
    p.respuesta = respuesta;
    if (const Json *lista = json::find(respuesta, "clientes"); lista && !lista->is_null()) {
        if (!lista->is_array())
            return std::nullopt;
        p.items = *lista;
    }
    // When counters are sent, both must be readable or the whole answer is refused, because
    // fetchData stores `stats` in the state exactly as received.
    const Json *stats = json::find(respuesta, "stats");
    if (stats && !stats->is_null()
        && (!stats->is_object() || !json::leerEntero(*stats, "total_registros") || !json::leerEntero(*stats, "nuevos_mes")))
        return std::nullopt;
    const Json *total = json::find(respuesta, "total");
    if (total && !total->is_null()) {
        const auto t = json::leerEntero(respuesta, "total");
        if (!t)
            return std::nullopt;
        p.total = *t;
    } else if (stats && stats->is_object()) {
        const auto t = json::leerEntero(*stats, "total_registros");
        if (!t)
            return std::nullopt;
        p.total = *t;
    }
    const Json *paginas = json::find(respuesta, "total_pages");
    if (paginas && !paginas->is_null()) {
        const auto n = json::leerEntero(respuesta, "total_pages");
        if (!n)
            return std::nullopt;
        p.totalPaginas = *n;
    } else {
        // Integer division plus one for a remainder: 41 customers give 41 / 20 = 2, remainder 1,
        // so 3 pages. A total of 0 gives 0, which the clamp below lifts to 1 so that page 1
        // exists.
        const qint64 n = p.total / ClienteState::kPorPagina + (p.total % ClienteState::kPorPagina > 0 ? 1 : 0);
        p.totalPaginas = std::clamp<qint64>(n, 1, 9999);
    }
    return p;
}

QCoro::Task<Resultado<PaginaRegistros>> ClienteNotifier::cargarClientes(ConsultaClientes consulta, bool silent)
{
    // Only the list is emptied; the counters and paging figures keep their last values until the
    // answer arrives.
    if (!silent)
        publicar(state().copyWith(true, Json::array()));
    co_return co_await fetchData(std::move(consulta), 1);
}

QCoro::Task<Resultado<PaginaRegistros>> ClienteNotifier::irAPagina(ConsultaClientes consulta, int page)
{
    publicar(state().copyWith(true));
    co_return co_await fetchData(std::move(consulta), page);
}

QCoro::Task<Resultado<PaginaRegistros>> ClienteNotifier::fetchData(ConsultaClientes consulta, int page)
{
    // The notifier can be destroyed while the request is in flight, so after the co_await members
    // are reached only once `self` has been checked.
    QPointer<ClienteNotifier> self(this);
    // Taken before the request, so that the answer can be matched to its load after the wait.
    const quint64 g = nuevaCarga();
    OpcionesListaClientes opciones;
    opciones.sortBy = consulta.sortBy;
    opciones.ascending = consulta.ascending;
    opciones.filtroSaldo = consulta.saldo;
    const Resultado<Json> r = co_await ClienteService::fetchClientes(
        consulta.idNegocio, consulta.estado, ClienteState::kPorPagina, page, consulta.busqueda, opciones);
    std::optional<PaginaRegistros> pagina = r ? leerPagina(r.valor(), page) : std::nullopt;
    // `self` is tested first because vigente is a call on this object.
    const bool aplicar = self && vigente(g);
    // A failed or unreadable load only switches `loading` off; the list stays as it was, which
    // after a load that was not silent means empty.
    if (aplicar && !pagina)
        publicar(state().copyWith(false));
    if (!r)
        co_return Resultado<PaginaRegistros>::falloDe(r);
    if (!pagina)
        co_return Resultado<PaginaRegistros>::ilegible(r.status());
    if (aplicar) {
        // An answer without `stats` passes nullopt to copyWith, so the previous counters stay on
        // screen.
        const Json *stats = json::find(r.valor(), "stats");
        std::optional<Json> nuevasStats;
        if (stats && stats->is_object())
            nuevasStats = *stats;
        // The items are copied here, not moved, because the same page is handed to the caller
        // below.
        publicar(state().copyWith(false, pagina->items, nuevasStats, page, pagina->totalPaginas, pagina->total));
    }
    co_return Resultado<PaginaRegistros>::exito(std::move(*pagina), {}, r.cuerpo(), r.status());
}
