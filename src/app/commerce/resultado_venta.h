#pragma once
// What a request that registers a sale came to: the point of sale's registration, and the
// conversions of a quote, a service order or a contract generation into a sale, which answer
// the same way. One decoder reads them all.
//
// Besides success and the message, the answer may carry two gates that every selling flow acts
// on: `requiereCaja` (the server refused because no cash register is open) and
// `clienteIncompleto` (the customer lacks data that invoicing needs; `mensajeRespuesta` says
// what, when the server said it). Both count only when the server sends them as JSON true, also
// on a refusal.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"

#include <QtCore/QString>

#include <optional>

struct ORVANE_APP_EXPORT ResultadoVenta {
    // The status was 200 or 201.
    bool success = false;
    // The server's "mensaje", else its "error"; else nothing on success and "Error en la
    // transacción" on a refusal; "Error de conexión con el servidor: " and the reason when no
    // readable answer came.
    std::optional<QString> mensaje;
    // The answer's own text ("mensaje", else "error"), nothing when it sent none: the gates
    // word their message themselves when the server did not.
    std::optional<QString> mensajeRespuesta;
    bool requiereCaja = false;
    bool clienteIncompleto = false;
    // The server's "campos_faltantes", as sent (null when absent).
    Json camposFaltantes;
    // The new sale's id (the registration and a quote conversion send it).
    std::optional<qint64> idVenta;
    // The registered sale's consolidated totals ("total_final"...), an object.
    std::optional<Json> consolidado;
    // The registered sale record, an object: the receipt prints from it.
    std::optional<Json> venta;
    // Conversions only: a sale generated earlier from the same document, as sent (null when
    // absent).
    Json idVentaGenerada;
    Json codigoVentaGenerada;

    // Not part of the answer: no answer came, it timed out, or it could not be read. Only
    // `success` (false) and `mensaje` are set then.
    bool errorRed = false;
    // No answer came at all: the sale may have been made (`mensaje` says so); the same unchanged
    // request sent again keeps its key.
    bool desenlaceIncierto = false;
    // The HTTP status; 0 when no answer came.
    int status = 0;

    // `mensaje`, or `siFalta` when there is none.
    QString mensajeO(const QString &siFalta) const { return mensaje.value_or(siFalta); }

    // Reads an answer with the decoder of every creating commercial write (escritura_comercial.h):
    // an accepted status whose body is empty or not a JSON object is a success that carries
    // nothing else (the sale was made: it must not read as a connection error and be sent again
    // with a new key); a refused status with such a body (a proxy's error page) reads as a
    // connection error.
    static ResultadoVenta leer(const ApiResponse &respuesta);
};
