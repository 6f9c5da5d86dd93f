/*
 * Loads the whole catalogue for the current session, holds it as a state, and derives from it the
 * items that match a shared search text. Every load takes a new number from `_generacion`, and an
 * answer is applied only while its number is still the newest. A session change, `invalidate` and
 * `refresh` all lead to `cargar`, which writes the state and then emits `cargaTerminada`, the
 * signal `esperarCarga` waits for. The filtered provider listens to both the catalogue and the
 * text and recomputes its list whenever either emits `changed`.
 */
#include "catalogo_provider.h"

#include "commerce/catalogo_service.h"
#include "core/auth_provider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <coroutine>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

CatalogoState CatalogoState::copyWith(bool loading) const
{
    CatalogoState copia = *this;
    copia.isLoading = loading;
    return copia;
}

CatalogoNotifier::CatalogoNotifier(AppState &state)
    : Provider(state)
{
    connect(&state.read<AuthNotifier>(), &Provider::changed, this, &CatalogoNotifier::construir);
    construir();
}

// Taking a new generation comes first, so an answer still on its way no longer matches when it
// arrives. Unlike `refresh`, this empties the items at once.
void CatalogoNotifier::construir()
{
    // Whatever was loading belongs to the previous session: its answer is dropped.
    const quint64 generacion = ++_generacion;
    if (!appState().read<AuthNotifier>().haySesion()) {
        setState(CatalogoState{});
        // The overtaken load returns without emitting, so anyone waiting in `esperarCarga` is
        // released from here when no new load follows.
        Q_EMIT cargaTerminada();
        return;
    }
    setState(CatalogoState{Json::array(), true, std::nullopt});
    QCoro::connect(cargar(generacion), this, [] {});
}

void CatalogoNotifier::invalidate()
{
    construir();
}

void CatalogoNotifier::releerSiFallo()
{
    if (_state.error && !_state.isLoading)
        QCoro::connect(refresh(), this, [] {});
}

QCoro::Task<> CatalogoNotifier::refresh()
{
    if (!appState().read<AuthNotifier>().haySesion())
        co_return;
    const quint64 generacion = ++_generacion;
    // The old items and error stay in the state, but `isLoading` makes `filtrar` give an empty
    // list until the load ends.
    setState(_state.copyWith(true));
    co_await cargar(generacion);
}

QCoro::Task<> CatalogoNotifier::cargar(quint64 generacion)
{
    // The catalogue can be destroyed while the request is awaited, so `self` is tested before
    // `_generacion`, which is a member and can't be read once the object is gone.
    QPointer<CatalogoNotifier> self(this);
    // Only a whole number goes into the path; a session without one cannot load a catalogue.
    const std::optional<qint64> idNegocio = appState().read<AuthNotifier>().idNegocio();
    if (!idNegocio) {
        // The state must leave loading on this path too, and the signal must follow, or waiters
        // would stay suspended.
        setState(CatalogoState{Json::array(), false, FalloLectura::de(Resultado<>::ilegible())});
        Q_EMIT cargaTerminada();
        co_return;
    }
    const Resultado<Json> catalogo = co_await CatalogoService::fetchCatalogo(*idNegocio);
    if (!self || generacion != _generacion)
        co_return;
    // A failure replaces the items with an empty array and sets the error; a success clears an
    // earlier error. The state is written before `cargaTerminada`, so a resumed waiter finds the
    // answer in place.
    setState(CatalogoState{catalogo.valorO(Json::array()), false,
                           catalogo ? std::nullopt : std::optional(FalloLectura::de(catalogo))});
    Q_EMIT cargaTerminada();
}

namespace {

// Resumes the awaiting coroutine once, from the event loop (never inside the signal), when the
// load ends or when the catalogue goes before it did. Waiting on the signal alone, a waiter of a
// catalogue that went would stay suspended, holding its frame and those of all that await it.
class EsperaCarga {
public:
    explicit EsperaCarga(CatalogoNotifier *catalogo)
        : _catalogo(catalogo)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // Shared by both connections' copies of the lambda, because the connection handles are
        // known only after the lambda has been made.
        struct Espera {
            QMetaObject::Connection fin;
            QMetaObject::Connection ida;
            bool hecha = false;
        };
        auto espera = std::make_shared<Espera>();
        const auto reanudar = [espera, h] {
            // Whichever signal comes first sets `hecha`; a coroutine handle resumed a second time
            // would be undefined behaviour.
            if (std::exchange(espera->hecha, true))
                return;
            QObject::disconnect(espera->fin);
            QObject::disconnect(espera->ida);
            // The timer's context is the application and not the catalogue, which may be in the
            // middle of its destruction here.
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
        };
        espera->fin = QObject::connect(_catalogo, &CatalogoNotifier::cargaTerminada, reanudar);
        espera->ida = QObject::connect(_catalogo, &QObject::destroyed, reanudar);
    }
    void await_resume() const noexcept {}

private:
    CatalogoNotifier *_catalogo;
};

} // namespace

// Nothing of this object may be used after the wait, since the wait also ends when the object is
// destroyed.
QCoro::Task<> CatalogoNotifier::esperarCarga()
{
    if (_state.isLoading)
        co_await EsperaCarga(this);
}

void CatalogoNotifier::setState(CatalogoState state)
{
    _state = std::move(state);
    Q_EMIT changed();
}

FiltroBusquedaCatalogoNotifier::FiltroBusquedaCatalogoNotifier(AppState &state)
    : Provider(state)
{
}

void FiltroBusquedaCatalogoNotifier::setState(const QString &texto)
{
    if (texto == _texto)
        return;
    _texto = texto;
    Q_EMIT changed();
}

void FiltroBusquedaCatalogoNotifier::invalidate()
{
    setState(QString());
}

CatalogoFiltradoProvider::CatalogoFiltradoProvider(AppState &state)
    : Provider(state)
{
    connect(&state.read<CatalogoNotifier>(), &Provider::changed, this, &CatalogoFiltradoProvider::recalcular);
    connect(&state.read<FiltroBusquedaCatalogoNotifier>(), &Provider::changed, this,
            &CatalogoFiltradoProvider::recalcular);
    // Computed directly and without a signal, so the first reader already finds a value.
    _items = filtrar(state.read<CatalogoNotifier>().state(), state.read<FiltroBusquedaCatalogoNotifier>().state());
}

void CatalogoFiltradoProvider::invalidate()
{
    recalcular();
}

void CatalogoFiltradoProvider::recalcular()
{
    _items = filtrar(appState().read<CatalogoNotifier>().state(), appState().read<FiltroBusquedaCatalogoNotifier>().state());
    Q_EMIT changed();
}

Json CatalogoFiltradoProvider::filtrar(const CatalogoState &catalogo, const QString &texto)
{
    if (catalogo.isLoading || catalogo.error)
        return Json::array();
    // " Aceite 20 " becomes "aceite 20", which matches "Aceite 20W50" but not "20W50 aceite".
    const QString q = texto.toLower().trimmed();
    if (q.isEmpty())
        return catalogo.items;
    Json out = Json::array();
    for (const Json &item : catalogo.items) {
        if (json::str(item, "nombre").toLower().contains(q) || json::str(item, "codigo_comercial").toLower().contains(q))
            out.push_back(item);
    }
    return out;
}
