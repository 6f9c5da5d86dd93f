#pragma once
// The agenda's rules: its windows of local time (a day, or a week from Monday), their titles,
// the programmed moment of an order on the local clock, and the grouping of a window's orders by
// technician.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

enum class ModoAgenda { dia, semana };

// A half-open range [inicio, fin) of local time.
struct ORVANE_APP_EXPORT VentanaAgenda {
    QDateTime inicio;
    QDateTime fin;

    // The first and the last calendar day, both included: what the history is asked for.
    QDate primerDia() const { return inicio.date(); }
    QDate ultimoDia() const { return fin.date().addDays(-1); }
    bool contiene(const QDateTime &momento) const { return inicio <= momento && momento < fin; }
};

// One technician's orders of the window, earliest first.
struct ORVANE_APP_EXPORT GrupoAgenda {
    QString nombre;  // the technician's name trimmed, or "Sin asignar"
    QList<Json> ordenes;
};

// "Lun 5", "Mié 17", "Sáb 1": the weekday's first three letters and the day of the month.
ORVANE_APP_EXPORT QString diaCortoAgenda(const QDate &dia);

namespace agenda {

// The day of the reference date, or its week from Monday.
ORVANE_APP_EXPORT VentanaAgenda ventana(ModoAgenda modo, const QDate &referencia);
// "Lunes 5 de mayo de 2025"; "28 abr — 4 may de 2025".
ORVANE_APP_EXPORT QString tituloVentana(ModoAgenda modo, const VentanaAgenda &v);
// The programmed moment on the local clock (one written with a zone is moved to it); nothing
// when missing or unreadable.
ORVANE_APP_EXPORT std::optional<QDateTime> momentoProgramado(const Json &orden);
// The orders of the window, not annulled, grouped by technician in the order of the names'
// character codes ("Sin asignar" takes its alphabetical place), each group earliest first.
ORVANE_APP_EXPORT QList<GrupoAgenda> agrupadasPorTecnico(const Json &items, const VentanaAgenda &v);

} // namespace agenda
