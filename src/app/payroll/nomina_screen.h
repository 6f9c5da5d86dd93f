#pragma once
// The payroll section: the business's monthly payroll periods as cards (painted rows, so any
// number of periods costs one screenful), the liquidation wizard,
// and a period's detail with its payslips (painted cards too, lista_comprobantes.h), from which a
// draft is closed or deleted, a payslip printed or saved as PDF, and its electronic-payroll
// document opened, sent again or annulled.
// Nothing here is gated beyond the section itself.
#include "app_export.h"

#include "payroll/nomina_service.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class AreaCarga;
class ListaFilas;
class QPainter;

class ORVANE_APP_EXPORT NominaScreen : public QWidget {
    Q_OBJECT
public:
    explicit NominaScreen(AppState &state, QWidget *parent = nullptr);

    // Loads the periods again; only the newest answer is shown.
    QCoro::Task<> cargar();
    const QList<PeriodoNomina> &periodos() const { return _periodos; }
    // The painted list of periods, and what row `fila` shows: its title, its summary and its badge.
    ListaFilas *listaPeriodos() const { return _lista; }
    QStringList textosPeriodo(int fila) const;
    bool cargando() const;
    bool cargaFallida() const;

    // Opens a period's detail; nothing opens when it cannot be read.
    QCoro::Task<> verDetalle(qint64 idPeriodo);
    // Opens the liquidation wizard; reloads the periods when it liquidated.
    QCoro::Task<> liquidar();

    // The badge of an electronic-payroll state: its text and whether it is success, danger,
    // warning or muted; nothing for a state without one.
    struct InsigniaDian {
        QString texto;
        enum class Tono { exito, peligro, aviso, apagado } tono;
        bool operator==(const InsigniaDian &) const = default;
    };
    static std::optional<InsigniaDian> insigniaDian(const std::optional<QString> &estado);

private:
    void recargar();
    void mostrarPeriodos();
    void pintarPeriodo(QPainter &p, const QRect &caja, int fila, bool sobre) const;
    QCoro::Task<> cerrarPeriodo(qint64 idPeriodo, QPointer<QWidget> dialogo);
    QCoro::Task<> eliminarBorrador(qint64 idPeriodo, PeriodoNomina periodo, QPointer<QWidget> dialogo);
    QCoro::Task<> terminarAccion(Resultado<Json> r, QPointer<QWidget> dialogo);
    std::optional<Json> sesion() const;

    AppState &_state;
    AreaCarga *_area;
    ListaFilas *_lista;
    QList<PeriodoNomina> _periodos;
    quint64 _carga = 0;

    friend class DetallePeriodoVista;
};
