#pragma once
// The "/api/usuarios" requests: a page of the business's sign-in accounts with the roles the
// signed-in user may give, creating and updating an account, whether one may be deleted, the
// delete (which the server may turn into a deactivation), and a temporary password for one.
//
// What the client reads of an account record is checked once, here, and read into CuentaUsuario,
// which keeps the record as received for the account dialog. The client applies no password, user-name or role rule of its own: it sends
// what was typed and shows what the server answers. No operation raises.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// What the client reads of one account.
struct ORVANE_APP_EXPORT CuentaUsuario {
    std::optional<qint64> idUsuario;
    QString codigoComercial;         // empty: none
    std::optional<QString> username;
    QString nombreCompleto;
    QString rol;                     // the role's identifying name, as sent
    QString rolNombre;               // its display name; `rol` when the account has none
    std::optional<qint64> idRol;
    bool activo = true;              // a missing value counts as active
    std::optional<QString> ultimoAcceso;  // none: never signed in
    std::optional<qint64> idEmpleado;
    // The record as received: the account dialog starts from it.
    Json recibido;

    // An account record already checked by the page reader (any record reads; wrong kinds read
    // as missing).
    static CuentaUsuario de(const Json &registro);
    // "@" and the user name, else "@-".
    QString arroba() const;
    // The built-in operators' role: nobody edits it from here.
    bool esSistema() const { return rol.toLower() == QStringLiteral("superusuario"); }
};

// A role that may be given to an account.
struct ORVANE_APP_EXPORT RolAsignable {
    std::optional<qint64> idRol;
    QString nombre;  // empty when missing

    bool operator==(const RolAsignable &) const = default;
};

// One page of the account list.
struct ORVANE_APP_EXPORT PaginaUsuarios {
    QList<CuentaUsuario> usuarios;
    qint64 total = 0;
    std::optional<qint64> totalPages;                  // as sent; none when missing
    std::optional<QList<RolAsignable>> rolesAsignables;  // none when the answer has none

    // The page count, between 1 and 9999: `total_pages` as sent, else the total over `porPagina`
    // rounded up.
    qint64 paginas(int porPagina) const;

    // Unreadable (nothing) when the answer is not an object, `usuarios` or `roles_asignables` is
    // not a list, a figure is of the wrong kind, or an account is not an object whose
    // `id_usuario`, `id_rol` and `id_empleado` are integers, `activo` a boolean and
    // `ultimo_acceso` a text (each may be missing or null).
    static std::optional<PaginaUsuarios> leer(const Json &respuesta);
};

// What a list asks for besides the business and the page size.
struct ORVANE_APP_EXPORT ConsultaUsuarios {
    int page = 1;
    QString search;                  // as typed; empty: not sent
    std::optional<QString> estado;   // "TODOS", "ACTIVOS" or "INACTIVOS"
    std::optional<QString> sortBy;   // "CODIGO", "USUARIO", "NOMBRE" or "ESTADO"
    std::optional<bool> ascending;
};

class ORVANE_APP_EXPORT UsuarioService {
public:
    UsuarioService() = delete;

    // The list query in the order the server reads it: `page`, `limit`, `search`, `estado`,
    // `sort_by`, `order`; every value percent-encoded (a blank as "%20").
    static QString consultaLista(int limit, const ConsultaUsuarios &consulta);

    // A page on status 200; a refusal, no answer or an unreadable page is a failure.
    static QCoro::Task<Resultado<PaginaUsuarios>> fetchUsuarios(qint64 idNegocio, int limit, ConsultaUsuarios consulta);
    // Sent as a document (the same Idempotency-Key again when the same body goes after its answer
    // never came). Success on 201 only, with the answer's "message", else its "error", else
    // "Cuenta creada"; a refusal carries the answer's text or none.
    static QCoro::Task<Resultado<Json>> crearUsuario(Json body);
    // Success on 200 only: "Cuenta actualizada" unless the answer says otherwise.
    static QCoro::Task<Resultado<Json>> actualizarUsuario(qint64 idUsuario, Json body);
    // Whether the account may be deleted (`nombre`, `bloqueado`, `puede_eliminar`, `motivo`); a
    // `success` of the answer decides over the status.
    static QCoro::Task<Resultado<Json>> checkEliminable(qint64 idUsuario);
    // Deletes or deactivates, as the server decides. Success on 200 only; a refusal without a text
    // of the server's reads "Error al desactivar".
    static QCoro::Task<Resultado<Json>> eliminarUsuario(qint64 idUsuario);
    // A temporary password in place of the account's: the password alone, exactly as the server
    // sent it (empty when it sent none). The answer's body is not kept, so the password lives only
    // in this one value. A refusal carries the answer's "mensaje", else its "error", else "No se
    // pudo restablecer la contraseña".
    static QCoro::Task<Resultado<QString>> resetearPassword(qint64 idUsuario);
};
