/*
 * Turns the cart, the customer and the cashier's choices into JSON request bodies, and finds the
 * products sold beyond their stock. Both bodies use the same helpers for the customer, the concept
 * and the cart lines, so the preview and the registration describe a sale in the same form. The
 * functions keep no state and send nothing.
 */
#include "cobro_venta.h"

#include "kit/format/cantidad.h"
#include "commerce/carrito.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace cobro_venta {

namespace {

// No customer and a customer without the key both give JSON null, so the key is still sent.
Json idCliente(const std::optional<Json> &cliente)
{
    return cliente ? cliente->value("id_cliente", Json()) : Json();
}

Json conceptoJson(const std::optional<QString> &concepto)
{
    return concepto ? Json(json::toStd(*concepto)) : Json();
}

// How far above its stock a product may be sold before it counts (float noise of fractions).
constexpr double kToleranciaStock = 0.000001;

} // namespace

Json cuerpoPrevisualizacion(qint64 idNegocio, const std::optional<Json> &cliente, const std::optional<QString> &concepto,
                            const QList<Json> &carrito)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["id_cliente"] = idCliente(cliente);
    body["concepto_retencion"] = conceptoJson(concepto);
    body["productos"] = carrito::lineasParaPayload(carrito);
    return body;
}

Json cuerpoRegistro(qint64 idNegocio, const Json &idUsuario, const std::optional<Json> &cliente,
                    const std::optional<QString> &concepto, const QList<Json> &carrito, const EleccionCobro &e)
{
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["id_usuario"] = idUsuario;
    body["id_cliente"] = idCliente(cliente);
    body["metodo_pago"] = json::toStd(e.metodoPago);
    body["tipo_venta"] = json::toStd(e.tipoVenta);
    // A term of 0 is dropped just like a missing one: 30 is sent, 0 is not.
    if (e.diasCredito && *e.diasCredito > 0)
        body["dias_credito"] = *e.diasCredito;
    if (e.efectivoRecibido) {
        body["efectivo_recibido"] = e.efectivoRecibido->aJson();
        // Cash received without a known change goes out with a change of 0.
        body["cambio"] = e.cambio.value_or(0).aJson();
    }
    body["concepto_retencion"] = conceptoJson(concepto);
    body["facturar_electronicamente"] = e.facturar;
    if (e.pagos && !e.pagos->isEmpty()) {
        Json pagos = Json::array();
        for (const FormaPago &p : *e.pagos)
            pagos.push_back(p.toJson());
        body["pagos"] = pagos;
    }
    body["productos"] = carrito::lineasParaPayload(carrito);
    return body;
}

QStringList lineasSinExistencia(const QList<Json> &carrito, bool permiteNegativo)
{
    if (!permiteNegativo)
        return {};
    struct Producto {
        double vendido = 0;
        QString nombre;
        double stock = 0;
    };
    // QHash keeps no useful order, so `orden` holds the ids as they first appear in the cart.
    QList<qint64> orden;
    QHash<qint64, Producto> productos;
    for (const Json &linea : carrito) {
        const auto id = json::intId(linea, "id_producto");
        if (!id)
            continue;
        if (!productos.contains(*id))
            orden.append(*id);
        Producto &p = productos[*id];
        p.vendido += json::num(linea, "cantidad");
        // The last line of the product says its name and stock.
        p.nombre = json::str(linea, "nombre", u"-"_s);
        // Assigned while `vendido` is added up: summing the stock too would count it once per
        // line.
        p.stock = json::num(linea, "stock_empaquetado") + json::num(linea, "stock_menudeo");
    }
    QStringList lineas;
    for (qint64 id : orden) {
        const Producto &p = productos[id];
        // Lines of 2 and 1 with a stock of 2 give 3 - 2 = 1, which is listed; selling exactly 2
        // gives 0 and is not.
        if (p.vendido - p.stock > kToleranciaStock)
            lineas.append(p.nombre + u"  ·  se venden "_s + cantidad::formatearCantidad(p.vendido) + u" y hay "_s
                          + cantidad::formatearCantidad(p.stock));
    }
    return lineas;
}

} // namespace cobro_venta
