#pragma once
// The reports the reports menu offers, one definition per card: what it asks in the filter
// dialog, how its rows drill down and which request fetches it. The cash card is always shown;
// the others are grouped by theme and kept only where the business mode lists their section.
#include "app_export.h"

#include "commerce/reporte_data.h"
#include "commerce/reporte_service.h"
#include "kit/theme/glyph.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What tapping a row of the report does.
enum class TipoDrill { ninguno, caja, ventas, compras, certificadoProveedor };

// Grouping keys with their labels, in the order they are offered; the first is the default.
using OpcionesAgrupar = QList<QPair<QString, QString>>;

// What the filter dialog hands back; each may be absent.
struct ORVANE_APP_EXPORT FiltroReporte {
    std::optional<QDateTime> inicio;
    std::optional<QDateTime> fin;
    std::optional<QString> agrupar;
    std::optional<qint64> idUsuario;
    std::optional<qint64> idSede;

    bool operator==(const FiltroReporte &) const = default;
    // The period as it travels: the local calendar day of each bound.
    PeriodoReporte periodo() const;
};

// Fetches the report: business id, period, user, grouping and site; nothing when it cannot be
// had. Loaders ignore the filter values their report does not take.
using CargadorReporte = std::function<QCoro::Task<std::optional<ReporteData>>(
    qint64 idNegocio, PeriodoReporte periodo, std::optional<qint64> idUsuario, std::optional<QString> agrupar,
    std::optional<qint64> idSede)>;

struct ORVANE_APP_EXPORT ReporteDef {
    QString titulo;        // the card's title and the filter dialog's subtitle
    QString descripcion;
    Glyph icono;
    bool pidePeriodo = false;
    bool pideCajero = false;  // administrators may narrow it to one cashier
    bool pideSede = false;    // a multi-site business may narrow it to one site
    std::optional<OpcionesAgrupar> agrupaciones;
    TipoDrill drill = TipoDrill::ninguno;
    std::optional<QString> seccion;  // shown only when the mode lists it; none: in every mode
    CargadorReporte cargar;
};

struct ORVANE_APP_EXPORT GrupoReportes {
    QString nombre;
    QList<ReporteDef> reportes;
};

namespace catalogo_reportes {

// "Movimientos de caja", in the group "CAJA".
ORVANE_APP_EXPORT ReporteDef caja();
// Every other report, by group, in the order the menu shows them.
ORVANE_APP_EXPORT QList<GrupoReportes> catalogo();
// The catalogue without the cards whose section the mode does not list; a group left without
// cards is dropped.
ORVANE_APP_EXPORT QList<GrupoReportes> delModo(const QString &modo);
// The grouping options to offer: "Por sede" only to a multi-site business.
ORVANE_APP_EXPORT std::optional<OpcionesAgrupar> opcionesAgrupar(const std::optional<OpcionesAgrupar> &opciones,
                                                                 bool multisede);

// The pair a sales (TipoDrill::ventas) or purchases (TipoDrill::compras) detail asks for, from a
// row of the report grouped by `agrupar`: the key to send and the row's value under it, as text.
// Nothing when the row lacks that value; an id counts only as a JSON integer, so a row can never
// put arbitrary text where the server reads an id.
struct ORVANE_APP_EXPORT PedidoDetalle {
    QString clave;
    QString valor;
    bool operator==(const PedidoDetalle &) const = default;
};
ORVANE_APP_EXPORT std::optional<PedidoDetalle> pedidoDetalle(TipoDrill drill, const QString &agrupar, const Json &fila);

} // namespace catalogo_reportes
