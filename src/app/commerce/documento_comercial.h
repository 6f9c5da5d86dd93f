#pragma once
// What the records of the sales documents (quotes, service orders, contracts) share, read once
// at the service boundary: the id and code, the customer, the stored state, the lines with their
// amounts, the breakdown (subtotal, VAT, the withholdings practised) and the total, and the notes.
// An amount of the wrong kind or beyond 2^53 makes the record unreadable, never a silent 0; a
// missing or null amount counts as 0.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <string_view>

class LectorRegistro;

// One line of "detalles".
struct ORVANE_APP_EXPORT LineaComercial {
    std::optional<QString> nombre;
    bool servicio = false;  // "tipo_item" is "servicio"
    Dinero precioUnitario;
    double cantidad = 0;
    std::optional<Dinero> subtotal;

    // The line's amount: its subtotal, else price × quantity.
    Dinero importe() const { return subtotal ? *subtotal : precioUnitario.por(cantidad); }

    static std::optional<LineaComercial> leer(const Json &linea);
};

// A date or date-time of a record written with `patron` ("dd/MM/yyyy") on the local clock, as
// every date is shown; nothing when it is missing or not an ISO 8601 date.
ORVANE_APP_EXPORT std::optional<QString> fechaDeDocumento(const std::optional<QString> &iso, const QString &patron);

// A document's kind, its code and what was done to it, one space between the words that are
// there: "Contrato CTR-7 guardado", "Contrato guardado" for an answer without a code (or a blank
// one), "Venta FV-3" with nothing done. Every message that names a document by an optional code
// is built here, so none shows a gap where the code is missing.
ORVANE_APP_EXPORT QString documentoConCodigo(const QString &tipo, const QString &codigo, const QString &hecho = {});

struct ORVANE_APP_EXPORT DocumentoComercial {
    std::optional<qint64> id;         // only a JSON integer: it goes into request paths
    QString idTexto;                  // the id as sent, to name a document without a code
    std::optional<QString> codigo;    // "codigo_comercial"
    std::optional<QString> cliente;   // "nombre_cliente"
    std::optional<QString> identificacion;  // "identificacion_cliente"
    std::optional<QString> estado;    // "estado"
    QList<LineaComercial> lineas;     // "detalles"
    Dinero subtotal;
    Dinero iva;
    Dinero retencion;                 // "valor_retencion"
    Dinero reteIva;                   // "valor_reteiva"
    Dinero reteIca;                   // "valor_reteica"
    Dinero total;
    std::optional<QString> conceptoRetencion;
    std::optional<QString> tarifaRetencion;  // as sent
    QString notas;
    // The record as the server sent it, for the pieces that write it out as it came (the quote's
    // paper) or hand it on.
    Json mapa;

    // The stored state; a missing one counts as a draft ("borrador").
    QString estadoGuardado() const { return estado.value_or(QStringLiteral("borrador")); }
    // The code, else "#" and the id.
    QString numero() const;
    // The code, else `nombreTipo` + " #" and the id ("Cotización #57").
    QString titulo(const QString &nombreTipo) const;
    // ReteIVA or ReteICA above 0: the income-tax withholding is then named in full.
    bool retencionesNuevas() const { return reteIva.esPositivo() || reteIca.esPositivo(); }

    // Reads the shared keys of the record `l` reads into `d`, the id under `claveId`; `l` tells
    // afterwards whether everything read.
    static void leer(LectorRegistro &l, const Json &registro, std::string_view claveId, DocumentoComercial &d);
};
