#pragma once
// The "/api/caja" family: the business's cash register. Reads of the open session, the pending
// monthly close and the suggested opening base; opening, manual movements, closing with the
// cash count and the monthly close; and the two report reads. Stateless; every operation
// answers a typed result, so a read that failed is never taken for "no register open".
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "commerce/reporte_data.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT BaseSugerida {
    Dinero monto;
    // "caja_anterior" (cash left by a register the server closed), "configuracion", or nothing.
    std::optional<QString> origen;
};

class ORVANE_APP_EXPORT CajaService {
public:
    CajaService() = delete;

    // The open cash session of the business; none when the answer names none (no register is
    // open). A failed or unreadable read is a failure.
    static QCoro::Task<Resultado<std::optional<Json>>> cajaActual(qint64 idNegocio);
    // The past month still waiting for its close ({anio, mes, nombre_mes}), or none.
    static QCoro::Task<Resultado<std::optional<Json>>> mesPendiente(qint64 idNegocio);
    // A missing suggestion is 0; a suggestion that is not a number makes the answer unreadable.
    static QCoro::Task<Resultado<BaseSugerida>> baseSugerida(qint64 idNegocio);

    // Writes: success exactly on their status (201; 200 for the close), the server's `error`
    // else the operation's own text on its side. Each carries the key of its document
    // (ApiClient::postDocumento: the same after an answer that never came); the decoded answer is the value (the new session under `caja`) and stays in the body of a
    // refusal (the pending month under `mes_pendiente`).
    static QCoro::Task<Resultado<Json>> abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas,
                                              Dinero baseInicial);
    static QCoro::Task<Resultado<Json>> registrarMovimiento(qint64 idCajaSesion, QString categoria, QString concepto,
                                                            QString tipo, Dinero monto);
    static QCoro::Task<Resultado<Json>> cerrar(qint64 idCajaSesion, QString notas, Dinero saldoContado);
    static QCoro::Task<Resultado<Json>> cerrarMes(qint64 idNegocio, int anio, int mes, QString notas);

    // The movements of one cash session as a report.
    static QCoro::Task<Resultado<ReporteData>> detalle(qint64 idCajaSesion);
    // The month's cash as a report; a refusal carries the server's `error`, else "No se pudo
    // generar la vista previa".
    static QCoro::Task<Resultado<ReporteData>> previewCierreMensual(qint64 idNegocio, int anio, int mes);

    static inline const QString kSinConexion = QStringLiteral("No se pudo conectar con el servidor");
};
