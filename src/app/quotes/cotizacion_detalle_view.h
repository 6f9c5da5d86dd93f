#pragma once
// The read-only body of a quote's detail dialog: its state, customer, validity, lines, the
// breakdown with its withholdings, the total offered and the notes. It draws the record exactly
// as the history's page delivered it and makes no request.
//
// The same module names a quote (numeroCotizacion, tituloCotizacionDetalle,
// subtituloCotizacionDetalle) and gives its state badge (estadoCotizacion), which the history's
// rows use too.
#include "app_export.h"

#include "core/json.h"
#include "kit/app_status_badge.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

// The badge of a quote: its colour and its text.
struct ORVANE_APP_EXPORT InsigniaCotizacion {
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::neutral;
    QString etiqueta;

    bool operator==(const InsigniaCotizacion &) const = default;
};

// The state shown: "estado_efectivo" (which reads "vencida" once the validity ran out), else
// "estado".
ORVANE_APP_EXPORT QString estadoMostrado(const Json &cotizacion);
// Label and colour of the state shown; an unknown state is its own text in the muted tone, an
// empty one "—".
ORVANE_APP_EXPORT InsigniaCotizacion estadoCotizacion(const Json &cotizacion);
// "convertida" or "anulada" in the stored "estado" (a missing one counts as "borrador").
ORVANE_APP_EXPORT bool cotizacionCerrada(const Json &cotizacion);
// "codigo_comercial" as text; without it "#" and "id_cotizacion".
ORVANE_APP_EXPORT QString numeroCotizacion(const Json &cotizacion);
// "codigo_comercial"; without it "Cotización #" and "id_cotizacion".
ORVANE_APP_EXPORT QString tituloCotizacionDetalle(const Json &cotizacion);
// "Fecha: dd/MM/yyyy HH:mm · Vence: dd/MM/yyyy" on the local clock; "-" without an issue date,
// "sin vencimiento" without an expiry.
ORVANE_APP_EXPORT QString subtituloCotizacionDetalle(const Json &cotizacion);
// A date of the quote as "dd/MM/yyyy" on the local calendar; nothing when it is missing. A text
// that is not a date comes back as it is.
ORVANE_APP_EXPORT std::optional<QString> fechaCotizacion(const Json &cotizacion, const char *clave);
// The base of a quote's PDF file name: "cotizacion_" + the code (else the id) with every run of
// characters other than unaccented letters and digits made one "_".
ORVANE_APP_EXPORT QString baseArchivoCotizacion(const Json &cotizacion);

class ORVANE_APP_EXPORT CotizacionDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit CotizacionDetalleView(const Json &cotizacion, QWidget *parent = nullptr);
};
