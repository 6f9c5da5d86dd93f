#include "orden_servicio_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

QString rutaOrden(qint64 id, const QString &accion = {})
{
    return u"/api/ordenes-servicio/"_s + QString::number(id) + accion;
}

Json ordenDe(const Json &cuerpo)
{
    return claveDe(cuerpo, "orden");
}

} // namespace

std::optional<HistorialOrdenes> HistorialOrdenes::leer(PaginaRegistros pagina)
{
    HistorialOrdenes h;
    const Json *resumen = json::find(pagina.respuesta, "resumen");
    if (resumen && resumen->is_object()) {
        for (auto [clave, destino] : {std::pair{"del_mes", &h.delMes}, std::pair{"pendientes", &h.pendientes},
                                      std::pair{"por_facturar", &h.porFacturar}}) {
            const auto v = json::leerEntero(*resumen, clave);
            if (!v)
                return std::nullopt;
            *destino = *v;
        }
        if (const Json *total = json::find(*resumen, "total"); total && !total->is_null()) {
            const auto v = json::leerEntero(*resumen, "total");
            if (!v)
                return std::nullopt;
            h.totalResumen = *v;
        }
    }
    h.pagina = std::move(pagina);
    return h;
}

QString OrdenServicioService::diaConsulta(const QDate &dia)
{
    return u"%1-%2-%3"_s.arg(dia.year(), 4, 10, QLatin1Char('0')).arg(dia.month(), 2, 10, QLatin1Char('0')).arg(dia.day(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<Resultado<HistorialOrdenes>> OrdenServicioService::fetchHistorialPaginado(qint64 idNegocio, int page,
                                                                                      QString sortBy, bool ascending,
                                                                                      ConsultaOrdenes consulta)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, consulta.perPage)
        .add(u"search"_s, consulta.search)
        .add(u"sort_by"_s, sortBy)
        .add(u"ascending"_s, ascending)
        .add(u"estado"_s, consulta.estado);
    if (consulta.programadaDesde)
        q.add(u"programada_desde"_s, diaConsulta(*consulta.programadaDesde));
    if (consulta.programadaHasta)
        q.add(u"programada_hasta"_s, diaConsulta(*consulta.programadaHasta));
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/ordenes-servicio/historial/"_s
                                                          + QString::number(idNegocio) + u'?' + q.toString());
    co_return leerPaginaComo<HistorialOrdenes>(respuesta, page, &HistorialOrdenes::leer);
}

QCoro::Task<Resultado<Json>> OrdenServicioService::fetchDetalle(qint64 idOrden)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/ordenes-servicio/detalle/"_s + QString::number(idOrden));
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<DocumentoRegistrado>> OrdenServicioService::registrarOrden(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(u"/api/ordenes-servicio/registrar"_s, std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear([](const Json &cuerpo) {
        return DocumentoRegistrado::leer(cuerpo, "id_orden", "orden");
    });
}

QCoro::Task<Resultado<Json>> OrdenServicioService::actualizarOrden(qint64 idOrden, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaOrden(idOrden), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(ordenDe);
}

QCoro::Task<Resultado<CambioEstadoOrden>> OrdenServicioService::cambiarEstado(qint64 idOrden, QString destino)
{
    Json body{{"estado", json::toStd(destino)}};
    const ApiResponse respuesta = co_await ApiClient::post(rutaOrden(idOrden, u"/estado"_s), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear([](const Json &cuerpo) {
        return CambioEstadoOrden{ordenDe(cuerpo), claveDe(cuerpo, "estado_actual"), claveDe(cuerpo, "estado_solicitado")};
    });
}

QCoro::Task<Resultado<OrdenAnulada>> OrdenServicioService::anularOrden(qint64 idOrden)
{
    const ApiResponse respuesta = co_await ApiClient::post(rutaOrden(idOrden, u"/anular"_s), Json::object());
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear([](const Json &cuerpo) {
        return OrdenAnulada{ordenDe(cuerpo), claveDe(cuerpo, "id_venta_generada")};
    });
}

QCoro::Task<ResultadoVenta> OrdenServicioService::facturarOrden(qint64 idOrden, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(rutaOrden(idOrden, u"/facturar"_s), std::move(body));
    co_return ResultadoVenta::leer(respuesta);
}
