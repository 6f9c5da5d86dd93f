#pragma once
// The "/api/sedes" family: the business's sites, their creation and edition, stock by site and
// the transfer of stock between two sites. Every request goes through the API client.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SedeService {
public:
    SedeService() = delete;

    // The sites answer ({sedes, multisede}) on 200.
    static QCoro::Task<Resultado<Json>> fetchSedes(qint64 idNegocio);
    // Writes: success on 201 (create) or 200 (update); the server's `message`, else `error`,
    // else the operation's own text on success; the decoded answer as value.
    static QCoro::Task<Resultado<Json>> crearSede(Json sede);
    static QCoro::Task<Resultado<Json>> actualizarSede(qint64 idSede, Json cambios);
    // The `stock` rows of a business, of one site when given, of the listed products when given
    // (an empty list asks nothing and gives no rows).
    static QCoro::Task<Resultado<QList<Json>>> fetchStockPorSede(qint64 idNegocio, std::optional<qint64> idSede,
                                                                std::optional<QList<qint64>> idsProductos = std::nullopt);
    // Moves stock between two sites; success on 201. `motivo` is sent only when not empty.
    static QCoro::Task<Resultado<Json>> trasladarStock(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                                       qint64 idSedeDestino, double cantidad, QString tipoStock,
                                                       QString motivo);

    // The path of the stock query (exposed for its tests).
    static QString rutaStock(qint64 idNegocio, std::optional<qint64> idSede, const std::optional<QList<qint64>> &idsProductos);
};
