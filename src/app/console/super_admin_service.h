#pragma once
// The operator endpoints of the console. The console's own sign-in goes out directly; every
// other request goes through the API client, which carries the console token while one is held.
// Each operation answers a typed result; none raises. Writes without an answer read "No se pudo
// conectar con el servidor".
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT SuperAdminService {
public:
    SuperAdminService() = delete;

    // The `usuario` map of the answer (null when it has none) after keeping the console tokens
    // in memory. A refusal reads the server's `mensaje`, else "Credenciales inválidas"; an
    // answer that cannot be read (no text `access_token`, a body that is not JSON) reads "No se
    // pudo conectar con el servidor". Both texts are sent as given.
    static QCoro::Task<Resultado<Json>> superLogin(QString username, QString password);

    // The metrics map.
    static QCoro::Task<Resultado<Json>> fetchMetricas();
    // The tenants (the maps of `negocios`; a missing key is an empty list).
    static QCoro::Task<Resultado<Json>> fetchNegocios();
    // A tenant's detail with `usuarios_lista`.
    static QCoro::Task<Resultado<Json>> fetchNegocio(qint64 idNegocio);
    // A temporary password for one of the tenant's accounts, authorised by the operator's own
    // password (sent exactly as typed). The value is the password alone: the answer's body is
    // not kept, so the password lives only in this one value.
    static QCoro::Task<Resultado<QString>> resetearPasswordUsuario(qint64 idNegocio, qint64 idUsuario,
                                                                   QString passwordActual);
    // The operators' accounts (the maps of `superusuarios`).
    static QCoro::Task<Resultado<Json>> fetchSuperusuarios();
    // Success on 201; `nombre_completo` goes only when not empty.
    static QCoro::Task<Resultado<Json>> crearSuperusuario(QString nombreCompleto, QString password, QString username);
    // Success on 200; each value goes only when not empty (the body may be empty).
    static QCoro::Task<Resultado<Json>> actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto,
                                                               QString password, QString username);
    // Whether the console access word is set on the server (only a JSON true counts).
    static QCoro::Task<Resultado<bool>> claveAccesoSuperConfigurada();
    // Success on 200.
    static QCoro::Task<Resultado<Json>> actualizarClaveAccesoSuper(QString clave);
    // Success on 200; the answer (its `negocio_modo`) as value.
    static QCoro::Task<Resultado<Json>> cambiarModoNegocio(qint64 idNegocio, QString modo);

    static inline const QString kSinConexion = QStringLiteral("No se pudo conectar con el servidor");
};
