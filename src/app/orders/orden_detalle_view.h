#pragma once
// The read-only body of a service order's detail dialog (opened from the order list and from the
// agenda): its state, customer, technician, schedule and execution, address, lines, the
// breakdown with its withholdings, the total and the three free texts. It draws the order exactly
// as the history page delivered it and makes no request.
//
// The same module names an order (tituloOrdenDetalle), writes its date-times, and gives its
// states and their badge, which the list's rows and filter use too.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "orders/orden_servicio_service.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

// The six states with their badges, in the order every list of them is written.
ORVANE_APP_EXPORT const listas::Estados &estadosOrden();
// "codigo_comercial"; without it "Orden #" and "id_orden".
ORVANE_APP_EXPORT QString tituloOrdenDetalle(const OrdenServicio &orden);
// A date-time of an order "dd/MM/yyyy HH:mm" on the local clock (a zoned moment is told in local
// time, as the form edits it); nothing when missing, empty or not a date-time.
ORVANE_APP_EXPORT std::optional<QString> fechaHoraOrden(const std::optional<QString> &fecha);
// The execution period: "Inicio: " + start and "Fin: " + end, those present, joined by " · ";
// nothing when neither reads as a date-time.
ORVANE_APP_EXPORT std::optional<QString> textoEjecucionOrden(const OrdenServicio &orden);

class ORVANE_APP_EXPORT OrdenDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit OrdenDetalleView(const OrdenServicio &orden, QWidget *parent = nullptr);
};
