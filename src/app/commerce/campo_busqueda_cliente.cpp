/*
 * Feeds the base class's paged search with the active customers of the session's business. Each
 * text and page it asks for goes through `paginaClientes`, which turns the service's answer into
 * rows or a failure, and `filaCliente` draws a record. A pick and a customer just registered from
 * the footer both end in the owner's `_onSelected`, the second after being read back through
 * `buscarClienteUnico`. The business is read from the session at each request, so nothing about it
 * is stored here.
 */
#include "campo_busqueda_cliente.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_modal.h"
#include "commerce/cliente_service.h"
#include "kit/theme/glyph.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kCliente = regularGlyph(0xE4C2);  // user
constexpr int kAnchoPanelClientes = 420;

// The customers of a list answer; an answer without a list of them cannot be read.
Resultado<QList<Json>> clientesDe(const Resultado<Json> &r)
{
    // The failure is passed on under the new value type, so the panel can still tell what went
    // wrong.
    if (!r)
        return Resultado<QList<Json>>::falloDe(r);
    const Json *lista = json::find(r.valor(), "clientes");
    if (!lista || !lista->is_array())
        return Resultado<QList<Json>>::ilegible(r.status());
    QList<Json> l;
    for (const Json &c : *lista)
        l.append(c);
    return Resultado<QList<Json>>::exito(std::move(l));
}

// The page count of a list answer: `total_pages` when it is a number, else 1.
qint64 paginasDe(const Resultado<Json> &r)
{
    // A failed answer has no body to look into, so it counts as one page.
    const Json *n = r ? json::find(r.valor(), "total_pages") : nullptr;
    if (!n || !n->is_number())
        return 1;
    return json::integer(r.valor(), "total_pages", 1);
}

// Empty means no session, while a session without a business gives 0. `puedeBuscar` therefore asks
// only whether someone is signed in.
std::optional<qint64> negocioDe(AppState &state)
{
    const AuthNotifier &auth = state.read<AuthNotifier>();
    if (!auth.haySesion())
        return std::nullopt;
    return auth.idNegocio().value_or(0);
}

// One page of the active customers whose search matches `texto`.
QCoro::Task<PaginaBusqueda> paginaClientes(AppState &state, QString texto, int pagina)
{
    const Resultado<Json> r = co_await ClienteService::fetchClientes(negocioDe(state).value_or(0), u"ACTIVOS"_s,
                                                                     ClienteSearchField::kPorPagina, pagina, texto,
                                                                     OpcionesListaClientes());
    // Covers both a failed request and an answer without its list, so the page count below is read
    // only from a usable answer.
    const Resultado<QList<Json>> clientes = clientesDe(r);
    if (!clientes)
        co_return PaginaBusqueda{{}, 1, FalloLectura::de(clientes)};
    co_return PaginaBusqueda{clientes.valor(), paginasDe(r), std::nullopt};
}

FilaBusqueda filaCliente(const Json &c)
{
    return {kCliente, json::str(c, "nombre"), u"ID: "_s + json::str(c, "identificacion")};
}

} // namespace

// Runs while the base class is still being built, before `_onSelected` exists. The callbacks may
// therefore only store `campo` here and read its members later, when they are called.
OpcionesBusquedaPaginada ClienteSearchField::opciones(AppState &state, ClienteSearchField *campo, const QString &hint)
{
    OpcionesBusquedaPaginada o;
    o.pista = hint;
    o.esperaMs = kEsperaMs;
    o.anchoPanel = kAnchoPanelClientes;
    o.altoPanel = 240;
    o.colgar = OpcionesBusquedaPaginada::Colgar::derecha;
    o.textoPie = u"REGISTRAR NUEVO CLIENTE"_s;
    o.alPulsarPie = [campo] { campo->registrarNuevo(); };
    // The input empties for the next customer; the owner may take the field away on the pick.
    o.alElegir = [campo](const Json &cliente) {
        campo->vaciar();
        // The call goes through a local copy: if the owner destroys the field during it, the
        // member would be destroyed while still running.
        if (const auto alElegir = campo->_onSelected)
            alElegir(cliente);
    };
    o.puedeBuscar = [&state] { return negocioDe(state).has_value(); };
    o.nombre = u"BusquedaCliente"_s;
    return o;
}

ClienteSearchField::ClienteSearchField(AppState &state, std::function<void(const Json &)> onSelected,
                                       const QString &hint, QWidget *parent)
    : BusquedaPaginada([&state](QString texto, int pagina) { return paginaClientes(state, std::move(texto), pagina); },
                       filaCliente, opciones(state, this, hint), parent)
    , _state(state)
    , _onSelected(std::move(onSelected))
{
}

int ClienteSearchField::anchoPanel(int anchoVentana)
{
    return anchoColgadoDerecha(anchoVentana, kAnchoPanelClientes);
}

void ClienteSearchField::registrarNuevo()
{
    // The dialog's callback may come after the field is gone, so it holds a guarded pointer
    // instead of `this`.
    QPointer<ClienteSearchField> self(this);
    ClienteModal::show(this, [self](const Json &guardado) {
        if (self)
            QCoro::connect(self->seleccionarCreado(json::str(guardado, "identificacion")), self.data(), [] {});
    }, _state);
}

QCoro::Task<> ClienteSearchField::seleccionarCreado(QString identificacion)
{
    // The field can be destroyed while the request is under way. After the wait `self` must be
    // tested first, since `_onSelected` is a member.
    QPointer<ClienteSearchField> self(this);
    // The saved body has no server id: read the customer back by its identification.
    const std::optional<Json> cliente = co_await buscarClienteUnico(_state, identificacion);
    if (self && cliente && _onSelected)
        _onSelected(*cliente);
}

QCoro::Task<std::optional<Json>> ClienteSearchField::buscarClienteUnico(AppState &state, QString texto)
{
    const auto negocio = negocioDe(state);
    if (!negocio)
        co_return std::nullopt;
    const Resultado<Json> r = co_await ClienteService::fetchClientes(*negocio, u"ACTIVOS"_s, kPorPaginaUnico, 1,
                                                                     texto, OpcionesListaClientes());
    // A failure becomes an empty list, so it ends the same way as a search without matches.
    const QList<Json> clientes = clientesDe(r).valorO({});
    if (clientes.isEmpty())
        co_return std::nullopt;
    co_return clientes.first();
}
