#pragma once
// The reports of the service: the server computes every report, the client asks for it and lays
// the answer out. The withholding certificates come from the same family ("/api/reportes") and
// serve the sale, quote and service-order details and the reports.
//
// No operation says why it failed: a status other than 200, no answer, a time-out or a body
// that cannot be read all give nothing, and each caller shows its own message. A 401, the forced
// password change and the end of the session are handled by the API client before the answer
// gets here. Nothing is cached: each call asks the server.
#include "app_export.h"

#include "commerce/certificado_retencion.h"
#include "commerce/reporte_data.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QueryString;

// A period of a report: each bound a local calendar day, either one may be left open.
struct ORVANE_APP_EXPORT PeriodoReporte {
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
};

class ORVANE_APP_EXPORT ReporteService {
public:
    ReporteService() = delete;

    // Adds "desde" and then "hasta", each as yyyy-MM-dd, for the bounds that are given (an
    // invalid date counts as not given); an open period adds nothing.
    static void agregarPeriodo(QueryString &query, const PeriodoReporte &periodo);

    // The reports of the menu. `agrupar`, `tipo` and the detail pair are sent as given, every
    // value percent-encoded; a site or user that is not given is left out.
    static QCoro::Task<std::optional<ReporteData>> ventas(qint64 idNegocio, QString agrupar, PeriodoReporte periodo,
                                                          std::optional<qint64> idSede);
    // The sales behind one row of the sales report: `clave` is the row's grouping key
    // ("id_producto", "metodo", "dia"...) and `valor` the row's value under it.
    static QCoro::Task<std::optional<ReporteData>> ventasDetalle(qint64 idNegocio, QString clave, QString valor,
                                                                 PeriodoReporte periodo, std::optional<qint64> idSede);
    static QCoro::Task<std::optional<ReporteData>> compras(qint64 idNegocio, QString agrupar, PeriodoReporte periodo,
                                                           std::optional<qint64> idSede);
    static QCoro::Task<std::optional<ReporteData>> comprasDetalle(qint64 idNegocio, QString clave, QString valor,
                                                                  PeriodoReporte periodo, std::optional<qint64> idSede);
    static QCoro::Task<std::optional<ReporteData>> caja(qint64 idNegocio, PeriodoReporte periodo,
                                                        std::optional<qint64> idUsuario, std::optional<qint64> idSede);
    // `tipo`: "valorizacion", "bajo_stock" or "kardex".
    static QCoro::Task<std::optional<ReporteData>> inventario(qint64 idNegocio, QString tipo,
                                                              std::optional<qint64> idSede);
    // `tipo`: "cxc" (customers) or "cxp" (suppliers).
    static QCoro::Task<std::optional<ReporteData>> cartera(qint64 idNegocio, QString tipo);
    // The VAT summary.
    static QCoro::Task<std::optional<ReporteData>> impuestos(qint64 idNegocio, PeriodoReporte periodo);
    static QCoro::Task<std::optional<ReporteData>> retenciones(qint64 idNegocio, QString agrupar,
                                                               PeriodoReporte periodo);
    static QCoro::Task<std::optional<ReporteData>> documentosSoporte(qint64 idNegocio, QString agrupar,
                                                                     PeriodoReporte periodo);
    static QCoro::Task<std::optional<ReporteData>> retencionesPracticadas(qint64 idNegocio, QString agrupar,
                                                                          PeriodoReporte periodo);
    // The two accounting books, whose only query is the period.
    static QCoro::Task<std::optional<ReporteData>> libroAuxiliar(qint64 idNegocio, PeriodoReporte periodo);
    static QCoro::Task<std::optional<ReporteData>> comprobanteDiario(qint64 idNegocio, PeriodoReporte periodo);

    // The certificate of the withholdings practised on one sale, quote or service order.
    static QCoro::Task<std::optional<CertificadoRetencion>> certificadoRetencion(DocumentoConRetencion tipo,
                                                                                 qint64 idDocumento);
    // The certificate of what the business withheld from one supplier in a period.
    static QCoro::Task<std::optional<CertificadoRetencion>> certificadoProveedor(qint64 idNegocio, qint64 idProveedor,
                                                                                 PeriodoReporte periodo);
};
