#pragma once
// What the client holds of one business (its cash register, its sites, and the lists and
// catalogues that later screens keep app-wide) never reaches another: it is reset whenever the
// session ends or is replaced by one of a different business — sign-out, session expiry, the
// forced-change sign-out, a console operator moving between businesses.
#include "app_export.h"

#include "core/app_state.h"
#include "core/json.h"

// Puts every app-wide state of the current business back to its initial value: the providers
// that mark themselves as holding the business's data (Provider::delNegocio).
ORVANE_APP_EXPORT void reiniciarEstadoDelNegocio(AppState &state);

// Watches the session and resets the business state when its business changes. Created by the
// root view at start.
class ORVANE_APP_EXPORT NegocioActualProvider : public Provider {
    Q_OBJECT
public:
    explicit NegocioActualProvider(AppState &state);

    // The business of the current session (`id_negocio` as sent); null without a session.
    const Json &idNegocio() const { return _idNegocio; }
    void invalidate() override;

private:
    void seguirSesion();

    Json _idNegocio;
};
