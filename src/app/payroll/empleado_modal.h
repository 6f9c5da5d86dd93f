#pragma once
// The one dialog that registers a new employee or edits one: identity, contact, job data (with
// the site and the supernumerary flag in a multi-site business), social security and salary
// account, and the employee's parafiscal flags, which every payroll run applies by default. The
// register opens it for "Nuevo empleado", for a row, and on a copy of an inactive employee to
// reactivate it. A caller learns of a save only through its callback, with the body that was sent.
#include "app_export.h"

#include "core/dinero.h"
#include "core/iso8601.h"
#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>

class AppState;

// A date of the record as the dialog holds it. What was stored goes back as it came unless the
// user picks another date: a value the dialog cannot read, or one outside the picker's years, is
// never lost to a save.
struct ORVANE_APP_EXPORT FechaEmpleado {
    std::optional<iso8601::Leida> valor;
    Json original;  // the stored value, null when none

    static FechaEmpleado leer(const Json *v);
    // The calendar day shown.
    std::optional<QDate> dia() const;
    // A date picked in the dialog: midnight, no zone.
    void elegir(const QDate &dia);
    // What a save sends: ISO 8601 with milliseconds, no zone (or in UTC with "Z" for a value
    // read with one); a stored text the dialog could not read, as stored; null for no date.
    Json paraEnviar() const;
};

// The values the dialog holds while it is open, and what a save sends.
struct ORVANE_APP_EXPORT EmpleadoFormulario {
    std::optional<Json> empleado;  // the record being edited; none for a new employee
    QString nombres, apellidos, numeroDocumento, email, celular, direccion, cargo;
    QString eps, afpPension, arl, cajaCompensacion, banco, numeroCuenta;
    QString salario;               // as typed, grouped with "."
    QString tipoDocumento = QStringLiteral("CC");
    QString genero = QStringLiteral("otro");
    QString tipoContrato = QStringLiteral("indefinido");
    QString estadoLaboral = QStringLiteral("activo");
    QString tipoCuenta = QStringLiteral("ahorros");
    std::optional<QString> departamento, ciudad;
    FechaEmpleado fechaNacimiento, fechaIngreso;
    std::optional<bool> auxilioTransporte;  // none: automatic (up to 2 minimum wages)
    // aporta_salud_empleador, aporta_pension_empleador, aporta_arl, aporta_caja, aporta_sena,
    // aporta_icbf, in that order.
    std::array<bool, 6> aportes{true, true, true, true, true, true};
    Json idSede = nullptr;         // null: no site (the main one)
    bool esSupernumerario = false;

    static const std::array<const char *, 6> kClavesAportes;

    // A form filled from `empleado` (its missing keys take the defaults above).
    static EmpleadoFormulario desde(const std::optional<Json> &empleado);
    // The salary as it opens: the whole pesos grouped with "." (1.300.000; 0 for none).
    static QString textoSalario(Dinero salario);

    bool editando() const { return empleado.has_value(); }
    // Names, surnames and document are given (blanks alone do not count).
    bool completo() const;
    // The request body in the order the server reads it; `id_sede` and `es_supernumerario` only
    // in a multi-site business, `id_empleado` only when editing. An untouched salary goes back as
    // stored (cents included).
    Json cuerpo(const Json &idNegocio, bool multisede) const;

private:
    QString _salarioInicial;
    Json _salarioGuardado;
};

class ORVANE_APP_EXPORT EmpleadoModal {
public:
    EmpleadoModal() = delete;

    // Runs once after a successful save with the body that was sent, also when the answer comes
    // after the dialog was closed.
    using OnSaved = std::function<void(const Json &)>;

    // Opens the dialog over the window of `context` and returns at once. The session gives the
    // business; the sites and the multi-site flag are read as the dialog opens.
    static void show(QWidget *context, std::optional<Json> empleado, OnSaved onSaved, AppState &state);
};
