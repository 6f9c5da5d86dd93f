#pragma once
// The states of a service order and the moves between them. An order goes "borrador" →
// "programada" → "en_proceso" → "ejecutada" one manual step at a time; only an executed order is
// invoiced ("facturada"), and any open one may be annulled ("anulada"); those two are final. The
// client asks these rules only to decide what it offers: the server checks every change again.
//
// Comparison is exact ("Ejecutada" is not a state). Callers read a missing state as "borrador"
// before asking.
#include "app_export.h"

#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ordenes_estados {

// The six states, in the order every list of them is written.
ORVANE_APP_EXPORT const QStringList &estados();

// True when `destino` is an allowed move from `actual`; an unknown state allows none.
ORVANE_APP_EXPORT bool transicionValida(const QString &actual, const QString &destino);
// Only an executed order.
ORVANE_APP_EXPORT bool puedeFacturar(const QString &estado);
// Any of the four open states.
ORVANE_APP_EXPORT bool puedeAnular(const QString &estado);
// Every state but the two final ones, unknown states included.
ORVANE_APP_EXPORT bool puedeEditarContenido(const QString &estado);
// The next manual step; none after "ejecutada", for the final states and for unknown ones.
ORVANE_APP_EXPORT std::optional<QString> siguienteEstado(const QString &estado);

// "Borrador", "En proceso"...; an unknown state as it is; "—" for the empty text.
ORVANE_APP_EXPORT QString etiquetaEstadoOrden(const QString &estado);

// The state badge: its palette slot (read at paint time from the current theme) and its label.
struct ORVANE_APP_EXPORT EstadoOrden {
    OrvaneColors::Slot color;
    QString etiqueta;
};
ORVANE_APP_EXPORT EstadoOrden estadoOrdenServicio(const QString &estado);

} // namespace ordenes_estados
