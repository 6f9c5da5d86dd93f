/*
 * Loads one page of suppliers and delivers it in two ways: published in the state, and returned to
 * the caller as a generic page of records. Both public loads end in fetchData(), which notes the
 * load it belongs to, awaits the service and then publishes only if the notifier still exists and
 * that load is still current. The caller gets its result either way.
 */
#include "proveedor_provider.h"

#include <QtCore/QPointer>

// Works on a full copy, so the state it is called on stays untouched. `loading` is the one value
// without a "not given" form, so each call has to decide it.
ProveedorState ProveedorState::copyWith(bool loading, std::optional<QList<Json>> lista,
                                        std::optional<EstadisticasProveedores> resumen, std::optional<int> pagina,
                                        std::optional<qint64> paginas, std::optional<qint64> items) const
{
    ProveedorState s = *this;
    s.isLoading = loading;
    if (lista)
        s.proveedores = std::move(*lista);
    if (resumen)
        s.stats = *resumen;
    if (pagina)
        s.currentPage = *pagina;
    if (paginas)
        s.totalPages = *paginas;
    if (items)
        s.totalItems = *items;
    s.pageSize = kPorPagina;
    return s;
}

ProveedorNotifier::ProveedorNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

QCoro::Task<Resultado<PaginaRegistros>> ProveedorNotifier::cargarProveedores(ConsultaProveedores consulta, bool reset,
                                                                            bool silent)
{
    // A silent or non-reset load leaves isLoading as it stands; the answer clears it.
    if (reset && !silent)
        publicar(state().copyWith(true));
    co_return co_await fetchData(std::move(consulta), 1);
}

QCoro::Task<Resultado<PaginaRegistros>> ProveedorNotifier::irAPagina(ConsultaProveedores consulta, int page)
{
    publicar(state().copyWith(true));
    co_return co_await fetchData(std::move(consulta), page);
}

QCoro::Task<Resultado<PaginaRegistros>> ProveedorNotifier::fetchData(ConsultaProveedores consulta, int page)
{
    QPointer<ProveedorNotifier> self(this);
    const quint64 g = nuevaCarga();
    OpcionesListaProveedores opciones;
    opciones.page = page;
    opciones.search = consulta.search;
    opciones.sortBy = consulta.sortBy;
    opciones.ascending = consulta.ascending;
    const Resultado<PaginaProveedores> r = co_await ProveedorService::fetchProveedores(
        consulta.idNegocio, consulta.filtroEstado, ProveedorState::kPorPagina, opciones);
    // The pointer comes first: the notifier may be destroyed during the request, and vigente()
    // needs a live object.
    const bool aplicar = self && vigente(g);
    if (!r) {
        // The rows stay; only the loading mark goes.
        if (aplicar)
            publicar(state().copyWith(false));
        co_return Resultado<PaginaRegistros>::falloDe(r);
    }
    const PaginaProveedores &p = r.valor();
    // The page shown is the one asked for, whatever page the answer names.
    if (aplicar)
        publicar(state().copyWith(false, p.proveedores, p.stats, page, p.totalPages, p.total));
    PaginaRegistros pagina;
    for (const Json &proveedor : p.proveedores)
        pagina.items.push_back(proveedor);
    pagina.total = p.total;
    pagina.pagina = page;
    pagina.totalPaginas = p.totalPages;
    pagina.respuesta = r.cuerpo();
    co_return Resultado<PaginaRegistros>::exito(std::move(pagina), {}, r.cuerpo(), r.status());
}
