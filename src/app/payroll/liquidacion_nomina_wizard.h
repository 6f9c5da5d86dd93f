#pragma once
// The liquidation of one month: the month and year, the business's active employees with who is
// paid this month, each one's novelties (days, hours, other payments, deductions) and the
// social-contribution flags overridden for this period only. The server computes the payslips.
// A month that has a draft starts from the novelties the draft was liquidated with.
#include "app_export.h"

#include "core/dinero.h"
#include "core/resultado.h"
#include "payroll/nomina_service.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

class AppButton;
class AppDropdownField;
class AppState;
class OrvaneLabel;
class QVBoxLayout;

// The employee as the liquidation reads it.
struct ORVANE_APP_EXPORT EmpleadoNomina {
    qint64 id = 0;
    QString nombre;  // "-" when missing
    Dinero salario;
    // The social-contribution flags of the employee's record (nothing: not in the record).
    std::array<std::optional<bool>, 7> fichas;

    bool sinSalario() const { return !(salario > Dinero()); }
    // Nothing when the record has no integer id or a figure of the wrong kind.
    static std::optional<EmpleadoNomina> leer(const Json &registro);
};

// The social-contribution flags: the key sent and the label shown, in order.
struct ORVANE_APP_EXPORT FlagParafiscal {
    const char *clave;
    const char *etiqueta;
};
ORVANE_APP_EXPORT extern const std::array<FlagParafiscal, 7> kFlagsParafiscales;

// One employee's overrides for this period: each flag true, false or unset.
using AjusteParafiscales = std::array<std::optional<bool>, 7>;

// The line under an employee in the wizard: "30 días", or the parts of the novelties.
ORVANE_APP_EXPORT QString resumenNovedades(const std::optional<NovedadesNomina> &novedades);
// The shown estimate of the hour pay: hours × hourly rate × (surcharge, plus the whole hour for
// overtime), summed over the types. Never sent.
ORVANE_APP_EXPORT Dinero estimadoHoras(const QList<TipoHoraNomina> &tipos, const QList<double> &horas,
                                       Dinero salario, double horasMes);

class ORVANE_APP_EXPORT LiquidacionNominaWizard : public QWidget {
    Q_OBJECT
public:
    // Opens the wizard; true when a month was liquidated. `periodos` is the list the payroll
    // screen shows, where a month's draft is looked up.
    static QCoro::Task<bool> abrir(QWidget *contexto, AppState &state, QList<PeriodoNomina> periodos);

    LiquidacionNominaWizard(AppState &state, QList<PeriodoNomina> periodos, QDate hoy, QWidget *parent = nullptr);

    qint64 anio() const { return _anio; }
    qint64 mes() const { return _mes; }
    void elegirMes(qint64 anio, qint64 mes);
    const QList<EmpleadoNomina> &empleados() const { return _empleados; }
    const QHash<qint64, NovedadesNomina> &novedades() const { return _novedades; }
    void setNovedades(qint64 idEmpleado, NovedadesNomina n);
    void setAjuste(qint64 idEmpleado, AjusteParafiscales a);
    void setExcluido(qint64 idEmpleado, bool excluido);
    bool puedeLiquidar() const;
    QList<EmpleadoLiquidacion> entradas() const;
    AppButton *botonLiquidar() const { return _liquidar; }
    AppButton *botonCancelar() const { return _cancelar; }

    // The novelty and override dialogs: the new map, or nothing when cancelled.
    static QCoro::Task<std::optional<NovedadesNomina>> editarNovedades(QWidget *contexto, EmpleadoNomina empleado,
                                                                      ParametrosNomina parametros,
                                                                      std::optional<NovedadesNomina> actuales);
    static QCoro::Task<std::optional<AjusteParafiscales>> editarParafiscales(QWidget *contexto, EmpleadoNomina empleado,
                                                                            AjusteParafiscales actuales);

private:
    QCoro::Task<> cargarEmpleados();
    QCoro::Task<> cargarMes();
    QCoro::Task<> enviar();
    void reconstruir();
    QWidget *filaEmpleado(const EmpleadoNomina &e);

    AppState &_state;
    QList<PeriodoNomina> _periodos;
    qint64 _anio;
    qint64 _mes;
    bool _liquidando = false;
    bool _cargandoEmpleados = true;
    bool _cargandoMes = true;
    QList<EmpleadoNomina> _empleados;
    std::optional<ParametrosNomina> _parametros;
    std::optional<FalloLectura> _falloMes;  // the month could not be read: what it was
    QHash<qint64, NovedadesNomina> _novedades;
    QHash<qint64, AjusteParafiscales> _ajustes;
    QSet<qint64> _excluidos;
    quint64 _cargasMes = 0;
    std::optional<FalloLectura> _falloEmpleados;

    AppDropdownField *_mesCampo;
    AppDropdownField *_anioCampo;
    OrvaneLabel *_aviso;
    OrvaneLabel *_encabezado;
    QWidget *_filasCaja;
    QVBoxLayout *_filas;
    AppButton *_cancelar;
    AppButton *_liquidar;
};
