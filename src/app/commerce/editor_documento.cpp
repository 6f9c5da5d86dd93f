/*
 * Draws and runs the screen where a commercial document is put together: the catalogue on the
 * left; the customer, cart lines, totals and save buttons on the right. Setters change a shared
 * member such as _cliente, _carrito or _aviso and then redraw what depends on it, mostly by
 * rebuilding widgets. A tap on a catalogue row opens the line dialog, whose result enters
 * _carrito; redibujarCarrito then refreshes tiles and totals and emits documentoCambiado. Dialogs
 * and loading run in coroutines that check a QPointer after each wait, because the editor may be
 * gone by then.
 */
#include "editor_documento.h"

#include "commerce/selector_retencion.h"
#include "commerce/estado_vacio_productos.h"
#include "commerce/carrito.h"
#include "commerce/carrito_linea_tile.h"
#include "commerce/fuente_catalogo.h"
#include "commerce/linea_documento_modal.h"
#include "commerce/lineas_guardadas.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_search_bar.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/paginador_compacto.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoProducto = regularGlyph(0xE390);  // package
const Glyph kIconoServicio = regularGlyph(0xE5D4);  // wrench
const Glyph kIconoAgregar = boldGlyph(0xE3D4);      // plus
const Glyph kIconoDocumento = regularGlyph(0xE23A);  // file text
const Glyph kIconoInfo = regularGlyph(0xE2CE);       // info
const Glyph kIconoCliente = regularGlyph(0xE4C2);    // user
const Glyph kIconoCerrar = boldGlyph(0xE4F6);        // x
constexpr int kAltoBotonGuardar = 46;

bool esServicioItem(const Json &item)
{
    // Anything other than exactly "servicio" is treated as a product, and so gets a reference and
    // stock figures in its row.
    return json::str(item, "tipo_item") == u"servicio"_s;
}

// A figure of a catalogue row, 0 when missing or not a number.
double cifraFila(const Json &item, std::string_view clave)
{
    return json::leerNumero(item, clave).value_or(0);
}

// A vertical scroll that lets what is behind it show through.
QScrollArea *desplazable(QWidget *interior)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(interior);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns the background fill of the inner widget on.
    interior->setAutoFillBackground(false);
    return scroll;
}

// Empties a layout of rebuilt parts. The widgets go after the current event: one of them may be
// the button whose press rebuilt them.
void vaciar(QLayout *capa)
{
    // takeAt() hands over the layout item, so it is deleted here; deleting it does not delete its
    // widget. Hiding the widget at once keeps the old part from showing beside its replacement
    // until the deferred deletion runs. A stretch has no widget and loses only its item.
    while (QLayoutItem *viejo = capa->takeAt(0)) {
        if (QWidget *w = viejo->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete viejo;
    }
}

QWidget *envolver(QWidget *hijo, QMargins margenes)
{
    using namespace Layouting;
    return Column{hijo}.margins(margenes).emerge();
}

// A thin painted frame: the card of a row, the customer's card, the panes' borders.
class Superficie : public QWidget {
public:
    using Pintar = std::function<void(QPainter &, const OrvaneColors &, const QRectF &)>;
    explicit Superficie(Pintar pintar, QWidget *parent = nullptr)
        : QWidget(parent)
        , _pintar(std::move(pintar))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colours are looked up on every paint, so the paint functions must take them from
        // their argument and not keep a copy from an earlier theme.
        _pintar(p, OrvaneColorsX::c(this), QRectF(rect()));
    }

private:
    Pintar _pintar;
};

void pintarTarjeta(QPainter &p, const OrvaneColors &c, const QRectF &r)
{
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.surface);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the widget: a 100 by 40 card is outlined from 0.5 to 99.5 and from 0.5 to 39.5, which
    // fills the outer pixels exactly.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl, Metrics::kRadiusControl);
}

// A small rounded badge ("1/X", "SIN STOCK") in the tone of `tinta`.
QWidget *insignia(const QString &texto, OrvaneColors::Slot tinta, const QString &nombre)
{
    auto *etiqueta = new OrvaneLabel(texto, AppType::label().withSize(9.5).withRole(tinta));
    etiqueta->setObjectName(nombre);
    auto *caja = new Superficie([tinta](QPainter &p, const OrvaneColors &c, const QRectF &r) {
        p.setPen(Qt::NoPen);
        // The tone is kept as a pointer to a member of OrvaneColors and resolved while painting,
        // so the badge follows the palette in use at that moment.
        p.setBrush(withAlpha(c.*tinta, 0.14));
        p.drawRoundedRect(r, Metrics::kRadiusSmall, Metrics::kRadiusSmall);
    });
    using namespace Layouting;
    Row{etiqueta}.margins({6, 2, 6, 2}).attachTo(caja);
    return caja;
}

} // namespace

// --- Catalogue row ------------------------------------------------------------------------------

class EditorDocumento::FilaCatalogo : public OrvanePressable {
public:
    // An inert row (a closed document's catalogue) is drawn disabled: its "+" adds nothing.
    FilaCatalogo(const Json &item, bool conStock, bool inerte, std::function<void()> onTap)
        : OrvanePressable(contenido(item, conStock, inerte), {.onTap = std::move(onTap),
                                                              .borderRadius = Metrics::kRadiusControl,
                                                              .pressedScale = 0.99,
                                                              .semanticLabel = json::str(item, "nombre")})
    {
        setObjectName(u"filaCatalogo"_s);
        setEnabled(!inerte);
    }

private:
    // Static because it runs while the arguments of the base constructor are being evaluated,
    // before there is an object whose members it could use.
    static QWidget *contenido(const Json &item, bool conStock, bool inerte)
    {
        auto *tarjeta = new Superficie(pintarTarjeta);
        const bool servicio = esServicioItem(item);
        GlyphTile::Estilo estilo;
        estilo.lado = 32;
        estilo.radio = Metrics::kRadiusSmall;
        estilo.tamanoIcono = 16;
        if (servicio) {
            estilo.fondo = [](const OrvaneColors &c) { return withAlpha(c.info, 0.12); };
            estilo.tinta = [](const OrvaneColors &c) { return c.info; };
        }
        auto *icono = new GlyphTile(servicio ? kIconoServicio : kIconoProducto, estilo);
        icono->setFixedSize(32, 32);

        auto *nombre = new LineaRecortada(json::str(item, "nombre"), AppType::title().withWeight(700));
        nombre->setObjectName(u"nombreItem"_s);
        // As wide as the name, cut when the row is narrower: the "1/X" badge follows it.
        nombre->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QString linea;
        if (servicio) {
            const QString codigo = json::str(item, "codigo_comercial");
            linea = u"COD: "_s + (codigo.isEmpty() ? u"-"_s : codigo) + u"  ·  Servicio"_s;
        } else {
            linea = u"REF: "_s + json::str(item, "referencia");
        }
        bool sinStock = false;
        if (conStock && !servicio) {
            // Packaged stock wins whenever the key is present and not null, even if it is 0; only
            // otherwise does stock_actual count. Loose stock is then added for display: packaged 3
            // and loose 0.5 show 3.5, whatever stock_actual says.
            const Json *empaquetado = json::find(item, "stock_empaquetado");
            const double stock = empaquetado && !empaquetado->is_null() ? cifraFila(item, "stock_empaquetado")
                                                                        : cifraFila(item, "stock_actual");
            const double menudeo = cifraFila(item, "stock_menudeo");
            linea += u" | STOCK: "_s
                     + cantidad::formatearCantidadConUnidad(json::str(item, "unidad_medida"), stock + menudeo);
            // Both figures must be at or below zero: packaged 0 with loose 0.5 can still be sold
            // and keeps its "+".
            sinStock = stock <= 0 && menudeo <= 0;
        }
        auto *segunda = new OrvaneLabel(linea, AppType::caption());
        segunda->setObjectName(u"detalleItem"_s);
        // Plain text, so that markup characters inside a reference or a code are shown as they
        // were typed.
        segunda->setTextFormat(Qt::PlainText);

        QWidget *fraccion = conStock && !servicio && json::isTrue(item, "permite_menudeo")
                                ? insignia(u"1/X"_s, &OrvaneColors::accent, u"insigniaFraccion"_s)
                                : nullptr;
        // The badge only takes the place of the "+". The row keeps its tap handler, so an item
        // without stock still opens the line dialog.
        QWidget *fin = sinStock ? insignia(u"SIN STOCK"_s, &OrvaneColors::danger, u"insigniaSinStock"_s)
                                : agregar(inerte);

        using namespace Layouting;
        Row{align(icono, Qt::AlignVCenter),
            grow(Column{Row{nombre, fraccion, st}.spacing(Metrics::kGapLabel), segunda}.spacing(Metrics::kGapHair)),
            align(fin, Qt::AlignVCenter)}
            .spacing(Metrics::kGapIcon)
            .margins(Metrics::kTilePadding)
            .attachTo(tarjeta);
        return tarjeta;
    }

    static QWidget *agregar(bool inerte)
    {
        auto *icono = new GlyphIcon(kIconoAgregar, 16, inerte ? &OrvaneColors::border2 : &OrvaneColors::accent);
        icono->setObjectName(u"agregarItem"_s);
        return icono;
    }
};

// --- Frame ----------------------------------------------------------------------------------------

EditorDocumento::EditorDocumento(AppState &state, FuenteCatalogo *fuente, OpcionesEditorDocumento opciones,
                                 std::optional<Json> documento, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _fuente(fuente)
    , _o(std::move(opciones))
    , _documento(std::move(documento))
{
    setObjectName(u"editorDocumento"_s);
    // The editor takes ownership of the source, which then lives as long as the editor does. The
    // pointer must not be null, since it is used here and throughout without a check.
    _fuente->setParent(this);
    // When an existing document is edited, its concept counts as chosen by hand from the start, so
    // changing the lines does not replace it with a suggestion.
    _conceptoAMano = esEdicion();

    _espera = new QTimer(this);
    // One start gives at most one search, and starting the timer again while it runs begins the
    // wait anew. The precise type avoids the few percent of drift that Qt allows coarse timers.
    _espera->setSingleShot(true);
    _espera->setTimerType(Qt::PreciseTimer);
    _espera->setInterval(kEsperaBusquedaMs);

    AppPageHeader::Options cabecera;
    cabecera.subtitle = _o.subtitulo;
    // Without conVolver the header gets no back handler. With it, leaving goes through
    // confirmarSalir(), which may ask first; the editor never closes itself, it only calls
    // _onSalir.
    if (_o.conVolver)
        cabecera.onBack = [this] { QCoro::connect(confirmarSalir(), this, [] {}); };
    auto *header = new AppPageHeader(_o.titulo, cabecera);

    auto *cargador = new QWidget;
    {
        using namespace Layouting;
        Column{st, align(new AppLoader(28), Qt::AlignHCenter), st}.attachTo(cargador);
    }
    auto *paneles = new QWidget;
    {
        using namespace Layouting;
        Row{grow(construirPanelCatalogo()), construirPanelDocumento()}.spacing(0).attachTo(paneles);
    }
    // The order of the pages is fixed: redibujarCargando() selects 0 for the loader and 1 for the
    // panes by number.
    _paginas = new QStackedWidget;
    _paginas->addWidget(cargador);
    _paginas->addWidget(paneles);

    using namespace Layouting;
    Column{envolver(header, {Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapBlock}),
           grow(_paginas)}
        .spacing(0)
        .attachTo(this);

    connect(_espera, &QTimer::timeout, this, &EditorDocumento::buscarAhora);
    connect(_fuente, &FuenteCatalogo::cambio, this, [this] {
        redibujarCatalogo();
        revisarCoincidencia();
    });

    // The first drawing needs the widgets made by both panel builders, so it comes last. The
    // totals start from an empty cart and read zero until lines arrive.
    redibujarCargando();
    redibujarCatalogo();
    redibujarCliente();
    redibujarCarrito();
}

EditorDocumento::~EditorDocumento()
{
    // Stopped while the editor is still whole; the timer itself is deleted later, with the other
    // children.
    _espera->stop();
}

QWidget *EditorDocumento::construirPanelCatalogo()
{
    QList<QWidget *> detras;
    const auto &auth = _state.read<AuthNotifier>();
    // The filter is offered only if the source supports it, there is a session, and that session's
    // mode shows products. Otherwise the pill is never created, which is why redibujarCatalogo()
    // tests _pildora before touching it or its label and tick.
    if (_fuente->ofreceSoloFraccionables() && auth.sesion() && visiblePorModoNegocio(u"PRODUCTOS"_s, auth.sesion()->modo)) {
        _textoPildora = new OrvaneLabel(u"SOLO FRACCIONABLES"_s, AppType::label());
        _checkPildora = new GlyphIcon(boldGlyph(0xE182), 12, &OrvaneColors::accent);
        // Outlined while off, tinted in the accent while on.
        auto *contenido = new Superficie([fuente = _fuente](QPainter &p, const OrvaneColors &c, const QRectF &r) {
            // The state is read from the source on each paint and not stored here, so a repaint is
            // enough after the filter changes.
            const bool activa = fuente->soloFraccionables();
            p.setPen(QPen(activa ? withAlpha(c.accent, 0.5) : c.border2, 1));
            p.setBrush(activa ? withAlpha(c.accent, 0.12) : QColor(Qt::transparent));
            const QRectF caja = r.adjusted(0.5, 0.5, -0.5, -0.5);
            // Half the height as radius gives fully round ends: a pill 32 high leaves a frame of
            // 31 and a radius of 15.5.
            p.drawRoundedRect(caja, caja.height() / 2, caja.height() / 2);
        });
        {
            using namespace Layouting;
            Row{_checkPildora, _textoPildora}
                .spacing(Metrics::kGapTight)
                .margins({Metrics::kGapRow, Metrics::kGapInline, Metrics::kGapRow, Metrics::kGapInline})
                .attachTo(contenido);
        }
        // The press only flips the filter in the source. The pill's own look is brought up to date
        // by redibujarCatalogo(), which runs on the source's cambio signal, so a change made
        // elsewhere shows here too.
        auto *pildora = new OrvanePressable(
            contenido, {.onTap = [this] { _fuente->setSoloFraccionables(!_fuente->soloFraccionables()); },
                        .borderRadius = Metrics::pill(32), .semanticLabel = u"SOLO FRACCIONABLES"_s});
        pildora->setObjectName(u"soloFraccionables"_s);
        _pildora = pildora;
        detras.append(pildora);
    }
    _buscador = new AppSearchBar(u"Buscar producto o servicio, o escanear código de barras..."_s,
                                 [this](const QString &) { onTextoBusqueda(); }, detras);
    _buscador->setObjectName(u"buscadorCatalogo"_s);
    // Typing and pressing Enter take separate paths: Enter starts onSubmitBusqueda() directly,
    // without going through the timer.
    connect(_buscador->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { QCoro::connect(onSubmitBusqueda(), this, [] {}); });

    auto *lista = new QWidget;
    _filas = new QVBoxLayout(lista);
    _filas->setContentsMargins(0, 0, 0, 0);
    _filas->setSpacing(Metrics::kGapLabel);
    QScrollArea *scrollFilas = desplazable(lista);
    // The pager asks the source for a page and does not change the rows itself; what it displays
    // is set by redibujarCatalogo() from the source's view.
    _paginador = new PaginadorCompacto([this](int pagina) { _fuente->irAPagina(pagina); });
    _paginador->setContentsMargins(Metrics::kGapRow, Metrics::kGapTight, Metrics::kGapRow, Metrics::kGapTight);

    auto *conFilas = new QWidget;
    {
        using namespace Layouting;
        Column{grow(scrollFilas), _paginador}.spacing(Metrics::kGapTight).attachTo(conFilas);
    }

    auto *cargando = new QWidget;
    {
        using namespace Layouting;
        Column{st, align(new AppLoader(24), Qt::AlignHCenter), st}.attachTo(cargando);
    }
    auto *error = new QWidget;
    error->setObjectName(u"errorCatalogo"_s);
    {
        auto *titulo = new OrvaneLabel(u"No se pudo cargar el catálogo"_s, AppType::title().withWeight(700));
        // The hint is the failure's, set when the view is shown.
        auto *pista = new OrvaneLabel(QString(), AppType::caption());
        pista->setObjectName(u"ayudaError"_s);
        _ayudaErrorCatalogo = pista;
        auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar,
                                                                  .onPressed = [this] { _fuente->reintentar(); },
                                                                  .small = true});
        using namespace Layouting;
        Column{st, align(new GlyphIcon(glifo::error, 40, &OrvaneColors::text4), Qt::AlignHCenter),
               align(titulo, Qt::AlignHCenter), align(pista, Qt::AlignHCenter), space(Metrics::kGapTight),
               align(reintentar, Qt::AlignHCenter), st}
            .spacing(Metrics::kGapLabel)
            .attachTo(error);
    }
    // Only an empty host: its content depends on the search text and the filter, so
    // redibujarCatalogo() fills it anew each time there is nothing to list.
    _estadoVacio = new QWidget;
    auto *capaVacio = new QVBoxLayout(_estadoVacio);
    capaVacio->setContentsMargins(0, 0, 0, 0);

    // redibujarCatalogo() selects these pages by number: 0 loading, 1 error, 2 empty, 3 rows.
    // Inserting or reordering one means changing the indices there as well.
    _estadoLista = new QStackedWidget;
    for (QWidget *w : {cargando, error, _estadoVacio, conFilas})
        _estadoLista->addWidget(w);

    auto *panel = new QWidget;
    panel->setObjectName(u"panelCatalogo"_s);
    using namespace Layouting;
    Column{_buscador, grow(_estadoLista)}
        .spacing(Metrics::kGapRow)
        .margins({Metrics::kGapPage, 0, Metrics::kGapGroup, Metrics::kGapBlock})
        .attachTo(panel);
    return panel;
}

QWidget *EditorDocumento::construirPanelDocumento()
{
    // Only the middle part of this panel, with the lines, the editor's own sections and the
    // retention selector, scrolls. The heading, notice, customer and totals stay in view however
    // long the cart grows. The panel has a fixed width and the catalogue takes whatever is left.
    auto *panel = new Superficie([](QPainter &p, const OrvaneColors &c, const QRectF &r) {
        p.fillRect(r, c.surface);
        p.fillRect(QRectF(r.left(), r.top(), Metrics::kHairline, r.height()), c.border);
    });
    panel->setObjectName(u"panelDocumento"_s);
    panel->setFixedWidth(_o.anchoPanel);

    auto *titulo = new OrvaneLabel(_o.encabezado, AppType::label().withSize(11.5));
    titulo->setObjectName(u"encabezadoDocumento"_s);

    _banner = new Superficie([](QPainter &p, const OrvaneColors &c, const QRectF &r) {
        p.setPen(QPen(withAlpha(c.warning, 0.45), 1));
        p.setBrush(withAlpha(c.warning, 0.12));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl, Metrics::kRadiusControl);
    });
    _banner->setObjectName(u"avisoCerrada"_s);
    _textoBanner = new OrvaneLabel(QString(), AppType::caption().withRole(&OrvaneColors::text));
    _textoBanner->setWordWrap(true);
    {
        auto *icono = new GlyphIcon(kIconoInfo, 16, &OrvaneColors::warning);
        using namespace Layouting;
        Row{align(icono, Qt::AlignTop), grow(_textoBanner)}
            .spacing(Metrics::kGapInline)
            .margins({Metrics::kGapRow, Metrics::kGapInline, Metrics::kGapRow, Metrics::kGapInline})
            .attachTo(_banner);
    }
    // Hidden until setAvisoCerrada() brings a text.
    _banner->hide();

    _seccionCliente = new QWidget;
    _seccionCliente->setObjectName(u"seccionCliente"_s);
    // The layout installs itself on the widget. It must stay a QVBoxLayout, because
    // redibujarCliente() casts it back to that type without a check.
    new QVBoxLayout(_seccionCliente);
    _seccionCliente->layout()->setContentsMargins(0, 0, 0, 0);
    _seccionCliente->layout()->setSpacing(Metrics::kGapLabel);

    auto *lineas = new QWidget;
    _lineas = new QVBoxLayout(lineas);
    _lineas->setContentsMargins(0, 0, 0, 0);
    _lineas->setSpacing(Metrics::kGapLabel);
    auto *vacio = new OrvaneLabel(_o.carritoVacio, AppType::caption());
    vacio->setObjectName(u"carritoVacio"_s);
    vacio->setWordWrap(true);
    vacio->setAlignment(Qt::AlignHCenter);
    // Keeps the wrapper and not the label, so hiding it removes the margins around the text along
    // with the text.
    _vacio = envolver(vacio, {0, Metrics::kGapGroup, 0, Metrics::kGapGroup});

    auto *propias = new QWidget;
    _propias = new QVBoxLayout(propias);
    _propias->setContentsMargins(0, 0, 0, 0);
    _propias->setSpacing(Metrics::kGapRow);

    // Without conRetencion the selector does not exist, and setConcepto() and cargarPartes() test
    // the pointer for that reason.
    if (_o.conRetencion) {
        _retencion = new SelectorRetencion({.nombre = u"selectorRetencion"_s}, QString(), [this](const QString &codigo) {
            // Clearing the selector is a choice too: the empty code becomes no concept, but it
            // still counts as made by hand and ends the suggestions.
            setConcepto(codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo), true);
            marcarCambio();
        });
    }

    auto *interior = new QWidget;
    {
        using namespace Layouting;
        Column{lineas, _vacio, new Divider, propias, _retencion, st}
            .spacing(Metrics::kGapRow)
            .margins({Metrics::kGapGroup, 0, Metrics::kGapGroup, Metrics::kGapBlock})
            .attachTo(interior);
    }
    QScrollArea *scroll = desplazable(interior);
    scroll->setObjectName(u"scrollDocumento"_s);

    _subtotal = new OrvaneLabel(QString(), AppType::mono());
    _subtotal->setObjectName(u"subtotal"_s);
    _iva = new OrvaneLabel(QString(), AppType::mono());
    _iva->setObjectName(u"iva"_s);
    _total = new OrvaneLabel(QString(), AppType::monoDisplay());
    _total->setObjectName(u"total"_s);
    // Starts without buttons; setAccionesGuardar() fills it, and may do so again later with
    // another set.
    auto *botones = new QWidget;
    _botones = new QVBoxLayout(botones);
    _botones->setContentsMargins(0, 0, 0, 0);
    _botones->setSpacing(Metrics::kGapInline);

    auto *totales = new Superficie([](QPainter &p, const OrvaneColors &c, const QRectF &r) {
        p.fillRect(r, c.surface2);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), Metrics::kHairline), c.border);
    });
    {
        using namespace Layouting;
        Column{Row{new OrvaneLabel(u"SUBTOTAL (sin IVA)"_s, AppType::labelMuted()), st, _subtotal},
               Row{new OrvaneLabel(u"IVA"_s, AppType::labelMuted()), st, _iva}, new Divider,
               Row{align(new OrvaneLabel(_o.etiquetaTotal, AppType::heading()), Qt::AlignVCenter), st, _total},
               botones}
            .spacing(Metrics::kGapInline)
            .margins({Metrics::kGapGroup, Metrics::kGapBlock, Metrics::kGapGroup, Metrics::kGapGroup})
            .attachTo(totales);
    }

    using namespace Layouting;
    Column{Row{new GlyphIcon(kIconoDocumento, 16, &OrvaneColors::accent), titulo, st}
               .spacing(Metrics::kGapInline)
               .margins({Metrics::kGapGroup, Metrics::kGapGroup, Metrics::kGapGroup, 0}),
           envolver(_banner, {Metrics::kGapGroup, 0, Metrics::kGapGroup, 0}),
           envolver(_seccionCliente, {Metrics::kGapGroup, 0, Metrics::kGapGroup, 0}), grow(scroll), totales}
        .spacing(Metrics::kGapRow)
        .attachTo(panel);
    return panel;
}

// --- Set-up by the editor -------------------------------------------------------------------------

void EditorDocumento::setSeccionesPropias(QWidget *secciones)
{
    // The panel's layout takes the widget over as a child. A second call adds below the first and
    // replaces nothing.
    _propias->addWidget(secciones);
}

void EditorDocumento::setAccionesGuardar(QList<AccionGuardar> acciones)
{
    // The old buttons are only scheduled for deletion, so their pointers must leave
    // _botonesGuardar before redibujarTotales() goes through that list again.
    vaciar(_botones);
    _botonesGuardar.clear();
    _accionesGuardar = std::move(acciones);
    for (const AccionGuardar &a : std::as_const(_accionesGuardar)) {
        AppButton *b = a.principal ? AppButton::primary(a.etiqueta) : AppButton::secondary(a.etiqueta);
        b->setMinimumHeight(kAltoBotonGuardar);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _botones->addWidget(b);
        // Buttons and actions are paired by position: button 1 runs action 1. Both lists have to
        // be replaced together, and the buttons get their handlers only in redibujarTotales()
        // below.
        _botonesGuardar.append(b);
    }
    redibujarTotales();
}

void EditorDocumento::setAvisoCerrada(std::optional<QString> aviso)
{
    // Having a text at all is what marks the document as closed; the options then decide whether
    // the catalogue, the content, both or neither are locked. Passing nothing lifts the locks
    // again.
    _aviso = std::move(aviso);
    _banner->setVisible(_aviso.has_value());
    _textoBanner->setText(_aviso.value_or(QString()));
    _buscador->setEnabled(!(_aviso && _o.cerradaBloqueaCatalogo));
    // The handlers of rows, tiles and the customer card are chosen when they are built, so a
    // change of lock takes effect only by rebuilding them. The last of these calls emits
    // documentoCambiado, so a listener of that signal must not call this method unconditionally.
    redibujarCatalogo();
    redibujarCliente();
    redibujarCarrito();
}

void EditorDocumento::setGuardable(bool guardable)
{
    // Separate from the closed notice: a notice does not switch the save buttons off by itself, so
    // an editor that wants both has to set both.
    _guardable = guardable;
    redibujarTotales();
}

void EditorDocumento::setOnSalir(std::function<void()> onSalir)
{
    _onSalir = std::move(onSalir);
}

void EditorDocumento::setCargaPropia(std::function<QCoro::Task<>()> carga)
{
    // Must be set before cargarDatos() runs, since cargarPartes() starts it together with the
    // catalogue and does not look again afterwards.
    _cargaPropia = std::move(carga);
}

// --- State changes --------------------------------------------------------------------------------

void EditorDocumento::marcarCambio()
{
    // The setters below leave this flag alone, so filling the editor from a saved document does
    // not count as an edit. Handlers of user actions call this method in addition to the setter.
    _hayCambios = true;
}

void EditorDocumento::setCliente(std::optional<Json> cliente)
{
    // An empty value brings the search field back in place of the customer's card.
    _cliente = std::move(cliente);
    redibujarCliente();
    Q_EMIT documentoCambiado();
}

void EditorDocumento::setConcepto(std::optional<QString> concepto, bool aMano)
{
    _concepto = std::move(concepto);
    // Works as a latch: after one call with aMano true, later calls with false leave it true. No
    // call here resets it.
    _conceptoAMano = _conceptoAMano || aMano;
    // A code that is not among the concepts shows the hint and stays chosen.
    if (_retencion)
        _retencion->setCodigo(_concepto.value_or(QString()));
    Q_EMIT documentoCambiado();
}

void EditorDocumento::setCarrito(QList<Json> carrito)
{
    // Replaces every line without suggesting a concept or marking a change, which suits lines read
    // back from a saved document.
    _carrito = std::move(carrito);
    redibujarCarrito();
}

bool EditorDocumento::contenidoBloqueado() const
{
    return _aviso.has_value() && _o.cerradaBloqueaContenido;
}

void EditorDocumento::sugerirRetencion()
{
    if (!_o.conRetencion || _conceptoAMano)
        return;
    // Passing false keeps the latch open, so each later change of the lines may bring a new
    // suggestion, which overwrites the previous one.
    setConcepto(carrito::conceptoSugeridoDelCarrito(_carrito), false);
}

void EditorDocumento::quitarLinea(int indice)
{
    // The index comes from a tile and is checked against the cart as it is now; one out of range
    // changes nothing.
    if (indice < 0 || indice >= _carrito.size())
        return;
    _carrito.removeAt(indice);
    sugerirRetencion();
    marcarCambio();
    redibujarCarrito();
}

// --- Drawing --------------------------------------------------------------------------------------

void EditorDocumento::redibujarCargando()
{
    _paginas->setCurrentIndex(_cargando ? 0 : 1);
}

void EditorDocumento::redibujarCatalogo()
{
    if (_pildora) {
        _pildora->update();
        const bool activa = _fuente->soloFraccionables();
        _checkPildora->setVisible(activa);
        _textoPildora->setStyle(AppType::label().withRole(activa ? &OrvaneColors::accent : &OrvaneColors::text2));
    }
    // The whole redraw works from this one value, so items, page numbers and error belong
    // together. The states are tried in order: loading, error, empty, rows.
    const VistaCatalogo v = _fuente->vista();
    const bool hayItems = v.items.is_array() && !v.items.empty();
    // A source with cargadorSoloSinItems() keeps its rows in sight while it loads more: with 20
    // rows present and a load under way, it shows those rows, where another source shows the
    // loader. With no rows, both show the loader.
    if (v.cargando && (!_fuente->cargadorSoloSinItems() || !hayItems)) {
        _estadoLista->setCurrentIndex(0);
        return;
    }
    if (v.error) {
        _ayudaErrorCatalogo->setText(VistaError::ayudaDe(*v.error));
        _estadoLista->setCurrentIndex(1);
        return;
    }
    if (!hayItems) {
        // Rebuilt each time because the view receives the search text and the filter state when it
        // is constructed.
        vaciar(_estadoVacio->layout());
        auto *vacio = new EstadoVacioProductos(_buscador->text(), _fuente->soloFraccionables(),
                                               [this] { QCoro::connect(abrirModalNuevoProducto(), this, [] {}); });
        vacio->setObjectName(u"catalogoVacio"_s);
        _estadoVacio->layout()->addWidget(vacio);
        _estadoLista->setCurrentIndex(2);
        return;
    }

    vaciar(_filas);
    // Inert rows get an empty handler as well as the disabled look.
    const bool inertes = _aviso && _o.cerradaBloqueaCatalogo;
    for (const Json &item : v.items) {
        std::function<void()> onTap;
        // The handler holds its own copy of the item, because the view it comes from ends with
        // this method while the row lives on. Passing no index means a new line is to be added.
        if (!inertes)
            onTap = [this, item] { QCoro::connect(mostrarEditorProducto(item, std::nullopt), this, [] {}); };
        _filas->addWidget(new FilaCatalogo(item, _o.stockEnFilas, inertes, std::move(onTap)));
    }
    // The stretch keeps a short list at the top. It has to be added on each redraw, since vaciar()
    // removes it with the rows.
    _filas->addStretch();
    _paginador->setVisible(v.totalPaginas > 1);
    _paginador->mostrar(v.total, v.pagina, v.totalPaginas);
    _estadoLista->setCurrentIndex(3);
}

void EditorDocumento::redibujarCliente()
{
    auto *capa = static_cast<QVBoxLayout *>(_seccionCliente->layout());
    vaciar(capa);
    capa->addWidget(new OrvaneLabel(_o.etiquetaCliente, AppType::labelMuted()));
    if (!_cliente) {
        // Nothing is added to the section when the field comes back null.
        if (QWidget *campo = clienteSearchField())
            capa->addWidget(campo);
        if (!_o.notaSinCliente.isEmpty()) {
            auto *nota = new OrvaneLabel(_o.notaSinCliente, AppType::caption());
            nota->setObjectName(u"notaSinCliente"_s);
            using namespace Layouting;
            capa->addWidget(Row{new GlyphIcon(kIconoInfo, 13, &OrvaneColors::text3), grow(nota)}
                                .spacing(Metrics::kGapTight)
                                .emerge());
        }
        return;
    }
    auto *tarjeta = new Superficie([](QPainter &p, const OrvaneColors &c, const QRectF &r) {
        p.setPen(QPen(withAlpha(c.accent, 0.35), 1));
        p.setBrush(withAlpha(c.accent, 0.08));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl, Metrics::kRadiusControl);
    });
    tarjeta->setObjectName(u"tarjetaCliente"_s);
    auto *nombre = new LineaRecortada(json::str(*_cliente, "nombre"), AppType::title());
    nombre->setObjectName(u"nombreCliente"_s);
    const QString id = json::str(*_cliente, "identificacion");
    auto *identificacion = new OrvaneLabel(u"ID: "_s + (id.isEmpty() ? u"-"_s : id), AppType::caption());
    identificacion->setTextFormat(Qt::PlainText);
    // With the content locked the button is left out altogether, so the card shows the customer
    // but offers no way to replace it.
    QWidget *cambiar = nullptr;
    if (!contenidoBloqueado()) {
        cambiar = new AppRowActionButton(kIconoCerrar, &OrvaneColors::text2, u"Cambiar cliente"_s, [this] {
            // This rebuilds the section that holds the very button being pressed. The next call
            // can still run because vaciar() defers the button's deletion.
            setCliente(std::nullopt);
            marcarCambio();
        });
        cambiar->setObjectName(u"cambiarCliente"_s);
    }
    using namespace Layouting;
    Row{align(new GlyphIcon(kIconoCliente, 18, &OrvaneColors::accent), Qt::AlignVCenter),
        grow(Column{nombre, identificacion}.spacing(Metrics::kGapHair)), align(cambiar, Qt::AlignVCenter)}
        .spacing(Metrics::kGapIcon)
        .margins(Metrics::kTilePadding)
        .attachTo(tarjeta);
    capa->addWidget(tarjeta);
}

void EditorDocumento::redibujarCarrito()
{
    vaciar(_lineas);
    // The position in the loop is the index each tile keeps for its buttons, so any change to the
    // cart's order or length has to end in a call to this method.
    for (int i = 0; i < _carrito.size(); ++i)
        if (QWidget *tile = carritoTile(i))
            _lineas->addWidget(tile);
    _vacio->setVisible(_carrito.isEmpty());
    redibujarTotales();
    // Emitted after tiles and totals are up to date, so a listener finds the screen in step with
    // the cart.
    Q_EMIT documentoCambiado();
}

void EditorDocumento::redibujarTotales()
{
    const Dinero bruto = carrito::totalBrutoCarrito(_carrito);
    const Dinero subtotal = carrito::subtotalCarrito(_carrito);
    _subtotal->setText(moneda::formatoMoneda(subtotal));
    // The tax is taken as the difference and not summed separately, so the three figures shown
    // agree: a gross total of 119 with a subtotal of 100 shows 19.
    _iva->setText(moneda::formatoMoneda(bruto - subtotal));
    _total->setText(moneda::formatoMoneda(bruto));
    const bool activos = !_carrito.isEmpty() && _guardable;
    // An empty cart or an editor that is not saveable gives every button an empty action. The loop
    // reads both lists at the same position, so they must have equal length.
    for (int i = 0; i < _botonesGuardar.size(); ++i)
        _botonesGuardar.at(i)->setOnPressedAsync(activos ? _accionesGuardar.at(i).accion : AppButton::AsyncAction());
}

// --- Lines ------------------------------------------------------------------------------------------

QCoro::Task<> EditorDocumento::mostrarEditorProducto(Json itemOLinea, std::optional<int> indexEnCarrito)
{
    const bool editando = indexEnCarrito.has_value();
    // Checked before the line is read below. When a line is edited, itemOLinea is not used:
    // carritoTile() passes an empty Json and the index alone decides.
    if (editando && (*indexEnCarrito < 0 || *indexEnCarrito >= _carrito.size()))
        co_return;
    // Only a notice, and only when adding: the dialog still opens and the service can still enter
    // the cart.
    if (!editando && _o.avisoRequiereOrden && esServicioItem(itemOLinea) && json::isTrue(itemOLinea, "requiere_orden"))
        OrvaneToast::info(this, u"«"_s + json::str(itemOLinea, "nombre")
                                    + u"» requiere orden de servicio: cuando el cliente acepte, crea la orden y "
                                      u"factúrala desde ahí."_s);
    // Both are copies held in the coroutine's frame, so the dialog works on steady data even if
    // the cart or the catalogue changes while it is open.
    const Json linea = editando ? _carrito.at(*indexEnCarrito) : itemOLinea;
    const Json catalogo = _fuente->catalogoParaEditor();
    OpcionesLineaDocumento textos;
    textos.tituloAgregar = _o.tituloAgregar;
    textos.etiquetaTotal = _o.etiquetaTotalLinea;
    QPointer self(this);
    const std::optional<Json> hecha = co_await LineaDocumentoModal::show(this, editando, linea, catalogo, _state, textos);
    // No result means the dialog ended without a line; the cart, the concept and the change mark
    // then stay as they were.
    if (!self || !hecha)
        co_return;
    if (editando) {
        // The cart may have become shorter while the dialog was open. With index 2 and only two
        // lines left, the result is dropped instead of written past the end.
        if (*indexEnCarrito >= _carrito.size())
            co_return;
        _carrito[*indexEnCarrito] = *hecha;
    } else {
        // New lines go to the end without being merged, so adding the same item twice gives two
        // lines.
        _carrito.append(*hecha);
    }
    // The cart must already hold the line here, because the suggestion is computed from it. The
    // redraw comes last and shows the final state.
    sugerirRetencion();
    marcarCambio();
    redibujarCarrito();
}

QWidget *EditorDocumento::carritoTile(int indice)
{
    // A closed order or contract keeps the buttons in sight, drawn disabled: they do nothing.
    std::function<void()> editar;
    std::function<void()> quitar;
    if (!contenidoBloqueado()) {
        // The index is captured by value and is valid only until the cart changes, which is why
        // each change rebuilds the tiles.
        editar = [this, indice] { QCoro::connect(mostrarEditorProducto(Json(), indice), this, [] {}); };
        quitar = [this, indice] { quitarLinea(indice); };
    }
    return new CarritoLineaTile(_carrito.at(indice), std::move(editar), std::move(quitar));
}

QWidget *EditorDocumento::clienteSearchField()
{
    QPointer self(this);
    auto *campo = new ClienteSearchField(
        _state,
        [self](const Json &cliente) {
            if (!self)
                return;
            // Rebuilding the section takes the field away: after the field is done with the pick.
            QTimer::singleShot(0, self, [self, cliente] {
                // The zero timer has the editor as its context, so it does not fire once the
                // editor is destroyed. The customer is captured by value because the reference
                // given to the callback may have ended by now.
                if (!self)
                    return;
                self->setCliente(cliente);
                self->marcarCambio();
            });
        },
        u"Buscar por nombre o identificación..."_s);
    campo->setObjectName(u"buscadorCliente"_s);
    return campo;
}

// --- Start-up and leaving ---------------------------------------------------------------------------

void EditorDocumento::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_mostrado)
        return;
    // Qt sends a show event every time the widget appears again, for example on returning to its
    // page; the flag lets the source be told only the first time.
    _mostrado = true;
    QPointer self(this);
    // Waits for the next turn of the event loop, so the source starts its work after the handling
    // of this show event has finished.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->_fuente->alMostrarse();
    });
}

QCoro::Task<> EditorDocumento::cargarDatos()
{
    const auto &auth = _state.read<AuthNotifier>();
    // Without a session nothing is requested and the panes stay as they are, with no loader shown.
    if (!auth.sesion())
        co_return;
    // The loader page covers both panes, so lines and customer cannot be edited while the saved
    // document is still being read.
    _cargando = true;
    redibujarCargando();
    QPointer self(this);
    try {
        co_await cargarPartes();
    } catch (const std::exception &) {
        // What loaded so far stays on show.
    }
    if (!self)
        co_return;
    // Reached after success and after a caught failure alike, so the loader does not stay up when
    // a read fails.
    _cargando = false;
    redibujarCargando();
}

QCoro::Task<> EditorDocumento::cargarPartes()
{
    QPointer self(this);
    // QCoro tasks start running when they are called, so the catalogue, the concepts and the
    // editor's own load overlap, and the waits below only collect them. Independent reads of 300,
    // 200 and 100 ms take about 300 ms together, not 600.
    auto catalogo = _fuente->cargar();
    // Left empty when there is no selector, so that the wait for it is skipped.
    std::optional<QCoro::Task<>> retenciones;
    if (_retencion)
        retenciones.emplace(_retencion->leer());
    std::optional<QCoro::Task<>> propia;
    if (_cargaPropia)
        propia.emplace(_cargaPropia());

    co_await catalogo;
    if (!self)
        co_return;
    if (retenciones) {
        co_await *retenciones;
        if (!self)
            co_return;
    }
    if (propia) {
        co_await *propia;
        if (!self)
            co_return;
    }
    // Only a saved document has lines to rebuild, and this waits until the reads above have ended.
    // The items are indexed first, so that the saved lines can be matched against the catalogue.
    if (_documento) {
        const Json items = co_await _fuente->itemsParaReconstruir();
        if (!self)
            co_return;
        const auto carrito =
            lineas_guardadas::carritoDesdeDocumento(*_documento, lineas_guardadas::indiceCatalogo(items),
                                                    _o.datosDeServicioEnLineas);
        // Tells unreadable lines from none: a document read correctly with an empty list still
        // takes the first branch.
        if (carrito) {
            setCarrito(*carrito);
        } else {
            // Saving now would replace the saved lines with none: the document stays unsaved.
            setGuardable(false);
            OrvaneToast::error(this, u"No se pudieron leer las líneas guardadas"_s);
        }
    }
}

QCoro::Task<> EditorDocumento::confirmarSalir()
{
    // With nothing changed the exit is immediate. An editor without an exit handler simply stays
    // open.
    if (!_hayCambios) {
        if (_onSalir)
            _onSalir();
        co_return;
    }
    QPointer self(this);
    auto *cuerpo = new OrvaneLabel(_o.cuerpoDescartar, AppType::body());
    cuerpo->setObjectName(u"cuerpoDescartar"_s);
    cuerpo->setWordWrap(true);
    AppModalOptions o;
    o.width = 400;
    o.subtitle = _o.subtituloDescartar;
    // The buttons are made before the dialog that will hold them, so each finds it through the
    // body at the moment of the press. The value given to close() is what the wait below returns.
    auto *seguir = AppButton::secondary(u"Seguir editando"_s, {.onPressed = [cuerpo] {
                                                                    if (AppModal *m = AppModal::of(cuerpo))
                                                                        m->close(false);
                                                                }});
    auto *descartar = AppButton::danger(u"Descartar cambios"_s, {.icon = kIconoCerrar, .onPressed = [cuerpo] {
                                                                     if (AppModal *m = AppModal::of(cuerpo))
                                                                         m->close(true);
                                                                 }});
    seguir->setObjectName(u"seguirEditando"_s);
    descartar->setObjectName(u"descartarCambios"_s);
    o.actions = {seguir, descartar};
    o.accionPrincipal = descartar;
    const QVariant eleccion = co_await AppModal::show(cuerpo, this, u"¿Descartar cambios?"_s, o);
    // Only an explicit true leaves. "Seguir editando" gives false, and an empty QVariant also
    // reads as false, so a dialog closed without a choice keeps the changes.
    if (!self || eleccion.toBool() != true)
        co_return;
    if (_onSalir)
        _onSalir();
}
