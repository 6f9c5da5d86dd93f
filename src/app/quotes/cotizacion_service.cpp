/*
 * Binds the quotes API to the shared document service: the methods pass it the same `ruta` and
 * shape its answers into quote types. The readers turn Json into Cotizacion and
 * ResumenCotizaciones, giving no value when the record cannot be read. Writes that change a saved
 * quote hand back the quote found in the answer, while registering and converting return the
 * shared service's own result types.
 */
#include "cotizacion_service.h"

#include "core/api_client.h"
#include "core/lector_registro.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// The saved quote of a write: the answer's "cotizacion", null when it has none.
Json cotizacionDe(const Json &cuerpo)
{
    return claveDe(cuerpo, "cotizacion");
}

} // namespace

std::optional<ResumenCotizaciones> ResumenCotizaciones::leer(const Json &respuesta)
{
    ResumenCotizaciones r;
    const Json *resumen = json::find(respuesta, "resumen");
    // A missing summary is not an error: the result is a summary with nothing filled in. An empty
    // optional is kept for figures that are present but unreadable.
    if (!resumen || !resumen->is_object())
        return r;
    LectorRegistro l(*resumen);
    r.delMes = l.enteroSiHay("del_mes");
    r.montoVigente = l.dineroSiHay("monto_vigente");
    r.tasaConversion = l.cifraSiHay("tasa_conversion");
    if (!l.legible())
        return std::nullopt;
    return r;
}

const RutaDocumento CotizacionService::ruta{u"/api/cotizaciones"_s, "id_cotizacion", "cotizacion"};

std::optional<Cotizacion> Cotizacion::leer(const Json &registro)
{
    LectorRegistro l(registro);
    Cotizacion c;
    // The common document fields and the quote's own go through the same reader, so the single
    // legible() check at the end covers them both.
    DocumentoComercial::leer(l, registro, "id_cotizacion", c);
    c.fecha = l.textoSiHay("fecha");
    c.fechaVencimiento = l.textoSiHay("fecha_vencimiento");
    c.estadoEfectivo = l.textoSiHay("estado_efectivo");
    c.vendedor = l.textoSiHay("nombre_usuario");
    c.codigoVentaGenerada = l.texto("codigo_venta_generada");
    c.requiereOrden = l.verdadero("requiere_orden");
    if (!l.legible())
        return std::nullopt;
    return c;
}

QCoro::Task<Resultado<HistorialCotizaciones>> CotizacionService::fetchHistorialPaginado(
    qint64 idNegocio, int page, QString search, QString sortBy, bool ascending, QString estado)
{
    QueryString q = ConsultaHistorial{page, kPorPagina, search, sortBy, ascending}.query();
    // The state filter is added apart from the paging, search and order that the shared history
    // query holds.
    q.add(u"estado"_s, estado);
    const ApiResponse respuesta = co_await DocumentoService::historial(ruta, idNegocio, q);
    // `page` goes both into the request and into the reading of its answer, so the two must stay
    // the same value.
    co_return leerHistorial<Cotizacion, ResumenCotizaciones>(respuesta, page, &Cotizacion::leer,
                                                              &ResumenCotizaciones::leer);
}

QCoro::Task<Resultado<Json>> CotizacionService::fetchDetalle(qint64 idCotizacion)
{
    co_return co_await DocumentoService::detalle(ruta, idCotizacion);
}

QCoro::Task<Resultado<DocumentoRegistrado>> CotizacionService::registrarCotizacion(Json body)
{
    // The path comes to "/api/cotizaciones/registrar".
    co_return co_await DocumentoService::registrar(ruta, ruta.base + u"/registrar"_s, std::move(body));
}

QCoro::Task<Resultado<Json>> CotizacionService::actualizarCotizacion(qint64 idCotizacion, Json body)
{
    const Resultado<Json> r = co_await DocumentoService::actualizar(ruta, idCotizacion, std::move(body));
    // Callers get the saved quote rather than the whole answer, and a null Json when the answer
    // carries none.
    co_return r.mapear(cotizacionDe);
}

QCoro::Task<Resultado<Json>> CotizacionService::cambiarEstado(qint64 idCotizacion, QString estado)
{
    const Resultado<Json> r = co_await DocumentoService::cambiarEstado(ruta, idCotizacion, std::move(estado));
    co_return r.mapear(cotizacionDe);
}

QCoro::Task<Resultado<Json>> CotizacionService::anularCotizacion(qint64 idCotizacion)
{
    const Resultado<Json> r = co_await DocumentoService::anular(ruta, idCotizacion);
    co_return r.mapear(cotizacionDe);
}

QCoro::Task<ResultadoVenta> CotizacionService::convertirEnVenta(qint64 idCotizacion, Json body)
{
    // The result describes the sale, so it is not passed through cotizacionDe as the other writes
    // are.
    co_return co_await DocumentoService::vender(ruta, idCotizacion, u"convertir"_s, std::move(body));
}
