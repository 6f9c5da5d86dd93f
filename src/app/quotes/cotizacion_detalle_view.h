#pragma once
// The read-only body of a quote's detail dialog: its state, customer, validity, lines, the
// breakdown with its withholdings, the total offered and the notes. It draws the record exactly
// as the history's page delivered it and makes no request.
//
// The same module names a quote (tituloCotizacionDetalle, subtituloCotizacionDetalle) and gives
// its states and badge (estadoCotizacion), which the history's rows and filter use too.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "quotes/cotizacion_service.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

// The stored states of a quote, and "vencida", which the server shows once the validity ran out.
ORVANE_APP_EXPORT const listas::Estados &estadosCotizacion();
// The state shown: "estado_efectivo", else "estado".
ORVANE_APP_EXPORT QString estadoMostrado(const Cotizacion &cotizacion);
// Label and colour of the state shown; a converted quote names its sale ("Convertida · FV-9").
ORVANE_APP_EXPORT listas::Insignia estadoCotizacion(const Cotizacion &cotizacion);
// "convertida" or "anulada" in the stored "estado" (a missing one counts as "borrador").
ORVANE_APP_EXPORT bool cotizacionCerrada(const Cotizacion &cotizacion);
// "codigo_comercial"; without it "Cotización #" and "id_cotizacion".
ORVANE_APP_EXPORT QString tituloCotizacionDetalle(const Cotizacion &cotizacion);
// "Fecha: dd/MM/yyyy HH:mm · Vence: dd/MM/yyyy" on the local clock; "-" without an issue date,
// "sin vencimiento" without an expiry.
ORVANE_APP_EXPORT QString subtituloCotizacionDetalle(const Cotizacion &cotizacion);
// A date of the quote as "dd/MM/yyyy" on the local calendar; nothing when it is missing. A text
// that is not a date comes back as it is.
ORVANE_APP_EXPORT std::optional<QString> fechaCotizacion(const std::optional<QString> &fecha);
// The base of a quote's PDF file name: "cotizacion_" + the code (else the id) with every run of
// characters other than unaccented letters and digits made one "_".
ORVANE_APP_EXPORT QString baseArchivoCotizacion(const Json &cotizacion);

class ORVANE_APP_EXPORT CotizacionDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit CotizacionDetalleView(const Cotizacion &cotizacion, QWidget *parent = nullptr);
};
