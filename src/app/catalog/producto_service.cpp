/*
 * Sends the "/api/productos" requests and turns each answer into a `Resultado`: a value, a refusal
 * or an unreadable answer. Reads go through `resultado::lista`, `resultado::objeto` or
 * `leerPagina`, while writes and the deletability check go through `resultado::escritura` with a
 * `Regla` holding the accepted statuses and the message keys. The adjustment documents get a
 * second step, a strict parse into typed structures. The methods are static coroutines that keep
 * nothing between calls.
 */
#include "producto_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

using Encoding = QueryString::Encoding;

// A key of the answer, or `fallback` when it is missing or null.
Json oDefecto(const Json &body, std::string_view key, Json fallback)
{
    // Missing and null are treated alike: both {} and {"items": null} give the fallback, while a
    // value of the wrong type is returned as it is and left to the caller to refuse.
    const Json *v = json::find(body, key);
    return v && !v->is_null() ? *v : fallback;
}

// Reads a page of adjustments as all or nothing: one document or one figure that cannot be read
// rejects the whole page, so a partial list never passes for a complete one. `fetchAjustes` turns
// the empty result into an unreadable answer.
std::optional<PaginaAjustes> leerPaginaAjustes(const Json &body, int page)
{
    PaginaAjustes out;
    const Json items = oDefecto(body, "items", Json::array());
    const Json stats = oDefecto(body, "stats", Json::object());
    // A missing or null value has already become an empty array or object, so only a value of
    // another type fails here.
    if (!items.is_array() || !stats.is_object())
        return std::nullopt;
    for (const Json &item : items) {
        auto doc = AjusteDocumento::fromJson(item);
        if (!doc)
            return std::nullopt;
        out.items.append(std::move(*doc));
    }
    // The four figures are read before any is stored. The default passed for `page` is the page
    // that was asked for.
    const auto total = json::leerEntero(body, "total", 0);
    const auto pagina = json::leerEntero(body, "page", page);
    const auto porPagina = json::leerEntero(body, "per_page", 50);
    const auto paginas = json::leerEntero(body, "total_pages", 1);
    if (!total || !pagina || !porPagina || !paginas)
        return std::nullopt;
    out.total = *total;
    out.page = *pagina;
    out.perPage = *porPagina;
    out.totalPages = *paginas;
    out.stats = stats;
    return out;
}

// One rule serves both branches of `saveProducto`, the edit by PUT and the creation by POST, so it
// accepts 200 and 201 alike.
resultado::Regla reglaGuardarProducto()
{
    return {.exitos = {200, 201},
            .clavesMensaje = {"mensaje", "error"},
            .textoExito = u"Operación finalizada"_s,
            .textoFallo = u"No se pudo guardar el producto"_s};
}

resultado::Regla reglaEliminarProducto()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "mensaje", "error"}, .textoFallo = u"Error al eliminar"_s};
}

// The one rule here that sets `successDelCuerpo` and the one without a failure text: the check is
// about what the answer says, not only its status.
resultado::Regla reglaEliminableProducto()
{
    return {.exitos = {200}, .clavesMensaje = {"message"}, .successDelCuerpo = true};
}

resultado::Regla reglaLote()
{
    return {.exitos = {200, 201}, .clavesMensaje = {"message", "error"}, .textoFallo = u"Error al registrar el ajuste"_s};
}

} // namespace

QCoro::Task<Resultado<Json>> ProductoService::fetchProductos(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/"_s + QString::number(idNegocio));
    co_return resultado::lista(response, {});
}

QCoro::Task<Resultado<PaginaRegistros>> ProductoService::fetchInventarioPaginado(qint64 idNegocio, int page,
                                                                                 QString search,
                                                                                 OpcionesInventario opciones)
{
    // The search is free text, so the query is encoded as a URI component; a search such as "a&b"
    // stays one value and does not start a new parameter.
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, opciones.perPage)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, opciones.sortBy)
        .add(u"ascending"_s, opciones.ascending)
        .add(u"estado"_s, opciones.filtroEstado);
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/inventario/"_s + QString::number(idNegocio)
                                                         + u'?' + q.toString(Encoding::UriComponent));
    co_return leerPagina(response, u"No se pudo cargar el inventario"_s, "items", page);
}

QCoro::Task<Resultado<Json>> ProductoService::fetchHistorialProducto(qint64 idProducto)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/historial/"_s + QString::number(idProducto));
    co_return resultado::lista(response, {});
}

// With an id the body goes by PUT to that product's address, without one by POST to the
// collection. Passing no id by mistake therefore creates a product.
QCoro::Task<Resultado<Json>> ProductoService::saveProducto(Json body, std::optional<qint64> idProducto)
{
    ApiResponse response;
    if (idProducto)
        response = co_await ApiClient::put(u"/api/productos/"_s + QString::number(*idProducto), std::move(body));
    else
        response = co_await ApiClient::postDocumento(u"/api/productos/"_s, std::move(body));
    co_return resultado::escritura(response, reglaGuardarProducto());
}

QCoro::Task<Resultado<Json>> ProductoService::deleteProducto(qint64 idProducto)
{
    const ApiResponse response = co_await ApiClient::del(u"/api/productos/"_s + QString::number(idProducto));
    co_return resultado::escritura(response, reglaEliminarProducto());
}

QCoro::Task<Resultado<Json>> ProductoService::checkEliminable(qint64 idProducto)
{
    const ApiResponse response =
        co_await ApiClient::get(u"/api/productos/"_s + QString::number(idProducto) + u"/eliminable"_s);
    co_return resultado::escritura(response, reglaEliminableProducto());
}

// Ends in one of three ways: a failed request is passed on with `falloDe`, an object that does not
// parse becomes `ilegible` with its status kept, and the rest is the typed page. The order is
// fixed to descending `fecha`.
QCoro::Task<Resultado<PaginaAjustes>> ProductoService::fetchAjustes(qint64 idNegocio, std::optional<qint64> idSede,
                                                                    int page, QString search)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, 50)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, "fecha")
        .add(u"ascending"_s, false);
    // Without a site the parameter is left out altogether, not sent empty.
    if (idSede)
        q.add(u"id_sede"_s, *idSede);
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/ajustes/"_s + QString::number(idNegocio)
                                                         + u'?' + q.toString(Encoding::UriComponent));
    const Resultado<Json> leido = resultado::objeto(response, {});
    if (!leido)
        co_return Resultado<PaginaAjustes>::falloDe(leido);
    auto pagina = leerPaginaAjustes(leido.valor(), page);
    if (!pagina)
        co_return Resultado<PaginaAjustes>::ilegible(leido.status());
    co_return Resultado<PaginaAjustes>::exito(std::move(*pagina));
}

// Follows the same three ways as `fetchAjustes`, for a single document that is the answer's root
// object.
QCoro::Task<Resultado<AjusteDocumento>> ProductoService::fetchAjusteDetalle(qint64 idAjuste)
{
    const ApiResponse response =
        co_await ApiClient::get(u"/api/productos/ajustes/detalle/"_s + QString::number(idAjuste));
    const Resultado<Json> leido = resultado::objeto(response, {});
    if (!leido)
        co_return Resultado<AjusteDocumento>::falloDe(leido);
    auto documento = AjusteDocumento::fromJson(leido.valor());
    if (!documento)
        co_return Resultado<AjusteDocumento>::ilegible(leido.status());
    co_return Resultado<AjusteDocumento>::exito(std::move(*documento));
}

// The whole batch travels in one request and is judged by `reglaLote`, so the caller gets one
// result for it, not one per product.
QCoro::Task<Resultado<Json>> ProductoService::registrarAjusteLote(Json body)
{
    const ApiResponse response = co_await ApiClient::postDocumento(u"/api/productos/ajuste/lote"_s, std::move(body));
    co_return resultado::escritura(response, reglaLote());
}
