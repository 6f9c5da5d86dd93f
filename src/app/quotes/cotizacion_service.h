#pragma once
// The "/api/cotizaciones" requests: the paged history of quote records, one quote, registering
// and updating a quote, changing its state, annulling it and converting it into a sale — the
// document requests of DocumentoService on the quotes' route. Stateless; no operation raises.
#include "app_export.h"

#include "commerce/documento_comercial.h"
#include "commerce/documento_service.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"
#include "commerce/tipo_lista.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A quote of the history.
struct ORVANE_APP_EXPORT Cotizacion : DocumentoComercial {
    std::optional<QString> fecha;             // issued, ISO date-time as sent
    std::optional<QString> fechaVencimiento;  // "fecha_vencimiento"
    std::optional<QString> estadoEfectivo;    // "estado_efectivo": "vencida" once the validity ran out
    std::optional<QString> vendedor;          // "nombre_usuario"
    QString codigoVentaGenerada;              // the sale it was converted into
    bool requiereOrden = false;               // it holds services that need a service order

    static std::optional<Cotizacion> leer(const Json &registro);
};

// The server's summary of the history; each figure only when the server sent it (the screen
// counts the page's rows for the others).
struct ORVANE_APP_EXPORT ResumenCotizaciones {
    std::optional<qint64> delMes;          // "del_mes": quotes of the current month
    std::optional<Dinero> montoVigente;    // "monto_vigente": amount offered in open quotes
    std::optional<double> tasaConversion;  // "tasa_conversion": percentage converted

    // The "resumen" of a history answer; unreadable (nothing) when a figure is of the wrong kind.
    static std::optional<ResumenCotizaciones> leer(const Json &respuesta);
};

using HistorialCotizaciones = listas::Pagina<Cotizacion, ResumenCotizaciones>;

class ORVANE_APP_EXPORT CotizacionService {
public:
    CotizacionService() = delete;

    static constexpr int kPorPagina = 50;
    static const RutaDocumento ruta;

    // 50 a page. `estado` is empty (all), a state, "vigentes" or "vencidas"; `sortBy` one of the
    // history's sort keys. A refusal keeps its status; no answer, or one that does not read (a
    // quote or a summary figure of the wrong kind), is a connection-side failure.
    static QCoro::Task<Resultado<HistorialCotizaciones>> fetchHistorialPaginado(qint64 idNegocio, int page,
                                                                                QString search, QString sortBy,
                                                                                bool ascending, QString estado);
    // The quote record; a failure on any other answer (404 included).
    static QCoro::Task<Resultado<Json>> fetchDetalle(qint64 idCotizacion);

    // The editor's body, sent unchanged. Success on 200 or 201.
    static QCoro::Task<Resultado<DocumentoRegistrado>> registrarCotizacion(Json body);
    // Success on 200 with the body's "success" true; the value is the saved quote ("cotizacion",
    // null when the answer has none).
    static QCoro::Task<Resultado<Json>> actualizarCotizacion(qint64 idCotizacion, Json body);
    // `estado` is "enviada", "aceptada" or "rechazada".
    static QCoro::Task<Resultado<Json>> cambiarEstado(qint64 idCotizacion, QString estado);
    static QCoro::Task<Resultado<Json>> anularCotizacion(qint64 idCotizacion);
    // The charge body of the conversion dialog, sent unchanged. A sale result.
    static QCoro::Task<ResultadoVenta> convertirEnVenta(qint64 idCotizacion, Json body);
};
