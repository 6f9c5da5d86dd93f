#pragma once
// The Idempotency-Key of every creating or paying request (a sale, a payment, a charge, a
// register operation, a document or record created).
//
// A request whose answer never came (a time-out, a connection lost on the way) may have been
// carried out by the service. Its key is kept, bound to the fingerprint of what was sent (method,
// path and body bytes), so sending the same unchanged document again repeats the key and the
// service counts it once. Any answer, success or refusal, settles the document: its next send is a
// new request with a fresh key, and so is every other document.
//
// The keys live for the session of one business: `olvidarTodas` runs when the business or the
// user changes. A flow whose document the user discards (an emptied cart) forgets its path, so a
// new document that happens to be equal is never taken for the one whose answer was lost.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct ApiResponse;

class ORVANE_APP_EXPORT ClavesIdempotencia {
public:
    ClavesIdempotencia() = delete;

    // How many unsettled documents are remembered; the oldest goes first past that.
    static constexpr int kMaximo = 64;

    // The fingerprint of one request as it goes out.
    static QByteArray huella(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo);
    // The key of the unsettled document with this fingerprint, else a fresh one.
    static QString claveDe(const QByteArray &huella);
    // What became of a request sent with `clave`: answered (by success or refusal) settles the
    // document; no answer keeps its key for the next send of the same document.
    static void anotar(const QByteArray &huella, const QString &ruta, const QString &clave, bool respondida);

    // Whether an answer of the service itself came: not a transport failure, nor a gateway's own
    // page for a request it passed on and then lost (502) or gave up waiting for (504). Only such an
    // answer settles a creating request.
    static bool respondida(const ApiResponse &respuesta);
    // Marks a creating request that got no answer of the service, yet may have left (a time-out, a
    // connection lost, also after the request was sent, a gateway's page), as of unknown outcome
    // (`ApiResponse::desenlaceIncierto`). A flow that keeps one key of its own for all its attempts
    // (the new inventory adjustment) sends through ApiClient::post with that key and marks its
    // answer here.
    static void marcarDesenlace(ApiResponse &respuesta);

    // Drops the unsettled documents sent to `ruta`.
    static void olvidarRuta(const QString &ruta);
    static void olvidarTodas();
};
