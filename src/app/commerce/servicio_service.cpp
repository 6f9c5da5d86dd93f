/*
 * Talks to the service catalogue's endpoints: services, categories, supplies and modifiers. Each
 * method builds a path, awaits one API call and has a rule turn the response into a Resultado,
 * where the rule names the accepted statuses, the message keys in order of preference and fallback
 * texts. Writes on modifier groups and options all pass through escribirModificador(), which picks
 * the API call from the verb.
 */
#include "servicio_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// Puts an id between two path pieces: "/api/servicios/", 12 and "/insumos" give
// "/api/servicios/12/insumos". Both fixed pieces bring their own slashes.
QString ruta(const QString &prefijo, qint64 id, const QString &sufijo = {})
{
    return prefijo + QString::number(id) + sufijo;
}

// Shared by the saves of services, supplies and categories. Each passes the statuses it accepts,
// and a text for failure when it has one of its own.
resultado::Regla reglaGuardarServicio(QList<int> exitos, QString textoFallo = {})
{
    return {.exitos = std::move(exitos),
            .clavesMensaje = {"mensaje", "error"},
            .textoExito = u"Operación finalizada"_s,
            .textoFallo = std::move(textoFallo)};
}

const QString kFalloGrupo = u"No se pudo guardar el grupo"_s;
const QString kFalloOpcion = u"No se pudo guardar la opción"_s;
const QString kFalloBaja = u"No se pudo completar la operación"_s;

} // namespace

QCoro::Task<Resultado<Json>> ServicioService::fetchServicios(qint64 idNegocio)
{
    // The number after "/api/servicios/" is a business here, but a service in the calls for
    // supplies, modifiers, saving and deleting; mixing them up still gives a well-formed path.
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idNegocio));
    co_return resultado::lista(response, {});
}

QCoro::Task<Resultado<PaginaRegistros>> ServicioService::fetchCatalogoPaginado(qint64 idNegocio, int page,
                                                                               QString search, QString sortBy,
                                                                               bool ascending, QString estado,
                                                                               std::optional<qint64> idCategoria)
{
    // The page size is fixed at 50, so a caller that works out positions has to count in fifties:
    // page 3 starts after 100 records.
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, 50)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, sortBy)
        .add(u"ascending"_s, ascending)
        .add(u"estado"_s, estado);
    // Without a category the parameter is left out altogether, so that no category value is sent
    // as a filter.
    if (idCategoria)
        q.add(u"id_categoria"_s, *idCategoria);
    const ApiResponse response =
        co_await ApiClient::get(ruta(u"/api/servicios/catalogo/"_s, idNegocio) + u'?' + q.toString());
    // The requested page is passed along with the response, and the records are looked for under
    // `items`.
    co_return leerPagina(response, u"No se pudo cargar el catálogo"_s, "items", page);
}

QCoro::Task<Resultado<Json>> ServicioService::fetchCategorias(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/categorias/"_s, idNegocio));
    co_return resultado::lista(response, {});
}

QCoro::Task<Resultado<Json>> ServicioService::fetchInsumos(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idServicio, u"/insumos"_s));
    co_return resultado::objeto(response, {});
}

QCoro::Task<Resultado<Json>> ServicioService::fetchModificadores(qint64 idServicio, bool incluirInactivos)
{
    QString path = ruta(u"/api/servicios/"_s, idServicio, u"/modificadores"_s);
    // The flag is written only when it is true; otherwise the path carries no query at all.
    if (incluirInactivos)
        path += u"?incluir_inactivos=1"_s;
    const ApiResponse response = co_await ApiClient::get(path);
    co_return resultado::objeto(response, {});
}

QCoro::Task<Resultado<Json>> ServicioService::checkEliminable(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::get(ruta(u"/api/servicios/"_s, idServicio, u"/eliminable"_s));
    // Besides the status, this rule sets `successDelCuerpo`, as deleteServicio() does; the saves
    // in this file do not.
    co_return resultado::escritura(response, {.exitos = {200}, .clavesMensaje = {"message"}, .successDelCuerpo = true});
}

QCoro::Task<Resultado<Json>> ServicioService::saveServicio(Json body, std::optional<qint64> idServicio)
{
    ApiResponse response;
    // The presence of an id decides between update and creation. Both branches share one rule, so
    // 200 and 201 are accepted from either. The creation goes through postDocumento, as the other
    // creations here do.
    if (idServicio)
        response = co_await ApiClient::put(ruta(u"/api/servicios/"_s, *idServicio), std::move(body));
    else
        response = co_await ApiClient::postDocumento(u"/api/servicios/"_s, std::move(body));
    co_return resultado::escritura(response, reglaGuardarServicio({200, 201}, u"No se pudo guardar el servicio"_s));
}

QCoro::Task<Resultado<Json>> ServicioService::saveInsumos(qint64 idServicio, Json insumos)
{
    Json body = Json::object();
    // The supplies travel as the value of an `insumos` key, not as the bare body, so callers pass
    // the list alone.
    body["insumos"] = std::move(insumos);
    const ApiResponse response =
        co_await ApiClient::put(ruta(u"/api/servicios/"_s, idServicio, u"/insumos"_s), std::move(body));
    // Stricter than the other saves: 201 is not accepted, and no failure text of its own is given.
    co_return resultado::escritura(response, reglaGuardarServicio({200}));
}

QCoro::Task<Resultado<Json>> ServicioService::saveCategoria(Json body)
{
    const ApiResponse response = co_await ApiClient::postDocumento(u"/api/servicios/categorias"_s, std::move(body));
    co_return resultado::escritura(response, reglaGuardarServicio({200, 201}, u"No se pudo crear la categoría"_s));
}

QCoro::Task<Resultado<Json>> ServicioService::deleteServicio(qint64 idServicio)
{
    const ApiResponse response = co_await ApiClient::del(ruta(u"/api/servicios/"_s, idServicio));
    // The message is looked for under three keys, with `message` ahead of `mensaje`; the modifier
    // writes use the opposite order.
    co_return resultado::escritura(response, {.exitos = {200},
                                              .clavesMensaje = {"message", "mensaje", "error"},
                                              .textoFallo = u"Error al eliminar"_s,
                                              .successDelCuerpo = true});
}

// The common path of the modifier writes. Any verb other than "POST" or "PUT" ends in a delete, so
// a new verb needs its own branch before the last one. A missing body becomes an empty object for
// the first two, and a delete ignores it. The parameters are taken by value because a coroutine
// may outlive the caller's variables.
QCoro::Task<Resultado<Json>> ServicioService::escribirModificador(QByteArray verb, QString path, std::optional<Json> body,
                                                                  QString textoFallo)
{
    ApiResponse response;
    // Creating a group or an option is sent as a document: the same one again after a lost answer
    // goes under the same key, so the service makes it once.
    if (verb == "POST")
        response = co_await ApiClient::postDocumento(path, body.value_or(Json::object()));
    else if (verb == "PUT")
        response = co_await ApiClient::put(path, body.value_or(Json::object()));
    else
        response = co_await ApiClient::del(path);
    co_return resultado::escritura(response, {.exitos = {200, 201},
                                              .clavesMensaje = {"mensaje", "message", "error"},
                                              .textoExito = u"Operación finalizada"_s,
                                              .textoFallo = textoFallo});
}

QCoro::Task<Resultado<Json>> ServicioService::crearGrupoModificador(qint64 idServicio, Json body)
{
    // A new group is created under its service, while later changes to it use the group's own id
    // and leave the service out.
    co_return co_await escribirModificador("POST", ruta(u"/api/servicios/"_s, idServicio, u"/modificadores"_s),
                                           std::move(body), kFalloGrupo);
}

QCoro::Task<Resultado<Json>> ServicioService::actualizarGrupoModificador(qint64 idGrupo, Json body)
{
    co_return co_await escribirModificador("PUT", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo),
                                           std::move(body), kFalloGrupo);
}

QCoro::Task<Resultado<Json>> ServicioService::eliminarGrupoModificador(qint64 idGrupo)
{
    // The removals of groups and options share one failure text, which does not say which of the
    // two failed.
    co_return co_await escribirModificador("DELETE", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo),
                                           std::nullopt, kFalloBaja);
}

QCoro::Task<Resultado<Json>> ServicioService::crearOpcionModificador(qint64 idGrupo, Json body)
{
    // An option is created under its group's id; updating, deleting or saving its supplies takes
    // the option's id instead, so the two must not be swapped.
    co_return co_await escribirModificador(
        "POST", ruta(u"/api/servicios/modificadores/grupos/"_s, idGrupo, u"/opciones"_s), std::move(body), kFalloOpcion);
}

QCoro::Task<Resultado<Json>> ServicioService::actualizarOpcionModificador(qint64 idOpcion, Json body)
{
    co_return co_await escribirModificador("PUT", ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion),
                                           std::move(body), kFalloOpcion);
}

QCoro::Task<Resultado<Json>> ServicioService::eliminarOpcionModificador(qint64 idOpcion)
{
    co_return co_await escribirModificador("DELETE", ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion),
                                           std::nullopt, kFalloBaja);
}

QCoro::Task<Resultado<Json>> ServicioService::saveInsumosOpcion(qint64 idOpcion, Json insumos)
{
    // The same wrapping as in saveInsumos(), but sent through escribirModificador(), so here 201
    // counts as success as well as 200, and a failure has its own text.
    Json body = Json::object();
    body["insumos"] = std::move(insumos);
    co_return co_await escribirModificador("PUT",
                                           ruta(u"/api/servicios/modificadores/opciones/"_s, idOpcion, u"/insumos"_s),
                                           std::move(body), u"No se pudo guardar la receta"_s);
}
