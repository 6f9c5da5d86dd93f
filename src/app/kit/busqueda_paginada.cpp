/*
 * Turns typing into paged searches and keeps a floating panel in step with the answers. An edit
 * restarts a timer, the timer runs buscar(), and its first page goes through
 * mostrarPrimeraPagina() to a new panel; scrolling near the end runs cargarMas(), which refills
 * the same panel through llenarPanel(). The coroutines share _generacion: a new search raises it,
 * and an answer that returns under another number is dropped. A tapped row, or Enter on an exact
 * match, ends in elegir(), which closes the panel and passes the record to the owner.
 */
#include "busqueda_paginada.h"

#include "kit/input_box.h"
#include "kit/overlay_anchor.h"
#include "kit/vista_error.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSeparacionPanel = 8;

} // namespace

int BusquedaPaginada::anchoColgadoDerecha(int anchoVentana, int tope)
{
    // With tope 440, a window 400 wide gives 376, one 1200 wide gives 440 and one 10 wide gives 0.
    // tope must not be negative, or the clamp's bounds cross.
    return std::clamp(anchoVentana - 24, 0, tope);
}

BusquedaPaginada::BusquedaPaginada(Buscar buscador, Fila fila, OpcionesBusquedaPaginada opciones, QWidget *parent)
    : QWidget(parent)
    , _buscar(std::move(buscador))
    , _fila(std::move(fila))
    , _o(std::move(opciones))
    , _espera(new QTimer(this))
{
    AppSearchFieldOptions o;
    o.label = _o.etiqueta;
    o.onChanged = [this](const QString &t) {
        // Only the last change of a burst of typing searches.
        _pendiente = t;
        // start() on a running timer restarts it: with a 300 ms wait, edits at 0, 100 and 200 ms
        // give one search at 500 ms.
        _espera->start();
    };
    if (_o.alLimpiar)
        o.onClear = [this] {
            quitarEleccion();
            if (_o.alLimpiar)
                _o.alLimpiar();
        };
    _campo = new AppSearchField(_o.pista, _o.icono, o, this);
    _campo->setObjectName(_o.nombre);
    _espera->setSingleShot(true);
    _espera->setInterval(_o.esperaMs);
    connect(_espera, &QTimer::timeout, this, [this] { QCoro::connect(this->buscar(_pendiente), this, [] {}); });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_campo);

    std::function<bool(const QString &)> alEnter;
    if (_o.coincideExacto)
        alEnter = [this](const QString &texto) {
            if (_campo->isSet())
                return false;
            QCoro::connect(buscarExacto(texto), this, [] {});
            return true;
        };
    TecladoSugerencias::paraPanel(_campo->lineEdit(), [this] { return _panel.data(); }, [this] { cerrarPanel(); },
                                  std::move(alEnter));
}

BusquedaPaginada::~BusquedaPaginada()
{
    _espera->stop();
    // The panel is not created as a child of this field, so it is closed here by hand.
    cerrarPanel();
}

void BusquedaPaginada::mostrarElegido(const QString &texto)
{
    _espera->stop();
    // A search still waiting for its answer would otherwise open its panel over the chosen record.
    ++_generacion;
    cerrarPanel();
    _campo->setText(texto);
    // A long name shows from its start.
    _campo->lineEdit()->setCursorPosition(0);
    _campo->setReadOnly(true);
    _campo->setSet(true);
}

void BusquedaPaginada::quitarEleccion()
{
    _espera->stop();
    ++_generacion;
    _campo->setReadOnly(false);
    _campo->setSet(false);
    _campo->setText(QString());
    cerrarPanel();
}

bool BusquedaPaginada::hayEleccion() const
{
    return _campo->isSet();
}

void BusquedaPaginada::vaciar()
{
    // Not an edit: no search starts.
    _espera->stop();
    _campo->setText(QString());
}

QCoro::Task<> BusquedaPaginada::buscar(QString texto)
{
    QPointer<BusquedaPaginada> self(this);
    // The number rises before the checks below, so even blank text or a refused search makes an
    // answer in flight stale.
    const quint64 g = ++_generacion;
    if (texto.trimmed().isEmpty()) {
        cerrarPanel();
        co_return;
    }
    if (_o.puedeBuscar && !_o.puedeBuscar())
        co_return;
    _consulta = texto;
    PaginaBusqueda r = co_await _buscar(texto, 1);
    // The field can be destroyed during the wait, so self is tested before _generacion, a member,
    // is read.
    if (!self || g != _generacion)
        co_return;
    mostrarPrimeraPagina(std::move(r));
}

void BusquedaPaginada::mostrarPrimeraPagina(PaginaBusqueda r)
{
    _resultados = std::move(r.items);
    _pagina = 1;
    _masPaginas = !r.fallo && r.totalPaginas > 1;
    _cargandoMas = false;
    _fallo = std::move(r.fallo);
    _falloPagina.reset();
    mostrarPanel();
}

QCoro::Task<> BusquedaPaginada::buscarExacto(QString texto)
{
    QPointer<BusquedaPaginada> self(this);
    // The pause in typing would search the same text: this search stands for it.
    _espera->stop();
    const quint64 g = ++_generacion;
    if (_o.puedeBuscar && !_o.puedeBuscar())
        co_return;
    _consulta = texto;
    PaginaBusqueda r = co_await _buscar(texto, 1);
    if (!self || g != _generacion)
        co_return;
    // The first record that matches is picked and no panel opens; as_const() keeps the loop from
    // detaching the shared list.
    for (const Json &registro : std::as_const(r.items))
        if (_o.coincideExacto(registro, texto)) {
            elegir(registro);
            co_return;
        }
    mostrarPrimeraPagina(std::move(r));
}

QCoro::Task<> BusquedaPaginada::cargarMas()
{
    if (_o.puedeBuscar && !_o.puedeBuscar())
        co_return;
    QPointer<BusquedaPaginada> self(this);
    // Read, not raised: a further page belongs to the current search, and a newer search makes it
    // stale.
    const quint64 g = _generacion;
    const int siguiente = _pagina + 1;
    _cargandoMas = true;
    _falloPagina.reset();
    llenarPanel();
    PaginaBusqueda r = co_await _buscar(_consulta, siguiente);
    if (!self || g != _generacion)
        co_return;
    _cargandoMas = false;
    // A failed page is neither the last one nor empty: it stays to be asked again.
    if (r.fallo) {
        // _pagina is left alone, so a retry asks for the same page: if page 3 fails, _pagina is
        // still 2.
        _falloPagina = std::move(r.fallo);
        llenarPanel();
        co_return;
    }
    _resultados.append(r.items);
    _pagina = siguiente;
    // With 3 pages in all, page 2 leaves more to ask for and page 3 does not.
    _masPaginas = siguiente < r.totalPaginas;
    llenarPanel();
}

void BusquedaPaginada::mostrarPanel()
{
    cerrarPanel();
    QPointer<BusquedaPaginada> self(this);
    AppSearchResultsPanelOptions o;
    o.maxHeight = _o.altoPanel;
    o.emptyText = _o.textoVacio;
    // From the right edge the panel is as wide as the input allows now, and stays so.
    const bool derecha = _o.colgar == OpcionesBusquedaPaginada::Colgar::derecha;
    const int anchoDerecha =
        derecha ? std::min(anchoColgadoDerecha(window()->width(), _o.anchoPanel), _campo->box()->width()) : 0;
    if (derecha)
        o.width = anchoDerecha;
    if (!_o.textoPie.isEmpty()) {
        auto *pie = new AppSearchFooterButton(_o.textoPie, [self] {
            if (self)
                self->pulsarPie();
        });
        pie->setObjectName(u"pie"_s + _o.nombre);
        o.footer = pie;
    }
    auto *panel = new AppSearchResultsPanel(o);
    panel->setObjectName(u"panel"_s + _o.nombre);
    if (_fallo)
        panel->setFallo(_o.tituloFallo, VistaError::ayudaDe(*_fallo), [self] {
            if (self)
                QCoro::connect(self->buscar(self->_consulta), self.data(), [] {});
        }, u"reintentar"_s + _o.nombre);
    _panel = panel;
    llenarPanel();
    if (derecha) {
        // Its top-right corner under the input's bottom-right corner: wider, it reached past the
        // input's left edge and out of a dialog holding it.
        OverlayAnchor::attach(_campo->box(), panel,
                              [anchoDerecha](const QRect &ancla, const QSize &, const std::function<int(int)> &altoPara) {
                                  // QRect::right() is one pixel short of the edge, hence the + 1:
                                  // an input at x 100, 300 wide, has right() 399, and a panel 300
                                  // wide starts at 100.
                                  const int x = std::max(0, ancla.right() + 1 - anchoDerecha);
                                  return QRect(x, ancla.bottom() + 1 + kSeparacionPanel, anchoDerecha, altoPara(anchoDerecha));
                              });
    } else {
        // Under the input, as wide as asked but never wider than the layer it floats on.
        const int ancho = _o.anchoPanel;
        OverlayAnchor::attach(_campo->box(), panel,
                              [ancho](const QRect &ancla, const QSize &capa, const std::function<int(int)> &altoPara) {
                                  // A layer 400 wide cuts a 440 panel to 384, starting at 8; on a
                                  // layer 1000 wide, an input at 700 has its panel moved back to
                                  // 552. The inner max() below keeps the clamp's upper bound from
                                  // falling under its lower one.
                                  const int w = std::min(ancho, std::max(0, capa.width() - 2 * kSeparacionPanel));
                                  const int x = std::clamp(ancla.left(), kSeparacionPanel,
                                                           std::max(kSeparacionPanel, capa.width() - w - kSeparacionPanel));
                                  return QRect(x, ancla.bottom() + 1 + kSeparacionPanel, w, altoPara(w));
                              });
    }
    connect(panel->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { alDesplazar(v); });
    if (_o.alAbrirPanel)
        _o.alAbrirPanel();
}

void BusquedaPaginada::llenarPanel()
{
    if (!_panel)
        return;
    QPointer<BusquedaPaginada> self(this);
    // The row builder keeps this copy, so its indexes stay valid when a later page is appended to
    // _resultados.
    const QList<Json> resultados = _resultados;
    const Fila fila = _fila;
    const QString nombre = u"resultado"_s + _o.nombre;
    std::optional<AppSearchFalloPagina> falloPagina;
    if (_falloPagina)
        falloPagina = AppSearchFalloPagina{.ayuda = VistaError::ayudaDe(*_falloPagina),
                                           .reintentar =
                                               [self] {
                                                   if (self)
                                                       QCoro::connect(self->cargarMas(), self.data(), [] {});
                                               },
                                           .nombreBoton = u"reintentarPagina"_s + _o.nombre};
    _panel->setResults(int(resultados.size()), [self, resultados, fila, nombre](int i) -> QWidget * {
        const Json r = resultados.at(i);
        const FilaBusqueda f = fila(r);
        auto *tile = new AppSearchResultTile(f.icono, f.titulo, f.subtitulo, [self, r] {
            if (self)
                self->elegir(r);
        });
        tile->setObjectName(nombre);
        return tile;
    }, _cargandoMas, std::move(falloPagina));
}

void BusquedaPaginada::cerrarPanel()
{
    if (!_panel)
        return;
    _panel->hide();
    // Deferred because the call can come from a row or button of this panel whose handler is still
    // running; _panel is emptied at once so the other methods see it closed.
    _panel->deleteLater();
    _panel = nullptr;
}

void BusquedaPaginada::alDesplazar(int valor)
{
    if (!_panel || !_masPaginas || _cargandoMas || _falloPagina)
        return;
    const QScrollBar *barra = _panel->scrollArea()->verticalScrollBar();
    // With a maximum of 500, the next page is asked for from 440 on.
    if (valor < barra->maximum() - kMargenFinal)
        return;
    QCoro::connect(cargarMas(), this, [] {});
}

void BusquedaPaginada::elegir(const Json &registro)
{
    // Stopped so that a pause in typing still pending does not open the panel again after the
    // choice. registro can belong to the tapped row's handler, which the deferred deletion in
    // cerrarPanel() keeps alive through this call.
    _espera->stop();
    cerrarPanel();
    if (_o.alElegir)
        _o.alElegir(registro);
}

void BusquedaPaginada::pulsarPie()
{
    // As in elegir(), no pending search may reopen the panel once the owner takes over.
    _espera->stop();
    cerrarPanel();
    if (_o.alPulsarPie)
        _o.alPulsarPie();
}
