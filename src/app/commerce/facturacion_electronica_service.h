#pragma once
// The "/api/facturacion-electronica" family: the business's electronic invoicing through its
// provider account. Stateless; no operation raises, and none sends an Idempotency-Key.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT FacturacionElectronicaService {
public:
    FacturacionElectronicaService() = delete;

    // The business's e-invoicing configuration: the object on 200; any other status, an answer
    // that is not an object or no answer is a failure, which the selling screens record as an
    // unknown availability.
    static QCoro::Task<Resultado<Json>> fetchConfig(qint64 idNegocio);
    // Whether a configuration offers electronic invoicing: "fe_activa" and
    // "fe_credenciales_completas" are both JSON true.
    static bool disponible(const Json &config);

    // Asks the service to emit a sale's electronic invoice again (a queued or rejected one).
    // Success is the answer's "ok" being JSON true, whatever the status. The message is the
    // "mensaje" of the answer's "resultado", else its "error"; a failure without either reads
    // "Sin respuesta", and no readable answer "Error de conexión: " and the reason.
    static QCoro::Task<Resultado<Json>> reintentarFactura(qint64 idNegocio, qint64 idVenta);
};
