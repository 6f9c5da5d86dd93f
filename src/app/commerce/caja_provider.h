#pragma once
// The cash-register state of the signed-in business: the open cash session, whether a load is
// running, a past month waiting for its close, and whether the last load failed. The point of
// sale refuses to charge while no register is open; selling flows answered "requiere_caja"
// reload it and offer to open one. A failed load is never taken for a closed register: it
// marks the state as an error and leaves what was known in place. Reset on every sign-out,
// session end and change of business.
#include "app_export.h"

#include "core/app_state.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct ORVANE_APP_EXPORT CajaState {
    std::optional<Json> caja;          // the open cash session; nothing = no register open
    bool isLoading = false;
    std::optional<Json> mesPendiente;  // {anio, mes, nombre_mes}
    // The last load could not read the register (what failed): `caja` and `mesPendiente` are
    // what was known before it (none before any good load), not the register's state.
    std::optional<FalloLectura> error;

    // `caja` replaces the session only when given with a value; `limpiarCaja` removes it.
    // `mesPendiente` left out keeps the current one; given (even as nothing) replaces it.
    CajaState copyWith(std::optional<Json> caja = std::nullopt, std::optional<bool> isLoading = std::nullopt,
                       bool limpiarCaja = false,
                       std::optional<std::optional<Json>> mesPendiente = std::nullopt) const;

    bool hayCaja() const { return caja.has_value(); }
};

class ORVANE_APP_EXPORT CajaNotifier : public Provider {
    Q_OBJECT
public:
    explicit CajaNotifier(AppState &state);

    const CajaState &state() const { return _state; }

    // Reloads the open session, then the pending month (not asked when the session read got no
    // answer at all). A failed read sets `error` and keeps the previous values.
    QCoro::Task<> cargar(qint64 idNegocio);
    // The service's write result, unchanged; on success the answer's session is open at once.
    QCoro::Task<Resultado<Json>> abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas,
                                       Dinero baseInicial);
    QCoro::Task<Resultado<Json>> cerrar(qint64 idCajaSesion, QString notas, Dinero saldoContado);
    // On success the state is reloaded before the result is given back.
    QCoro::Task<Resultado<Json>> registrarMovimiento(qint64 idCajaSesion, QString categoria, QString concepto,
                                                     qint64 idNegocio, QString tipo, Dinero monto);

    void invalidate() override;

private:
    void publicar(CajaState next);

    CajaState _state;
    // Bumped by every reset: an answer that arrives after one belongs to a session that is gone.
    quint64 _epoca = 0;
    // Bumped by every load, and by an opening or a closing the server confirmed: only the newest
    // load publishes its outcome, and none read before the register changed puts it back.
    quint64 _carga = 0;
};

using CajaProvider = CajaNotifier;
