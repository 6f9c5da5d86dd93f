#pragma once
// The "/api/documentos-soporte" requests (the list, the generation, the annulment and the two
// DIAN retries) and the read of the withholding catalogue the generation form offers. Every
// operation answers a typed result and none raises; a read that failed is a failure, never an
// empty list, so the screens can say so and offer to try again.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "support_docs/documento_soporte.h"

#include <QtCore/QList>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT DocumentoSoporteService {
public:
    DocumentoSoporteService() = delete;

    static constexpr int kPorPagina = 100;

    // Every document of the business, in the server's order: page after page of 100 until the
    // last the server announces. A page that fails or does not read fails the whole list.
    static QCoro::Task<Resultado<QList<DocumentoSoporte>>> listar(qint64 idNegocio);
    // Sent as a document with the motive as given. Success on 200; the message is the answer's
    // "mensaje", else its "error".
    static QCoro::Task<Resultado<Json>> anular(qint64 idNegocio, qint64 idDocumento, QString motivo);
    // Ask the DIAN again for a pending or rejected document / adjustment note. The answer's own
    // `success` decides, whatever the status; the message is "mensaje", else "error".
    static QCoro::Task<Resultado<Json>> reintentarEmision(qint64 idNegocio, qint64 idDocumento);
    static QCoro::Task<Resultado<Json>> reintentarNota(qint64 idNegocio, qint64 idNota);
    // Sent as a document, unchanged. Success on 201 (also with an empty or unreadable answer: the
    // document exists, a second press would make another one), with the answer's `documento` as
    // value and its "mensaje"; a refusal carries its "error", else "No se pudo generar el
    // documento soporte".
    static QCoro::Task<Resultado<Json>> generar(Json solicitud);
    // The withholding concepts and the UVT value, read from the server on every call.
    static QCoro::Task<Resultado<CatalogoRetencion>> catalogoRetencion();
};
