#include "revalidacion_sesion.h"

#include "core/clock.h"
#include "session/auth_provider.h"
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
    state.read<AuthNotifier>().setState(std::move(sesion.valor()));
}
