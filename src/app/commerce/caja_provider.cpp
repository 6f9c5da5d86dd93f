/*
 * Keeps one register state and changes it only by publishing a complete new value with a signal.
 * Requests go to CajaService and suspend, so the state may be reset or replaced before the answer
 * is back. Two counters, one for resets and one for loads, are compared after the wait to decide
 * whether that answer may still be published. Opening, closing and movements hand the service's
 * result back even when the state no longer takes it.
 */
#include "caja_provider.h"

#include "commerce/caja_service.h"

#include <QtCore/QPointer>

CajaState CajaState::copyWith(std::optional<Json> caja, std::optional<bool> isLoading, bool limpiarCaja,
                              std::optional<std::optional<Json>> mesPendiente) const
{
    CajaState next = *this;
    // Clearing wins over a session given in the same call. An absent `caja` keeps the old one, so
    // passing nothing does not remove it.
    if (limpiarCaja)
        next.caja.reset();
    else if (caja)
        next.caja = std::move(caja);
    if (isLoading)
        next.isLoading = *isLoading;
    if (mesPendiente)
        next.mesPendiente = std::move(*mesPendiente);
    return next;
}

CajaNotifier::CajaNotifier(AppState &state)
    : Provider(state)
{
    delNegocio();
}

void CajaNotifier::publicar(CajaState next)
{
    // Replaced before the signal, so a listener that reads state() sees the new values.
    _state = std::move(next);
    Q_EMIT changed();
}

QCoro::Task<> CajaNotifier::cargar(qint64 idNegocio)
{
    const quint64 epoca = _epoca;
    const quint64 carga = ++_carga;
    QPointer<CajaNotifier> self(this);
    publicar(_state.copyWith(std::nullopt, true));
    Resultado<std::optional<Json>> caja = co_await CajaService::cajaActual(idNegocio);
    // `self` is tested first because `_epoca` belongs to an object that may have been destroyed
    // during the wait. A newer load is not looked for here, only before publishing.
    if (!self || epoca != _epoca)
        co_return;
    // A register read that got no answer at all (a time-out, no connection) ends the load: the
    // service is not answering, and a second wait would only hold the error back.
    Resultado<std::optional<Json>> pendiente = Resultado<std::optional<Json>>::falloDe(caja);
    if (caja || caja.status() != 0)
        pendiente = co_await CajaService::mesPendiente(idNegocio);
    if (!self || epoca != _epoca || carga != _carga)
        co_return;
    // What could not be read stays as it was known; the error mark says so.
    CajaState next = _state;
    // A successful read without a session clears `caja`; only a failed read leaves it alone.
    if (caja)
        next.caja = caja.valor();
    if (pendiente)
        next.mesPendiente = pendiente.valor();
    next.isLoading = false;
    if (!caja)
        next.error = FalloLectura::de(caja);
    else if (!pendiente)
        next.error = FalloLectura::de(pendiente);
    else
        next.error.reset();
    publicar(std::move(next));
}

QCoro::Task<Resultado<Json>> CajaNotifier::abrir(qint64 idNegocio, std::optional<qint64> idSede, QString notas,
                                                 Dinero baseInicial)
{
    const quint64 epoca = _epoca;
    QPointer<CajaNotifier> self(this);
    Resultado<Json> result = co_await CajaService::abrir(idNegocio, idSede, std::move(notas), baseInicial);
    if (!self || epoca != _epoca)
        co_return result;
    if (result) {
        // Loads already under way are outdated from here and will not publish, so the copy below
        // also has to turn isLoading off for them.
        ++_carga;
        std::optional<Json> caja;
        if (const Json *c = json::find(result.valor(), "caja"); c && !c->is_null())
            caja = *c;
        CajaState next = _state.copyWith(std::move(caja), false);
        // A register the server answered open is known, whatever an earlier load said.
        if (next.caja)
            next.error.reset();
        publicar(std::move(next));
    } else if (const Json *mes = json::find(result.cuerpo(), "mes_pendiente"); mes && !mes->is_null()) {
        publicar(_state.copyWith(std::nullopt, std::nullopt, false, std::optional<Json>(*mes)));
    }
    co_return result;
}

QCoro::Task<Resultado<Json>> CajaNotifier::cerrar(qint64 idCajaSesion, QString notas, Dinero saldoContado)
{
    const quint64 epoca = _epoca;
    QPointer<CajaNotifier> self(this);
    Resultado<Json> result = co_await CajaService::cerrar(idCajaSesion, std::move(notas), saldoContado);
    if (self && epoca == _epoca && result) {
        ++_carga;
        CajaState next = _state.copyWith(std::nullopt, false, true);
        next.error.reset();
        publicar(std::move(next));
    }
    co_return result;
}

QCoro::Task<Resultado<Json>> CajaNotifier::registrarMovimiento(qint64 idCajaSesion, QString categoria,
                                                              QString concepto, qint64 idNegocio, QString tipo,
                                                              Dinero monto)
{
    const quint64 epoca = _epoca;
    QPointer<CajaNotifier> self(this);
    Resultado<Json> result = co_await CajaService::registrarMovimiento(idCajaSesion, std::move(categoria),
                                                                       std::move(concepto), std::move(tipo), monto);
    // A failure of this reload shows in the state's `error`; the movement itself still comes back
    // as successful.
    if (self && epoca == _epoca && result)
        co_await cargar(idNegocio);
    co_return result;
}

void CajaNotifier::invalidate()
{
    // The counters move before the publish, so a load started by a listener of changed() carries
    // the new epoch and is not dropped.
    ++_epoca;
    ++_carga;
    publicar(CajaState());
}
