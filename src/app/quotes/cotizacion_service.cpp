#include "cotizacion_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

QString rutaCotizacion(qint64 id, const QString &accion = {})
{
    return u"/api/cotizaciones/"_s + QString::number(id) + accion;
}

// The saved quote of a write: the answer's "cotizacion", null when it has none.
Json cotizacionDe(const Json &cuerpo)
{
    return claveDe(cuerpo, "cotizacion");
}

} // namespace

std::optional<HistorialCotizaciones> HistorialCotizaciones::leer(PaginaRegistros pagina)
{
    HistorialCotizaciones h;
    const Json *resumen = json::find(pagina.respuesta, "resumen");
    if (resumen && resumen->is_object()) {
        const auto presente = [&](const char *clave) {
            const Json *v = json::find(*resumen, clave);
            return v && !v->is_null();
        };
        if (presente("del_mes")) {
            const auto v = json::leerEntero(*resumen, "del_mes");
            if (!v)
                return std::nullopt;
            h.delMes = *v;
        }
        for (auto [clave, destino] : {std::pair{"monto_vigente", &h.montoVigente},
                                      std::pair{"tasa_conversion", &h.tasaConversion}}) {
            if (!presente(clave))
                continue;
            const auto v = json::leerNumero(*resumen, clave);
            if (!v)
                return std::nullopt;
            *destino = *v;
        }
    }
    h.pagina = std::move(pagina);
    return h;
}

QCoro::Task<Resultado<HistorialCotizaciones>> CotizacionService::fetchHistorialPaginado(
    qint64 idNegocio, int page, QString search, QString sortBy, bool ascending, QString estado)
{
    QueryString q;
    q.add(u"page"_s, page)
        .add(u"per_page"_s, kPorPagina)
        .add(u"search"_s, search)
        .add(u"sort_by"_s, sortBy)
        .add(u"ascending"_s, ascending)
        .add(u"estado"_s, estado);
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/cotizaciones/historial/"_s + QString::number(idNegocio) + u'?' + q.toString());
    co_return leerPaginaComo<HistorialCotizaciones>(respuesta, page, &HistorialCotizaciones::leer);
}

QCoro::Task<Resultado<Json>> CotizacionService::fetchDetalle(qint64 idCotizacion)
{
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/cotizaciones/detalle/"_s + QString::number(idCotizacion));
    co_return resultado::objeto(respuesta, {});
}

QCoro::Task<Resultado<DocumentoRegistrado>> CotizacionService::registrarCotizacion(Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(u"/api/cotizaciones/registrar"_s, std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Creacion).mapear([](const Json &cuerpo) {
        return DocumentoRegistrado::leer(cuerpo, "id_cotizacion", "cotizacion");
    });
}

QCoro::Task<Resultado<Json>> CotizacionService::actualizarCotizacion(qint64 idCotizacion, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaCotizacion(idCotizacion), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(cotizacionDe);
}

QCoro::Task<Resultado<Json>> CotizacionService::cambiarEstado(qint64 idCotizacion, QString estado)
{
    Json body{{"estado", json::toStd(estado)}};
    const ApiResponse respuesta = co_await ApiClient::post(rutaCotizacion(idCotizacion, u"/estado"_s), std::move(body));
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(cotizacionDe);
}

QCoro::Task<Resultado<Json>> CotizacionService::anularCotizacion(qint64 idCotizacion)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(rutaCotizacion(idCotizacion, u"/anular"_s), Json::object());
    co_return escrituraComercial(respuesta, ExitoEscritura::Modificacion).mapear(cotizacionDe);
}

QCoro::Task<ResultadoVenta> CotizacionService::convertirEnVenta(qint64 idCotizacion, Json body)
{
    const ApiResponse respuesta = co_await ApiClient::postDocumento(rutaCotizacion(idCotizacion, u"/convertir"_s),
                                                                    std::move(body));
    co_return ResultadoVenta::leer(respuesta);
}
