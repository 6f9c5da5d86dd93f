#include "logo_negocio_provider.h"

#include "commerce/logo_negocio.h"
#include "commerce/negocio_service.h"
#include "core/auth_provider.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <qcoro/qcorotimer.h>

namespace {

std::optional<qint64> negocioDeSesion(const std::optional<Json> &sesion)
{
    if (!sesion)
        return std::nullopt;
    return json::intId(*sesion, "id_negocio");
}

} // namespace

LogoNegocioNotifier::LogoNegocioNotifier(AppState &state)
    : Provider(state)
{
    delNegocio();
    AuthNotifier &auth = state.read<AuthNotifier>();
    _idNegocio = negocioDeSesion(auth.state());
    // Only the business counts: other changes of the session fetch nothing again.
    connect(&auth, &Provider::changed, this, [this] { seguirSesion(); });
}

void LogoNegocioNotifier::seguirSesion()
{
    const auto id = negocioDeSesion(appState().read<AuthNotifier>().state());
    if (id == _idNegocio)
        return;
    _idNegocio = id;
    invalidate();
}

void LogoNegocioNotifier::invalidate()
{
    const bool esperaban = _estado == Estado::Cargando;
    ++_generacion;
    _estado = Estado::Inactivo;
    _logo.clear();
    // Documents waiting for the old business's logo print without one.
    if (esperaban)
        Q_EMIT terminado();
    Q_EMIT changed();
}

void LogoNegocioNotifier::cargar()
{
    if (_estado != Estado::Inactivo)
        return;
    if (!_idNegocio || *_idNegocio == 0) {
        // No business, no logo, no request.
        _estado = Estado::Listo;
        Q_EMIT terminado();
        Q_EMIT changed();
        return;
    }
    _estado = Estado::Cargando;
    QCoro::connect(traer(*_idNegocio, _generacion), this, [] {});
}

QCoro::Task<> LogoNegocioNotifier::traer(qint64 idNegocio, quint64 generacion)
{
    QPointer<LogoNegocioNotifier> self(this);
    const auto respuesta = co_await NegocioService::fetchLogo(idNegocio);
    if (!self || generacion != _generacion)
        co_return;  // another business by now, or forgotten
    if (!respuesta) {
        // Not kept: the next document asks again rather than printing without a logo all day
        // after one failed request.
        _estado = Estado::Inactivo;
        Q_EMIT terminado();
        co_return;
    }
    QByteArray logo;
    if (respuesta.valor()) {
        if (const auto bytes = logo_negocio::bytesDeLogo(*respuesta.valor()))
            logo = logo_negocio::recortarMargenes(*bytes);
    }
    _logo = logo;
    _estado = Estado::Listo;
    Q_EMIT terminado();
    Q_EMIT changed();
}

QCoro::Task<QByteArray> logoParaImprimir(AppState &state, std::chrono::milliseconds espera)
{
    LogoNegocioNotifier &proveedor = state.read<LogoNegocioNotifier>();
    if (proveedor.listo())
        co_return proveedor.logo();
    QPointer<LogoNegocioNotifier> self(&proveedor);
    proveedor.cargar();
    if (proveedor.listo())
        co_return proveedor.logo();
    // The wait is this call's own timer: the provider's answer ends it early, and so does the
    // provider going first (the application state closing while a document waits). A wait on the
    // provider's signal alone never ends in that case and keeps the waiting document for good.
    QTimer fin;
    fin.setSingleShot(true);
    const auto terminar = [&fin] { fin.start(0); };
    QObject::connect(&proveedor, &LogoNegocioNotifier::terminado, &fin, terminar);
    QObject::connect(&proveedor, &QObject::destroyed, &fin, terminar);
    fin.start(espera);
    co_await fin;
    if (!self || !self->listo())
        co_return QByteArray();
    co_return self->logo();
}
