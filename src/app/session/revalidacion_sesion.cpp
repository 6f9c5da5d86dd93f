#include "revalidacion_sesion.h"

#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/json.h"
#include "session/auth_service.h"

QCoro::Task<> RevalidacionSesion::revalidar(AppState &state, QPointer<QObject> dueno)
{
    AuthNotifier &auth = state.read<AuthNotifier>();
    if (!auth.haySesion())
        co_return;
    // An operator's session inside a business was made here, not by the server: verifying the
    // console's token would describe the operator and drop the business being worked in.
    if (auth.sesion()->esImpersonado)
        co_return;
    const QDateTime ahora = Clock::now();
    if (_ultima && _ultima->secsTo(ahora) < kSegundos)
        co_return;
    _ultima = ahora;
    Resultado<Json> sesion = co_await AuthService::verifyToken();
    // A failed verification keeps the session; one the server refused is ended by the expiry
    // callback.
    if (!dueno || !sesion)
        co_return;
    AuthNotifier &actual = state.read<AuthNotifier>();
    Json datos = std::move(sesion.valor());
    // The forced change may have been asked by a request answered 403 after the server's copy
    // was made, and its screen holds what the user is typing: it stays until the password is
    // changed or the user signs out.
    if (actual.sesion() && actual.sesion()->debeCambiarPassword && datos.is_object())
        datos["debe_cambiar_password"] = true;
    actual.setState(std::move(datos));
}
