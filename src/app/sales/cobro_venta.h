#pragma once
// What the charge of a counter sale sends: the preview body that asks the server for the final
// total and withholdings, the choices the cashier made in "Confirmar venta", the registration
// body built from them and the cart, and the lines sold beyond their stock that the cashier must
// confirm first when the business sells into negative stock.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "commerce/formas_pago.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The charge choices of one confirmation. A retry after correcting the customer sends them again
// with the cart and customer of that moment.
struct ORVANE_APP_EXPORT EleccionCobro {
    QString metodoPago;                     // "Crédito", "Efectivo", a single method or "Mixto"
    QString tipoVenta;                      // "Contado" or "Crédito"
    std::optional<Dinero> cambio;           // only with the cash received
    std::optional<qint64> diasCredito;      // the typed term of a credit sale
    std::optional<Dinero> efectivoRecibido; // the cash handed over, for a cash part of a cash sale
    bool facturar = false;                  // "facturar_electronicamente" as it is sent
    bool imprimir = true;                   // print the receipt once the sale is registered
    std::optional<QList<FormaPago>> pagos;  // when the split needs a payment list

    bool operator==(const EleccionCobro &) const = default;
};

namespace cobro_venta {

// {"id_negocio", "id_cliente", "concepto_retencion", "productos"}: the customer's id and the
// concept, or JSON null.
ORVANE_APP_EXPORT Json cuerpoPrevisualizacion(qint64 idNegocio, const std::optional<Json> &cliente,
                                              const std::optional<QString> &concepto, const QList<Json> &carrito);

// The registration body, keys in the order the server lists them. `idUsuario` goes as the session
// holds it; "dias_credito" only above 0, "efectivo_recibido" and "cambio" only when known,
// "pagos" only when not empty.
ORVANE_APP_EXPORT Json cuerpoRegistro(qint64 idNegocio, const Json &idUsuario, const std::optional<Json> &cliente,
                                      const std::optional<QString> &concepto, const QList<Json> &carrito,
                                      const EleccionCobro &eleccion);

// One line per product sold beyond its stock ("name  ·  se venden 3 y hay 2"), the cart's lines
// of one product taken together; empty when negative stock is not allowed (nothing can be sold
// beyond stock then).
ORVANE_APP_EXPORT QStringList lineasSinExistencia(const QList<Json> &carrito, bool permiteNegativo);

} // namespace cobro_venta
