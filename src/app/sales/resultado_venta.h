#pragma once
// The sale result: what a request that makes a sale answers (the registration at the counter, a
// quote's conversion, an order's invoicing, a contract generation's approval). It is judged as a
// creating commercial write (200 or 201, whatever the body says); its keys are read from the
// answer on either side.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>

// The keys of a sale result, read from the answer on either side: a refusal tells why (a cash
// register must be open, the customer lacks invoicing data, the sale was made before) and a
// success carries the sale. Values "as sent" are null when the answer lacks them.
struct ORVANE_APP_EXPORT RespuestaVenta {
    bool requiereCaja = false;       // "requiere_caja" is JSON true
    bool clienteIncompleto = false;  // "cliente_incompleto" is JSON true; the message says what is missing
    Json camposFaltantes;            // as sent
    Json idVenta;                    // the new sale's id, as sent
    Json consolidado;                // the sale's consolidated totals, as sent
    Json venta;                      // the sale made, as sent
    Json idVentaGenerada;            // a sale made earlier from the same document, as sent
    Json codigoVentaGenerada;        // that sale's commercial code, as sent

    static RespuestaVenta leer(const Json &cuerpo);
    // The keys of a result, on success and on failure alike (none after a transport failure).
    static RespuestaVenta de(const Resultado<RespuestaVenta> &resultado);

    // The answer names a sale made earlier from the same document.
    bool yaGenerada() const { return !idVentaGenerada.is_null(); }
    // The made sale's "codigo_comercial"; empty without a sale or a code.
    QString codigoVenta() const;
    // The earlier sale's code as text; empty when the answer names none.
    QString codigoGenerada() const;
};

using ResultadoVenta = Resultado<RespuestaVenta>;

// The sale result of a creating request (registration at the counter, a quote's conversion, an
// order's invoicing, a contract generation's approval).
ORVANE_APP_EXPORT ResultadoVenta resultadoVenta(const ApiResponse &respuesta);
