/*
 * Runs the point-of-sale page: a searchable catalogue on one side and, on the other, the cart with
 * its customer, retention, totals and charge button. Catalogue data lives in CatalogoPosNotifier:
 * the search box, the filter chip and the pager send it queries, and its change signal comes back
 * through alCambiarCatalogo, which either adds a scanned product or redraws. The cart, the
 * customer and the retention concept are plain fields that nothing observes, so code that changes
 * them must call the rebuild methods afterwards. The coroutines hold a QPointer to the screen and
 * test it after a wait, before touching members again.
 */
#include "ventas_screen.h"

#include "commerce/alta_producto.h"
#include "commerce/estado_vacio_productos.h"
#include "commerce/catalogo_service.h"
#include "commerce/caja_provider.h"
#include "commerce/carrito.h"
#include "commerce/carrito_linea_tile.h"
#include "commerce/catalogo_pos_provider.h"
#include "commerce/linea_documento_modal.h"
#include "commerce/lineas_escaneadas.h"
#include "commerce/selector_retencion.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/paginador_compacto.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "sales/ventas_catalogo.h"
#include "commerce/facturacion_electronica_service.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIcoCarrito = regularGlyph(0xE41E);  // shopping cart
const Glyph kIcoInfo = regularGlyph(0xE2CE);     // info

// A panel of the screen: the surface with a hairline border and the card's corners.
class PanelVentas : public QWidget {
public:
    explicit PanelVentas(const QString &nombre)
    {
        setObjectName(nombre);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colours are looked up on each paint, so a repaint is enough to pick up other theme
        // colours.
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, c.surface, Metrics::kRadiusCard);
    }
};

// The chosen customer: name, identification and the button that takes it away.
class TarjetaCliente : public QWidget {
public:
    TarjetaCliente(const Json &cliente, std::function<void()> cambiar)
    {
        setObjectName(u"tarjetaCliente"_s);
        using namespace Layouting;
        auto *nombre = new LineaRecortada(json::str(cliente, "nombre"), AppType::title().withWeight(700));
        nombre->setObjectName(u"nombreCliente"_s);
        nombre->setTinta(&OrvaneColors::accent);
        const QString id = json::str(cliente, "identificacion");
        // A customer without identification reads "ID: -" instead of leaving the label with
        // nothing after it.
        auto *identificacion = new LineaRecortada(u"ID: "_s + (id.isEmpty() ? u"-"_s : id), AppType::caption());
        identificacion->setObjectName(u"idCliente"_s);
        auto *quitar = new AppRowActionButton(glifo::limpiar, &OrvaneColors::text3, u"Cambiar cliente"_s,
                                              std::move(cambiar));
        quitar->setObjectName(u"cambiarCliente"_s);
        Row{grow(Column{nombre, identificacion}.spacing(Metrics::kGapHair)), align(quitar, Qt::AlignVCenter)}
            .margins(Metrics::kTilePadding)
            .attachTo(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, withAlpha(c.accent, 0.3), withAlpha(c.accent, 0.06), Metrics::kRadiusControl);
    }
};

// The label starts without text or parent: the layout it is put in adopts it, and
// buildTotalSection writes the amount.
OrvaneLabel *cifraTotal(const TextStyle &estilo, const QString &nombre)
{
    auto *l = new OrvaneLabel(QString(), estilo);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Empties a layout so that its content can be built anew. takeAt hands the item over to the
// caller, so the item is deleted here. The widget goes through deleteLater because the rebuild can
// start from a callback of that same widget, such as the customer card's button, which must live
// until its handler returns.
void vaciarMarco(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A stretch, like the one buildCarritoList adds at the end, has no widget; only its item
        // is deleted.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

VentasScreen::VentasScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"ventasScreen"_s);
    using namespace Layouting;
    // Single shot with a restart on each keystroke: a burst of typing gives one search, sent
    // kEsperaBusquedaMs after the last key.
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(kEsperaBusquedaMs);
    // The text is read when the timer fires, not when the key was pressed, so the query matches
    // what the box holds by then.
    connect(_debounce, &QTimer::timeout, this, [this] {
        QCoro::connect(_state.read<CatalogoPosNotifier>().buscar(_buscador->text().trimmed()), this, [] {});
    });

    AppPageHeaderOptions ho;
    ho.subtitle = u"Selecciona productos y servicios, y procesa el cobro"_s;
    auto *encabezado = new AppPageHeader(u"Nueva venta"_s, ho);

    auto *catalogo = new PanelVentas(u"panelCatalogo"_s);
    Column{buildSearchAndFilters(), grow(buildCatalogoList())}
        .spacing(Metrics::kGapRow)
        .margins({Metrics::kGapRow, Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapRow})
        .attachTo(catalogo);
    QWidget *carrito = buildRightPanel();

    Column{encabezado, grow(Row{grow(catalogo), carrito}.spacing(Metrics::kGapGroup))}
        .spacing(Metrics::kGapGroup)
        .margins({Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage})
        .attachTo(this);

    // Connected only after both panels are built, because the slots write to _chip,
    // _paginasCatalogo and other widgets created there. With the screen as receiver, Qt drops
    // these connections when it is destroyed.
    CatalogoPosNotifier &pos = _state.read<CatalogoPosNotifier>();
    connect(&pos, &Provider::changed, this, &VentasScreen::alCambiarCatalogo);
    // The flag is passed to the list along with its items, so a change needs the catalogue drawn
    // again, not queried again.
    connect(&_state.read<PermiteInventarioNegativoProvider>(), &Provider::changed, this, &VentasScreen::mostrarCatalogo);
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, [this] {
        _chip->setVisible(visiblePorModoNegocio(u"PRODUCTOS"_s, _state.read<ModoNegocioProvider>().value()));
    });

    // First fill of the widgets from the still empty fields. buildTotalSection is also what first
    // gives the charge button its state, so it has to run even with nothing in the cart.
    mostrarCliente();
    buildCarritoList();
    buildTotalSection();
    mostrarCatalogo();

    QCoro::connect(cargarDatos(), this, [] {});
    // The register and the e-invoicing availability are read once the screen is up.
    QTimer::singleShot(0, this, [this] {
        // Read when the timer fires rather than in the constructor. Without a business neither
        // request is sent, and the electronic invoicing flags keep their initial values.
        const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
        if (!idNegocio)
            return;
        QCoro::connect(_state.read<CajaNotifier>().cargar(*idNegocio), this, [] {});
        QCoro::connect(cargarDisponibilidadFe(*idNegocio), this, [] {});
    });
}

VentasScreen::~VentasScreen() = default;

// ---- Start-up ---------------------------------------------------------------------------------

QCoro::Task<> VentasScreen::cargarDatos()
{
    // The screen can be destroyed while a request is pending. The QPointer turns null then, and
    // the coroutine leaves before using a member. finalizarVenta also starts this load after a
    // registered sale, so the catalogue is queried again.
    QPointer<VentasScreen> self(this);
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    // Holds the loading view across both reads. A change signalled by the notifier when the
    // catalogue arrives also ends in mostrarCatalogo, which keeps that view while this flag is
    // set.
    _cargando = true;
    mostrarCatalogo();
    co_await _state.read<CatalogoPosNotifier>().buscar(QString());
    if (!self)
        co_return;
    co_await _retencion->leer();
    if (!self)
        co_return;
    _cargando = false;
    mostrarCatalogo();
    // The retention selector has only now read its concepts, so the section that shows it is
    // refreshed.
    buildTotalSection();
}

QCoro::Task<> VentasScreen::cargarDisponibilidadFe(qint64 idNegocio)
{
    QPointer<VentasScreen> self(this);
    const Resultado<ConfiguracionFe> config = co_await FacturacionElectronicaService::fetchConfig(idNegocio);
    if (!self)
        co_return;
    // Two flags give three outcomes: a failed read sets _feDesconocida and clears _feDisponible,
    // while a good read clears _feDesconocida and lets the configuration decide _feDisponible.
    // mostrarModalPago passes both to the confirmation dialog, so "not available" and "could not
    // be read" stay distinct.
    _feDesconocida = !config.ok();
    _feDisponible = config.ok() && FacturacionElectronicaService::disponible(config.valor());
}

// ---- Catalogue --------------------------------------------------------------------------------

QWidget *VentasScreen::buildSearchAndFilters()
{
    QPointer<VentasScreen> self(this);
    // The press inverts the filter held by the notifier, not a state of the chip's own. The chip
    // is marked later by mostrarCatalogo, from that same state, so the two cannot drift apart.
    _chip = new ChipFraccionables([self] {
        if (!self)
            return;
        CatalogoPosNotifier &pos = self->_state.read<CatalogoPosNotifier>();
        QCoro::connect(pos.setSoloFraccionables(!pos.state().soloFraccionables), self.data(), [] {});
    });
    // Hidden before the search bar takes it; shown on its own it would be a window of its own, and
    // the program's window would lose the keyboard.
    if (!visiblePorModoNegocio(u"PRODUCTOS"_s, _state.read<ModoNegocioProvider>().value()))
        _chip->hide();
    _buscador = new AppSearchBar(u"Buscar producto o servicio, o escanear código de barras..."_s,
                                 [this](const QString &t) { alEscribir(t); }, {_chip});
    _buscador->setObjectName(u"buscadorVentas"_s);
    // The panel gives the room around it.
    _buscador->layout()->setContentsMargins(0, 0, 0, 0);
    // Enter takes a separate route from typing: it looks the text up at once as an exact barcode,
    // without waiting for the timer.
    connect(_buscador->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { QCoro::connect(onSubmitBusqueda(), this, [] {}); });
    return _buscador;
}

QWidget *VentasScreen::buildCatalogoList()
{
    using namespace Layouting;
    auto *zona = new QWidget;
    // The four views are built once and kept as pages. mostrarCatalogo only switches between them,
    // and vistaCatalogo tells which one is current by comparing pointers.
    _paginasCatalogo = new QStackedLayout(zona);

    _vistaCargando = Column{st, align(new AppLoader(24), Qt::AlignHCenter), st}.emerge();
    _vistaCargando->setObjectName(u"catalogoCargando"_s);

    auto *icono = new GlyphIcon(glifo::error, 36, &OrvaneColors::danger);
    auto *titulo = new OrvaneLabel(u"No se pudo cargar el catálogo"_s, AppType::title().withWeight(700));
    // The hint is the failure's, set when the view is shown.
    auto *pista = new OrvaneLabel(QString(), AppType::caption());
    pista->setObjectName(u"ayudaError"_s);
    _ayudaError = pista;
    for (OrvaneLabel *l : {titulo, pista}) {
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
    }
    // The button lives inside the screen, so the screen outlives every press of it.
    auto *reintentar = AppButton::secondary(
        u"Reintentar"_s, {.icon = glifo::reintentar,
                          .onPressedAsync = [this] { return _state.read<CatalogoPosNotifier>().consultar(); },
                          .small = true});
    reintentar->setObjectName(u"reintentarCatalogo"_s);
    _vistaError = Column{st, align(icono, Qt::AlignHCenter), space(Metrics::kGapTight), titulo, pista,
                         space(Metrics::kGapInline), align(reintentar, Qt::AlignHCenter), st}
                      .spacing(Metrics::kGapLabel)
                      .emerge();
    _vistaError->setObjectName(u"catalogoError"_s);

    // Left empty here: its content depends on the search text and the filter, so mostrarCatalogo
    // builds it each time the view is shown.
    _vistaVacia = new QWidget;
    _vistaVacia->setObjectName(u"catalogoVacio"_s);
    _marcoVacio = new QVBoxLayout(_vistaVacia);
    _marcoVacio->setContentsMargins(0, 0, 0, 0);

    // No cart index is passed, so a product picked from the list opens the editor for a new line.
    _lista = new ListaCatalogoPos([this](const Json &item) { QCoro::connect(mostrarEditorProducto(item), this, [] {}); });
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"scrollCatalogo"_s);
    scroll->setWidget(_lista);
    // Must come after setWidget, which turns autoFillBackground on for the widget it receives; set
    // earlier, it would be undone and the panel's surface would be covered.
    _lista->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _paginador = new PaginadorCompacto([this](int n) {
        QCoro::connect(_state.read<CatalogoPosNotifier>().irAPagina(n), this, [] {});
    });
    _vistaLista = Column{grow(scroll), _paginador}.spacing(Metrics::kGapInline).emerge();
    _vistaLista->setObjectName(u"catalogoLista"_s);

    // The first page added to a QStackedLayout becomes the current one, so the loading view is
    // what shows until mostrarCatalogo chooses.
    for (QWidget *w : {_vistaCargando, _vistaError, _vistaVacia, _vistaLista})
        _paginasCatalogo->addWidget(w);
    return zona;
}

// Names the current page. Anything other than the error, empty or list view is reported as
// loading.
QString VentasScreen::vistaCatalogo() const
{
    QWidget *actual = _paginasCatalogo->currentWidget();
    if (actual == _vistaError)
        return u"error"_s;
    if (actual == _vistaVacia)
        return u"vacio"_s;
    if (actual == _vistaLista)
        return u"lista"_s;
    return u"cargando"_s;
}

// Chooses one view from the notifier's state, testing in this order: loading, error, empty, list.
// The order matters: a retry with no items and an old error still present shows the loader, not
// the error.
void VentasScreen::mostrarCatalogo()
{
    const CatalogoPosState &s = _state.read<CatalogoPosNotifier>().state();
    // Done before the early returns, so the chip is right in all four views.
    _chip->setActivo(s.soloFraccionables);
    const bool sinItems = s.error || s.items.empty();
    // The loader replaces the list only when there is nothing to keep. With 20 items on screen and
    // a new query running, this test is false and the 20 stay; with 0 items it is true. _cargando
    // forces the loader in either case.
    if (_cargando || (s.cargando && s.items.empty())) {
        _paginasCatalogo->setCurrentWidget(_vistaCargando);
        return;
    }
    if (s.error) {
        _ayudaError->setText(VistaError::ayudaDe(*s.error));
        _paginasCatalogo->setCurrentWidget(_vistaError);
        return;
    }
    if (sinItems) {
        // The previous message is removed first, otherwise a second empty search would stack
        // another one under it.
        vaciarMarco(_marcoVacio);
        QPointer<VentasScreen> self(this);
        _marcoVacio->addWidget(new EstadoVacioProductos(_buscador->text(), s.soloFraccionables, [self] {
            if (self)
                self->abrirModalNuevoProducto();
        }));
        _paginasCatalogo->setCurrentWidget(_vistaVacia);
        return;
    }
    // While a later query loads, the items already shown stay.
    _lista->setItems(s.items, _state.read<PermiteInventarioNegativoProvider>().value());
    // One page or none needs no pager, so it is hidden; from two pages on it shows.
    _paginador->setVisible(s.totalPaginas > 1);
    _paginador->mostrar(s.total, s.pagina, s.totalPaginas);
    _paginasCatalogo->setCurrentWidget(_vistaLista);
}

void VentasScreen::alCambiarCatalogo()
{
    // The match counts only while the box still holds the text that was searched. An answer to an
    // earlier text, arriving after the cashier has typed on, adds nothing and is treated as a
    // normal change.
    const CatalogoPosState &s = _state.read<CatalogoPosNotifier>().state();
    // A barcode typed into the search box: the page names its product, and that adds one unit.
    if (s.coincidenciaBarras && s.busqueda == _buscador->text().trimmed()) {
        // Copied out of the notifier's state, because agregarPorLector ends by starting another
        // search and consuming the match.
        const Json producto = *s.coincidenciaBarras;
        agregarPorLector(producto);
        return;
    }
    mostrarCatalogo();
}

void VentasScreen::alEscribir(const QString &)
{
    // Starting a running timer restarts its interval, which is what delays the search until typing
    // pauses. The text argument is not needed, as the timer reads the box.
    _debounce->start();
}

QCoro::Task<> VentasScreen::onSubmitBusqueda()
{
    QPointer<VentasScreen> self(this);
    // Kept in a local so that the answer can be compared with what the box holds after the wait.
    const QString codigo = _buscador->text().trimmed();
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (codigo.isEmpty() || !idNegocio)
        co_return;
    const qint64 negocio = *idNegocio;
    const Resultado<Json> producto = co_await CatalogoService::buscarPorCodigoBarras(negocio, codigo);
    // When the lookup fails, the box and the pending timer are left alone, so the text still goes
    // through the ordinary search.
    if (!self || !producto)
        co_return;
    // The search that the typing started may have found the same code first and added it: the
    // box was emptied then, and this answer must not add a second unit of the same scan.
    if (_buscador->text().trimmed() != codigo)
        co_return;
    _debounce->stop();
    agregarPorLector(producto.valor());
}

// Returns the catalogue to the unfiltered text search after a scan. The empty box also acts as a
// signal: onSubmitBusqueda and alCambiarCatalogo compare the box with their code, so a second
// answer for the same scan no longer matches.
void VentasScreen::limpiarBuscador()
{
    _debounce->stop();
    _buscador->setText(QString());
    CatalogoPosNotifier &pos = _state.read<CatalogoPosNotifier>();
    QCoro::connect(pos.buscar(QString()), this, [] {});
    pos.consumirCoincidencia();
}

// Both barcode routes, the typed search and Enter, end here. It checks stock against what the cart
// already holds, then adds one unit.
void VentasScreen::agregarPorLector(const Json &leido)
{
    Json producto = leido;
    // Set by hand so that the item is handled as a product by the matching and adding helpers
    // below.
    producto["tipo_item"] = "producto";
    const QString nombre = json::str(producto, "nombre");
    const double stock = escaneo::stockEntero(producto);
    // Adds up the units of this product already in the cart. Lines without tipo_item count as
    // products, and services are skipped. The matching helper receives a cart made of just this
    // line, so index 0 means that the line matches.
    double enCarrito = 0;
    for (const Json &linea : _carrito) {
        const QString tipo = json::str(linea, "tipo_item", u"producto"_s);
        if (tipo == u"producto"_s && escaneo::indiceLineaEscaneable({linea}, producto) == 0)
            enCarrito += json::num(linea, "cantidad", 0);
    }
    // The unit about to be added is included. With a stock of 3 and 2 in the cart, 3 < 3 is false
    // and it is added quietly; with 3 in the cart, 3 < 4 is true, and the scan is refused or, if
    // negative stock is allowed, added with a warning.
    if (stock < enCarrito + 1) {
        if (!_state.read<PermiteInventarioNegativoProvider>().value()) {
            OrvaneToast::warning(this, nombre + u" está sin stock suficiente"_s);
            // A refused scan empties the box too, leaving it ready for the next code.
            limpiarBuscador();
            return;
        }
        OrvaneToast::warning(this, nombre + u" está sin stock: quedará en negativo"_s);
    }
    // Changes the cart in place; the returned quantity is the one announced in the message below.
    const double cantidad = escaneo::sumarUnidadEscaneada(_carrito, producto);
    buildCarritoList();
    buildTotalSection();
    limpiarBuscador();
    OrvaneToast::success(this, nombre + u" · "_s + cantidad::formatearCantidad(cantidad) + u" en el carrito"_s);
}

void VentasScreen::abrirModalNuevoProducto()
{
    // The dialog's callback can come after the screen is gone, hence the guarded pointer. Saving
    // leads to buscarProductoNuevo, which looks the product up by its name.
    QPointer<VentasScreen> self(this);
    alta_producto::abrir(this, _state, [self](const Json &guardado) {
        if (self)
            QCoro::connect(self->buscarProductoNuevo(json::str(guardado, "nombre")), self.data(), [] {});
    });
}

QCoro::Task<> VentasScreen::buscarProductoNuevo(QString nombre)
{
    QPointer<VentasScreen> self(this);
    _debounce->stop();
    _buscador->setText(nombre);
    co_await _state.read<CatalogoPosNotifier>().buscar(nombre);
    if (!self)
        co_return;
    // Compared without regard to case, and the whole name must be equal: a product that merely
    // contains the text is not opened. With no equal name the search results simply stay on
    // screen.
    const QString buscado = nombre.toLower();
    for (const Json &item : _state.read<CatalogoPosNotifier>().state().items) {
        if (!ventas_catalogo::esServicio(item) && json::str(item, "nombre").toLower() == buscado) {
            // The editor takes the item by value, so its copy survives a catalogue change while
            // the dialog is open. The loop must end right after, since the list it walks may have
            // been replaced by then.
            co_await mostrarEditorProducto(item);
            co_return;
        }
    }
}

// Serves both adding and editing: without an index the result is appended, with one it replaces
// that cart line. A cancelled dialog gives no value and changes nothing.
QCoro::Task<> VentasScreen::mostrarEditorProducto(Json item, std::optional<int> indexEnCarrito)
{
    QPointer<VentasScreen> self(this);
    const bool editando = indexEnCarrito.has_value();
    // Checked only when adding. A service that needs an order stops here, before the dialog opens.
    if (!editando && ventas_catalogo::esServicio(item) && json::isTrue(item, "requiere_orden")) {
        OrvaneToast::warning(this, u"«"_s + json::str(item, "nombre")
                                       + u"» requiere una orden de servicio y no se puede vender directamente. "
                                         u"Crea la orden, ejecútala y factúrala desde ahí."_s);
        co_return;
    }
    if (editando && (*indexEnCarrito < 0 || *indexEnCarrito >= _carrito.size()))
        co_return;
    // This copy serves twice: as the dialog's starting values, and afterwards as the way to
    // recognise the line in the cart.
    const Json linea = editando ? _carrito[*indexEnCarrito] : item;
    const Json pagina = _state.read<CatalogoPosNotifier>().state().items;
    const std::optional<Json> nueva = co_await LineaDocumentoModal::show(this, editando, linea, pagina, _state);
    if (!self || !nueva)
        co_return;
    if (editando) {
        // The line is found again by what it was should the cart have changed meanwhile.
        int i = *indexEnCarrito;
        if (i >= _carrito.size() || _carrito[i] != linea)
            i = int(_carrito.indexOf(linea));
        // The line itself was removed while the dialog was open, so the edit is dropped rather
        // than brought back as a new line.
        if (i < 0)
            co_return;
        _carrito[i] = *nueva;
    } else {
        _carrito.append(*nueva);
    }
    // Goes before buildTotalSection, which shows the concept that this call may change.
    sugerirRetencion();
    buildCarritoList();
    buildTotalSection();
}

// ---- Cart -------------------------------------------------------------------------------------

QWidget *VentasScreen::buildRightPanel()
{
    using namespace Layouting;
    auto *panel = new PanelVentas(u"panelCarrito"_s);
    panel->setFixedWidth(kAnchoCarrito);

    auto *icono = new GlyphIcon(kIcoCarrito, 18, &OrvaneColors::accent);
    auto *titulo = new OrvaneLabel(u"CARRITO DE VENTA"_s, AppType::title().withWeight(700));

    // A fixed frame whose content mostrarCliente swaps between the search field and the customer
    // card; the rest of the panel is not rebuilt.
    _zonaCliente = new QWidget;
    _marcoCliente = new QVBoxLayout(_zonaCliente);
    _marcoCliente->setContentsMargins(0, 0, 0, 0);
    _marcoCliente->setSpacing(Metrics::kGapLabel);

    _lineas = new QWidget;
    _lineas->setObjectName(u"lineasCarrito"_s);
    _marcoLineas = new QVBoxLayout(_lineas);
    _marcoLineas->setContentsMargins(0, 0, 0, 0);
    _marcoLineas->setSpacing(Metrics::kGapInline);
    auto *scroll = new QScrollArea;
    scroll->setWidget(_lineas);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // After setWidget for the same reason as in the catalogue: that call switches the background
    // filling on.
    _lineas->setAutoFillBackground(false);

    QPointer<VentasScreen> self(this);
    _retencion = new SelectorRetencion({.nombre = u"retencion"_s}, QString(), [self](const QString &codigo) {
        if (!self)
            return;
        // An empty code means no retention and is stored as nullopt. It still counts as a choice:
        // the flag below is set, so sugerirRetencion stops replacing it when the cart changes.
        self->_conceptoRetencion = codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo);
        self->_retencionElegida = true;
        self->buildTotalSection();
    });
    _zonaRetencion = Column{_retencion}.emerge();

    // These three labels stay empty until buildTotalSection writes them, which the constructor
    // does right after building the panels.
    _subtotal = cifraTotal(AppType::mono(), u"subtotal"_s);
    _iva = cifraTotal(AppType::mono(), u"iva"_s);
    _total = cifraTotal(AppType::monoDisplay(), u"totalAPagar"_s);
    auto *notaIcono = new GlyphIcon(kIcoInfo, 14, &OrvaneColors::warning);
    auto *nota = new OrvaneLabel(u"Las retenciones de este cliente se descuentan al cobrar."_s, AppType::caption());
    nota->setWordWrap(true);
    _notaRetenciones = Row{align(notaIcono, Qt::AlignTop), grow(nota)}.spacing(Metrics::kGapLabel).emerge();
    _notaRetenciones->setObjectName(u"notaRetenciones"_s);

    _procesar = AppButton::primary(u"Procesar venta"_s);
    _procesar->setObjectName(u"procesarVenta"_s);
    _procesar->setFixedHeight(50);
    _procesar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const auto fila = [](const QString &texto, QWidget *valor) {
        return Row{new OrvaneLabel(texto, AppType::bodyMuted()), st, valor};
    };
    // Only the line list grows, so a long cart scrolls inside it while the totals and the charge
    // button keep their place.
    Column{Row{icono, titulo, st}.spacing(Metrics::kGapInline),
           new OrvaneLabel(u"CLIENTE"_s, AppType::label()),
           _zonaCliente,
           new Divider,
           grow(scroll),
           new Divider,
           _zonaRetencion,
           fila(u"SUBTOTAL (sin IVA)"_s, _subtotal),
           fila(u"IVA"_s, _iva),
           new Divider,
           Row{new OrvaneLabel(u"Total a pagar"_s, AppType::heading()), st, _total},
           _notaRetenciones,
           _procesar}
        .spacing(Metrics::kGapRow)
        .margins({Metrics::kGapBlock, Metrics::kGapBlock, Metrics::kGapBlock, Metrics::kGapBlock})
        .attachTo(panel);
    return panel;
}

QWidget *VentasScreen::buildClienteSearchField()
{
    QPointer<VentasScreen> self(this);
    auto *campo = new ClienteSearchField(_state, [self](const Json &cliente) {
        if (self)
            self->elegirCliente(cliente);
    }, u"Buscar por nombre o identificación..."_s);
    campo->setObjectName(u"buscadorCliente"_s);
    return campo;
}

// Reached from the search field and also from reintentarConCliente, when a corrected customer
// replaces the earlier one. The totals are refreshed because the retention note depends on the
// customer.
void VentasScreen::elegirCliente(const Json &cliente)
{
    _clienteSeleccionado = cliente;
    mostrarCliente();
    buildTotalSection();
}

void VentasScreen::mostrarCliente()
{
    using namespace Layouting;
    vaciarMarco(_marcoCliente);
    if (_clienteSeleccionado) {
        QPointer<VentasScreen> self(this);
        _marcoCliente->addWidget(new TarjetaCliente(*_clienteSeleccionado, [self] {
            if (!self)
                return;
            // Cleared before mostrarCliente, which decides from this field whether to show the
            // card or the search field.
            self->_clienteSeleccionado.reset();
            self->mostrarCliente();
            self->buildTotalSection();
        }));
        return;
    }
    _marcoCliente->addWidget(buildClienteSearchField());
    auto *info = Row{new GlyphIcon(kIcoInfo, 14, &OrvaneColors::text3),
                     new OrvaneLabel(u"Sin cliente: se facturará a CONSUMIDOR FINAL"_s, AppType::caption()), st}
                     .spacing(Metrics::kGapLabel)
                     .emerge();
    info->setObjectName(u"consumidorFinal"_s);
    _marcoCliente->addWidget(info);
}

// Rebuilds all the tiles, since their callbacks carry the position they were made with. After a
// removal, the tiles behind it would otherwise point one line too far.
void VentasScreen::buildCarritoList()
{
    vaciarMarco(_marcoLineas);
    QPointer<VentasScreen> self(this);
    for (int i = 0; i < _carrito.size(); ++i) {
        auto *tile = new CarritoLineaTile(
            _carrito[i],
            [self, i] {
                // Tiles are removed through deleteLater, so an outdated one may still exist for a
                // moment; the bound keeps its old position from reading past the end.
                if (self && i < self->_carrito.size())
                    QCoro::connect(self->mostrarEditorProducto(self->_carrito[i], i), self.data(), [] {});
            },
            [self, i] {
                if (self)
                    self->quitarLinea(i);
            });
        _marcoLineas->addWidget(tile);
    }
    // Pushes the tiles to the top when they do not fill the height.
    _marcoLineas->addStretch();
}

void VentasScreen::quitarLinea(int index)
{
    if (index < 0 || index >= _carrito.size())
        return;
    _carrito.removeAt(index);
    // Tested after the removal, so it applies only when the last line has just gone; removing one
    // line of several does not make this call.
    if (_carrito.isEmpty())
        VentaService::olvidarVentaSinRespuesta();
    sugerirRetencion();
    buildCarritoList();
    buildTotalSection();
}

// The concept follows the cart until the cashier picks one, even "none". From then on the choice
// stands through cart changes, until finalizarVenta resets the flag after a registered sale.
void VentasScreen::sugerirRetencion()
{
    if (!_retencionElegida)
        _conceptoRetencion = carrito::conceptoSugeridoDelCarrito(_carrito);
}

Dinero VentasScreen::subtotal() const
{
    return carrito::subtotalCarrito(_carrito);
}

Dinero VentasScreen::totalBruto() const
{
    return carrito::totalBrutoCarrito(_carrito);
}

void VentasScreen::buildTotalSection()
{
    // The cart's suggestion counts as well as the concept in use. If the cashier picks "none" on a
    // cart that suggests one, the selector stays visible and the choice can be undone.
    const bool conRetencion = _conceptoRetencion || carrito::conceptoSugeridoDelCarrito(_carrito);
    // Needed again after the concepts could not be read: they are read again.
    if (conRetencion && _zonaRetencion->isHidden())
        _retencion->releerSiFallo();
    // Has to follow the isHidden test above, which needs the earlier state: the concepts are
    // reread only when the zone goes from hidden to shown.
    _zonaRetencion->setVisible(conRetencion);
    _retencion->setCodigo(_conceptoRetencion.value_or(QString()));
    const Dinero bruto = totalBruto();
    const Dinero sinIva = subtotal();
    _subtotal->setText(moneda::formatoMoneda(sinIva));
    // IVA is the difference between the two sums, so the three figures always add up: 119 gross
    // and 100 without IVA give 19. mostrarModalPago derives it in the same way.
    _iva->setText(moneda::formatoMoneda(bruto - sinIva));
    // The gross total, without subtracting retentions; those come from the server's preview at the
    // time of charging, which is what the note below announces.
    _total->setText(moneda::formatoMoneda(bruto));
    _notaRetenciones->setVisible(_clienteSeleccionado && (json::isTrue(*_clienteSeleccionado, "retiene_iva")
                                                          || json::isTrue(*_clienteSeleccionado, "retiene_ica")));
    // With an empty cart both handlers are cleared, so an earlier charge action does not remain on
    // the button.
    if (_carrito.isEmpty()) {
        _procesar->setOnPressedAsync({});
        _procesar->setOnPressed({});
    } else {
        // The task is returned to the button instead of being started apart, so the button can
        // stay busy until the charge ends. mostrarModalPago relies on this to keep a second press
        // from charging the same cart.
        _procesar->setOnPressedAsync([this] { return mostrarModalPago(); });
    }
}
