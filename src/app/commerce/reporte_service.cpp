/*
 * Builds the URL of each report or certificate request, sends it as a GET and decodes the answer,
 * giving nothing when that fails. The report methods add their filters to a query, either directly
 * or through `agrupado`, `detalle` and `libro`, and they all end in `reporte`, which sends and
 * decodes. The two certificate methods await the client themselves and share `certificadoDe`. No
 * state is kept between calls, and the order in which filters are added is the order handed to the
 * query.
 */
#include "reporte_service.h"

#include "core/api_client.h"
#include "core/query_string.h"
#include "core/segundo_plano.h"

using namespace Qt::StringLiterals;

namespace {

// Only a 200 whose body is a JSON object that reads as a certificate gives one.
std::optional<CertificadoRetencion> certificadoDe(const ApiResponse &respuesta)
{
    // A 201 or a 204 gives nothing as well, even if `ok()` accepts it.
    if (!respuesta.ok() || respuesta.statusCode != 200)
        return std::nullopt;
    const std::optional<Json> cuerpo = respuesta.json();
    if (!cuerpo)
        return std::nullopt;
    return CertificadoRetencion::leer(*cuerpo);
}

// Only a 200 whose body is a JSON object that reads as a report gives one. A report may hold
// thousands of rows (or columns): it is decoded on the thread pool while the window paints.
QCoro::Task<std::optional<ReporteData>> reporte(QString path)
{
    // `path` is taken by value so that the coroutine keeps its own copy across the suspensions:
    // callers pass a temporary and return the task without awaiting it.
    ApiResponse respuesta = co_await ApiClient::get(path);
    // Checked before the hand-over, so a refused request never costs a pool job.
    if (!respuesta.ok() || respuesta.statusCode != 200)
        co_return std::nullopt;
    // The job owns the answer from here on: `respuesta` has been moved from and must not be read
    // again in the coroutine.
    auto leer = [respuesta = std::move(respuesta)]() -> std::optional<ReporteData> {
        const std::optional<Json> cuerpo = respuesta.json();
        // Valid JSON of another kind, such as `[]`, stops here and never reaches `fromJson`.
        if (!cuerpo || !cuerpo->is_object())
            return std::nullopt;
        // One value of the wrong kind discards the whole report, not just its row. Only
        // ReporteInvalido is turned into nothing; another exception would leave the lambda. The
        // blocks derived from `meta` are read on later calls such as `tablaExtra()`, so a report
        // that passes here can still raise there.
        try {
            return ReporteData::fromJson(*cuerpo);
        } catch (const ReporteInvalido &) {
            return std::nullopt;
        }
    };
    co_return co_await enSegundoPlano(std::move(leer));
}

// "/api/reportes/<nombre>?id_negocio=…" and the rest of the query in the order given.
QString rutaReporte(const QString &nombre, const QueryString &query)
{
    // The "?" is unconditional because every caller starts its query with `negocio`, so it is
    // never empty. `nombre` is inserted as is, which lets "ventas/detalle" stand for two path
    // segments.
    return u"/api/reportes/"_s + nombre + u'?' + query.toString();
}

QueryString negocio(qint64 idNegocio)
{
    QueryString query;
    query.add(u"id_negocio"_s, idNegocio);
    return query;
}

// Tests presence, not value: an id of 0 that is given is still sent.
void agregarOpcional(QueryString &query, const QString &clave, const std::optional<qint64> &valor)
{
    if (valor)
        query.add(clave, *valor);
}

// A grouped report: the business, the grouping, the period, then the site when there is one.
QCoro::Task<std::optional<ReporteData>> agrupado(const QString &nombre, qint64 idNegocio, const QString &agrupar,
                                                 const PeriodoReporte &periodo, std::optional<qint64> idSede)
{
    // This is a plain function, not a coroutine: its reference parameters are read before the task
    // is returned. Adding a `co_await` here would leave them dangling after a suspension, since
    // `ventas` passes a temporary name and its own parameters. The same holds for `detalle` and
    // `libro`.
    QueryString query = negocio(idNegocio);
    query.add(u"agrupar"_s, agrupar);
    ReporteService::agregarPeriodo(query, periodo);
    // For business 7, grouping "dia", an open period and site 3, the filters are id_negocio=7,
    // agrupar=dia and id_sede=3, in that order.
    agregarOpcional(query, u"id_sede"_s, idSede);
    return reporte(rutaReporte(nombre, query));
}

// The rows behind one row of a grouped report: the period, then the row's pair, then the site.
QCoro::Task<std::optional<ReporteData>> detalle(const QString &nombre, qint64 idNegocio, const QString &clave,
                                                const QString &valor, const PeriodoReporte &periodo,
                                                std::optional<qint64> idSede)
{
    QueryString query = negocio(idNegocio);
    ReporteService::agregarPeriodo(query, periodo);
    // `clave` becomes the parameter's name: "id_producto" with "12" is sent as id_producto=12.
    // Neither is checked here, so an empty `valor` is added too.
    query.add(clave, valor);
    agregarOpcional(query, u"id_sede"_s, idSede);
    return reporte(rutaReporte(nombre, query));
}

// An accounting book: the period is its whole query, and an open period sends none.
QCoro::Task<std::optional<ReporteData>> libro(qint64 idNegocio, const QString &nombre, const PeriodoReporte &periodo)
{
    // Starts empty, not from `negocio`, because the business travels in the path.
    QueryString query;
    ReporteService::agregarPeriodo(query, periodo);
    QString ruta = u"/api/contabilidad/"_s + QString::number(idNegocio) + u'/' + nombre;
    // Without a usable bound the path stays bare, as in "/api/contabilidad/7/libro-auxiliar", with
    // no trailing "?".
    if (!query.isEmpty())
        ruta += u'?' + query.toString();
    return reporte(ruta);
}

} // namespace

// The bounds are judged separately and never compared, so a period whose start is after its end is
// sent as given.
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
    // Decoded in the coroutine itself, without the thread pool that `reporte` uses.
    co_return certificadoDe(respuesta);
}

QCoro::Task<std::optional<CertificadoRetencion>> ReporteService::certificadoProveedor(qint64 idNegocio,
                                                                                      qint64 idProveedor,
                                                                                      PeriodoReporte periodo)
{
    QueryString query;
    // Both ids are always added, so the "?" written into the path below is followed by a query
    // even when the period is open.
    query.add(u"id_negocio"_s, idNegocio).add(u"id_proveedor"_s, idProveedor);
    agregarPeriodo(query, periodo);
    const ApiResponse respuesta =
        co_await ApiClient::get(u"/api/reportes/retenciones-practicadas/certificado?"_s + query.toString());
    co_return certificadoDe(respuesta);
}

// Returns the task of `reporte` without awaiting it, as the other report methods do.
QCoro::Task<std::optional<ReporteData>> ReporteService::ventas(qint64 idNegocio, QString agrupar,
                                                               PeriodoReporte periodo, std::optional<qint64> idSede)
{
    return agrupado(u"ventas"_s, idNegocio, agrupar, periodo, idSede);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::ventasDetalle(qint64 idNegocio, QString clave, QString valor,
                                                                      PeriodoReporte periodo,
                                                                      std::optional<qint64> idSede)
{
    return detalle(u"ventas/detalle"_s, idNegocio, clave, valor, periodo, idSede);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::compras(qint64 idNegocio, QString agrupar,
                                                                PeriodoReporte periodo, std::optional<qint64> idSede)
{
    return agrupado(u"compras"_s, idNegocio, agrupar, periodo, idSede);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::comprasDetalle(qint64 idNegocio, QString clave,
                                                                       QString valor, PeriodoReporte periodo,
                                                                       std::optional<qint64> idSede)
{
    return detalle(u"compras/detalle"_s, idNegocio, clave, valor, periodo, idSede);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::caja(qint64 idNegocio, PeriodoReporte periodo,
                                                             std::optional<qint64> idUsuario,
                                                             std::optional<qint64> idSede)
{
    QueryString query = negocio(idNegocio);
    agregarPeriodo(query, periodo);
    // User and site are independent filters: either can be sent without the other.
    agregarOpcional(query, u"id_usuario"_s, idUsuario);
    agregarOpcional(query, u"id_sede"_s, idSede);
    return reporte(rutaReporte(u"caja"_s, query));
}

// Takes no period, so even "kardex" is requested without dates.
QCoro::Task<std::optional<ReporteData>> ReporteService::inventario(qint64 idNegocio, QString tipo,
                                                                   std::optional<qint64> idSede)
{
    QueryString query = negocio(idNegocio);
    query.add(u"tipo"_s, tipo);
    agregarOpcional(query, u"id_sede"_s, idSede);
    return reporte(rutaReporte(u"inventario"_s, query));
}

QCoro::Task<std::optional<ReporteData>> ReporteService::cartera(qint64 idNegocio, QString tipo)
{
    QueryString query = negocio(idNegocio);
    query.add(u"tipo"_s, tipo);
    return reporte(rutaReporte(u"cartera"_s, query));
}

QCoro::Task<std::optional<ReporteData>> ReporteService::impuestos(qint64 idNegocio, PeriodoReporte periodo)
{
    QueryString query = negocio(idNegocio);
    // The kind is fixed here; callers cannot choose another.
    query.add(u"tipo"_s, u"iva"_s);
    agregarPeriodo(query, periodo);
    return reporte(rutaReporte(u"impuestos"_s, query));
}

QCoro::Task<std::optional<ReporteData>> ReporteService::retenciones(qint64 idNegocio, QString agrupar,
                                                                    PeriodoReporte periodo)
{
    // The empty site means this report's query never carries id_sede; the next two methods do the
    // same.
    return agrupado(u"retenciones"_s, idNegocio, agrupar, periodo, std::nullopt);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::documentosSoporte(qint64 idNegocio, QString agrupar,
                                                                          PeriodoReporte periodo)
{
    return agrupado(u"documentos-soporte"_s, idNegocio, agrupar, periodo, std::nullopt);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::retencionesPracticadas(qint64 idNegocio, QString agrupar,
                                                                               PeriodoReporte periodo)
{
    return agrupado(u"retenciones-practicadas"_s, idNegocio, agrupar, periodo, std::nullopt);
}

// The books live under another path than the reports but are decoded by the same `reporte`.
QCoro::Task<std::optional<ReporteData>> ReporteService::libroAuxiliar(qint64 idNegocio, PeriodoReporte periodo)
{
    return libro(idNegocio, u"libro-auxiliar"_s, periodo);
}

QCoro::Task<std::optional<ReporteData>> ReporteService::comprobanteDiario(qint64 idNegocio, PeriodoReporte periodo)
{
    return libro(idNegocio, u"comprobante-diario"_s, periodo);
}
