#pragma once
// The reports section: the cash-register card at its top, then the reports the business mode
// offers as cards grouped by theme. A card asks for its filters where the report needs them,
// fetches the report under a loading cover and pushes the viewer, whose rows drill one level
// down where the report allows it (a sales or purchases detail, a cash session's movements, a
// supplier's withholding certificate). Administrators also reach the accounting-account mapping.
#include "app_export.h"

#include "reports/catalogo_reportes.h"
#include "reports/tabla_reporte.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppState;
class Navigator;
class QVBoxLayout;

class ORVANE_APP_EXPORT ReportesScreen : public QWidget {
    Q_OBJECT
public:
    ReportesScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // The header's subtitle, by whether the business mode shows purchases.
    static QString subtitulo(bool conCompras);
    // "Orvane Vek" until the business's identity says otherwise; printed in report headers.
    static inline const QString kEtiquetaProducto = QStringLiteral("Orvane Vek");
    // The business label of report headers: the name, with " · NIT " and the NIT when it has one;
    // nothing when the name is blank (the product's label stays).
    static std::optional<QString> etiquetaDe(const Json &identidad);

    // Runs the report of a card: its filters, the request under the cover, the viewer.
    QCoro::Task<> abrirReporte(ReporteDef def);

    // The description of a report's card as it is painted, line by line; empty: no such card.
    QStringList lineasDeTarjeta(const QString &titulo) const;

    bool cargando() const { return _cargando; }
    const QString &etiquetaNegocio() const { return _etiquetaNegocio; }
    const QByteArray &logo() const { return _logo; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    class Cubierta;

    void reconstruirEncabezado();
    void reconstruirCatalogo();
    void cargarCaja();
    QCoro::Task<> cargarIdentidadNegocio();
    void setCargando(bool cargando);

    // What tapping a row of the report does, from its drill kind and the filter choice.
    TablaReporte::AlTocarFila manejadorFilas(TipoDrill drill, const FiltroReporte &filtro);
    void verDetalle(TipoDrill drill, QString agrupar, FiltroReporte filtro, const Json &fila);
    // The page a row was tapped on (the viewer on top): the detail opens only while it is shown.
    QWidget *paginaTocada() const;
    QCoro::Task<> abrirDetalle(QPointer<QWidget> origen, TipoDrill drill, catalogo_reportes::PedidoDetalle pedido,
                               FiltroReporte filtro);
    QCoro::Task<> verDetalleCaja(QPointer<QWidget> origen, qint64 idCajaSesion);
    void mostrarDetalle(const ReporteData &detalle);

    AppState &_state;
    Navigator *_navigator;
    QVBoxLayout *_raiz = nullptr;
    QWidget *_encabezado = nullptr;
    QVBoxLayout *_grupos = nullptr;
    Cubierta *_cubierta = nullptr;
    bool _cargando = false;
    QString _etiquetaNegocio = kEtiquetaProducto;
    QByteArray _logo;
    bool _iniciada = false;
};
