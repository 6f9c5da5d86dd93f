#pragma once
// The gates every flow that turns a document into a sale goes through (a quote's conversion, a
// service order's invoicing, a contract generation's approval): the request is sent, and its
// answer may say that no cash register is open, that the customer lacks invoicing data, or that
// the document was sold before. This routine sends the request, runs the gate the answer asks for
// and sends again (through `enviar`; the gate's answer settled the request, so each repeat goes
// with a new idempotency key) as often as the user goes through a gate; it shows the "already
// sold" notice. What a success or a refusal shows is left to the caller, which knows its own
// texts: it hears every outcome through `alConcluir`.
//
// The customer gate warns with the server's message (`clienteSinMensaje` when it sent none),
// looks the document's customer up by its identification and opens the customer dialog on it;
// once the customer is saved the request is sent again. Closing that dialog without saving ends
// the flow there.
#include "app_export.h"

#include "commerce/documento_comercial.h"
#include "commerce/modal_cobro.h"
#include "core/json.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;

struct ORVANE_APP_EXPORT TextosCompuertaVenta {
    QString textoCajaCerrada = QStringLiteral("Debes abrir tu caja antes de registrar esta venta. Ábrela para continuar.");
    // The closed-register notice says the server's own message when it sent one
    // (`textoCajaCerrada` otherwise).
    bool cajaConMensajeServidor = false;
    QString clienteSinMensaje = QStringLiteral("Faltan datos del cliente para poder facturar.");
    // The title of the customer notice, where the customer gate only tells (clienteSoloAviso).
    QString tituloClienteIncompleto;
    QString tituloYaVendida;
    // Followed by the sale's code and ". Puedes buscarla en el historial de ventas."
    QString textoYaVendida;
    // Without a code.
    QString textoYaVendidaSinCodigo;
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

struct ORVANE_APP_EXPORT CompuertaVenta {
    // One call, one request (ApiClient::postDocumento).
    std::function<QCoro::Task<ResultadoVenta>()> enviar;
    // The document's customer identification; empty: the customer gate only warns.
    QString identificacionCliente;
    // The customer gate is a notice and nothing more: the server's message (else
    // `textos.clienteSinMensaje`) under `textos.tituloClienteIncompleto`, closed with
    // "Entendido"; no customer is opened and the request is not sent again.
    bool clienteSoloAviso = false;
    TextosCompuertaVenta textos;
    // Every outcome, while the context still stands.
    std::function<void(const ResultadoCompuerta &)> alConcluir;
};

// Completes once the first pass is over (a pass started by a saved customer runs on its own).
ORVANE_APP_EXPORT QCoro::Task<> venderConCompuertas(QWidget *contexto, AppState &state, CompuertaVenta compuerta);

// The same pass, run from a charge dialog (OpcionesCobro::enviar): true when the dialog is to
// close, false after a refusal or a charge whose answer never came, so the dialog stays with the
// charge as it was and a second press sends it again.
ORVANE_APP_EXPORT QCoro::Task<bool> venderDesdeCobro(QWidget *contexto, AppState &state, CompuertaVenta compuerta);

// The notice of a document sold before ("Venta " + code as subtitle); completes when closed.
ORVANE_APP_EXPORT QCoro::Task<> mostrarYaVendida(QWidget *contexto, const TextosCompuertaVenta &textos,
                                                 const ResultadoVenta &venta);

// The charge of a document that becomes a sale (a quote, a service order): the server previews
// its totals and withholdings at `rutaVistaPrevia` (a failed preview is not reported: the dialog
// then shows no withholding rows and charges the document's own "total"), and the charge dialog
// opens with "Subtotal" and "IVA" of the document, the withholding rows and the previewed total.
// The caller's options give the texts and the e-invoicing flags. The charge result, or nothing
// when the user cancels (or the context went away).
ORVANE_APP_EXPORT QCoro::Task<std::optional<Json>> cobrarDocumento(QWidget *contexto, AppState &state,
                                                                   QString rutaVistaPrevia, DocumentoComercial documento,
                                                                   OpcionesCobro opciones);

// What a document's sale shows at its end: on a sale `textoVendida` followed by " · Venta " and
// the sale's code when the answer names one, then `recargar`; after the "already sold" notice
// `recargar`; a refusal the answer's message, else `textoRechazo`; a dismissed gate nothing.
ORVANE_APP_EXPORT void concluirVentaDeDocumento(QWidget *contexto, const ResultadoCompuerta &r,
                                                const QString &textoVendida, const QString &textoRechazo,
                                                const std::function<void()> &recargar);
