#pragma once
// The lines of every document rung up line by line (the point-of-sale cart, a quote, a service
// order, a contract): a list of cart line maps in the order they were added, the client's own
// running totals over them, the request item each line becomes in the body sent to the server,
// and the withholding concept the cart's services suggest.
//
// Money is in pesos and every price and line total includes the line's tax; a line's rate
// ("iva_rate") is a fraction, 0.19 when missing, and for an INC item its consumption-tax rate.
// A line keeps its figures as JSON reals; the client's arithmetic over them is done on the money
// type, and `lineaParaPayload` writes whole figures as integers.
// The totals are exact: callers round only when they show them. The amounts that count
// (withholdings, the final total) come from the server's preview.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace carrito {

// Gross total, tax included: the sum of the line totals ("total_linea", else "precio_unitario"
// × "cantidad").
ORVANE_APP_EXPORT Dinero totalBrutoCarrito(const QList<Json> &lineas);
// Total without tax: the line totals divided by (1 + their rate) when the rate is above 0. The
// lines of one rate are added first and divided once, so a long cart loses nothing to rounding.
ORVANE_APP_EXPORT Dinero subtotalCarrito(const QList<Json> &lineas);

// The request item of one line (an element of "productos" in the preview and creating bodies of
// a sale, a quote, a service order, a contract): "tipo_item", "cantidad", "total_linea",
// "precio_unitario", "iva_rate", then "id_servicio" for a service, or "id_producto" and
// "es_menudeo" for a product. Nothing else of the line is sent. Whole amounts and quantities go
// out as JSON integers.
ORVANE_APP_EXPORT Json lineaParaPayload(const Json &linea);
// Every line through `lineaParaPayload`, in order.
ORVANE_APP_EXPORT Json lineasParaPayload(const QList<Json> &lineas);

// The default withholding concept of the first service line that has one; products never
// suggest a concept.
ORVANE_APP_EXPORT std::optional<QString> conceptoSugeridoDelCarrito(const QList<Json> &lineas);

} // namespace carrito
