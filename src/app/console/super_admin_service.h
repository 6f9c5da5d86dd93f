#pragma once
// The operator endpoints of the console. The console's own sign-in goes out directly; every
// other request goes through the API client, which carries the console token while one is held.
// Each operation catches every failure itself: reads give none, an empty list or false, writes
// give a result map with `success` false and "No se pudo conectar con el servidor".
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SuperAdminService {
public:
    SuperAdminService() = delete;

    // {success: true, data: the `usuario` map} after keeping the console tokens in memory, or
    // {success: false, mensaje}. Both texts are sent as given.
    static QCoro::Task<Json> superLogin(QString username, QString password);

    // The metrics map, or none.
    static QCoro::Task<std::optional<Json>> fetchMetricas();
    // The tenants (maps), empty on any failure.
    static QCoro::Task<Json> fetchNegocios();
    // A tenant's detail with `usuarios_lista`, or none.
    static QCoro::Task<std::optional<Json>> fetchNegocio(qint64 idNegocio);
    // {success, password_temporal, message}: a temporary password for one of the tenant's
    // accounts, authorised by the operator's own password (sent exactly as typed).
    static QCoro::Task<Json> resetearPasswordUsuario(qint64 idNegocio, qint64 idUsuario, QString passwordActual);
    // The operators' accounts (maps), empty on any failure.
    static QCoro::Task<Json> fetchSuperusuarios();
    // {success, data, message}; `nombre_completo` goes only when not empty.
    static QCoro::Task<Json> crearSuperusuario(QString nombreCompleto, QString password, QString username);
    // {success, data, message}; each value goes only when not empty (the body may be empty).
    static QCoro::Task<Json> actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto, QString password,
                                                    QString username);
    // Whether the console access word is set on the server; false on any failure.
    static QCoro::Task<bool> claveAccesoSuperConfigurada();
    // {success, message}.
    static QCoro::Task<Json> actualizarClaveAccesoSuper(QString clave);
    // {success, data, message}.
    static QCoro::Task<Json> cambiarModoNegocio(qint64 idNegocio, QString modo);

    static inline const QString kSinConexion = QStringLiteral("No se pudo conectar con el servidor");
};
