#pragma once
// The read-only body of a service order's detail dialog (opened from the order list and from the
// agenda): its state, customer, technician, schedule and execution, address, lines, the
// breakdown with its withholdings, the total and the three free texts. It draws the order map
// exactly as the history page delivered it and makes no request.
//
// The same module names an order (numeroOrden, tituloOrdenDetalle), writes its date-times, and
// gives the kind of its state badge, which the list's rows use too.
#include "app_export.h"

#include "core/json.h"
#include "kit/app_status_badge.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

// "estado", "borrador" when missing.
ORVANE_APP_EXPORT QString estadoDeOrden(const Json &orden);
// The badge colour of a state (the palette slot of the state table as a badge kind).
ORVANE_APP_EXPORT AppStatusBadge::Kind claseEstadoOrden(const QString &estado);
// "codigo_comercial"; without it "#" and "id_orden".
ORVANE_APP_EXPORT QString numeroOrden(const Json &orden);
// "codigo_comercial"; without it "Orden #" and "id_orden".
ORVANE_APP_EXPORT QString tituloOrdenDetalle(const Json &orden);
// A date-time of an order "dd/MM/yyyy HH:mm" on the local clock (a zoned moment is told in local
// time, as the form edits it); nothing when missing, empty or not a date-time.
ORVANE_APP_EXPORT std::optional<QString> fechaHoraOrden(const Json &orden, const char *clave);
// The execution period: "Inicio: " + start and "Fin: " + end, those present, joined by " · ";
// nothing when neither reads as a date-time.
ORVANE_APP_EXPORT std::optional<QString> textoEjecucionOrden(const Json &orden);

class ORVANE_APP_EXPORT OrdenDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit OrdenDetalleView(const Json &orden, QWidget *parent = nullptr);
};
