#include "producto_service.h"

#include "core/api_client.h"
#include "core/query_string.h"
#include "core/respuesta_servicio.h"

using namespace Qt::StringLiterals;

namespace {

using Encoding = QueryString::Encoding;

// The answer's JSON when the status is 200 and it is of the kind asked for.
std::optional<Json> cuerpoProducto200(const ApiResponse &response, Json::value_t tipo)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    auto body = response.json();
    if (!body || body->type() != tipo)
        return std::nullopt;
    return body;
}

// A key of the answer, or `fallback` when it is missing or null.
Json oDefecto(const Json &body, std::string_view key, Json fallback)
{
    const Json *v = json::find(body, key);
    return v && !v->is_null() ? *v : fallback;
}

std::optional<PaginaAjustes> leerPaginaAjustes(const Json &body, int page)
{
    PaginaAjustes out;
    const Json items = oDefecto(body, "items", Json::array());
    const Json stats = oDefecto(body, "stats", Json::object());
    if (!items.is_array() || !stats.is_object())
        return std::nullopt;
    for (const Json &item : items) {
        auto doc = AjusteDocumento::fromJson(item);
        if (!doc)
            return std::nullopt;
        out.items.append(std::move(*doc));
    }
    out.total = json::integer(body, "total", 0);
    out.page = json::integer(body, "page", page);
    out.perPage = json::integer(body, "per_page", 50);
    out.totalPages = json::integer(body, "total_pages", 1);
    out.stats = stats;
    return out;
}

} // namespace

QCoro::Task<Json> ProductoService::fetchProductos(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/"_s + QString::number(idNegocio));
    co_return cuerpoProducto200(response, Json::value_t::array).value_or(Json::array());
}

namespace {
QString rutaInventario(qint64 idNegocio, int page, const QString &search, const OpcionesInventario &opciones)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, opciones.perPage)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, opciones.sortBy)
        .add(u"ascending"_s, opciones.ascending)
        .add(u"estado"_s, opciones.filtroEstado);
    return u"/api/productos/inventario/"_s + QString::number(idNegocio) + u'?' + q.toString(Encoding::UriComponent);
}
} // namespace

QCoro::Task<Resultado<PaginaRegistros>> ProductoService::inventarioPaginado(qint64 idNegocio, int page, QString search,
                                                                            OpcionesInventario opciones)
{
    const ApiResponse response = co_await ApiClient::get(rutaInventario(idNegocio, page, search, opciones));
    co_return leerPagina(response, u"No se pudo cargar el inventario"_s, "items", page);
}

QCoro::Task<Json> ProductoService::fetchInventarioPaginado(qint64 idNegocio, int page, QString search,
                                                           OpcionesInventario opciones)
{
    const ApiResponse response = co_await ApiClient::get(rutaInventario(idNegocio, page, search, opciones));
    if (auto body = cuerpoProducto200(response, Json::value_t::object))
        co_return std::move(*body);
    co_return Json{{"items", Json::array()}, {"total", 0},           {"page", 1},
                   {"per_page", opciones.perPage}, {"total_pages", 0}, {"error", true}};
}

QCoro::Task<std::optional<Json>> ProductoService::buscarPorCodigoBarras(qint64 idNegocio, QString codigo)
{
    const QString path = u"/api/productos/barcode/"_s + QString::number(idNegocio) + u"?codigo="_s
        + QueryString::encode(codigo, Encoding::FormComponent);
    const ApiResponse response = co_await ApiClient::get(path);
    co_return cuerpoProducto200(response, Json::value_t::object);
}

QCoro::Task<Json> ProductoService::fetchHistorialProducto(qint64 idProducto)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/historial/"_s + QString::number(idProducto));
    co_return cuerpoProducto200(response, Json::value_t::array).value_or(Json::array());
}

QCoro::Task<Json> ProductoService::saveProducto(Json body, std::optional<qint64> idProducto)
{
    ApiResponse response;
    if (idProducto)
        response = co_await ApiClient::put(u"/api/productos/"_s + QString::number(*idProducto), std::move(body));
    else
        response = co_await ApiClient::post(u"/api/productos/"_s, std::move(body), std::nullopt,
                                            ApiClient::nuevaClaveIdempotencia());
    const respuesta::Escritura regla{{200, 201}, {"mensaje", "error"}, u"Operación finalizada"_s, {}};
    co_return respuesta::resultadoEscritura(response, regla, true);
}

QCoro::Task<Json> ProductoService::deleteProducto(qint64 idProducto)
{
    const ApiResponse response = co_await ApiClient::del(u"/api/productos/"_s + QString::number(idProducto));
    const respuesta::Escritura regla{{200}, {"message", "mensaje", "error"}, {}, u"Error al eliminar"_s};
    co_return respuesta::resultadoEscritura(response, regla, false);
}

QCoro::Task<Json> ProductoService::checkEliminable(qint64 idProducto)
{
    const ApiResponse response =
        co_await ApiClient::get(u"/api/productos/"_s + QString::number(idProducto) + u"/eliminable"_s);
    if (!response.ok())
        co_return respuesta::errorConexion(response);
    Json out{{"success", response.statusCode == 200}};
    const Json answer = respuesta::cuerpoObjeto(response);
    for (const auto &[key, value] : answer.items())
        out[key] = value;
    co_return out;
}

QCoro::Task<PaginaAjustes> ProductoService::fetchAjustes(qint64 idNegocio, std::optional<qint64> idSede, int page,
                                                         QString search)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, 50)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, "fecha")
        .add(u"ascending"_s, false);
    if (idSede)
        q.add(u"id_sede"_s, *idSede);
    const ApiResponse response = co_await ApiClient::get(u"/api/productos/ajustes/"_s + QString::number(idNegocio)
                                                         + u'?' + q.toString(Encoding::UriComponent));
    if (const auto body = cuerpoProducto200(response, Json::value_t::object)) {
        if (auto pagina = leerPaginaAjustes(*body, page))
            co_return std::move(*pagina);
    }
    co_return PaginaAjustes{};
}

QCoro::Task<std::optional<AjusteDocumento>> ProductoService::fetchAjusteDetalle(qint64 idAjuste)
{
    const ApiResponse response =
        co_await ApiClient::get(u"/api/productos/ajustes/detalle/"_s + QString::number(idAjuste));
    const auto body = cuerpoProducto200(response, Json::value_t::object);
    if (!body)
        co_return std::nullopt;
    co_return AjusteDocumento::fromJson(*body);
}

QCoro::Task<Json> ProductoService::registrarAjusteLote(Json body, QString idempotencyKey)
{
    const ApiResponse response =
        co_await ApiClient::post(u"/api/productos/ajuste/lote"_s, std::move(body), std::nullopt, idempotencyKey);
    const respuesta::Escritura regla{{200, 201}, {"message", "error"}, {}, u"Error al registrar el ajuste"_s};
    Json out = respuesta::resultadoEscritura(response, regla, false);
    if (!response.ok())
        co_return out;
    const Json answer = respuesta::cuerpoObjeto(response);
    for (const char *key : {"aplicados", "codigos", "codigo", "id_ajuste"})
        out[key] = oDefecto(answer, key, nullptr);
    co_return out;
}
