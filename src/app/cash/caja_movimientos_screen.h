#pragma once
// The cash movements of the current shift: the open register's figures, the session's movement
// rows (sales, payments and manual entries alike, each naming its origin) and the way to record
// a manual entry or exit. With no register open it offers to open one.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "commerce/reporte_data.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppKpiCard;
class AppPageHeader;
class OrvaneLabel;
class AppState;
class Navigator;
class QStackedLayout;
class QVBoxLayout;
namespace tabla {
class TablaLista;
}

class ORVANE_APP_EXPORT CajaMovimientosScreen : public QWidget {
    Q_OBJECT
public:
    // `navigator` carries the pages pushed from here (the support documents); none: not offered.
    explicit CajaMovimientosScreen(AppState &state, Navigator *navigator = nullptr, QWidget *parent = nullptr);

    // What the body shows now.
    enum class Vista { Cargando, SinCaja, ErrorCaja, SinMovimientos, ErrorDetalle, Tabla };
    Vista vista() const { return _vista; }
    const std::optional<ReporteData> &detalle() const { return _detalle; }
    tabla::TablaLista *tabla() const { return _tabla; }
    AppPageHeader *encabezado() const { return _encabezado; }

    // Reloads the register state, then the open session's movements.
    QCoro::Task<> recargar();
    // The open session's movements again (nothing to fetch while no register is open).
    QCoro::Task<> cargarDetalle();

    // Whether every movement row can be read: an object whose amounts, when present, are numbers.
    static bool filasLegibles(const QList<Json> &filas);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<> abrirCaja();
    // The support-documents page over the shell; the register is read again when it closes.
    void abrirDocumentosSoporte();
    QCoro::Task<> nuevoMovimiento();
    void alCambiarCaja();
    void construirEncabezado(bool abierta);
    void mostrar();
    QWidget *vistaSinCaja();
    QWidget *vistaError(const QString &titulo, const QString &nombre, bool soloDetalle);

    AppState &_state;
    QPointer<Navigator> _navigator;
    QVBoxLayout *_col;
    AppPageHeader *_encabezado = nullptr;
    std::optional<bool> _encabezadoAbierta;
    QList<AppKpiCard *> _kpis;
    QStackedLayout *_cuerpo;
    tabla::TablaLista *_tabla;
    QList<QWidget *> _paginas;  // by Vista
    Vista _vista = Vista::Cargando;

    std::optional<ReporteData> _detalle;
    bool _cargando = false;
    std::optional<FalloLectura> _falloDetalle;  // the movements could not be read
    OrvaneLabel *_ayudaErrorCaja = nullptr;
    OrvaneLabel *_ayudaErrorDetalle = nullptr;
    bool _iniciada = false;
    // Until the register has been read once, no register is not yet "no register open".
    bool _registroLeido = false;
    // Loads overlap (after a movement, a retry): only the newest answer is shown.
    quint64 _generacion = 0;
    // The register session whose movements were last asked for: a register opened or changed
    // meanwhile has its own read before anything says it has no movements.
    std::optional<qint64> _sesionPedida;
};
