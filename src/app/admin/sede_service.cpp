/*
 * Reads branches and their stock, and writes new branches, changes and stock transfers. Reads give
 * nullopt on any failure, without a reason. Writes always give an object with "success", and a
 * shared helper builds it from the answer and the one status that the operation expects.
 */
#include "sede_service.h"

#include "core/api_client.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

// A write answer: success by status alone; the server's `message` or `error`, else the
// operation's own text, which is only ever shown on its own side (a failure without a text
// carries none, so the caller shows its own).
Json resultadoEscritura(const ApiResponse &response, int esperado, const char *textoExito)
{
    // With no valid answer the result has no "data" key, unlike the results built further down.
    if (!response.ok())
        return Json{{"success", false}, {"message", json::toStd(u"Error de conexión: "_s + response.errorText)}};
    Json data = Json::object();
    // An empty body is not an error: data stays {} and the status decides, so an update answered
    // by a bare 200 succeeds with "Sede actualizada".
    if (!response.body.trimmed().isEmpty()) {
        const auto parsed = response.json();
        if (!parsed)
            return Json{{"success", false},
                        {"message", json::toStd(u"Error de conexión: la respuesta no es JSON"_s)}};
        data = *parsed;
    }
    // The match is exact: a 200 where 201 is expected counts as a failure.
    const bool success = response.statusCode == esperado;
    Json r = Json::object();
    r["success"] = success;
    r["data"] = data;
    // A null "message" is treated as absent, so "error" still gets its turn.
    const Json *message = json::find(data, "message");
    if (!message || message->is_null())
        message = json::find(data, "error");
    if (message && !message->is_null())
        r["message"] = json::toStd(json::text(*message));
    else if (success)
        r["message"] = textoExito;
    return r;
}

} // namespace

// Gives the whole answer object, not a list taken out of it.
QCoro::Task<std::optional<Json>> SedeService::fetchSedes(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/sedes/"_s + QString::number(idNegocio));
    if (!response.ok() || response.statusCode != 200)
        co_return std::nullopt;
    auto body = response.json();
    if (!body || !body->is_object())
        co_return std::nullopt;
    co_return body;
}

QCoro::Task<Json> SedeService::crearSede(Json sede)
{
    const ApiResponse response = co_await ApiClient::post(u"/api/sedes/"_s, std::move(sede));
    co_return resultadoEscritura(response, 201, "Sede creada");
}

QCoro::Task<Json> SedeService::actualizarSede(qint64 idSede, Json cambios)
{
    const ApiResponse response = co_await ApiClient::put(u"/api/sedes/"_s + QString::number(idSede), std::move(cambios));
    co_return resultadoEscritura(response, 200, "Sede actualizada");
}

// Business 7, branch 3 and products 10 and 11 give "/api/sedes/stock/7?id_sede=3&ids=10,11"; with
// neither filter the path has no question mark.
QString SedeService::rutaStock(qint64 idNegocio, std::optional<qint64> idSede,
                               const std::optional<QList<qint64>> &idsProductos)
{
    // Only whole numbers go into this query, written as plain decimals.
    QStringList partes;
    if (idSede)
        partes << u"id_sede="_s + QString::number(*idSede);
    if (idsProductos) {
        QStringList ids;
        for (const qint64 id : *idsProductos)
            ids << QString::number(id);
        partes << u"ids="_s + ids.join(u',');
    }
    QString path = u"/api/sedes/stock/"_s + QString::number(idNegocio);
    if (!partes.isEmpty())
        path += u'?' + partes.join(u'&');
    return path;
}

QCoro::Task<std::optional<QList<Json>>> SedeService::fetchStockPorSede(qint64 idNegocio, std::optional<qint64> idSede,
                                                                      std::optional<QList<qint64>> idsProductos)
{
    // An empty list asks for no products and is answered without a request, whereas nullopt means
    // no product filter. Without this check the query would carry an "ids=" with nothing after it.
    if (idsProductos && idsProductos->isEmpty())
        co_return QList<Json>();
    const ApiResponse response = co_await ApiClient::get(rutaStock(idNegocio, idSede, idsProductos));
    if (!response.ok() || response.statusCode != 200)
        co_return std::nullopt;
    const auto body = response.json();
    // This points into body, which must outlive the loop that copies the rows.
    const Json *stock = body ? json::find(*body, "stock") : nullptr;
    if (!stock || !stock->is_array())
        co_return std::nullopt;
    QList<Json> rows;
    // Entries that are not objects are skipped, so the result can be shorter than the server's
    // array.
    for (const Json &row : *stock)
        if (row.is_object())
            rows.append(row);
    co_return rows;
}

QCoro::Task<Json> SedeService::trasladarStock(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                              qint64 idSedeDestino, double cantidad, QString tipoStock, QString motivo)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["id_producto"] = idProducto;
    body["id_sede_origen"] = idSedeOrigen;
    body["id_sede_destino"] = idSedeDestino;
    body["cantidad"] = cantidad;
    body["tipo_stock"] = json::toStd(tipoStock);
    // An empty reason is left out of the body instead of being sent as empty text.
    if (!motivo.isEmpty())
        body["motivo"] = json::toStd(motivo);
    const ApiResponse response = co_await ApiClient::post(u"/api/sedes/traslado"_s, std::move(body));
    co_return resultadoEscritura(response, 201, "Traslado registrado");
}
