#pragma once
// The dialog that creates a sign-in account, optionally linked to an employee, or edits one (full
// name, role, active switch, optionally a new password). The accounts screen opens it for a new
// account, for editing and for reactivating; the employee register opens it for one employee
// through the hook of core/cuenta_de_empleado.h.
#include "app_export.h"

#include "access/usuario_service.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class AppState;
class QWidget;

// What the dialog holds while it is open, and what a save sends.
struct ORVANE_APP_EXPORT FormularioCuenta {
    std::optional<Json> usuario;   // the account being edited; none creates one
    std::optional<Json> empleado;  // the employee a new account is for; none: chosen in the dialog
    QString nombreCompleto;
    QString username;
    QString password;              // exactly as typed
    std::optional<qint64> idRol;
    bool activo = true;
    std::optional<qint64> idEmpleado;

    // The account's values (or the employee's name), the account's role or else the first
    // assignable one, and the account's or the employee's link.
    static FormularioCuenta desde(const std::optional<Json> &usuario, const std::optional<Json> &empleado,
                                  const QList<RolAsignable> &roles);
    bool editando() const { return usuario.has_value(); }
    // The warning that stops a save, in the order the dialog checks: the full name, the role, and
    // (creating) the user name and the password. None when the save may go.
    std::optional<QString> aviso() const;
    // Editing: `nombre_completo`, `id_rol`, `activo` and `password` only when one was typed.
    // Creating: `id_negocio`, `username`, `password`, `nombre_completo`, `id_rol` and
    // `id_empleado` only when linked. Names trimmed, the password as typed.
    Json cuerpo(const Json &idNegocio) const;
};

class ORVANE_APP_EXPORT UsuarioModal {
public:
    UsuarioModal() = delete;

    // Runs after a successful save.
    using OnSaved = std::function<void()>;

    // Opens the dialog over the window of `context` and returns at once. `roles` are the roles the
    // signed-in user may give; `usuario` the account to edit (none: a new one); `empleado` the
    // employee a new account is for (none: the dialog offers the active employees without one).
    static void show(QWidget *context, OnSaved onSaved, AppState &state, QList<RolAsignable> roles,
                     std::optional<Json> usuario = std::nullopt, std::optional<Json> empleado = std::nullopt);
};
