/*
 * Talks to the employees endpoint and turns its replies into checked results that screens can use.
 * Requests go out through ApiClient from coroutines; a list reply is then either passed on as raw
 * JSON or decoded into a PaginaEmpleados with rows, counts and optional statistics. Decoding is
 * strict: a field may be missing or null, but in PaginaEmpleados::tomar one value of the wrong
 * type makes the whole page unreadable. Given a row converter, a page is read record by record
 * instead, and tomar then handles only the figures around the rows. Writes report their outcome
 * through resultado::escritura.
 */
#include "empleado_service.h"

#include "core/api_client.h"
#include "core/segundo_plano.h"
#include "core/query_string.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaEmpleados = u"/api/empleados/"_s;

// The number after the base path is an employee here but a business in rutaPagina, so the two ids
// must not be swapped.
QString rutaEmpleado(qint64 idEmpleado)
{
    return kRutaEmpleados + QString::number(idEmpleado);
}

// Takes the type test as a member pointer, so one helper serves every field. Missing and null both
// pass; for "activo" tested with is_boolean, null is accepted and 1 is refused.
bool ausenteO(const Json &r, const char *clave, bool (Json::*es)() const noexcept)
{
    const Json *v = json::find(r, clave);
    return !v || v->is_null() || ((*v).*es)();
}

bool empleadoLegible(const Json &e)
{
    return e.is_object() && ausenteO(e, "id_empleado", &Json::is_number_integer) && json::cifrasLegibles(e, {"salario_base"})
        && ausenteO(e, "activo", &Json::is_boolean) && ausenteO(e, "tiene_acceso", &Json::is_boolean);
}

// All three figures are required: partial statistics give nullopt, which tomar treats as an
// unreadable page.
std::optional<EstadisticasEmpleados> leerEstadisticas(const Json &stats)
{
    if (!stats.is_object())
        return std::nullopt;
    const auto total = json::leerEntero(stats, "total_registros");
    const auto activos = json::leerEntero(stats, "activos");
    const auto nuevos = json::leerEntero(stats, "nuevos_mes");
    if (!total || !activos || !nuevos)
        return std::nullopt;
    return EstadisticasEmpleados{*total, *activos, *nuevos};
}

// The page read record by record: each record checked, then turned into the caller's row.
Resultado<PaginaEmpleados> leerPorRegistros(const ApiResponse &respuesta, const FilaDeRegistro &fila)
{
    // The check must come before the converter, which takes the record by move and may leave
    // nothing to inspect.
    const FilaDeRegistro legible = [&fila](Json &&e) -> std::optional<Json> {
        if (!empleadoLegible(e))
            return std::nullopt;
        return fila(std::move(e));
    };
    Resultado<PaginaRegistros> leida = tomarPaginaPorRegistros(respuesta, legible, "empleados");
    if (!leida)
        return Resultado<PaginaEmpleados>::falloDe(leida);
    // The page's figures and counts are read as always; the rows, already checked, are the
    // caller's (they may be mere places: FilasDePagina).
    Json resto = std::move(leida.valor().respuesta);
    // With an empty list in place, tomar reads just the counts and statistics; the converted rows,
    // which need not look like employees, would not have to pass empleadoLegible.
    resto["empleados"] = Json::array();
    std::optional<PaginaEmpleados> pagina = PaginaEmpleados::tomar(std::move(resto));
    if (!pagina)
        return Resultado<PaginaEmpleados>::ilegible(leida.status());
    pagina->empleados = std::move(leida.valor().items);
    return Resultado<PaginaEmpleados>::exito(std::move(*pagina), {}, Json::object(), leida.status());
}

} // namespace

// A page count sent by the server is returned as it is, without the clamp. Otherwise the division
// rounds up: 41 records at 20 per page give 2 + 1 = 3, and 0 records still give 1 page. porPagina
// must not be zero.
qint64 PaginaEmpleados::paginas(int porPagina) const
{
    if (totalPages)
        return *totalPages;
    const qint64 n = total / porPagina + (total % porPagina > 0 ? 1 : 0);
    return std::clamp<qint64>(n, 1, 9999);
}

// Works on a copy because tomar empties the list of the JSON it is given.
std::optional<PaginaEmpleados> PaginaEmpleados::leer(const Json &respuesta)
{
    return tomar(Json(respuesta));
}

std::optional<PaginaEmpleados> PaginaEmpleados::tomar(Json &&respuesta)
{
    // The list is moved out, not copied: a long page stands in memory once.
    Json lista;
    if (respuesta.is_object())
        if (auto it = respuesta.find("empleados"); it != respuesta.end() && it->is_array()) {
            lista = std::move(*it);
            *it = Json::array();
        }
    // The list is already out, so the row check passed here meets no rows and the loop below does
    // that work. If "empleados" was not an array, lista stays null and the reader judges the
    // original value.
    auto marco = json::leerPaginaDeLista(respuesta, "empleados", empleadoLegible);
    if (marco && lista.is_array()) {
        for (const Json &e : lista)
            if (!empleadoLegible(e))
                return std::nullopt;
        marco->registros = std::move(lista);
    }
    if (!marco)
        return std::nullopt;
    PaginaEmpleados p;
    p.empleados = std::move(marco->registros);
    p.total = marco->total;
    p.totalPages = marco->totalPages;
    // Missing or null statistics leave p.stats unset and the page valid; malformed ones reject it.
    if (const Json *stats = json::find(respuesta, "stats"); stats && !stats->is_null()) {
        p.stats = leerEstadisticas(*stats);
        if (!p.stats)
            return std::nullopt;
    }
    return p;
}

QString EmpleadoService::rutaPagina(qint64 idNegocio, const QString &estado, int limite, const Consulta &consulta)
{
    QueryString q;
    q.add(u"page"_s, consulta.page).add(u"limit"_s, limite);
    if (!consulta.search.isEmpty())
        q.add(u"search"_s, consulta.search);
    if (!consulta.sortBy.isEmpty())
        q.add(u"sort_by"_s, consulta.sortBy);
    // Tests whether a direction was set, not its value: an explicit false still sends "desc", and
    // an unset one sends no order.
    if (consulta.ascending)
        q.add(u"order"_s, *consulta.ascending ? u"asc"_s : u"desc"_s);
    if (!estado.isEmpty())
        q.add(u"estado"_s, estado);
    return kRutaEmpleados + QString::number(idNegocio) + u"?"_s + q.toString();
}

QCoro::Task<Resultado<Json>> EmpleadoService::fetchEmpleados(qint64 idNegocio, QString estado, int limite,
                                                             Consulta consulta)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaPagina(idNegocio, estado, limite, consulta));
    co_return resultado::objeto(respuesta, {});
}

// Makes a single request of up to 200 rows and succeeds with the bare array, not the page object.
// A reply without a list is unreadable rather than empty.
QCoro::Task<Resultado<Json>> EmpleadoService::fetchActivos(qint64 idNegocio, QString sortBy)
{
    Consulta consulta;
    consulta.sortBy = std::move(sortBy);
    const Resultado<Json> r = co_await fetchEmpleados(idNegocio, u"ACTIVOS"_s, 200, std::move(consulta));
    if (!r)
        co_return r;
    const Json *lista = json::find(r.valor(), "empleados");
    if (!lista || !lista->is_array())
        co_return Resultado<Json>::ilegible(r.status());
    co_return Resultado<Json>::exito(*lista, {}, Json::object(), r.status());
}

// The parameters are taken by value because the coroutine outlives the caller's expression. fila
// runs inside the background job, so it must not touch widgets.
QCoro::Task<Resultado<PaginaEmpleados>> EmpleadoService::fetchPagina(qint64 idNegocio, QString estado, int limite,
                                                                     Consulta consulta, FilaDeRegistro fila)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaPagina(idNegocio, estado, limite, consulta));
    // Decoded on the thread pool: a business with thousands of employees must not hold the window.
    auto decodificar = [respuesta, fila = std::move(fila)] {
        if (fila)
            return leerPorRegistros(respuesta, fila);
        Resultado<Json> r = resultado::objeto(respuesta, {});
        if (!r)
            return Resultado<PaginaEmpleados>::falloDe(r);
        std::optional<PaginaEmpleados> pagina = PaginaEmpleados::tomar(std::move(r.valor()));
        if (!pagina)
            return Resultado<PaginaEmpleados>::ilegible(r.status());
        return Resultado<PaginaEmpleados>::exito(std::move(*pagina), {}, Json::object(), r.status());
    };
    co_return co_await enSegundoPlano(std::move(decodificar));
}

QCoro::Task<Resultado<Json>> EmpleadoService::saveEmpleado(Json body)
{
    ApiResponse respuesta;
    // The key's presence alone picks the call, even if its value is null, and is tested before
    // body is moved away.
    if (json::find(body, "id_empleado"))
        respuesta = co_await ApiClient::post(kRutaEmpleados, std::move(body));
    else
        respuesta = co_await ApiClient::postDocumento(kRutaEmpleados, std::move(body));
    co_return resultado::escritura(
        respuesta, {.exitos = {200, 201}, .clavesMensaje = {"message", "error"}, .textoExito = u"Operación exitosa"_s});
}

QCoro::Task<Resultado<Json>> EmpleadoService::checkEliminable(qint64 idEmpleado)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaEmpleado(idEmpleado) + u"/eliminable"_s);
    co_return resultado::escritura(respuesta,
                                   {.exitos = {200}, .clavesMensaje = {"message", "error"}, .successDelCuerpo = true});
}

// Sends the deletion without calling checkEliminable; a caller that wants that answer must ask
// first.
QCoro::Task<Resultado<Json>> EmpleadoService::deleteEmpleado(qint64 idEmpleado)
{
    const ApiResponse respuesta = co_await ApiClient::del(rutaEmpleado(idEmpleado));
    co_return resultado::escritura(
        respuesta, {.exitos = {200}, .clavesMensaje = {"message", "error"}, .textoFallo = u"Error al eliminar"_s});
}
