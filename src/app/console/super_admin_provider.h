#pragma once
// The console's state and the session with which a super-administrator acts inside one business.
// `SuperAdminNotifier` holds what the console shows (sign-in, metrics, tenants, operators, the
// access-word flag) for the whole run; the console's tokens live in memory only. The
// impersonation session is written as the state of the session provider when the console enters
// a business; nothing is sent to the server for it.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT SuperAdminState {
    bool autenticado = false;
    std::optional<Json> superUsuario;   // the `usuario` map of the sign-in answer
    bool isLoading = false;             // a sign-in or a console load is running
    std::optional<Json> metricas;       // none until the first successful metrics answer
    Json negocios = Json::array();      // the tenants
    Json superusuarios = Json::array(); // the operators' accounts
    bool claveAccesoSuperConfigurada = false;
    // The last console load could not read all of it (the first read that failed): what it could
    // not read is what an earlier load left (nothing at first), not the server's state.
    std::optional<FalloLectura> errorCarga;

    bool operator==(const SuperAdminState &) const = default;
};

class ORVANE_APP_EXPORT SuperAdminNotifier : public Provider {
    Q_OBJECT
public:
    explicit SuperAdminNotifier(AppState &state);

    const SuperAdminState &state() const { return _state; }

    // Each write hands the service's result back unchanged.
    QCoro::Task<Resultado<Json>> login(QString username, QString password);
    // Metrics, tenants, operators and the access-word flag, one request after the other, set at
    // once at the end. A failed request keeps the previous value and marks `errorCarga` (a
    // tenant list that failed is never shown as an empty one). Only the newest of overlapping
    // loads sets the state.
    QCoro::Task<> cargarConsola();
    QCoro::Task<Resultado<Json>> crearSuperusuario(QString username, QString password, QString nombreCompleto);
    QCoro::Task<Resultado<Json>> actualizarSuperusuario(qint64 idUsuario, QString nombreCompleto, QString password,
                                                        QString username);
    QCoro::Task<Resultado<Json>> actualizarClaveAccesoSuper(QString clave);
    // On success the whole console is reloaded before the result is returned.
    QCoro::Task<Resultado<Json>> cambiarModoNegocio(qint64 idNegocio, QString modo);
    // Forgets the console's tokens and returns to the initial state. An impersonation session
    // left in the session provider goes too, so nothing of the console stays behind.
    QCoro::Task<> salir();

    // Back to the initial state (the tokens are not touched).
    void invalidate() override;

private:
    void setState(SuperAdminState next);
    // After a write of an operator account: the fresh list, or the current one when it failed.
    QCoro::Task<> recargarSuperusuarios();

    SuperAdminState _state;
    quint64 _generacion = 0;  // bumped by every load and by leaving: older answers are dropped
};

using SuperAdminProvider = SuperAdminNotifier;

// Whether a session is one the console made to act inside a business.
ORVANE_APP_EXPORT bool esSesionImpersonada(const std::optional<Json> &sesion);

// Every section key the impersonation session may enter (the agenda has no key of its own: it
// follows the service orders).
ORVANE_APP_EXPORT const QStringList &seccionesImpersonacion();

// The impersonation session for a business map of the console's list: user -1 "root", the
// business's identity, its mode ("comercio" when it has none), super-user and administrator
// permissions with every section and an empty module matrix.
ORVANE_APP_EXPORT Json contextoImpersonacion(const Json &negocio);
