/*
 * Connects service orders to the shared document service: it supplies the route and the query or
 * body, and turns the answers into the order types. Reading goes through OrdenServicio::leer and
 * ResumenOrdenes::leer, which refuse a malformed record as a whole instead of handing over a
 * partly filled one. Calls that change an order take the pieces they need out of the JSON answer.
 * The class keeps nothing between calls apart from the constant route.
 */
#include "orden_servicio_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

Json ordenDe(const Json &cuerpo)
{
    return claveDe(cuerpo, "orden");
}

} // namespace

const RutaDocumento OrdenServicioService::ruta{u"/api/ordenes-servicio"_s, "id_orden", "orden"};

std::optional<OrdenServicio> OrdenServicio::leer(const Json &registro)
{
    LectorRegistro l(registro);
    OrdenServicio o;
    // Fills the fields common to commercial documents first, through the same reader, so the check
    // at the end covers those and the order's own.
    DocumentoComercial::leer(l, registro, "id_orden", o);
    // The execution period counts only as texts; anything else is no date-time.
    const auto fecha = [&registro](const char *clave) -> std::optional<QString> {
        const Json *v = json::find(registro, clave);
        return v && v->is_string() ? std::optional<QString>(json::text(*v)) : std::nullopt;
    };
    o.fechaProgramada = l.textoSiHay("fecha_programada");
    o.fechaInicio = fecha("fecha_inicio");
    o.fechaFin = fecha("fecha_fin");
    o.tecnico = l.textoSiHay("nombre_empleado_responsable");
    o.direccion = l.texto("direccion_servicio");
    o.diagnostico = l.texto("diagnostico");
    o.observacionesCierre = l.texto("observaciones_cierre");
    // The reader is asked once, after the last field, so one unreadable value discards the whole
    // record.
    if (!l.legible())
        return std::nullopt;
    return o;
}

std::optional<ResumenOrdenes> ResumenOrdenes::leer(const Json &respuesta)
{
    ResumenOrdenes r;
    const Json *resumen = json::find(respuesta, "resumen");
    // An answer without a summary is accepted and keeps the default figures; a summary that is
    // present but unreadable gives nothing.
    if (!resumen || !resumen->is_object())
        return r;
    LectorRegistro l(*resumen);
    r.delMes = l.entero("del_mes");
    r.pendientes = l.entero("pendientes");
    r.porFacturar = l.entero("por_facturar");
    r.total = l.enteroSiHay("total");
    if (!l.legible())
        return std::nullopt;
    return r;
}

qint64 totalRegistros(const HistorialOrdenes &historial)
{
    // The summary's total wins whenever it is present, even when it is 0. With 120 in the summary
    // and 37 in the history the result is 120; without the summary's figure it is 37.
    return historial.resumen.total.value_or(historial.total);
}

QString OrdenServicioService::diaConsulta(const QDate &dia)
{
    // Zero padding keeps a fixed width, so 5 May 2025 is written "2025-05-05".
    return u"%1-%2-%3"_s.arg(dia.year(), 4, 10, QLatin1Char('0')).arg(dia.month(), 2, 10, QLatin1Char('0')).arg(dia.day(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<Resultado<HistorialOrdenes>> OrdenServicioService::fetchHistorialPaginado(qint64 idNegocio, int page,
                                                                                      QString sortBy, bool ascending,
                                                                                      ConsultaOrdenes consulta)
{
    QueryString q = ConsultaHistorial{page, consulta.perPage, consulta.search, sortBy, ascending}.query();
    q.add(u"estado"_s, consulta.estado);
    // The two limits are independent: a query may carry both, one or neither.
    if (consulta.programadaDesde)
        q.add(u"programada_desde"_s, diaConsulta(*consulta.programadaDesde));
    if (consulta.programadaHasta)
        q.add(u"programada_hasta"_s, diaConsulta(*consulta.programadaHasta));
    const ApiResponse respuesta = co_await DocumentoService::historial(ruta, idNegocio, q);
    // The page asked for is passed along with the answer, and the two readers convert the records
    // and the summary.
    co_return leerHistorial<OrdenServicio, ResumenOrdenes>(respuesta, page, &OrdenServicio::leer, &ResumenOrdenes::leer);
}

QCoro::Task<Resultado<Json>> OrdenServicioService::fetchDetalle(qint64 idOrden)
{
    co_return co_await DocumentoService::detalle(ruta, idOrden);
}

QCoro::Task<Resultado<DocumentoRegistrado>> OrdenServicioService::registrarOrden(Json body)
{
    co_return co_await DocumentoService::registrar(ruta, ruta.base + u"/registrar"_s, std::move(body));
}

QCoro::Task<Resultado<Json>> OrdenServicioService::actualizarOrden(qint64 idOrden, Json body)
{
    const Resultado<Json> r = co_await DocumentoService::actualizar(ruta, idOrden, std::move(body));
    // Callers get the order itself, taken from the "orden" key of the answer.
    co_return r.mapear(ordenDe);
}

QCoro::Task<Resultado<CambioEstadoOrden>> OrdenServicioService::cambiarEstado(qint64 idOrden, QString destino)
{
    const Resultado<Json> r = co_await DocumentoService::cambiarEstado(ruta, idOrden, std::move(destino));
    // Keeps the current and the requested state next to the order, so the caller can compare them.
    co_return r.mapear([](const Json &cuerpo) {
        return CambioEstadoOrden{ordenDe(cuerpo), claveDe(cuerpo, "estado_actual"), claveDe(cuerpo, "estado_solicitado")};
    });
}

QCoro::Task<Resultado<OrdenAnulada>> OrdenServicioService::anularOrden(qint64 idOrden)
{
    const Resultado<Json> r = co_await DocumentoService::anular(ruta, idOrden);
    // Besides the order, the caller receives the id of the sale generated from it, as the answer
    // gives it.
    co_return r.mapear([](const Json &cuerpo) { return OrdenAnulada{ordenDe(cuerpo), claveDe(cuerpo, "id_venta_generada")}; });
}

QCoro::Task<ResultadoVenta> OrdenServicioService::facturarOrden(qint64 idOrden, Json body)
{
    // Invoicing uses the shared sale call with "facturar" as its action.
    co_return co_await DocumentoService::vender(ruta, idOrden, u"facturar"_s, std::move(body));
}
