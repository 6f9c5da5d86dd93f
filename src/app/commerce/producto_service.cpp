/*
 * Sends the product requests through ApiClient and turns the answers into typed results. Plain
 * lists are read by resultado::lista; writes and the deletability check go through
 * resultado::escritura with one of the rules below, which name the statuses that succeed and the
 * body keys that may hold a message. The paged inventory takes its own path, since its answer is
 * parsed on another thread, either whole or row by row. Nothing is kept between calls.
 */
#include "producto_service.h"

#include "core/api_client.h"
#include "core/query_string.h"
#include "core/segundo_plano.h"

using namespace Qt::StringLiterals;

namespace {

using Encoding = QueryString::Encoding;

resultado::Regla reglaGuardarProducto()
{
    // Both statuses are listed because saveProducto uses this one rule for the POST and for the
    // PUT.
    return {.exitos = {200, 201},
            .clavesMensaje = {"mensaje", "error"},
            .textoExito = u"Operación finalizada"_s,
            .textoFallo = u"No se pudo guardar el producto"_s};
}

resultado::Regla reglaEliminarProducto()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "mensaje", "error"}, .textoFallo = u"Error al eliminar"_s};
}

resultado::Regla reglaEliminableProducto()
{
    return {.exitos = {200}, .clavesMensaje = {"message"}, .successDelCuerpo = true};
}

} // namespace

QCoro::Task<Resultado<Json>> ProductoService::fetchProductos(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/"_s + QString::number(idNegocio));
    co_return resultado::lista(response, {});
}

QCoro::Task<Resultado<PaginaRegistros>> ProductoService::fetchInventarioPaginado(qint64 idNegocio, int page,
                                                                                 QString search,
                                                                                 OpcionesInventario opciones,
                                                                                 FilaDeRegistro fila)
{
    // The search is free text, so the query is encoded as a URI component; otherwise an "&" or "#"
    // typed by the user would cut it short.
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, opciones.perPage)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, opciones.sortBy)
        .add(u"ascending"_s, opciones.ascending)
        .add(u"estado"_s, opciones.filtroEstado);
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/inventario/"_s + QString::number(idNegocio)
                                                         + u'?' + q.toString(Encoding::UriComponent));
    // A page may hold thousands of products: it is read on the thread pool while the window paints.
    auto leer = [response, page, fila = std::move(fila)] {
        const QString fallo = u"No se pudo cargar el inventario"_s;
        // Reading row by row needs a row reader and a plain 200. Anything else, failures included,
        // goes to leerPagina, which receives the fallback message.
        if (!fila || !response.ok() || response.statusCode != 200)
            return leerPagina(response, fallo, "items", page);
        return tomarPaginaPorRegistros(response, fila, "items", page);
    };
    // The closure holds its own response, page and row reader, so the work on the other thread
    // does not refer to this coroutine's locals. The parameter `fila` has been moved from by now
    // and must not be used again.
    co_return co_await enSegundoPlano(std::move(leer));
}

QCoro::Task<Resultado<Json>> ProductoService::fetchHistorialProducto(qint64 idProducto)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/historial/"_s + QString::number(idProducto));
    co_return resultado::lista(response, {});
}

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
