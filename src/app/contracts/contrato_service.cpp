#include "contrato_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

QString rutaContrato(qint64 id, const QString &accion = {})
{
    return u"/api/contratos/"_s + QString::number(id) + accion;
}

QString rutaGeneracion(qint64 id, const QString &accion)
{
    return u"/api/contratos/generaciones/"_s + QString::number(id) + accion;
}

QString consultaEstado(const QString &estado)
{
    return QueryString().add(u"estado"_s, estado).toString();
}

// The saved contract of a write: the answer's "contrato", else the whole answer.
Json contratoDe(const Json &cuerpo)
{
    const Json *contrato = json::find(cuerpo, "contrato");
    return contrato ? *contrato : cuerpo;
}

// A list answer: a JSON list, or the list under "items"; any other JSON reads as an empty list.
Resultado<Json> listaDeContratos(const ApiResponse &respuesta)
{
    if (!respuesta.ok() || respuesta.statusCode != 200)
        return resultado::objeto(respuesta, {});
    const auto cuerpo = respuesta.json();
    if (!cuerpo)
        return Resultado<Json>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, respuesta.statusCode);
    Json items = Json::array();
    if (cuerpo->is_array())
        items = *cuerpo;
    else if (const Json *v = json::find(*cuerpo, "items"); v && v->is_array())
        items = *v;
    return Resultado<Json>::exito(std::move(items), {}, cuerpo->is_object() ? *cuerpo : Json::object(), 200);
}

} // namespace

QCoro::Task<Resultado<Json>> ContratoService::fetchContratos(QString estado)
{
    co_return listaDeContratos(co_await ApiClient::get(u"/api/contratos?"_s + consultaEstado(estado)));
}

QCoro::Task<Resultado<Json>> ContratoService::fetchPorRenovar()
{
    co_return listaDeContratos(co_await ApiClient::get(u"/api/contratos/por_renovar?dias=30"_s));
}

QCoro::Task<Resultado<Json>> ContratoService::fetchDetalle(qint64 idContrato)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaContrato(idContrato));
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<Json>> ContratoService::registrarContrato(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(u"/api/contratos"_s, std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::actualizarContrato(qint64 idContrato, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaContrato(idContrato), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::cambiarEstado(qint64 idContrato, QString estado)
{
    Json body{{"estado", json::toStd(estado)}};
    const ApiResponse respuesta = co_await ApiClient::post(rutaContrato(idContrato, u"/estado"_s), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(contratoDe);
}

QCoro::Task<Resultado<Json>> ContratoService::eliminarContrato(qint64 idContrato)
{
    const ApiResponse respuesta = co_await ApiClient::del(rutaContrato(idContrato));
    co_return escrituraComercial(respuesta, ExitoEscritura::Eliminacion, u"Error al eliminar"_s);
}

QCoro::Task<Resultado<Json>> ContratoService::fetchGeneraciones(QString estado)
{
    co_return listaDeContratos(co_await ApiClient::get(u"/api/contratos/generaciones?"_s + consultaEstado(estado)));
}

QCoro::Task<ResultadoVenta> ContratoService::aprobarGeneracion(qint64 idGeneracion, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(rutaGeneracion(idGeneracion, u"/aprobar"_s),
                                                                    std::move(body));
    co_return ResultadoVenta::leer(respuesta);
}

QCoro::Task<Resultado<Json>> ContratoService::descartarGeneracion(qint64 idGeneracion, QString motivo)
{
    Json body{{"motivo", json::toStd(motivo)}};
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaGeneracion(idGeneracion, u"/descartar"_s), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion);
}
