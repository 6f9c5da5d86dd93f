#pragma once
// The audit log's request: one page of who did what to which record of the business, 50 at a
// time, filtered by action and kind of record and searched by user or description. The server
// filters, counts and orders.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// A movement of the log: its texts as sent (a number written out); missing or null, nothing.
struct ORVANE_APP_EXPORT MovimientoAuditoria {
    std::optional<qint64> id;            // a JSON integer only
    std::optional<QString> fecha;
    std::optional<QString> usuario;      // usuario_nombre
    std::optional<QString> accion;
    std::optional<QString> descripcion;
    std::optional<QString> entidad;

    static std::optional<MovimientoAuditoria> leer(const Json &registro);
};

// One page of the log.
struct ORVANE_APP_EXPORT PaginaAuditoria {
    static constexpr int kPorPagina = 50;

    QList<MovimientoAuditoria> movimientos;  // in the order to show
    qint64 total = 0;
    bool totalEsMinimo = false;  // the server stopped counting: the total is a lower bound
    qint64 totalPages = 1;

    // Unreadable (nothing) when the answer is not an object, `movimientos` is not a list of
    // objects or a figure or flag is of the wrong kind; missing keys take the defaults above.
    static std::optional<PaginaAuditoria> leer(const Json &respuesta);
};

class ORVANE_APP_EXPORT AuditoriaService {
public:
    AuditoriaService() = delete;

    // `page`, `per_page` 50, `accion` and `entidad` when given and not empty, `search` when not
    // empty (as typed); form-encoded (a blank as "+").
    static QString consulta(const std::optional<QString> &accion, const std::optional<QString> &entidad, int page,
                            const QString &search);
    // The page on status 200; a refusal, no answer or an unreadable page is a failure.
    static QCoro::Task<Resultado<PaginaAuditoria>> fetchMovimientos(qint64 idNegocio, std::optional<QString> accion,
                                                                     std::optional<QString> entidad, int page,
                                                                     QString search);
};
