#pragma once
// What the records of the sales documents (quotes, service orders, contracts) share, read once
// at the service boundary: the id and code, the customer, the stored state, the lines with their
// amounts, the breakdown (subtotal, VAT, the withholdings practised) and the total, and the notes.
// An amount of the wrong kind or beyond 2^53 makes the record unreadable, never a silent 0; a
// missing or null amount counts as 0.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <string_view>

// One line of "detalles".
struct ORVANE_APP_EXPORT LineaComercial {
    std::optional<QString> nombre;
    bool servicio = false;  // "tipo_item" is "servicio"
    double precioUnitario = 0;
    double cantidad = 0;
    std::optional<double> subtotal;

    // The line's amount: its subtotal, else price × quantity.
    double importe() const { return subtotal ? *subtotal : precioUnitario * cantidad; }

    static std::optional<LineaComercial> leer(const Json &linea);
};

struct ORVANE_APP_EXPORT DocumentoComercial {
    std::optional<qint64> id;         // only a JSON integer: it goes into request paths
    QString idTexto;                  // the id as sent, to name a document without a code
    std::optional<QString> codigo;    // "codigo_comercial"
    std::optional<QString> cliente;   // "nombre_cliente"
    std::optional<QString> identificacion;  // "identificacion_cliente"
    std::optional<QString> estado;    // "estado"
    QList<LineaComercial> lineas;     // "detalles"
    double subtotal = 0;
    double iva = 0;
    double retencion = 0;             // "valor_retencion"
    double reteIva = 0;               // "valor_reteiva"
    double reteIca = 0;               // "valor_reteica"
    double total = 0;
    std::optional<QString> conceptoRetencion;
    std::optional<QString> tarifaRetencion;  // as sent
    QString notas;
    // The record as the server sent it, for the pieces that write it out as it came (the quote's
    // paper) or hand it on.
    Json mapa;

    // The code, else "#" and the id.
    QString numero() const;
    // The code, else `nombreTipo` + " #" and the id ("Cotización #57").
    QString titulo(const QString &nombreTipo) const;
    // ReteIVA or ReteICA above 0: the income-tax withholding is then named in full.
    bool retencionesNuevas() const { return reteIva > 0 || reteIca > 0; }

    // Reads the shared keys of `registro` (a JSON object) into `d`, the id under `claveId`;
    // false when the record is unreadable.
    static bool leer(const Json &registro, std::string_view claveId, DocumentoComercial &d);
};

namespace lectura_documento {

// A text that may be missing: none when the key is missing or null.
ORVANE_APP_EXPORT std::optional<QString> textoSiHay(const Json &registro, std::string_view clave);
// An amount or a quantity: 0 when missing or null; false when it is of another kind or beyond
// 2^53 (`valor` is then left alone).
ORVANE_APP_EXPORT bool cifra(const Json &registro, std::string_view clave, double &valor);
ORVANE_APP_EXPORT bool cifraSiHay(const Json &registro, std::string_view clave, std::optional<double> &valor);
// A whole count: 0 when missing or null; false for another kind.
ORVANE_APP_EXPORT bool entero(const Json &registro, std::string_view clave, qint64 &valor);

} // namespace lectura_documento
