/*
 * Offers two catalogue sources behind one interface: one filters and pages a list held in memory,
 * the other relays the state of a notifier that is paged by the server. Requests change the shared
 * providers, their change signals come back as cambio(), and the listener then reads vista()
 * again. Both sources keep a reference to the AppState, which therefore has to outlive them.
 */
#include "fuente_catalogo.h"

#include "commerce/catalogo_provider.h"
#include "commerce/catalogo_service.h"
#include "commerce/catalogo_pos_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"

#include <qcoro/qcorotask.h>

#include <algorithm>

VistaCatalogo paginaDeLista(const Json &items, int pagina)
{
    VistaCatalogo v;
    const qint64 n = items.is_array() ? qint64(items.size()) : 0;
    v.total = n;
    // Rounds up, with a floor of one page: 61 rows give (61 + 29) / 30 = 3, and an empty list
    // gives 0, raised to 1 so that the clamp below has a valid range.
    v.totalPaginas = int(std::max<qint64>(1, (n + FuenteCatalogo::kPorPagina - 1) / FuenteCatalogo::kPorPagina));
    v.pagina = std::clamp(pagina, 1, v.totalPaginas);
    // Page 3 of 61 rows runs from index 60 up to, but not including, 61.
    const qint64 desde = qint64(v.pagina - 1) * FuenteCatalogo::kPorPagina;
    const qint64 hasta = std::min<qint64>(n, desde + FuenteCatalogo::kPorPagina);
    for (qint64 i = desde; i < hasta; ++i)
        v.items.push_back(items[size_t(i)]);
    return v;
}

CatalogoPaginadoCliente::CatalogoPaginadoCliente(AppState &state, QObject *parent)
    : FuenteCatalogo(parent)
    , _state(state)
{
    // Two subscriptions are needed because vista() takes its rows from the filtered provider but
    // its loading flag and error from the catalogue itself.
    connect(&_state.read<CatalogoNotifier>(), &Provider::changed, this, &FuenteCatalogo::cambio);
    connect(&_state.read<CatalogoFiltradoProvider>(), &Provider::changed, this, &FuenteCatalogo::cambio);
}

VistaCatalogo CatalogoPaginadoCliente::vista() const
{
    const CatalogoState &catalogo = _state.read<CatalogoNotifier>().state();
    // `_pagina` is clamped again on each read, so a list that has shrunk since the page was chosen
    // shows its last page instead of an empty one.
    VistaCatalogo v = paginaDeLista(_state.read<CatalogoFiltradoProvider>().value(), _pagina);
    v.cargando = catalogo.isLoading;
    v.error = catalogo.error;
    return v;
}

void CatalogoPaginadoCliente::buscar(const QString &texto)
{
    // The page goes back to 1 before the filter changes, so a view read during that change already
    // starts at the first page. The signal at the end also announces the page when the text is the
    // same as before.
    _pagina = 1;
    _state.read<FiltroBusquedaCatalogoNotifier>().setState(texto);
    Q_EMIT cambio();
}

void CatalogoPaginadoCliente::irAPagina(int pagina)
{
    _pagina = std::clamp(pagina, 1, paginaDeLista(_state.read<CatalogoFiltradoProvider>().value(), pagina).totalPaginas);
    Q_EMIT cambio();
}

void CatalogoPaginadoCliente::reintentar()
{
    // The refresh is started without waiting for it. Tying it to `this` keeps the continuation
    // from running once this object is gone.
    QCoro::connect(_state.read<CatalogoNotifier>().refresh(), this, [] {});
}

QCoro::Task<> CatalogoPaginadoCliente::cargar()
{
    // The catalogue's first reader starts its load: waiting for that answer is one request, not
    // a second one sent at the same moment.
    CatalogoNotifier &catalogo = _state.read<CatalogoNotifier>();
    if (catalogo.state().isLoading)
        co_await catalogo.esperarCarga();
    else
        co_await catalogo.refresh();
}

QCoro::Task<> CatalogoPaginadoCliente::trasRegistrarProducto(QString)
{
    co_await _state.read<CatalogoNotifier>().refresh();
}

void CatalogoPaginadoCliente::alMostrarse()
{
    // The search text lives in a shared provider, so one left from an earlier form would otherwise
    // still filter this one.
    _state.read<FiltroBusquedaCatalogoNotifier>().setState(QString());
}

Json CatalogoPaginadoCliente::catalogoParaEditor() const
{
    return _state.read<CatalogoNotifier>().state().items;
}

// Answers from the list already in memory without a request, which is why cargar() has to complete
// first.
QCoro::Task<Json> CatalogoPaginadoCliente::itemsParaReconstruir()
{
    co_return _state.read<CatalogoNotifier>().state().items;
}

CatalogoPaginadoServidor::CatalogoPaginadoServidor(AppState &state, QObject *parent)
    : FuenteCatalogo(parent)
    , _state(state)
{
    connect(&_state.read<CatalogoPosNotifier>(), &Provider::changed, this, &FuenteCatalogo::cambio);
}

VistaCatalogo CatalogoPaginadoServidor::vista() const
{
    const CatalogoPosState &e = _state.read<CatalogoPosNotifier>().state();
    VistaCatalogo v;
    v.items = e.items;
    v.cargando = e.cargando;
    v.error = e.error;
    v.pagina = e.pagina;
    v.totalPaginas = e.totalPaginas;
    v.total = e.total;
    return v;
}

void CatalogoPaginadoServidor::buscar(const QString &texto)
{
    // No signal is emitted here: the notifier's own change signal, connected in the constructor,
    // becomes cambio().
    QCoro::connect(_state.read<CatalogoPosNotifier>().buscar(texto), this, [] {});
}

void CatalogoPaginadoServidor::irAPagina(int pagina)
{
    QCoro::connect(_state.read<CatalogoPosNotifier>().irAPagina(pagina), this, [] {});
}

void CatalogoPaginadoServidor::reintentar()
{
    QCoro::connect(_state.read<CatalogoPosNotifier>().consultar(), this, [] {});
}

QCoro::Task<> CatalogoPaginadoServidor::cargar()
{
    // Starting with a blank search drops whatever text the point of sale had left in the shared
    // notifier.
    co_await _state.read<CatalogoPosNotifier>().buscar(QString());
}

QCoro::Task<> CatalogoPaginadoServidor::trasRegistrarProducto(QString nombre)
{
    // Searching for the new product's name brings it into the list even if it would belong to
    // another page. The name replaces the current shared search.
    co_await _state.read<CatalogoPosNotifier>().buscar(nombre);
}

Json CatalogoPaginadoServidor::catalogoParaEditor() const
{
    // This is just the page on show, unlike the in-memory source, which returns the whole
    // catalogue.
    return _state.read<CatalogoPosNotifier>().state().items;
}

QCoro::Task<Json> CatalogoPaginadoServidor::itemsParaReconstruir()
{
    // A saved line may refer to an item outside the page on show, so the catalogue is fetched on
    // its own. Without a business id, or when the read fails, the result is an empty array, and
    // the caller cannot tell those cases from an empty catalogue.
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return Json::array();
    const Resultado<Json> leido = co_await CatalogoService::fetchCatalogo(*idNegocio);
    co_return leido.ok() ? leido.valor() : Json::array();
}

bool CatalogoPaginadoServidor::soloFraccionables() const
{
    return _state.read<CatalogoPosNotifier>().state().soloFraccionables;
}

void CatalogoPaginadoServidor::setSoloFraccionables(bool valor)
{
    QCoro::connect(_state.read<CatalogoPosNotifier>().setSoloFraccionables(valor), this, [] {});
}

QString CatalogoPaginadoServidor::busquedaActual() const
{
    return _state.read<CatalogoPosNotifier>().state().busqueda;
}

std::optional<Json> CatalogoPaginadoServidor::coincidenciaBarras() const
{
    return _state.read<CatalogoPosNotifier>().state().coincidenciaBarras;
}

void CatalogoPaginadoServidor::consumirCoincidencia()
{
    _state.read<CatalogoPosNotifier>().consumirCoincidencia();
}
