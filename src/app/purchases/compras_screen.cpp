/*
 * Runs the purchase entry screen: choose a supplier, gather product lines in a cart, fill in the
 * charges, pay and register. Product searches feed the editor, the editor hands finished lines to
 * the cart, and refrescar() then recomputes the totals and decides whether the user may go on. The
 * constructor restores the account's draft and the destructor saves it. Registration is guarded by
 * `_registrando`, and the body of a purchase with an uncertain outcome is kept for the next
 * attempt. Coroutines and callbacks that may outlive the screen hold it through a QPointer and
 * test it before use.
 */
#include "compras_screen.h"

#include "commerce/producto_service.h"
#include "commerce/alta_producto.h"
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_text_field.h"
#include "kit/busqueda_paginada.h"
#include "kit/columna_desplazable.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "purchases/borrador_compra.h"
#include "purchases/compra_item_tile.h"
#include "purchases/compra_service.h"
#include "purchases/editor_linea_compra.h"
#include "purchases/panel_facturacion_compra.h"
#include "purchases/proveedor_modal.h"
#include "purchases/proveedor_service.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kIconoProveedor = regularGlyph(0xE4B4);  // truck
const Glyph kIconoProducto = regularGlyph(0xE390);   // package
const QString kFiltroActivos = u"ACTIVOS"_s;
// A creation is looked up again among at most this many results.
constexpr int kPorPaginaUnico = 5;
constexpr int kDiasPorDefecto = 30;

// Missing, null and blank values all give empty text, so callers need only one isEmpty() test
// before falling back or giving up.
QString textoNoVacio(const Json &r, const char *clave)
{
    const Json *v = json::find(r, clave);
    return v && !v->is_null() ? json::text(*v).trimmed() : QString();
}

FilaBusqueda filaProveedor(const Json &p)
{
    return {kIconoProveedor, json::str(p, "nombre_empresa"), u"NIT: "_s + textoNoVacio(p, "nit")};
}

FilaBusqueda filaProducto(const Json &p)
{
    QString ref = textoNoVacio(p, "referencia");
    // A blank reference counts as none: with `referencia` " " and `codigo_comercial` "A-7" the row
    // reads "REF: A-7".
    if (ref.isEmpty())
        ref = textoNoVacio(p, "codigo_comercial");
    return {kIconoProducto, json::str(p, "nombre"), u"REF: "_s + ref};
}

// Adapts the supplier service to what the search field takes. A failed read becomes a single empty
// page with its failure attached, so it can be told from a search without results; the lookup of a
// newly created supplier sees just an empty list.
QCoro::Task<PaginaBusqueda> paginaProveedores(qint64 negocio, QString texto, int pagina, int porPagina)
{
    OpcionesListaProveedores o;
    o.page = pagina;
    o.search = texto;
    const Resultado<PaginaProveedores> r =
        co_await ProveedorService::fetchProveedores(negocio, kFiltroActivos, porPagina, o);
    if (!r)
        co_return PaginaBusqueda{{}, 1, FalloLectura::de(r)};
    co_return PaginaBusqueda{r.valor().proveedores, r.valor().totalPages, std::nullopt};
}

QCoro::Task<PaginaBusqueda> paginaProductos(qint64 negocio, QString texto, int pagina, int porPagina)
{
    OpcionesInventario o;
    o.filtroEstado = kFiltroActivos;
    o.perPage = porPagina;
    const Resultado<PaginaRegistros> r = co_await ProductoService::fetchInventarioPaginado(negocio, pagina, texto, o);
    if (!r)
        co_return PaginaBusqueda{{}, 1, FalloLectura::de(r)};
    QList<Json> items;
    // The cart lines and the cache identify a product by this id, so a record without an integer
    // id is dropped here. A page can therefore hold fewer rows than were asked for.
    for (const Json &p : r.valor().items)
        if (p.is_object() && json::intId(p, "id_producto"))
            items.append(p);
    co_return PaginaBusqueda{items, r.valor().totalPaginas, std::nullopt};
}

// The dialog may be gone before the answer arrives, for instance together with the screen; then
// this does nothing.
void cerrarDialogo(const QPointer<QWidget> &cuerpo)
{
    if (cuerpo)
        if (AppModal *m = AppModal::of(cuerpo))
            m->close();
}

QCoro::Task<bool> nuncaCerrar()
{
    co_return false;
}

} // namespace

ComprasScreen::ComprasScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"ComprasScreen"_s);
    // The key is fixed when the screen opens. The destructor uses the same one, so the draft goes
    // back to the account that typed it even if the session has changed by then.
    _claveBorrador = BorradorCompra::clave(_state.read<AuthNotifier>().sesion());

    AppPageHeaderOptions h;
    h.subtitle = u"Ingresa productos al inventario desde un proveedor"_s;
    auto *encabezado = new AppPageHeader(u"Registrar compra"_s, h);

    // The first callback receives a finished line, the second only asks for the totals to be shown
    // again. Both end up using `_panel`, which is created further down, so neither may run before
    // the constructor has got that far.
    _editor = new EditorLineaCompra([this](const LineaCompra &l) { agregarAlCarrito(l); }, [this] { refrescar(); });

    _carritoVacio = new OrvaneLabel(u"No hay productos cargados"_s, AppType::bodyMuted());
    _carritoVacio->setObjectName(u"carritoVacio"_s);
    static_cast<OrvaneLabel *>(_carritoVacio)->setAlignment(Qt::AlignCenter);
    _listaCarrito = new QWidget;
    _listaCarrito->setObjectName(u"listaCarrito"_s);
    _filasCarrito = new QVBoxLayout(_listaCarrito);
    _filasCarrito->setContentsMargins(0, 0, 0, 0);
    _filasCarrito->setSpacing(0);
    auto *contenidoCarrito = Column{grow(_carritoVacio), _listaCarrito, st}.emerge();
    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(u"carrito"_s);
    desplazable->setWidget(contenidoCarrito);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card paints the background: the scroller and what it holds stay see-through.
    desplazable->viewport()->setAutoFillBackground(false);
    contenidoCarrito->setAutoFillBackground(false);
    auto *carrito = new AppCard(desplazable, QMargins());

    AccionesFacturacionCompra acciones;
    acciones.alCambiarTexto = [this] { refrescar(); };
    acciones.alCambiarRetefuente = [this](bool on) {
        _retefuente = on;
        refrescar();
    };
    acciones.alPulsarTarifa = [this] { QCoro::connect(cambiarPorcentajeRetencion(), this, [] {}); };
    acciones.alContinuar = [this] { QCoro::connect(continuarAlPago(), this, [] {}); };
    _panel = new PanelFacturacionCompra(std::move(acciones));

    // In a short window the column scrolls rather than squeeze the editor's fields.
    auto *izquierda = new ColumnaDesplazable(
        Column{construirConsola(), _editor, grow(carrito)}.spacing(Metrics::kGapBlock).emerge());
    izquierda->setObjectName(u"columnaCompra"_s);
    // The column keeps room for its cards' shadows inside its edges, so it starts that much
    // before the page's margins, and the panel beside it keeps the same room above and below.
    const int sombra = ColumnaDesplazable::holgura();
    Column{
        Column{encabezado}.margins({Metrics::kGapPage, 0, Metrics::kGapPage, 0}),
        grow(Row{grow(izquierda, 7), Column{_panel}.margins({0, sombra, 0, sombra})}
                 .spacing(Metrics::kGapGroup - sombra)
                 .margins({Metrics::kGapPage - sombra, 0, Metrics::kGapPage, 0})),
    }
        .spacing(Metrics::kGapGroup - sombra)
        .margins({0, Metrics::kGapGroup, 0, Metrics::kGapGroup - sombra})
        .attachTo(this);

    // The order matters: the draft fills the cart, the supplier and the fields first, then the
    // tiles are built from the cart, and the last call works out the totals from it all. The draft
    // writes into the panel and the supplier field, so these must exist already.
    restaurarBorrador();
    mostrarCarrito();
    refrescar();
}

ComprasScreen::~ComprasScreen()
{
    // The fields are child widgets, deleted only by the base destructor that runs after this body,
    // so their texts can still be read here. If a registration is on its way, the draft saved now
    // is removed by guardarCompra() when the purchase turns out to be registered.
    guardarBorrador();
    _campoProveedor->cerrarPanel();
    _campoProducto->cerrarPanel();
}

QWidget *ComprasScreen::construirConsola()
{
    const auto puedeBuscar = [this] { return _state.read<AuthNotifier>().idNegocio().has_value(); };

    OpcionesBusquedaPaginada p;
    p.etiqueta = u"PROVEEDOR SELECCIONADO"_s;
    p.pista = u"Escriba NIT o Razón Social..."_s;
    p.icono = kIconoProveedor;
    p.textoPie = u"REGISTRAR NUEVO PROVEEDOR"_s;
    p.alPulsarPie = [this] { nuevoProveedor(); };
    p.alElegir = [this](const Json &proveedor) { elegirProveedor(proveedor); };
    // Clearing the field must also drop the record, or the purchase could be registered with a
    // supplier no longer shown.
    p.alLimpiar = [this] {
        _proveedor.reset();
        refrescar();
    };
    p.puedeBuscar = puedeBuscar;
    // Opening one result panel closes the other. `_campoProducto` does not exist yet at this
    // point; the lambda reads the member when the panel opens.
    p.alAbrirPanel = [this] { _campoProducto->cerrarPanel(); };
    p.nombre = u"Proveedor"_s;
    _campoProveedor = new BusquedaPaginada(
        [this](QString texto, int pagina) {
            return paginaProveedores(_state.read<AuthNotifier>().idNegocio().value_or(0), std::move(texto), pagina, kPorPaginaBusqueda);
        },
        filaProveedor, p);

    OpcionesBusquedaPaginada q;
    q.etiqueta = u"BÚSQUEDA DE PRODUCTO"_s;
    q.pista = u"Nombre o Referencia..."_s;
    q.textoPie = u"REGISTRAR NUEVO PRODUCTO"_s;
    q.alPulsarPie = [this] { nuevoProducto(); };
    q.alElegir = [this](const Json &producto) { iniciarEdicion(producto); };
    // A scanned barcode followed by Enter takes its product at once.
    q.coincideExacto = [](const Json &producto, const QString &texto) {
        const Json *barras = json::find(producto, "codigo_barras");
        // The whole code must match: "7701" does not take the product with "77012".
        return barras && json::text(*barras) == texto;
    };
    q.puedeBuscar = puedeBuscar;
    q.alAbrirPanel = [this] { _campoProveedor->cerrarPanel(); };
    q.nombre = u"Producto"_s;
    const QPointer<ComprasScreen> self(this);
    _campoProducto = new BusquedaPaginada(
        [this, self](QString texto, int pagina) -> QCoro::Task<PaginaBusqueda> {
            // Every product seen is remembered, so that its cart line can be edited later.
            QCoro::Task<PaginaBusqueda> t =
                paginaProductos(_state.read<AuthNotifier>().idNegocio().value_or(0), std::move(texto), pagina, kPorPaginaBusqueda);
            // A lambda coroutine's captures live in the lambda object, which is a temporary here
            // and does not last through the wait. The guard and the task are therefore parameters,
            // which are kept in the coroutine's own frame.
            return [](QPointer<ComprasScreen> pantalla, QCoro::Task<PaginaBusqueda> tarea) -> QCoro::Task<PaginaBusqueda> {
                PaginaBusqueda r = co_await std::move(tarea);
                if (pantalla)
                    pantalla->cachear(r.items);
                co_return r;
            }(self, std::move(t));
        },
        filaProducto, q);

    auto *consola = new QWidget;
    // A plain QBoxLayout, since resizeEvent() changes its direction.
    auto *fila = new QBoxLayout(QBoxLayout::LeftToRight, consola);
    _filaConsola = fila;
    fila->setContentsMargins(Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapBlock, Metrics::kGapRow);
    fila->setSpacing(Metrics::kGapBlock);
    // The field cuts a long name; the chosen supplier is written whole under it.
    _proveedorElegido = new OrvaneLabel(QString(), AppType::caption().withWeight(600));
    _proveedorElegido->setObjectName(u"proveedorElegido"_s);
    _proveedorElegido->setWordWrap(true);
    _proveedorElegido->setTextFormat(Qt::PlainText);
    _proveedorElegido->hide();
    fila->addWidget(Column{_campoProveedor, _proveedorElegido}.spacing(Metrics::kGapTight).emerge(), 1);
    _divisorConsola = new Divider;
    _divisorConsola->setFixedWidth(Metrics::kHairline);
    fila->addWidget(_divisorConsola);
    fila->addWidget(_campoProducto, 1, Qt::AlignTop);
    return new AppCard(consola, QMargins());
}

void ComprasScreen::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The two search fields side by side need room; in a narrow window they stack.
    const int izquierda = width() - 2 * Metrics::kGapPage - Metrics::kGapGroup - PanelFacturacionCompra::kAncho;
    // `izquierda` estimates the left column's width: the screen less both page margins, the gap
    // and the panel. The divider is a vertical hairline and means nothing between stacked fields,
    // so it is hidden then.
    const bool apiladas = izquierda < kAnchoConsolaEnFila;
    _filaConsola->setDirection(apiladas ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _divisorConsola->setVisible(!apiladas);
}

SedesPagoCompra ComprasScreen::sedes() const
{
    SedesPagoCompra s;
    s.multisede = _state.read<EsMultisedeProvider>().value();
    s.activas = _state.read<SedeNotifier>().state().activas();
    s.sedeUsuario = _state.read<SedeUsuarioProvider>().value();
    return s;
}

void ComprasScreen::cachear(const QList<Json> &productos)
{
    for (const Json &p : productos)
        if (const auto id = json::intId(p, "id_producto"))
            _productosVistos.insert(*id, p);
}

void ComprasScreen::elegirProveedor(const Json &proveedor)
{
    _proveedor = proveedor;
    _campoProveedor->mostrarElegido(json::str(proveedor, "nombre_empresa"));
    refrescar();
}

void ComprasScreen::iniciarEdicion(const Json &producto)
{
    _editor->iniciar(producto);
    _campoProducto->vaciar();
    refrescar();
}

void ComprasScreen::editarLinea(int indice)
{
    if (indice < 0 || indice >= _carrito.size())
        return;
    const LineaCompra &l = _carrito[indice];
    // A line restored from a draft has no product record until a search brings it.
    const auto it = _productosVistos.constFind(l.idProducto);
    if (it == _productosVistos.cend())
        return;
    _editor->editar(l, *it, indice);
    refrescar();
}

void ComprasScreen::eliminarLinea(int indice)
{
    if (indice < 0 || indice >= _carrito.size())
        return;
    _carrito.removeAt(indice);
    _editor->alEliminarLinea(indice);
    mostrarCarrito();
    refrescar();
}

void ComprasScreen::agregarAlCarrito(const LineaCompra &linea)
{
    // Read before trasAgregar() is called. With a valid position the edited line takes its old
    // place; with none, or one past the end, the line is added last. Two lines of the same product
    // stay separate, since ids are not compared.
    const std::optional<int> indice = _editor->indiceEdicion();
    if (indice && *indice >= 0 && *indice < _carrito.size())
        _carrito[*indice] = linea;
    else
        _carrito.append(linea);
    _editor->trasAgregar();
    mostrarCarrito();
    refrescar();
}

QList<CompraItemTile *> ComprasScreen::tiles() const
{
    return _listaCarrito->findChildren<CompraItemTile *>(QString(), Qt::FindDirectChildrenOnly);
}

void ComprasScreen::mostrarCarrito()
{
    while (QLayoutItem *item = _filasCarrito->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < _carrito.size(); ++i) {
        if (i > 0)
            _filasCarrito->addWidget(new Divider);
        _filasCarrito->addWidget(new CompraItemTile(
            _carrito[i], [this, i] { editarLinea(i); }, [this, i] { eliminarLinea(i); }));
    }
    _carritoVacio->setVisible(_carrito.isEmpty());
    _listaCarrito->setVisible(!_carrito.isEmpty());
}

// Worked out from the cart and the field texts at each call. The panel, the payment dialog and the
// registration all get their figures from here, so they agree as long as nothing changes in
// between.
TotalesCompra ComprasScreen::totales() const
{
    return calcularTotalesCompra(_carrito, moneda::parseDineroOCero(_panel->campoDescuento()->text()),
                                 moneda::parseDineroOCero(_panel->campoFlete()->text()), _retefuente,
                                 _porcentajeRetencion);
}

// An invoice number of spaces alone counts as missing. The business is not asked for here;
// guardarCompra() tests that itself.
bool ComprasScreen::listoParaPagar() const
{
    return !_carrito.isEmpty() && _proveedor && !_panel->campoFactura()->text().trimmed().isEmpty();
}

void ComprasScreen::refrescar()
{
    _proveedorElegido->setVisible(_proveedor.has_value());
    if (_proveedor)
        _proveedorElegido->setText(json::str(*_proveedor, "nombre_empresa") + u"  ·  NIT "_s
                                   + textoNoVacio(*_proveedor, "nit"));
    _panel->mostrar(totales(), _retefuente, _porcentajeRetencion, listoParaPagar() && !_registrando);
}

RegistroCompra ComprasScreen::registro(const QDateTime &ahora) const
{
    RegistroCompra r;
    r.idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    r.idProveedor = _proveedor ? json::intId(*_proveedor, "id_proveedor").value_or(0) : 0;
    r.numeroFactura = _panel->campoFactura()->text();
    r.totales = totales();
    r.credito = _pago->credito;
    r.pagadaConCaja = _pago->pagadaConCaja;
    r.idSede = sedes().receptora(_pago->idSede);
    bool leido = false;
    // A term that is not a whole number, an empty one included, falls back to 30 days; "15" gives
    // 15. The date is set for a cash purchase as well, where cuerpo() sends null instead.
    const int dias = _pago->dias.toInt(&leido);
    r.vencimiento = ahora.addDays(leido ? dias : kDiasPorDefecto);
    r.lineas = _carrito;
    // The purchase whose answer never came, unchanged, goes again as the very same document.
    if (_cuerpoSinRespuesta) {
        RegistroCompra igual = r;
        igual.vencimiento = _vencimientoSinRespuesta;
        if (igual.cuerpo() == *_cuerpoSinRespuesta)
            return igual;
    }
    return r;
}

QCoro::Task<> ComprasScreen::continuarAlPago()
{
    if (!listoParaPagar() || _registrando)
        co_return;
    const QPointer<ComprasScreen> self(this);
    QCoro::Task<bool> dialogo = pago_compra::abrir(this, _state, _state.read<AuthNotifier>().idNegocio(), _pago, sedes(), totales().total);
    const bool confirmado = co_await std::move(dialogo);
    // The screen may be destroyed while the dialog is open, so `self` is tested before any member
    // is touched again. Without confirmation nothing is sent.
    if (!self || !confirmado)
        co_return;
    co_await guardarCompra();
}

QCoro::Task<> ComprasScreen::guardarCompra()
{
    // This test and the assignment below run with no wait between them, so a second call finds the
    // flag set and sends nothing.
    if (_registrando)
        co_return;
    // Tested again because the session or the form may have changed while the payment dialog was
    // open.
    if (!listoParaPagar() || !_state.read<AuthNotifier>().idNegocio()) {
        OrvaneToast::error(this, u"Faltan datos obligatorios"_s);
        co_return;
    }
    _registrando = true;
    refrescar();

    // The spinner covers the screen until the answer; nothing closes it meanwhile.
    auto *espera = new QWidget;
    espera->setObjectName(u"esperaRegistroCompra"_s);
    espera->setMinimumHeight(72);
    Column{align(new AppLoader(28, std::nullopt, 0), Qt::AlignCenter)}.attachTo(espera);
    const QPointer<QWidget> guardiaEspera(espera);
    AppModalOptions o;
    o.width = 320;
    o.barrierDismissible = false;
    o.confirmarCierre = nuncaCerrar;
    QCoro::connect(AppModal::show(espera, this, u"Registrando compra"_s, std::move(o)), this, [](const QVariant &) {});

    const RegistroCompra r = registro(QDateTime::currentDateTime());
    const Json cuerpo = r.cuerpo();
    // A local copy, since the member is gone if the screen is destroyed during the wait and the
    // draft still has to be removed.
    const QString clave = _claveBorrador;
    const QPointer<ComprasScreen> self(this);
    const Resultado<Json> res = co_await CompraService::registrarCompra(cuerpo);
    // A registered purchase leaves no draft, also when its answer came after the user left.
    if (res.ok())
        BorradorCompra::quitar(clave);
    cerrarDialogo(guardiaEspera);
    if (!self)
        co_return;
    _registrando = false;
    if (res.ok()) {
        _cuerpoSinRespuesta.reset();
        OrvaneToast::success(this, u"¡COMPRA GUARDADA EXITOSAMENTE!"_s);
        limpiarFormulario();
        co_return;
    }
    if (res.desenlaceIncierto()) {
        // The due date is derived from the clock, so it is stored with the body: a later attempt
        // on credit would otherwise carry another `fecha_vencimiento`.
        _cuerpoSinRespuesta = cuerpo;
        _vencimientoSinRespuesta = r.vencimiento;
    } else {
        _cuerpoSinRespuesta.reset();
    }
    // The form keeps what was typed.
    OrvaneToast::error(this, res.mensajeO(u"Error"_s));
    refrescar();
}

QCoro::Task<> ComprasScreen::cambiarPorcentajeRetencion()
{
    if (!_retefuente)
        co_return;
    const QPointer<ComprasScreen> self(this);
    QCoro::Task<std::optional<double>> dialogo = pago_compra::elegirTarifa(this, _porcentajeRetencion);
    const std::optional<double> tarifa = co_await std::move(dialogo);
    // A dialog left without a choice gives no rate and the current one stays; a rate of 0 is a
    // value and is taken.
    if (!self || !tarifa)
        co_return;
    _porcentajeRetencion = *tarifa;
    refrescar();
}

// Runs after a successful registration. The form ends up with no lines, supplier or invoice
// number, so leaving the screen right afterwards stores no draft. The withholding rate and the
// chosen site are kept for the next purchase.
void ComprasScreen::limpiarFormulario()
{
    _carrito.clear();
    _editor->cerrar();
    _proveedor.reset();
    _campoProveedor->quitarEleccion();
    _pago->credito = false;
    _pago->pagadaConCaja = false;
    _pago->dias = QString::number(kDiasPorDefecto);
    _retefuente = false;
    _panel->campoFactura()->setText(QString());
    _panel->campoDescuento()->setText(u"0"_s);
    _panel->campoFlete()->setText(u"0"_s);
    mostrarCarrito();
    refrescar();
}

void ComprasScreen::nuevoProveedor()
{
    const QPointer<ComprasScreen> self(this);
    ProveedorModal::show(
        this,
        [self](const Json &enviado) {
            if (!self)
                return;
            OrvaneToast::success(self, u"PROVEEDOR REGISTRADO EXITOSAMENTE"_s);
            const QString nit = textoNoVacio(enviado, "nit");
            const auto negocio = self->_state.read<AuthNotifier>().idNegocio();
            if (nit.isEmpty() || !negocio)
                return;
            // The answer to a creation carries no record: the new supplier is the one with
            // exactly this NIT, never merely the first that contains it.
            QCoro::connect(paginaProveedores(*negocio, nit, 1, kPorPaginaUnico), self.data(),
                           [self, nit](const PaginaBusqueda &p) {
                               if (!self)
                                   return;
                               // A failed read, or a page without the NIT, selects nothing.
                               // Searching 900123 may also bring 1900123, hence the comparison of
                               // the whole text.
                               for (const Json &s : p.items)
                                   if (textoNoVacio(s, "nit") == nit) {
                                       self->elegirProveedor(s);
                                       return;
                                   }
                           });
        },
        _state);
}

void ComprasScreen::nuevoProducto()
{
    const QPointer<ComprasScreen> self(this);
    alta_producto::abrir(this, _state, [self](const Json &enviado) {
        if (!self)
            return;
        OrvaneToast::success(self, u"PRODUCTO REGISTRADO CORRECTAMENTE"_s);
        const QString nombre = textoNoVacio(enviado, "nombre");
        const auto negocio = self->_state.read<AuthNotifier>().idNegocio();
        if (nombre.isEmpty() || !negocio)
            return;
        QCoro::connect(paginaProductos(*negocio, nombre, 1, kPorPaginaUnico), self.data(),
                       [self, nombre](const PaginaBusqueda &p) {
                           if (!self)
                               return;
                           // This lookup does not pass through the search field's wrapper, so its
                           // products are remembered here; otherwise the line made from the new
                           // one could not be edited.
                           self->cachear(p.items);
                           for (const Json &producto : p.items)
                               if (textoNoVacio(producto, "nombre").compare(nombre, Qt::CaseInsensitive) == 0) {
                                   // The first product with this name, whatever its case, opens in
                                   // the editor; with two of the same name the order of the answer
                                   // decides.
                                   self->iniciarEdicion(producto);
                                   return;
                               }
                       });
    });
}

void ComprasScreen::restaurarBorrador()
{
    // The draft is copied, not taken out: it stays stored until the destructor replaces or removes
    // it, or the purchase is registered.
    const std::optional<BorradorCompra> b = BorradorCompra::de(_claveBorrador);
    if (!b)
        return;
    _carrito.append(b->carrito);
    _proveedor = b->proveedor;
    if (_proveedor)
        _campoProveedor->mostrarElegido(json::str(*_proveedor, "nombre_empresa"));
    _panel->campoFactura()->setText(b->factura);
    _panel->campoDescuento()->setText(b->descuento);
    _panel->campoFlete()->setText(b->flete);
    _pago->dias = b->dias;
    _pago->credito = b->metodo == u"credito"_s;
    _retefuente = b->retefuente;
    _pago->idSede = b->sede;
}

void ComprasScreen::guardarBorrador()
{
    const QString factura = _panel->campoFactura()->text();
    // A discount, freight or term typed alone is not worth keeping.
    if (_carrito.isEmpty() && !_proveedor && factura.trimmed().isEmpty()) {
        // An earlier draft must go too: without this, a form the user has emptied would come back
        // filled.
        BorradorCompra::quitar(_claveBorrador);
        return;
    }
    BorradorCompra b;
    b.carrito = _carrito;
    b.proveedor = _proveedor;
    b.factura = factura;
    // The texts are kept as typed, not as amounts, so a half-written figure returns as it was.
    b.descuento = _panel->campoDescuento()->text();
    b.flete = _panel->campoFlete()->text();
    b.dias = _pago->dias;
    b.metodo = _pago->credito ? u"credito"_s : u"contado"_s;
    b.retefuente = _retefuente;
    b.sede = _pago->idSede;
    BorradorCompra::guardar(_claveBorrador, std::move(b));
}
