#pragma once
// The "/api/ordenes-servicio" requests: the paged history of order records (with an optional
// window of programmed days, for the agenda), one order, registering and updating an order,
// moving it to its next state, annulling it and invoicing it into a sale — the document requests
// of DocumentoService on the orders' route. Stateless; no operation raises.
#include "app_export.h"

#include "commerce/documento_comercial.h"
#include "commerce/documento_service.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"
#include "commerce/tipo_lista.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A service order of the history.
struct ORVANE_APP_EXPORT OrdenServicio : DocumentoComercial {
    std::optional<QString> fechaProgramada;  // ISO date-times as sent
    std::optional<QString> fechaInicio;
    std::optional<QString> fechaFin;
    std::optional<QString> tecnico;          // "nombre_empleado_responsable"
    QString direccion;                       // "direccion_servicio"
    QString diagnostico;
    QString observacionesCierre;

    static std::optional<OrdenServicio> leer(const Json &registro);
};

// The server's counters of the history.
struct ORVANE_APP_EXPORT ResumenOrdenes {
    qint64 delMes = 0;       // "resumen.del_mes": orders of the month
    qint64 pendientes = 0;   // "resumen.pendientes": waiting to be executed
    qint64 porFacturar = 0;  // "resumen.por_facturar": executed, not invoiced
    std::optional<qint64> total;  // "resumen.total", when the server sent it

    // Unreadable (nothing) when a counter is of the wrong kind.
    static std::optional<ResumenOrdenes> leer(const Json &respuesta);
};

using HistorialOrdenes = listas::Pagina<OrdenServicio, ResumenOrdenes>;

// The records counter: the summary's total, else the page's.
ORVANE_APP_EXPORT qint64 totalRegistros(const HistorialOrdenes &historial);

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

    static const RutaDocumento ruta;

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
