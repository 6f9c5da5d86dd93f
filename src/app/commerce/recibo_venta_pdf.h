#pragma once
// The customer's receipt of a registered sale on an 80 mm thermal roll: the business header, the
// document type (a plain sale, an electronic sales invoice or an electronic POS equivalent
// document), the sale data, the items without tax, the tax breakdown down to the total, the
// payment, the DIAN validation block with its QR code and CUFE, and the footer. One page, as tall
// as its content.
//
// Every figure comes from the sale record through the receipt breakdown; the business identity
// and the legal footer come from the session; the logo is the one prepared for printing, which
// the caller awaits (logoParaImprimir) and passes in.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/documento/documento.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT ReciboVentaPdf {
public:
    ReciboVentaPdf() = delete;

    // The receipt laid out, without printing. `sesion` may be absent (the default business name
    // and no identity lines); `cambio` and `efectivoRecibido` are known right after a sale and
    // take the place of the record's own. A sale whose figures cannot be read raises
    // documento::ErrorDocumento.
    static documento::Maquetado documento(const Json &venta, const std::optional<Json> &sesion,
                                          std::optional<Dinero> cambio, std::optional<Dinero> efectivoRecibido,
                                          const QByteArray &logo);

    // Lays the receipt out and opens the print dialog for it under the job name of the sale;
    // completes when the dialog is done. Failures reach the caller.
    static QCoro::Task<> imprimir(Json venta, std::optional<Json> sesion, QByteArray logo,
                                  std::optional<Dinero> cambio = std::nullopt,
                                  std::optional<Dinero> efectivoRecibido = std::nullopt);

    // "Recibo " + the sale's "codigo_comercial", else its "id_venta".
    static QString nombreTrabajo(const Json &venta);
};
