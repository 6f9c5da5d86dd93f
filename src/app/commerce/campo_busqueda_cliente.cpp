#include "campo_busqueda_cliente.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_modal.h"
#include "commerce/cliente_service.h"
#include "kit/input_box.h"
#include "kit/overlay_anchor.h"
#include "kit/search_dropdown.h"
#include "kit/theme/glyph.h"
#include "kit/vista_error.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const Glyph kBuscar = regularGlyph(0xE30C);   // magnifying glass
const Glyph kCliente = regularGlyph(0xE4C2);  // user
constexpr int kSeparacionPanel = 8;

// The customers of a list answer; an answer without a list of them cannot be read.
Resultado<QList<Json>> clientesDe(const Resultado<Json> &r)
{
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
    const Json *n = r ? json::find(r.valor(), "total_pages") : nullptr;
    if (!n || !n->is_number())
        return 1;
    return json::integer(r.valor(), "total_pages", 1);
}

std::optional<qint64> negocioDe(AppState &state)
{
    const AuthNotifier &auth = state.read<AuthNotifier>();
    if (!auth.haySesion())
        return std::nullopt;
    return auth.idNegocio().value_or(0);
}

} // namespace

ClienteSearchField::ClienteSearchField(AppState &state, std::function<void(const Json &)> onSelected,
                                       const QString &hint, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onSelected(std::move(onSelected))
    , _espera(new QTimer(this))
{
    AppSearchFieldOptions o;
    o.onChanged = [this](const QString &t) { alEscribir(t); };
    _campo = new AppSearchField(hint, kBuscar, o, this);
    _campo->setObjectName(u"campoBusquedaCliente"_s);
    _espera->setSingleShot(true);
    _espera->setInterval(kEsperaMs);
    connect(_espera, &QTimer::timeout, this, [this] { QCoro::connect(buscar(_pendiente), this, [] {}); });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_campo);
    TecladoSugerencias::paraPanel(_campo->lineEdit(), [this] { return _panel.data(); }, [this] { cerrarPanel(); });
}

ClienteSearchField::~ClienteSearchField()
{
    _espera->stop();
    cerrarPanel();
}

int ClienteSearchField::anchoPanel(int anchoVentana)
{
    return std::clamp(anchoVentana - 24, 0, 420);
}

void ClienteSearchField::alEscribir(const QString &texto)
{
    // Only the last change of a burst of typing searches.
    _pendiente = texto;
    _espera->start();
}

QCoro::Task<> ClienteSearchField::buscar(QString texto)
{
    QPointer<ClienteSearchField> self(this);
    if (texto.trimmed().isEmpty()) {
        cerrarPanel();
        co_return;
    }
    const auto negocio = negocioDe(_state);
    if (!negocio)
        co_return;
    const quint64 g = ++_generacion;
    _consulta = texto;
    const Resultado<Json> r =
        co_await ClienteService::fetchClientes(*negocio, u"ACTIVOS"_s, kPorPagina, 1, texto, OpcionesListaClientes());
    if (!self || g != _generacion)
        co_return;
    const Resultado<QList<Json>> clientes = clientesDe(r);
    _clientes = clientes.valorO({});
    _fallo = clientes ? std::nullopt : std::optional(FalloLectura::de(clientes));
    _pagina = 1;
    _masPaginas = clientes && paginasDe(r) > 1;
    _cargandoMas = false;
    mostrarPanel();
}

QCoro::Task<> ClienteSearchField::cargarMas()
{
    QPointer<ClienteSearchField> self(this);
    const auto negocio = negocioDe(_state);
    if (!negocio)
        co_return;
    const quint64 g = _generacion;
    const int siguiente = _pagina + 1;
    _cargandoMas = true;
    llenarPanel();
    const Resultado<Json> r = co_await ClienteService::fetchClientes(*negocio, u"ACTIVOS"_s, kPorPagina, siguiente,
                                                                     _consulta, OpcionesListaClientes());
    if (!self || g != _generacion)
        co_return;
    const Resultado<QList<Json>> clientes = clientesDe(r);
    _clientes.append(clientes.valorO({}));
    _pagina = siguiente;
    // A failed page counts as the last one.
    _masPaginas = clientes && siguiente < paginasDe(r);
    _cargandoMas = false;
    llenarPanel();
}

void ClienteSearchField::mostrarPanel()
{
    cerrarPanel();
    QPointer<ClienteSearchField> self(this);
    AppSearchResultsPanelOptions o;
    // No wider than the input: the panel hangs from the input's right edge and, wider, reached
    // past its left edge and out of a dialog holding it.
    const int ancho = std::min(anchoPanel(window()->width()), _campo->box()->width());
    o.width = ancho;
    o.maxHeight = 240;
    o.emptyText = u"No se encontraron resultados"_s;
    auto *pie = new AppSearchFooterButton(u"REGISTRAR NUEVO CLIENTE"_s, [self] {
        if (self)
            self->registrarNuevo();
    });
    pie->setObjectName(u"registrarNuevoCliente"_s);
    o.footer = pie;
    auto *panel = new AppSearchResultsPanel(o);
    panel->setObjectName(u"panelClientes"_s);
    // The same text asks again: a failure is never kept as the answer to it.
    if (_fallo)
        panel->setFallo(u"No se pudo buscar"_s, VistaError::ayudaDe(*_fallo), [self] {
            if (self)
                QCoro::connect(self->buscar(self->_consulta), self.data(), [] {});
        }, u"reintentarBusquedaCliente"_s);
    _panel = panel;
    llenarPanel();
    // The panel's top-right corner sits under the input's bottom-right corner.
    OverlayAnchor::attach(_campo->box(), panel,
                          [ancho](const QRect &ancla, const QSize &, const std::function<int(int)> &altoPara) {
                              const int x = std::max(0, ancla.right() + 1 - ancho);
                              return QRect(x, ancla.bottom() + 1 + kSeparacionPanel, ancho, altoPara(ancho));
                          });
    connect(panel->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { alDesplazar(v); });
}

void ClienteSearchField::llenarPanel()
{
    if (!_panel)
        return;
    QPointer<ClienteSearchField> self(this);
    const QList<Json> clientes = _clientes;
    _panel->setResults(int(clientes.size()), [self, clientes](int i) -> QWidget * {
        const Json c = clientes.at(i);
        auto *fila = new AppSearchResultTile(kCliente, json::str(c, "nombre"), u"ID: "_s + json::str(c, "identificacion"),
                                             [self, c] {
                                                 if (self)
                                                     self->elegir(c);
                                             });
        fila->setObjectName(u"resultadoCliente"_s);
        return fila;
    }, _cargandoMas);
}

void ClienteSearchField::cerrarPanel()
{
    if (!_panel)
        return;
    _panel->hide();
    _panel->deleteLater();
    _panel = nullptr;
}

void ClienteSearchField::alDesplazar(int valor)
{
    if (!_panel || !_masPaginas || _cargandoMas || !negocioDe(_state))
        return;
    const QScrollBar *barra = _panel->scrollArea()->verticalScrollBar();
    if (valor < barra->maximum() - kMargenFinal)
        return;
    QCoro::connect(cargarMas(), this, [] {});
}

void ClienteSearchField::elegir(const Json &cliente)
{
    if (_onSelected)
        _onSelected(cliente);
    // Not an edit: no search starts.
    _espera->stop();
    _campo->setText(QString());
    cerrarPanel();
}

void ClienteSearchField::registrarNuevo()
{
    cerrarPanel();
    QPointer<ClienteSearchField> self(this);
    ClienteModal::show(this, [self](const Json &guardado) {
        if (self)
            QCoro::connect(self->seleccionarCreado(json::str(guardado, "identificacion")), self.data(), [] {});
    }, _state);
}

QCoro::Task<> ClienteSearchField::seleccionarCreado(QString identificacion)
{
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
    const QList<Json> clientes = clientesDe(r).valorO({});
    if (clientes.isEmpty())
        co_return std::nullopt;
    co_return clientes.first();
}
