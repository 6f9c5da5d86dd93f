/*
 * Follows the signed-in session and resets the business state when its business id changes. The
 * constructor records the starting id without a reset; later changes and invalidate() both go
 * through seguirSesion.
 */
#include "sesion_negocio.h"

#include "core/auth_provider.h"
#include "core/idempotencia.h"

void reiniciarEstadoDelNegocio(AppState &state)
{
    state.invalidarNegocio();
    // A document of one business or user is never resent under another's session.
    ClavesIdempotencia::olvidarTodas();
}

namespace {

Json negocioDe(const std::optional<Sesion> &sesion)
{
    // No session, no id and a null id all read as null, so moving between them resets nothing.
    if (!sesion)
        return nullptr;
    const Json *id = json::find(sesion->datos, "id_negocio");
    return id ? *id : Json();
}

} // namespace

NegocioActualProvider::NegocioActualProvider(AppState &state)
    : Provider(state)
{
    AuthNotifier &auth = state.read<AuthNotifier>();
    _idNegocio = negocioDe(auth.sesion());
    connect(&auth, &Provider::changed, this, [this] { seguirSesion(); });
}

void NegocioActualProvider::seguirSesion()
{
    const auto &sesion = appState().read<AuthNotifier>().sesion();
    Json actual = negocioDe(sesion);
    if (actual == _idNegocio)
        return;
    // Stored before the reset, so a nested call finds no change and returns; listeners are told
    // last, once the state is cleared.
    _idNegocio = std::move(actual);
    reiniciarEstadoDelNegocio(appState());
    Q_EMIT changed();
}

void NegocioActualProvider::invalidate()
{
    seguirSesion();
}
