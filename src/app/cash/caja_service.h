#pragma once
// The "/api/caja" family: the business's cash register. Reads of the open session, the pending
// monthly close and the suggested opening base; opening, manual movements, closing with the
// cash count and the monthly close; and the two report reads. Stateless; no operation raises.
#include "app_export.h"

#include "core/json.h"
#include "reports/reporte_data.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT BaseSugerida {
    double monto = 0;
    // "caja_anterior" (cash left by a register the server closed), "configuracion", or nothing.
    std::optional<QString> origen;
};

struct ORVANE_APP_EXPORT PreviewCierreMensual {
    bool success = false;
    QString message;                      // on failure
    std::optional<ReporteData> reporte;   // on success
};

class ORVANE_APP_EXPORT CajaService {
public:
    CajaService() = delete;

    // The open cash session of the business, or nothing (none open, or the read failed).
    static QCoro::Task<std::optional<Json>> cajaActual(qint64 idNegocio);
    // The past month still waiting for its close ({anio, mes, nombre_mes}), or nothing.
    static QCoro::Task<std::optional<Json>> mesPendiente(qint64 idNegocio);
    static QCoro::Task<BaseSugerida> baseSugerida(qint64 idNegocio);

    // Write results {success, message[, data]}. Each write carries a fresh Idempotency-Key.
    static QCoro::Task<Json> abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas, double baseInicial);
    static QCoro::Task<Json> registrarMovimiento(qint64 idCajaSesion, QString categoria, QString concepto,
                                                 QString tipo, double monto);
    static QCoro::Task<Json> cerrar(qint64 idCajaSesion, QString notas, double saldoContado);
    static QCoro::Task<Json> cerrarMes(qint64 idNegocio, int anio, int mes, QString notas);

    // The movements of one cash session as a report; nothing on failure.
    static QCoro::Task<std::optional<ReporteData>> detalle(qint64 idCajaSesion);
    static QCoro::Task<PreviewCierreMensual> previewCierreMensual(qint64 idNegocio, int anio, int mes);
};
