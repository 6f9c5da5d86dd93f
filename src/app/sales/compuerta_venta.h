#pragma once
// The gates every flow that turns a document into a sale goes through (a quote's conversion, a
// service order's invoicing, a contract generation's approval): the request is sent, and its
// answer may say that no cash register is open, that the customer lacks invoicing data, or that
// the document was sold before. This routine sends the request, runs the gate the answer asks for
// and sends again (through `enviar`, which makes a new idempotency key on every call) as often as
// the user goes through a gate; it shows the "already sold" notice. What a success or a refusal
// shows is left to the caller, which knows its own texts.
#include "app_export.h"

#include "sales/resultado_venta.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;

struct ORVANE_APP_EXPORT TextosCompuertaVenta {
    QString textoCajaCerrada = QStringLiteral("Debes abrir tu caja antes de registrar esta venta. Ábrela para continuar.");
    QString clienteSinMensaje = QStringLiteral("Faltan datos del cliente para poder facturar.");
    QString tituloYaVendida;
    // Followed by the sale's code and ". Puedes buscarla en el historial de ventas."
    QString textoYaVendida;
    // Without a code.
    QString textoYaVendidaSinCodigo;
};

struct ORVANE_APP_EXPORT CompuertaVenta {
    // One call, one request with a fresh idempotency key.
    std::function<QCoro::Task<ResultadoVenta>()> enviar;
    // The customer gate after the warning: true when the customer was corrected and the request
    // goes again. Nothing: the warning is all.
    std::function<QCoro::Task<bool>()> corregirCliente;
    TextosCompuertaVenta textos;
};

enum class DesenlaceVenta {
    Vendida,      // the sale was made
    YaVendida,    // the document had been sold before; the notice was shown and closed
    Rechazada,    // refused (or no answer): the caller shows the message
    Detenida,     // a gate was dismissed; nothing more to show
};

struct ORVANE_APP_EXPORT ResultadoCompuerta {
    DesenlaceVenta desenlace = DesenlaceVenta::Rechazada;
    ResultadoVenta venta;  // the last answer
};

// Nothing when `contexto` went away meanwhile (nothing more may be shown then).
ORVANE_APP_EXPORT QCoro::Task<std::optional<ResultadoCompuerta>> venderConCompuertas(QWidget *contexto, AppState &state,
                                                                                   CompuertaVenta compuerta);

// The notice of a document sold before ("Venta " + code as subtitle); completes when closed.
ORVANE_APP_EXPORT QCoro::Task<> mostrarYaVendida(QWidget *contexto, const TextosCompuertaVenta &textos,
                                                 const ResultadoVenta &venta);
