#pragma once
// How the writes of the commercial documents are judged: the sale at the counter, and the quotes,
// service orders and contracts that end in a sale. One decoder for all of them, set per
// operation by its success rule; the message is the answer's "mensaje", else its "error", else
// the operation's failure text on failure and nothing on success. No answer at all reads
// "Error de conexión con el servidor: " and the transport's text.
//
// An expected status whose body is empty or not a JSON object is a success without further
// keys: the document was made or changed, and reporting it as a connection error would invite
// sending it again with a new idempotency key. Any other status with a body that is not a JSON
// object (a proxy's error page) reads as a connection error; with an empty body it is a refusal
// with the failure text.
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>

#include <optional>
#include <string_view>

// The success rule of a write.
enum class ExitoEscritura {
    Creacion,      // 200 or 201, whatever the body says (registration, conversion, invoicing, approval)
    Modificacion,  // 200, and a readable body must hold "success" true (update, state, annulment, discard)
    Eliminacion,   // 200, or 204 with no body
};

ORVANE_APP_EXPORT QString textoErrorTransaccion();

// The decoder of every commercial write: the decoded body object as value and body.
// `textoFallo` replaces "Error en la transacción" as the failure text.
ORVANE_APP_EXPORT Resultado<Json> escrituraComercial(const ApiResponse &respuesta, ExitoEscritura exito,
                                                     const QString &textoFallo = textoErrorTransaccion());

// A key of a write's body as sent; null when absent.
ORVANE_APP_EXPORT Json claveDe(const Json &cuerpo, std::string_view clave);

// What a registration of a quote or a service order brings back.
struct ORVANE_APP_EXPORT DocumentoRegistrado {
    std::optional<qint64> id;                // the new document's id ("id_cotizacion", "id_orden")
    std::optional<QString> codigoComercial;  // its commercial code
    Json registro;                           // the saved document ("cotizacion", "orden"); null when absent
    Json consolidado;                        // passed on as sent; null when absent

    static DocumentoRegistrado leer(const Json &cuerpo, std::string_view claveId, std::string_view claveRegistro);
};
