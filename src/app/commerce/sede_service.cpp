/*
 * Builds the requests about sites and their stock, and turns each response into a Resultado. Reads
 * go out as GET; creating a site and moving stock go through postDocumento, and an update goes
 * through PUT. The writes share one rule that differs by its success status and text, and the
 * stock path is put together apart from its request.
 */
#include "sede_service.h"

#include "core/api_client.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

// The order of the keys matters: `message` is preferred to `error`. The single status in `exito`
// is the one taken as success, so a creation answered with 200 would not match its 201.
resultado::Regla reglaSede(int exito, QString textoExito)
{
    return {.exitos = {exito}, .clavesMensaje = {"message", "error"}, .textoExito = std::move(textoExito)};
}

} // namespace

QCoro::Task<Resultado<Json>> SedeService::fetchSedes(qint64 idNegocio)
{
    const ApiResponse response = co_await ApiClient::get(u"/api/sedes/"_s + QString::number(idNegocio));
    co_return resultado::objeto(response, {});
}

QCoro::Task<Resultado<Json>> SedeService::crearSede(Json sede)
{
    // A creating request: the same site sent again after a lost answer keeps its key.
    const ApiResponse response = co_await ApiClient::postDocumento(u"/api/sedes/"_s, std::move(sede));
    co_return resultado::escritura(response, reglaSede(201, u"Sede creada"_s));
}

QCoro::Task<Resultado<Json>> SedeService::actualizarSede(qint64 idSede, Json cambios)
{
    const ApiResponse response = co_await ApiClient::put(u"/api/sedes/"_s + QString::number(idSede), std::move(cambios));
    co_return resultado::escritura(response, reglaSede(200, u"Sede actualizada"_s));
}

// Joins the filters that are present. Business 7, site 3 and products 10 and 12 give
// "/api/sedes/stock/7?id_sede=3&ids=10,12"; with neither filter the path ends at the 7, without a
// question mark.
QString SedeService::rutaStock(qint64 idNegocio, std::optional<qint64> idSede,
                               const std::optional<QList<qint64>> &idsProductos)
{
    // Only whole numbers go into this query, written as plain decimals.
    QStringList partes;
    if (idSede)
        partes << u"id_sede="_s + QString::number(*idSede);
    // A list that is present but empty would write "ids=" with nothing after it;
    // fetchStockPorSede() returns before that can happen.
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

QCoro::Task<Resultado<QList<Json>>> SedeService::fetchStockPorSede(qint64 idNegocio, std::optional<qint64> idSede,
                                                                  std::optional<QList<qint64>> idsProductos)
{
    // No list means no filter by product, while an empty list means no products, so the latter is
    // answered here with success and no request.
    if (idsProductos && idsProductos->isEmpty())
        co_return Resultado<QList<Json>>::exito({});
    const ApiResponse response = co_await ApiClient::get(rutaStock(idNegocio, idSede, idsProductos));
    const Resultado<Json> leido = resultado::listaEn(response, "stock", {.exitos = {200}}, false);
    // Entries of `stock` that are not objects are dropped without failing the read, so callers can
    // rely on each row being an object.
    co_return leido.mapear([](const Json &stock) {
        QList<Json> rows;
        for (const Json &row : stock)
            if (row.is_object())
                rows.append(row);
        return rows;
    });
}

QCoro::Task<Resultado<Json>> SedeService::trasladarStock(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                                         qint64 idSedeDestino, double cantidad, QString tipoStock,
                                                         QString motivo)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["id_producto"] = idProducto;
    body["id_sede_origen"] = idSedeOrigen;
    body["id_sede_destino"] = idSedeDestino;
    body["cantidad"] = cantidad;
    body["tipo_stock"] = json::toStd(tipoStock);
    // An empty reason leaves the key out of the body instead of sending an empty text.
    if (!motivo.isEmpty())
        body["motivo"] = json::toStd(motivo);
    // A movement of stock: sent again after its answer was lost, it keeps its key and moves once.
    const ApiResponse response = co_await ApiClient::postDocumento(u"/api/sedes/traslado"_s, std::move(body));
    co_return resultado::escritura(response, reglaSede(201, u"Traslado registrado"_s));
}
