#pragma once
// The "/api/nomina/" requests: the business's payroll periods, one period with its payslips, what a
// month allows to report, the liquidation of a month, closing and deleting a period, and the
// electronic-payroll emission and annulment of one payslip. The server computes every amount; the
// records below are what the screens show and send, read strictly once here. No operation raises.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// "Enero" … "Diciembre"; empty for a month outside 1–12.
ORVANE_APP_EXPORT QString nombreMes(qint64 mes);

// One row of the periods list, and the head of a period's detail.
struct ORVANE_APP_EXPORT PeriodoNomina {
    std::optional<qint64> idPeriodo;  // only a JSON integer: it goes into paths
    qint64 anio = 0;
    qint64 mes = 0;
    QString estado;                   // "borrador" or "liquidada"
    qint64 cantidadEmpleados = 0;
    Dinero totalNeto;

    // A draft can be liquidated again, closed or deleted.
    bool esBorrador() const { return estado == QLatin1String("borrador"); }
    // "Marzo 2025" (only the year when the month is out of range).
    QString titulo() const;

    static std::optional<PeriodoNomina> leer(const Json &registro);
    bool operator==(const PeriodoNomina &) const = default;
};

// One employee's novelties for one month: what the liquidation sends for them and what a payslip
// keeps of them.
struct ORVANE_APP_EXPORT NovedadesNomina {
    qint64 dias = 30;
    QList<QPair<QString, double>> horas;  // hour-type code and hours, only those above 0
    Dinero comisiones;
    Dinero bonificaciones;
    Dinero otrosDevengados;
    Dinero prestamos;
    Dinero otrasDeducciones;
    Dinero retencionFuente;

    // Nothing reported: 30 days, no hours, every amount 0.
    bool vacia() const;
    double horasDe(const QString &tipo) const;
    // A `dias` outside 0–30 or of the wrong kind, hours or amounts of the wrong kind: unreadable.
    static std::optional<NovedadesNomina> leer(const Json &registro);
    Json aJson() const;
    bool operator==(const NovedadesNomina &) const = default;
};

// One payslip of a period. Its record stays as the server sent it, kept as compact text (a period
// of thousands of employees holds its records at their own size, not as parsed trees) and read
// again by registro(): the payslip's detail and its PDF read it whole.
struct ORVANE_APP_EXPORT ComprobanteNomina {
    std::optional<qint64> idComprobante;
    std::optional<qint64> idEmpleado;
    QString empleadoNombre;   // "-" when missing
    QString empleadoCargo;
    qint64 dias = 30;
    Dinero totalDevengado;
    Dinero totalDeducido;
    Dinero netoPagar;
    std::optional<NovedadesNomina> novedades;
    std::optional<QString> estadoDian;  // "pendiente", "emitida", "rechazada", "anulada"
    std::optional<QString> numeroDian;
    std::optional<QString> cune;
    std::optional<QString> pdfUrl;
    std::optional<QString> dianMensaje;
    QByteArray registroTexto;

    Json registro() const;
    static std::optional<ComprobanteNomina> leer(const Json &registro);
};

// A period with its payslips; `registro` is the answer without its payslips, what the payslip PDF
// reads its dates from.
struct ORVANE_APP_EXPORT DetallePeriodoNomina {
    PeriodoNomina periodo;
    QList<ComprobanteNomina> comprobantes;
    Json registro = Json::object();

    static std::optional<DetallePeriodoNomina> leer(const Json &respuesta);
};

// An hour type a month allows to report.
struct ORVANE_APP_EXPORT TipoHoraNomina {
    QString tipo;     // the key of the type in the novelties' `horas`
    QString nombre;
    double porcentaje = 0;  // surcharge, in percent of the hourly rate
    bool extra = false;     // overtime pays the whole hour plus the surcharge

    bool operator==(const TipoHoraNomina &) const = default;
};

// What one month allows.
struct ORVANE_APP_EXPORT ParametrosNomina {
    bool disponible = false;
    QString mensaje;            // why the month cannot be liquidated
    double horasMes = 0;        // hours of the monthly working time; 0: no hourly rate
    double jornadaSemanal = 0;
    QList<TipoHoraNomina> tipos;

    static std::optional<ParametrosNomina> leer(const Json &respuesta);
};

// One employee to liquidate: their novelties (none reported: nothing) and the social-contribution
// flags overridden for this period only, in the order they were set.
struct ORVANE_APP_EXPORT EmpleadoLiquidacion {
    qint64 idEmpleado = 0;
    std::optional<NovedadesNomina> novedades;
    QList<QPair<QString, bool>> parafiscales;
};

// The answer of the emission and annulment of one payslip.
struct ORVANE_APP_EXPORT ResultadoDian {
    bool ok = false;
    std::optional<QString> mensaje;  // the server's text; the screen words a failure without one
};

class ORVANE_APP_EXPORT NominaService {
public:
    NominaService() = delete;

    // The liquidation body: `anio`, `mes`, `dias_default` 30 and one entry per employee in the
    // order given (`id_empleado`, `dias`, `horas` when any, the extra earnings and deductions,
    // `parafiscales_extra` when any).
    static Json cuerpoLiquidacion(qint64 anio, qint64 mes, const QList<EmpleadoLiquidacion> &empleados);

    // A failed or unreadable load is a failure, never an empty list: the screen shows its error.
    static QCoro::Task<Resultado<QList<PeriodoNomina>>> listarPeriodos(qint64 idNegocio);
    static QCoro::Task<Resultado<ParametrosNomina>> parametros(qint64 idNegocio, qint64 anio, qint64 mes);
    static QCoro::Task<Resultado<DetallePeriodoNomina>> detallePeriodo(qint64 idPeriodo);

    // Success on 200 only; the message is the answer's `mensaje`, else `error`, else the
    // operation's own failure text (never a success text on a refusal).
    static QCoro::Task<Resultado<Json>> liquidar(qint64 idNegocio, qint64 anio, qint64 mes,
                                                 QList<EmpleadoLiquidacion> empleados);
    static QCoro::Task<Resultado<Json>> cerrarPeriodo(qint64 idPeriodo);
    // A 200 with an empty body is a success.
    static QCoro::Task<Resultado<Json>> eliminarPeriodo(qint64 idPeriodo);

    // `ok` when the answer's `ok` is JSON true, whatever the status, or when a success status
    // comes with an empty body; the text is the answer's `resultado.mensaje`, else its `error`.
    static QCoro::Task<ResultadoDian> reintentarEmision(qint64 idNegocio, qint64 idComprobante);
    // The reason is sent trimmed, and not at all when blank.
    static QCoro::Task<ResultadoDian> anularEmision(qint64 idNegocio, qint64 idComprobante, QString motivo);
};
