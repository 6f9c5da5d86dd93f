#pragma once
// The "/api/ordenes-servicio" requests: the paged history (with an optional window of programmed
// days, for the agenda), one order, registering and updating an order, moving it to its next
// state, annulling it and invoicing it into a sale. Stateless; no operation raises. Registering
// and invoicing carry a fresh idempotency key on every call.
#include "app_export.h"

#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A page of the order history with the server's counters.
struct ORVANE_APP_EXPORT HistorialOrdenes {
    PaginaRegistros pagina;            // order maps under `items`, lines under `detalles`
    qint64 delMes = 0;                 // "resumen.del_mes": orders of the month
    qint64 pendientes = 0;             // "resumen.pendientes": waiting to be executed
    qint64 porFacturar = 0;            // "resumen.por_facturar": executed, not invoiced
    std::optional<qint64> totalResumen;  // "resumen.total", when the server sent it

    // The records counter: the summary's total, else the page's.
    qint64 totalRegistros() const { return totalResumen.value_or(pagina.total); }

    // Unreadable (nothing) when a counter is of the wrong kind.
    static std::optional<HistorialOrdenes> leer(PaginaRegistros pagina);
};

// What the optional parts of a history query hold.
struct ORVANE_APP_EXPORT ConsultaOrdenes {
    QString search;
    QString estado;  // empty: every state
    int perPage = 50;
    // The first and the last programmed day of a window, both included, as calendar days.
    std::optional<QDate> programadaDesde;
    std::optional<QDate> programadaHasta;
};

// A state change's answer: the order as it is now and the states the server compared.
struct ORVANE_APP_EXPORT CambioEstadoOrden {
    Json orden;             // "orden", null when absent
    Json estadoActual;      // "estado_actual", as sent
    Json estadoSolicitado;  // "estado_solicitado", as sent
};

// An annulment's answer.
struct ORVANE_APP_EXPORT OrdenAnulada {
    Json orden;            // "orden", null when absent
    Json idVentaGenerada;  // "id_venta_generada", as sent
};

class ORVANE_APP_EXPORT OrdenServicioService {
public:
    OrdenServicioService() = delete;

    // "yyyy-MM-dd" from the date's own calendar fields, the year padded to four digits.
    static QString diaConsulta(const QDate &dia);

    static QCoro::Task<Resultado<HistorialOrdenes>> fetchHistorialPaginado(qint64 idNegocio, int page, QString sortBy,
                                                                           bool ascending, ConsultaOrdenes consulta = {});
    // The order map; a failure on any other answer.
    static QCoro::Task<Resultado<Json>> fetchDetalle(qint64 idOrden);

    // The form's body, sent unchanged. Success on 200 or 201.
    static QCoro::Task<Resultado<DocumentoRegistrado>> registrarOrden(Json body);
    // Success on 200 with the body's "success" true; the value is the answer's "orden".
    static QCoro::Task<Resultado<Json>> actualizarOrden(qint64 idOrden, Json body);
    // `destino` is the order's next manual state.
    static QCoro::Task<Resultado<CambioEstadoOrden>> cambiarEstado(qint64 idOrden, QString destino);
    static QCoro::Task<Resultado<OrdenAnulada>> anularOrden(qint64 idOrden);
    // The charge dialog's result, sent unchanged. A sale result.
    static QCoro::Task<ResultadoVenta> facturarOrden(qint64 idOrden, Json body);
};
