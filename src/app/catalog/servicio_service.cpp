/*
 * Builds the `/api/servicios` paths, awaits ApiClient and folds the answer into plain values the
 * callers can use without exceptions. Reads go through a strict filter (status 200 and the
 * expected JSON type) and otherwise give an empty list, nothing or a failure page. Writes hand the
 * response to a rule that says which statuses count as success and which keys hold the message.
 * The modifier writes share one function that picks the HTTP verb. The functions keep no state
 * between calls, so no order of calls is needed here.
 */
#include "servicio_service.h"

#include "core/api_client.h"
#include "core/query_string.h"
#include "core/respuesta_servicio.h"

using namespace Qt::StringLiterals;

namespace {

// The filter behind the lenient reads. A body of the wrong type counts as no answer, so a 200
// carrying an object where an array is expected gives nothing, and callers can use the result as
// that type without checking again.
std::optional<Json> cuerpoServicio200(const ApiResponse &response, Json::value_t tipo)
{
    if (!response.ok() || response.statusCode != 200)
        return std::nullopt;
    auto body = response.json();
    if (!body || body->type() != tipo)
        return std::nullopt;
    return body;
}

// Joins prefix, id and suffix with no separator of its own, so the prefix must end in a slash and
// the suffix begin with one: "/api/servicios/", 7 and "/insumos" give "/api/servicios/7/insumos".
QString ruta(const QString &prefijo, qint64 id, const QString &sufijo = {})
{
    return prefijo + QString::number(id) + sufijo;
}

// The rule shared by saveServicio and saveCategoria. The static is built on first use and lives
// until the program ends, so the reference stays valid across a co_await.
const respuesta::Escritura &reglaGuardar()
{
    static const respuesta::Escritura regla{{200, 201}, {"mensaje", "error"}, u"Operación finalizada"_s, {}};
    return regla;
}

} // namespace

// A failed read and a business without services both come back as an empty array; the caller
// cannot tell them apart.
QCoro::Task<Json> ServicioService::fetchServicios(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idNegocio));
    co_return cuerpoServicio200(response, Json::value_t::array).value_or(Json::array());
}

namespace {
// Both catalogue reads build their path here, so they ask for the same page in the same way. The
// page size of 50 is repeated in the failure page of fetchCatalogoPaginado and has to change with
// it.
QString rutaCatalogo(qint64 idNegocio, int page, const QString &search, const QString &sortBy, bool ascending,
                     const QString &estado, std::optional<qint64> idCategoria)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, 50)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, sortBy)
        .add(u"ascending"_s, ascending)
        .add(u"estado"_s, estado);
    // Without a chosen category the parameter is left out altogether, rather than sent as an empty
    // or zero id.
    if (idCategoria)
        q.add(u"id_categoria"_s, *idCategoria);
    return ruta(u"/api/servicios/catalogo/"_s, idNegocio) + u'?' + q.toString();
}
} // namespace

QCoro::Task<Resultado<PaginaRegistros>> ServicioService::catalogoPaginado(qint64 idNegocio, int page, QString search,
                                                                          QString sortBy, bool ascending, QString estado,
                                                                          std::optional<qint64> idCategoria)
{
    const ApiResponse response =
        co_await ApiClient::get(rutaCatalogo(idNegocio, page, search, sortBy, ascending, estado, idCategoria));
    co_return leerPagina(response, u"No se pudo cargar el catálogo"_s, "items", page);
}

// Passes a JSON object on without checking its fields, unlike catalogoPaginado, which hands the
// response to leerPagina.
QCoro::Task<Json> ServicioService::fetchCatalogoPaginado(qint64 idNegocio, int page, QString search, QString sortBy,
                                                         bool ascending, QString estado,
                                                         std::optional<qint64> idCategoria)
{
    const ApiResponse response =
        co_await ApiClient::get(rutaCatalogo(idNegocio, page, search, sortBy, ascending, estado, idCategoria));
    if (auto body = cuerpoServicio200(response, Json::value_t::object))
        co_return std::move(*body);
    // The failure page has the keys of a real one, so code that walks `items` still works. It says
    // page 1 whatever page was asked for; `error` is what sets it apart from an empty catalogue.
    co_return Json{{"items", Json::array()}, {"total", 0}, {"page", 1}, {"per_page", 50}, {"total_pages", 0},
                   {"error", true}};
}

QCoro::Task<Json> ServicioService::fetchCategorias(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/categorias/"_s, idNegocio));
    co_return cuerpoServicio200(response, Json::value_t::array).value_or(Json::array());
}

// Gives nothing instead of an empty object on failure, so that an unread recipe is not taken for
// an empty one.
QCoro::Task<std::optional<Json>> ServicioService::fetchInsumos(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idServicio, u"/insumos"_s));
    co_return cuerpoServicio200(response, Json::value_t::object);
}

QCoro::Task<std::optional<Json>> ServicioService::fetchModificadores(qint64 idServicio, bool incluirInactivos)
{
    QString path = ruta(u"/api/servicios/"_s, idServicio, u"/modificadores"_s);
    // The flag is appended with its own question mark, which holds only while the path has no
    // other parameter.
    if (incluirInactivos)
        path += u"?incluir_inactivos=1"_s;
    const ApiResponse response = co_await ApiClient::get(path);
    co_return cuerpoServicio200(response, Json::value_t::object);
}

// Only a response that is not ok() ends as a connection error. Any other status goes on, because a
// refusal may carry its reason in the body.
QCoro::Task<Json> ServicioService::checkEliminable(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idServicio, u"/eliminable"_s));
    if (!response.ok())
        co_return respuesta::errorConexion(response);
    // `success` is set first so the loop can overwrite it: a 409 without that key gives false,
    // while a 200 with `success` false also gives false.
    Json out{{"success", response.statusCode == 200}};
    // The body needs a name: items() refers to the object it is called on, and a temporary would
    // be gone while the loop still runs.
    const Json answer = respuesta::cuerpoObjeto(response);
    for (const auto &[key, value] : answer.items())
        out[key] = value;
    co_return out;
}

// The id alone decides between editing and creating. The key is made anew on each call, so calling
// twice to create sends two different keys and the server cannot match the second request to the
// first.
QCoro::Task<Json> ServicioService::saveServicio(Json body, std::optional<qint64> idServicio)
{
    ApiResponse response;
    if (idServicio)
        response = co_await ApiClient::put(ruta(u"/api/servicios/"_s, *idServicio), std::move(body));
    else
        response = co_await ApiClient::post(u"/api/servicios/"_s, std::move(body), std::nullopt,
                                            ApiClient::nuevaClaveIdempotencia());
    co_return respuesta::resultadoEscritura(response, reglaGuardar(), true);
}

// Wraps the list under `insumos`, the key the request carries it in. Its rule accepts 200 alone,
// so a 201 counts as a failure here, unlike in saveInsumosOpcion.
QCoro::Task<Json> ServicioService::saveInsumos(qint64 idServicio, Json insumos)
{
    Json body = Json::object();
    body["insumos"] = std::move(insumos);
    const ApiResponse response =
        co_await ApiClient::put(ruta(u"/api/servicios/"_s, idServicio, u"/insumos"_s), std::move(body));
    const respuesta::Escritura regla{{200}, {"mensaje", "error"}, u"Operación finalizada"_s, {}};
    co_return respuesta::resultadoEscritura(response, regla, true);
}

QCoro::Task<Json> ServicioService::saveCategoria(Json body)
{
    const ApiResponse response = co_await ApiClient::post(u"/api/servicios/categorias"_s, std::move(body));
    co_return respuesta::resultadoEscritura(response, reglaGuardar(), true);
}

QCoro::Task<Json> ServicioService::deleteServicio(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::del(ruta(u"/api/servicios/"_s, idServicio));
    if (!response.ok())
        co_return respuesta::errorConexion(response);
    const Json body = respuesta::cuerpoObjeto(response);
    // A missing or null `success` leaves the decision to the status. A 200 with `success` false is
    // therefore a failed deletion, and gets "Error al eliminar" if the body has no text. `propio`
    // and `status` point into `body`, which must outlive them.
    const Json *propio = json::find(body, "success");
    const bool success = propio && !propio->is_null() ? json::isTrue(body, "success") : response.statusCode == 200;
    const QString message =
        respuesta::primerTexto(body, {"message", "mensaje", "error"}, success ? QString() : u"Error al eliminar"_s);
    const Json *status = json::find(body, "status");
    // `status` is the body's own field, not the HTTP status; it is null when the answer has none.
    co_return Json{{"success", success}, {"message", json::toStd(message)}, {"status", status ? *status : Json()}};
}

// Any verb other than POST or PUT is sent as a DELETE, and its body is dropped. A POST or PUT
// without a body sends an empty object. The parameters are taken by value because the coroutine is
// suspended while the request runs.
QCoro::Task<Json> ServicioService::escribirModificador(QByteArray verb, QString path, std::optional<Json> body)
{
    ApiResponse response;
    if (verb == "POST")
        response = co_await ApiClient::post(path, body.value_or(Json::object()));
    else if (verb == "PUT")
        response = co_await ApiClient::put(path, body.value_or(Json::object()));
    else
        response = co_await ApiClient::del(path);
    const respuesta::Escritura regla{{200, 201}, {"mensaje", "message", "error"}, u"Operación finalizada"_s, {}};
    co_return respuesta::resultadoEscritura(response, regla, true);
}

// A group is created under its service, but later edits and deletions address it by the group's id
// alone. Options follow the same pattern under their group.
QCoro::Task<Json> ServicioService::crearGrupoModificador(qint64 idServicio, Json body)
{
    co_return co_await escribirModificador("POST", ruta(u"/api/servicios/"_s, idServicio, u"/modificadores"_s),
                                           std::move(body));
}

QCoro::Task<Json> ServicioService::actualizarGrupoModificador(qint64 idGrupo, Json body)
{
    co_return co_await escribirModificador("PUT", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo),
                                           std::move(body));
}

QCoro::Task<Json> ServicioService::eliminarGrupoModificador(qint64 idGrupo)
{
    co_return co_await escribirModificador("DELETE", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo),
                                           std::nullopt);
}

QCoro::Task<Json> ServicioService::crearOpcionModificador(qint64 idGrupo, Json body)
{
    co_return co_await escribirModificador(
        "POST", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo, u"/opciones"_s), std::move(body));
}

QCoro::Task<Json> ServicioService::actualizarOpcionModificador(qint64 idOpcion, Json body)
{
    co_return co_await escribirModificador("PUT", ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion),
                                           std::move(body));
}

QCoro::Task<Json> ServicioService::eliminarOpcionModificador(qint64 idOpcion)
{
    co_return co_await escribirModificador("DELETE", ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion),
                                           std::nullopt);
}

// The recipe of an option, wrapped as in saveInsumos but written under the modifier rule, so 201
// is accepted too.
QCoro::Task<Json> ServicioService::saveInsumosOpcion(qint64 idOpcion, Json insumos)
{
    Json body = Json::object();
    body["insumos"] = std::move(insumos);
    co_return co_await escribirModificador(
        "PUT", ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion, u"/insumos"_s), std::move(body));
}
