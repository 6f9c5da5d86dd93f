#pragma once
// The printed price offer of one quote, for the customer: the business header, the code, the
// issue and expiry dates, the customer, the lines without tax, the tax breakdown down to the
// total offered, the notes and a footer saying it is no invoice. Two papers: A4, flowing over as
// many pages as the lines need (the table's header row stands only at its start), or one page of
// an 80 mm roll as tall as its content.
//
// Every figure comes from the quote as the server returned it, split into bases without VAT by
// the receipt breakdown; nothing is recomputed from prices. The caller passes everything shown:
// the business identity (nombre_negocio, nit, direccion_negocio, telefono_negocio; an empty map
// without a session) and the logo prepared for printing (empty: none).
#include "app_export.h"

#include "core/json.h"
#include "kit/documento/documento.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT CotizacionPdf {
public:
    CotizacionPdf() = delete;

    // The quote laid out on A4 (`rollo` false) or on the 80 mm roll. A quote whose figures cannot
    // be read raises documento::ErrorDocumento.
    static documento::Maquetado documento(const Json &cotizacion, const Json &identidad, const QByteArray &logo,
                                          bool rollo);
    // The same document as PDF bytes.
    static QCoro::Task<QByteArray> construir(Json cotizacion, Json identidad, QByteArray logo, bool rollo);
    // Lays the quote out and opens the print dialog for it, on its own paper, under the job name
    // of the quote; completes when the dialog is done. Failures reach the caller.
    static QCoro::Task<> imprimir(Json cotizacion, Json identidad, QByteArray logo, bool rollo);

    // "Cotización " + the quote's "codigo_comercial", else its "id_cotizacion".
    static QString nombreTrabajo(const Json &cotizacion);
};
