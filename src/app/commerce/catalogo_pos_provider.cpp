#include "catalogo_pos_provider.h"

#include "commerce/catalogo_service.h"
#include "core/auth_provider.h"
#include "core/pagina_registros.h"

#include <QtCore/QPointer>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

CatalogoPosNotifier::CatalogoPosNotifier(AppState &state)
    : Provider(state)
{
    connect(&state.read<AuthNotifier>(), &Provider::changed, this, &CatalogoPosNotifier::alCambiarSesion);
    _dueno = duenoActual();
    _state.cargando = _dueno.haySesion;
}

CatalogoPosNotifier::Dueno CatalogoPosNotifier::duenoActual() const
{
    const AuthNotifier &auth = appState().read<AuthNotifier>();
    if (!auth.haySesion())
        return {};
    return {true, auth.idNegocio(), auth.sesion()->idUsuario};
}

void CatalogoPosNotifier::alCambiarSesion()
{
    // A re-verification or a settings change of the same user in the same business keeps the
    // page: no screen would ask for it again while it stays open.
    const Dueno dueno = duenoActual();
    if (dueno == _dueno)
        return;
    invalidate();
}

void CatalogoPosNotifier::invalidate()
{
    // An answer still on its way belongs to the session that was: it is dropped.
    ++_consultas;
    _dueno = duenoActual();
    CatalogoPosState inicial;
    inicial.cargando = _dueno.haySesion;
    publicar(std::move(inicial));
}

QCoro::Task<> CatalogoPosNotifier::buscar(QString texto)
{
    return consultar(texto.trimmed(), 1, std::nullopt);
}

QCoro::Task<> CatalogoPosNotifier::irAPagina(int n)
{
    return consultar(std::nullopt, std::clamp(n, 1, std::max(1, _state.totalPaginas)), std::nullopt);
}

QCoro::Task<> CatalogoPosNotifier::setSoloFraccionables(bool valor)
{
    return consultar(std::nullopt, 1, valor);
}

QCoro::Task<> CatalogoPosNotifier::consultar(std::optional<QString> busqueda, std::optional<int> pagina,
                                             std::optional<bool> soloFraccionables)
{
    QPointer<CatalogoPosNotifier> self(this);
    const quint64 numero = ++_consultas;
    // The rest waits for a later turn of the event loop, so several calls made in one turn (a
    // filter change and a search) send one request: the last one's.
    co_await QCoro::sleepFor(0ms);
    if (!self || numero != _consultas)
        co_return;
    if (!appState().read<AuthNotifier>().haySesion())
        co_return;
    const std::optional<qint64> idNegocio = appState().read<AuthNotifier>().idNegocio();
    CatalogoPosState consulta = _state;
    consulta.busqueda = busqueda.value_or(_state.busqueda);
    consulta.pagina = pagina.value_or(_state.pagina);
    consulta.soloFraccionables = soloFraccionables.value_or(_state.soloFraccionables);
    consulta.cargando = true;
    consulta.coincidenciaBarras.reset();
    publicar(consulta);

    // Only a whole number goes into the path: a session without one has no catalogue to read.
    Resultado<PaginaRegistros> respuesta = Resultado<PaginaRegistros>::ilegible();
    if (idNegocio) {
        respuesta = co_await CatalogoService::fetchPagina(*idNegocio, consulta.pagina, consulta.busqueda,
                                                          consulta.soloFraccionables);
    }
    if (!self || numero != _consultas)
        co_return;
    CatalogoPosState fin = consulta;
    fin.cargando = false;
    if (!respuesta) {
        fin.items = Json::array();
        fin.error = FalloLectura::de(respuesta);
        fin.total = 0;
        fin.totalPaginas = 0;
    } else {
        const PaginaRegistros &p = respuesta.valor();
        fin.items = p.items;
        fin.error.reset();
        fin.total = p.total;
        fin.totalPaginas = int(std::clamp<qint64>(p.totalPaginas, 0, std::numeric_limits<int>::max()));
        if (const Json *barras = json::find(p.respuesta, "coincidencia_barras"); barras && barras->is_object())
            fin.coincidenciaBarras = *barras;
    }
    publicar(std::move(fin));
}

void CatalogoPosNotifier::consumirCoincidencia()
{
    if (!_state.coincidenciaBarras)
        return;
    CatalogoPosState sinCoincidencia = _state;
    sinCoincidencia.coincidenciaBarras.reset();
    publicar(std::move(sinCoincidencia));
}

void CatalogoPosNotifier::publicar(CatalogoPosState estado)
{
    _state = std::move(estado);
    Q_EMIT changed();
}
