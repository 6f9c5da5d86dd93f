#pragma once
// The filter dialog of the reports menu: the period (from the first of the month to today), the
// grouping, the cashier (for administrators) and the site (for a multi-site business) of one
// report. It hands back the choice, or nothing when it is cancelled or dismissed.
#include "app_export.h"

#include "core/resultado.h"
#include "reports/catalogo_reportes.h"

#include <QtCore/QMetaType>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppDropdownField;
class AppState;
class LineaMensaje;

Q_DECLARE_METATYPE(FiltroReporte)

struct ORVANE_APP_EXPORT PedidoFiltros {
    QString titulo;  // the report's, as the subtitle
    bool pideCajero = false;
    bool pidePeriodo = false;
    // The site filter: for a business of several sites, and where the sites could not be read
    // (the dialog then says so in its place).
    bool conSede = false;
    std::optional<OpcionesAgrupar> opciones;
};

namespace filtros_reporte {

// The text that keeps the dialog open when it asks for a period; empty when the choice may go.
ORVANE_APP_EXPORT QString errorPeriodo(const FiltroReporte &filtro);

// Fetches the cashiers first (administrators, when the report asks for one), then opens the
// dialog over the window of `context`.
ORVANE_APP_EXPORT QCoro::Task<std::optional<FiltroReporte>> seleccionar(QWidget *context, AppState &state,
                                                                        PedidoFiltros pedido);

} // namespace filtros_reporte

// The dialog's body; the choice stands in it until "Aplicar" closes the dialog with it.
class ORVANE_APP_EXPORT FiltrosReporteBody : public QWidget {
    Q_OBJECT
public:
    // `cajeros`: the read of the cashiers (id and name, without the "all" entry); none: that
    // filter is not shown. The site filter, when the report asks for one, follows the sites.
    FiltrosReporteBody(AppState &state, const PedidoFiltros &pedido, const QDateTime &ahora,
                       std::optional<Resultado<QList<QPair<qint64, QString>>>> cajeros, QWidget *parent = nullptr);

    const FiltroReporte &filtro() const { return _filtro; }
    QString error() const;
    // "Aplicar": closes the dialog with the choice, or shows why it cannot.
    void aplicar();
    QList<QWidget *> acciones() const { return _acciones; }

private:
    void setError(const QString &error);

    bool _pidePeriodo;
    FiltroReporte _filtro;
    LineaMensaje *_errorLabel = nullptr;
    QList<QWidget *> _acciones;
};
