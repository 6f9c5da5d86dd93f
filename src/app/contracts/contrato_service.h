#pragma once
// The "/api/contratos" requests: recurring-billing contracts (the list by state, those due for
// renewal, one contract, creation, update, deletion, change of state) and the generations the
// service makes from them, one per billing period (the list by state, approval into a sale,
// discard with a reason). Stateless; no operation raises. Creating a contract and approving a
// generation carry a fresh idempotency key on every call.
#include "app_export.h"

#include "commerce/documento_comercial.h"
#include "commerce/documento_service.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A recurring-billing contract.
struct ORVANE_APP_EXPORT Contrato : DocumentoComercial {
    QString periodicidad;                      // "mensual" … "anual"
    std::optional<QString> diaCorte;           // "dia_corte", as sent
    std::optional<QString> fechaInicio;        // ISO dates as sent
    std::optional<QString> fechaFin;
    std::optional<QString> proximaGeneracion;
    Json idSede;                               // "id_sede" as sent; null without a site
    std::optional<QString> tipoVenta;          // "Contado" or "Crédito"
    std::optional<QString> diasCredito;
    std::optional<QString> metodoPago;
    bool facturarElectronicamente = false;

    static std::optional<Contrato> leer(const Json &registro);
};

// A sale the service proposes for one billing period of an active contract.
struct ORVANE_APP_EXPORT GeneracionContrato {
    std::optional<qint64> id;                 // "id_generacion", only a JSON integer
    QString idTexto;
    std::optional<QString> codigoContrato;    // not blank
    QString idContratoTexto;
    std::optional<QString> cliente;           // not blank
    QString estado = QStringLiteral("pendiente");  // a missing or non-text state counts as pending
    QString periodoInicio;
    QString periodoFin;
    QString fechaGenerada;
    Dinero totalEstimado;
    std::optional<QString> resolvio;          // who approved or discarded it, not blank
    std::optional<QString> codigoVentaGenerada;
    std::optional<QString> motivoDescarte;
    Json mapa;

    static std::optional<GeneracionContrato> leer(const Json &registro);
};

class ORVANE_APP_EXPORT ContratoService {
public:
    ContratoService() = delete;

    static const RutaDocumento ruta;

    // Lists are not paged: the value is the list of records. On status 200 they are the body's
    // when that is a JSON list, or those under its "items"; any other readable body is an empty
    // list. A refusal keeps its status; no answer, a body that is not JSON, or a record that does
    // not read is a connection-side failure.
    // `estado` is empty (all), "borrador", "activo", "suspendido" or "terminado".
    static QCoro::Task<Resultado<QList<Contrato>>> fetchContratos(QString estado);
    // Contracts due for renewal within 30 days.
    static QCoro::Task<Resultado<QList<Contrato>>> fetchPorRenovar();
    // The contract map; a failure on any other answer.
    static QCoro::Task<Resultado<Json>> fetchDetalle(qint64 idContrato);

    // The form's body, sent unchanged. The value is the saved contract: the answer's "contrato",
    // else the whole answer. Creation succeeds on 200 or 201; update and change of state on 200
    // with the body's "success" true.
    static QCoro::Task<Resultado<Json>> registrarContrato(Json body);
    static QCoro::Task<Resultado<Json>> actualizarContrato(qint64 idContrato, Json body);
    // `estado` is "activo", "suspendido" or "terminado".
    static QCoro::Task<Resultado<Json>> cambiarEstado(qint64 idContrato, QString estado);
    // Success on 200, or 204 with no body; "Error al eliminar" on a refusal without a message.
    static QCoro::Task<Resultado<Json>> eliminarContrato(qint64 idContrato);

    // `estado` is "pendiente", "aprobada" or "descartada".
    static QCoro::Task<Resultado<QList<GeneracionContrato>>> fetchGeneraciones(QString estado);
    // The approval body ({concepto_retencion}), sent unchanged. A sale result.
    static QCoro::Task<ResultadoVenta> aprobarGeneracion(qint64 idGeneracion, Json body);
    // Success on 200 with the body's "success" true.
    static QCoro::Task<Resultado<Json>> descartarGeneracion(qint64 idGeneracion, QString motivo);
};
