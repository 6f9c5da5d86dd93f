/*
 * Asks the server for one page of a business's employees and turns the HTTP answer into a
 * Resultado, leaving empty filters out of the query.
 */
#include "empleado_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

QCoro::Task<Resultado<Json>> EmpleadoService::fetchEmpleados(qint64 idNegocio, QString estado, int limite,
                                                             Consulta consulta)
{
    QueryString q;
    q.add(u"page"_s, consulta.page).add(u"limit"_s, limite);
    if (!consulta.search.isEmpty())
        q.add(u"search"_s, consulta.search);
    // The direction travels only with a sort column; without one, `ascending` has no effect.
    if (!consulta.sortBy.isEmpty())
        q.add(u"sort_by"_s, consulta.sortBy).add(u"order"_s, consulta.ascending ? u"asc"_s : u"desc"_s);
    if (!estado.isEmpty())
        q.add(u"estado"_s, estado);
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/empleados/"_s + QString::number(idNegocio) + u"?"_s + q.toString());
    co_return resultado::objeto(respuesta, {});
}
