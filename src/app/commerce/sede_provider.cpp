/*
 * Holds the sites of a business as one published state and derives smaller flags from that state
 * and from the session. A load builds a whole new SedeState and publishes it, or republishes the
 * current one with the failure added. The derived providers listen for `changed`, recompute their
 * value and signal in turn when it differs, so their listeners are not woken by unrelated changes.
 */
#include "sede_provider.h"

#include "commerce/sede_service.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

QList<Json> SedeState::activas() const
{
    QList<Json> out;
    for (const Json &s : sedes)
        if (json::isTrue(s, "activo"))
            out.append(s);
    return out;
}

std::optional<Json> SedeState::sedePorId(const Json &id) const
{
    // Without this test a null id would match a record whose `id_sede` is JSON null.
    if (id.is_null())
        return std::nullopt;
    for (const Json &s : sedes) {
        const Json *v = json::find(s, "id_sede");
        if (v && *v == id)
            return s;
    }
    return std::nullopt;
}

QString SedeState::nombreSede(const Json &id) const
{
    const auto sede = sedePorId(id);
    if (!sede)
        return u"Sede Principal"_s;
    const Json *nombre = json::find(*sede, "nombre");
    if (!nombre || nombre->is_null())
        return u"Sede Principal"_s;
    return json::text(*nombre);
}

SedeNotifier::SedeNotifier(AppState &state)
    : EstadoDeNegocio(state)
{
}

QCoro::Task<> SedeNotifier::cargar(qint64 idNegocio)
{
    // Taken before the wait, so that the check after it can tell whether this load is still the
    // one to apply.
    const quint64 generacion = nuevaCarga();
    QPointer<SedeNotifier> self(this);
    const Resultado<Json> answer = co_await SedeService::fetchSedes(idNegocio);
    // `self` is tested first because vigente() is a member and the notifier may have been
    // destroyed during the wait.
    if (!self || !vigente(generacion))
        co_return;
    const auto fallida = [this](FalloLectura fallo) {
        // Starting from a copy keeps the sites, `multisede` and `cargado` as they were; clearing
        // `releyendo` lets releerSiFallo() run again.
        SedeState igual = state();
        igual.fallo = std::move(fallo);
        igual.releyendo = false;
        publicar(std::move(igual));
    };
    if (!answer) {
        fallida(FalloLectura::de(answer));
        co_return;
    }
    // A fresh state carries no failure and no `releyendo`. An answer whose `sedes` is missing or
    // null still counts as loaded, with an empty list; a value of another type than array is a
    // failure.
    SedeState next;
    if (const Json *sedes = json::find(answer.valor(), "sedes"); sedes && !sedes->is_null()) {
        if (!sedes->is_array()) {
            fallida(FalloLectura::de(Resultado<Json>::ilegible(answer.status())));
            co_return;
        }
        for (const Json &s : *sedes)
            next.sedes.append(s);
    }
    next.multisede = json::isTrue(answer.valor(), "multisede");
    next.cargado = true;
    publicar(std::move(next));
}

void SedeNotifier::releerSiFallo()
{
    const std::optional<qint64> negocio = appState().read<AuthNotifier>().idNegocio();
    if (!state().fallo || state().releyendo || !negocio)
        return;
    // The mark is published before the load starts, so a second call made meanwhile stops at the
    // test above. Both outcomes of cargar() clear it.
    SedeState marcado = state();
    marcado.releyendo = true;
    publicar(std::move(marcado));
    QCoro::connect(cargar(*negocio), this, [] {});
}

EsMultisedeProvider::EsMultisedeProvider(AppState &state)
    : Provider(state)
{
    SedeNotifier &sedes = state.read<SedeNotifier>();
    _value = sedes.state().multisede;
    connect(&sedes, &Provider::changed, this, [this] { recompute(); });
}

void EsMultisedeProvider::recompute()
{
    const bool next = appState().read<SedeNotifier>().state().multisede;
    // The notifier also publishes for failures and rereads, which leave this flag alone and must
    // not reach its listeners.
    if (next == _value)
        return;
    _value = next;
    Q_EMIT changed();
}

namespace {

std::optional<qint64> sedeDeSesion(const std::optional<Sesion> &sesion)
{
    return sesion ? sesion->idSede : std::nullopt;
}

} // namespace

SedeUsuarioProvider::SedeUsuarioProvider(AppState &state)
    : SesionDerivada(state, &sedeDeSesion)
{
}

PuedeElegirSedeProvider::PuedeElegirSedeProvider(AppState &state)
    : Provider(state)
{
    // Follows the session and the two flags derived from it.
    connect(&state.read<AuthNotifier>(), &Provider::changed, this, [this] { recompute(); });
    connect(&state.read<EsAdminProvider>(), &Provider::changed, this, [this] { recompute(); });
    connect(&state.read<EsSuperProvider>(), &Provider::changed, this, [this] { recompute(); });
    // Sets the first value, since the connections above react to later changes only.
    recompute();
}

void PuedeElegirSedeProvider::recompute()
{
    AppState &s = appState();
    const auto &sesion = s.read<AuthNotifier>().sesion();
    const bool next = s.read<EsAdminProvider>().value() || s.read<EsSuperProvider>().value()
        || (sesion && sesion->esSupernumerario);
    if (next == _value)
        return;
    _value = next;
    Q_EMIT changed();
}
