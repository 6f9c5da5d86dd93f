#pragma once
// The "/auth" requests: sign-in, verification of the stored token, the access check of the
// console entrance, business registration and password change. Only the verification goes
// through the API client; the others are sent directly, without time-out or refresh. Each turns
// its answer into a typed result; none raises to its caller.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The values of a business registration, in the order the request lists them. Texts are sent
// as given (the form decides what it trims; passwords are never trimmed).
struct ORVANE_APP_EXPORT DatosRegistro {
    QString tipoPersona;
    QString nombreNegocio;
    QString nit;
    QString emailNegocio;
    QString telefonoNegocio;
    QString direccion;
    QString ciudad;
    QString departamento;
    QString sector;
    QString negocioModo;
    int numSedes = 1;
    QString nombres;
    QString apellidos;
    QString tipoDocumento;
    QString numeroDocumento;
    QString genero;
    std::optional<QDateTime> fechaNacimiento;
    QString email;
    QString celular;
    QString direccionEmpleado;
    std::optional<QString> ciudadEmpleado;        // nothing: null (the owner's address is optional)
    std::optional<QString> departamentoEmpleado;
    QString cargo;
    QString tipoContrato;
    Dinero salarioBase;
    std::optional<QDateTime> fechaIngreso;
    QString eps;
    QString afpPension;
    QString arl;
    QString cajaCompensacion;
    QString banco;
    QString tipoCuenta;
    QString numeroCuenta;
    QString username;
    QString password;
    bool aceptaLegal = false;

    // The request body, keys in the order above.
    Json toJson() const;
};

class ORVANE_APP_EXPORT AuthService {
public:
    AuthService() = delete;

    // Why a sign-in fails when the system keychain cannot keep the tokens.
    static inline const QString kSinLlavero = QStringLiteral(
        "El llavero del sistema no está disponible, así que no se puede guardar la sesión. Orvane Vek "
        "necesita un servicio de llavero activo y desbloqueado (por ejemplo GNOME Keyring o KWallet) "
        "para iniciar sesión.");

    // The session object after storing the tokens. A refusal reads the server's `mensaje`, else
    // "Credenciales inválidas"; an answer that cannot be read "Error al procesar la respuesta: "
    // and why; tokens the keychain cannot keep, kSinLlavero. The user name is trimmed; the
    // password goes as typed.
    static QCoro::Task<Resultado<Json>> login(QString username, QString password);
    // The session object of the stored token. Without a stored token nothing is sent (a failure
    // without status). A token the server refuses (401, 403, 404, 422) is deleted and the
    // session-expiry callback runs.
    static QCoro::Task<Resultado<Json>> verifyToken();
    // Whether the word opens the console sign-in: only a 200 whose `acceso` is JSON true.
    static QCoro::Task<Resultado<bool>> verificarClaveAccesoSuper(QString clave);
    // Success on 200; both passwords go exactly as typed. Without a stored token nothing is sent
    // ("Sesión no válida").
    static QCoro::Task<Resultado<Json>> cambiarPassword(QString actual, QString nueva);
    // Success on 201, the decoded answer as value; a refusal reads the server's `error`, else
    // "Error al registrar". Stores no token.
    static QCoro::Task<Resultado<Json>> registrar(DatosRegistro datos);
};
