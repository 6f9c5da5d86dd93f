#pragma once
// The "/api/sedes" family: the business's sites, their creation and edition, stock by site and
// the transfer of stock between two sites. Every request goes through the API client.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SedeService {
public:
    SedeService() = delete;

    // The sites answer ({sedes, multisede}) on 200; nothing on any other status, a body that is
    // not an object, or a failure.
    static QCoro::Task<std::optional<Json>> fetchSedes(qint64 idNegocio);
    // Write results {success, data, message}: success on 201 (create) or 200 (update).
    static QCoro::Task<Json> crearSede(Json sede);
    static QCoro::Task<Json> actualizarSede(qint64 idSede, Json cambios);
    // The `stock` rows of a business, of one site when given, of the listed products when given
    // (an empty list asks nothing and gives no rows). Nothing on failure.
    static QCoro::Task<std::optional<QList<Json>>> fetchStockPorSede(qint64 idNegocio, std::optional<qint64> idSede,
                                                                    std::optional<QList<qint64>> idsProductos = std::nullopt);
    // Moves stock between two sites; success on 201. `motivo` is sent only when not empty.
    static QCoro::Task<Json> trasladarStock(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                            qint64 idSedeDestino, double cantidad, QString tipoStock, QString motivo);

    // The path of the stock query (exposed for its tests).
    static QString rutaStock(qint64 idNegocio, std::optional<qint64> idSede, const std::optional<QList<qint64>> &idsProductos);
};
