/*
 * Builds the paths and queries of the customer requests, awaits ApiClient and turns each answer
 * into a Resultado. For the writes and the deletability check, a small rule says which statuses
 * succeed and where the message comes from.
 */
#include "cliente_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// Ends in a slash so that an id can follow directly: customer 7 is checked at
// "/api/clientes/7/eliminable". The save posts to the bare path.
const QString kRuta = u"/api/clientes/"_s;

resultado::Regla reglaGuardarCliente()
{
    return {.exitos = {200, 201}, .clavesMensaje = {"message", "error"}, .textoExito = u"Operación exitosa"_s};
}

resultado::Regla reglaEliminarCliente()
{
    return {.exitos = {200}, .clavesMensaje = {"message", "error"}, .textoFallo = u"Error al eliminar"_s};
}

resultado::Regla reglaEliminableCliente()
{
    return {.exitos = {200}, .clavesMensaje = {"message"}, .successDelCuerpo = true};
}

} // namespace

QString ClienteService::consultaLista(const QString &estado, int limit, int page, const QString &search,
                                      const OpcionesListaClientes &opciones)
{
    QueryString q;
    q.add(u"page"_s, page).add(u"limit"_s, limit);
    if (!search.isEmpty())
        q.add(u"search"_s, search);
    if (opciones.sortBy)
        q.add(u"sort_by"_s, *opciones.sortBy);
    // The optional is tested apart from its value: none leaves "order" out, while false still
    // sends "desc".
    if (opciones.ascending)
        q.add(u"order"_s, *opciones.ascending ? u"asc"_s : u"desc"_s);
    q.add(u"estado"_s, estado);
    if (opciones.filtroSaldo)
        q.add(u"saldo"_s, *opciones.filtroSaldo);
    return q.toString(QueryString::Encoding::FormComponent);
}

QCoro::Task<Resultado<Json>> ClienteService::fetchClientes(qint64 idNegocio, QString estado, int limit, int page,
                                                           QString search, OpcionesListaClientes opciones)
{
    // Business 12 with page 1, limit 20, estado "X" and no options asks for
    // "/api/clientes/12?page=1&limit=20&estado=X".
    const QString path = kRuta + QString::number(idNegocio) + u'?' + consultaLista(estado, limit, page, search, opciones);
    const ApiResponse respuesta = co_await ApiClient::get(path);
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<Json>> ClienteService::saveCliente(Json body)
{
    const ApiResponse respuesta =
        co_await ApiClient::postDocumento(kRuta, std::move(body));
    co_return resultado::escritura(respuesta, reglaGuardarCliente());
}

QCoro::Task<Resultado<Json>> ClienteService::checkEliminable(qint64 idCliente)
{
    const ApiResponse respuesta = co_await ApiClient::get(kRuta + QString::number(idCliente) + u"/eliminable"_s);
    co_return resultado::escritura(respuesta, reglaEliminableCliente());
}

QCoro::Task<Resultado<Json>> ClienteService::deleteCliente(qint64 idCliente)
{
    // The id after the path is the customer's here, while in the list request it is the
    // business's.
    const ApiResponse respuesta = co_await ApiClient::del(kRuta + QString::number(idCliente));
    co_return resultado::escritura(respuesta, reglaEliminarCliente());
}
