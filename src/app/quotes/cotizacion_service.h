#pragma once
// The "/api/cotizaciones" requests: the paged history, one quote, registering and updating a
// quote, changing its state, annulling it and converting it into a sale. Stateless; no operation
// raises. Registering and converting carry a fresh idempotency key on every call, so a repeat
// after a gate is a new request.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A page of the quote history with the server's summary; each summary figure is there only when
// the server sent it (the screen counts the page's rows for the others).
struct ORVANE_APP_EXPORT HistorialCotizaciones {
    PaginaRegistros pagina;                 // quote records under `items`
    std::optional<qint64> delMes;           // "del_mes": quotes of the current month
    std::optional<double> montoVigente;     // "monto_vigente": amount offered in open quotes
    std::optional<double> tasaConversion;   // "tasa_conversion": percentage converted

    // Unreadable (nothing) when a summary figure is of the wrong kind.
    static std::optional<HistorialCotizaciones> leer(PaginaRegistros pagina);
};

class ORVANE_APP_EXPORT CotizacionService {
public:
    CotizacionService() = delete;

    static constexpr int kPorPagina = 50;

    // 50 a page. `estado` is empty (all), a state, "vigentes" or "vencidas"; `sortBy` one of the
    // history's sort keys. A refusal keeps its status; no answer, or one that does not read,
    // is a connection-side failure.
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
