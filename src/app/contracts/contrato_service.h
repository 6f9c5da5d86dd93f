#pragma once
// The "/api/contratos" requests: recurring-billing contracts (the list by state, those due for
// renewal, one contract, creation, update, deletion, change of state) and the generations the
// service makes from them, one per billing period (the list by state, approval into a sale,
// discard with a reason). Stateless; no operation raises. Creating a contract and approving a
// generation carry a fresh idempotency key on every call.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT ContratoService {
public:
    ContratoService() = delete;

    // Lists are not paged: the value is the list of records. On status 200 it is the body when
    // that is a JSON list, or the list under its "items"; any other readable body is an empty
    // list. A refusal keeps its status; no answer, or a body that is not JSON, is a
    // connection-side failure.
    // `estado` is empty (all), "borrador", "activo", "suspendido" or "terminado".
    static QCoro::Task<Resultado<Json>> fetchContratos(QString estado);
    // Contracts due for renewal within 30 days (callers only tell success from failure).
    static QCoro::Task<Resultado<Json>> fetchPorRenovar();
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
    static QCoro::Task<Resultado<Json>> fetchGeneraciones(QString estado);
    // The approval body ({concepto_retencion}), sent unchanged. A sale result.
    static QCoro::Task<ResultadoVenta> aprobarGeneracion(qint64 idGeneracion, Json body);
    // Success on 200 with the body's "success" true.
    static QCoro::Task<Resultado<Json>> descartarGeneracion(qint64 idGeneracion, QString motivo);
};
