#include "reporte_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

namespace {

// Only a 200 whose body is a JSON object that reads as a certificate gives one.
std::optional<CertificadoRetencion> certificadoDe(const ApiResponse &respuesta)
{
    if (!respuesta.ok() || respuesta.statusCode != 200)
        return std::nullopt;
    const std::optional<Json> cuerpo = respuesta.json();
    if (!cuerpo)
        return std::nullopt;
    return CertificadoRetencion::leer(*cuerpo);
}

} // namespace

void ReporteService::agregarPeriodo(QueryString &query, const PeriodoReporte &periodo)
{
    // The calendar day is what the server filters on: the time of day never travels.
    if (periodo.desde && periodo.desde->isValid())
        query.add(u"desde"_s, periodo.desde->toString(Qt::ISODate));
    if (periodo.hasta && periodo.hasta->isValid())
        query.add(u"hasta"_s, periodo.hasta->toString(Qt::ISODate));
}

QCoro::Task<std::optional<CertificadoRetencion>> ReporteService::certificadoRetencion(DocumentoConRetencion tipo,
                                                                                      qint64 idDocumento)
{
    const ApiResponse respuesta = co_await ApiClient::get(u"/api/reportes/retenciones/certificado/"_s
                                                          + tipoDocumentoRetencion(tipo) + u'/'
                                                          + QString::number(idDocumento));
    co_return certificadoDe(respuesta);
}

QCoro::Task<std::optional<CertificadoRetencion>> ReporteService::certificadoProveedor(qint64 idNegocio,
                                                                                      qint64 idProveedor,
                                                                                      PeriodoReporte periodo)
{
    QueryString query;
    query.add(u"id_negocio"_s, idNegocio).add(u"id_proveedor"_s, idProveedor);
    agregarPeriodo(query, periodo);
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/reportes/retenciones-practicadas/certificado?"_s + query.toString());
    co_return certificadoDe(respuesta);
}
