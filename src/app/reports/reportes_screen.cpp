/*
 * Builds the page of report cards and carries a tapped card through to the viewer: the filters if
 * the report takes any, the load under a cover, then ReporteViewerScreen, whose rows can open one
 * further detail. The header and the card groups are rebuilt when the business mode changes, while
 * the cash panel above the cards stays. The business label and logo are fetched in the background
 * and read when a viewer opens. Each coroutine here holds a QPointer to the screen and checks it
 * after a wait, because the screen can be deleted while a request runs.
 */
#include "reportes_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/negocio_service.h"
#include "cash/caja_panel.h"
#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "commerce/caja_service.h"
#include "commerce/certificado_retencion_modal.h"
#include "commerce/reporte_service.h"
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/json.h"
#include "core/modo_negocio.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/flow_layout.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "reports/filtros_reporte.h"
#include "reports/reporte_viewer_screen.h"
#include "tax/cuentas_contables_modal.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The card's full width, paddings included. Both the size hint and the width at which descriptions
// wrap derive from it, so changing it changes how many lines the cards need.
constexpr int kAnchoTarjeta = 280;
constexpr int kLadoIcono = 40;

// `texto` in at most `lineas` lines of `ancho`, the last one cut with an ellipsis when the text
// goes on.
QStringList lineasRecortadas(const QString &texto, const QFont &fuente, int ancho, int lineas)
{
    // QTextLayout does the wrapping, so the breaks come from the same font and width as the
    // painting. The limit must be at least 1: with 0 the test for the last line never matches and
    // the text comes out whole.
    QStringList salida;
    QTextLayout layout(texto, fuente);
    layout.beginLayout();
    for (;;) {
        QTextLine linea = layout.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(ancho);
        // With a limit of 2 and a text of 80 characters, a second line that starts at 30 and holds
        // 25 ends at 55, short of 80, so everything from 30 on is elided into that line. Had the
        // text ended at 55, the line would be kept as it is and the next createLine would end the
        // loop.
        if (salida.size() == lineas - 1 && linea.textStart() + linea.textLength() < texto.size()) {
            const QString resto = texto.mid(linea.textStart());
            salida << QFontMetrics(fuente).elidedText(resto, Qt::ElideRight, ancho);
            break;
        }
        // A wrapped line keeps the space it broke at, and trimming drops it.
        salida << texto.mid(linea.textStart(), linea.textLength()).trimmed();
    }
    layout.endLayout();
    return salida;
}

// The descriptions of the cards on one page, all of which stand as tall as the longest needs, so
// none is cut and the rows stay even.
class DescripcionesTarjetas {
public:
    explicit DescripcionesTarjetas(QStringList textos)
        : _textos(std::move(textos))
    {
    }

    // The lines the longest description takes in the current type scale; two at least.
    int lineas() const
    {
        // The count is kept with the font it was measured in, so the cards' size hints and paints
        // share one measurement and a change of type scale is noticed at the next call.
        const QFont fuente = AppType::caption().font();
        if (fuente != _fuente) {
            _fuente = fuente;
            // Back to the minimum before measuring, so that a smaller font can also lower the
            // count instead of keeping the old maximum.
            _lineas = 2;
            // INT_MAX as the limit means no description is elided here; the size of the list is
            // its true number of lines.
            for (const QString &t : _textos)
                _lineas = std::max<int>(_lineas, lineasRecortadas(t, fuente, anchoTexto(), INT_MAX).size());
        }
        return _lineas;
    }

    // What is left of the card after the padding on both sides, the icon tile and the gap beside
    // it. Measuring and painting must both use this width, or a description could wrap into more
    // lines than the card has room for.
    static int anchoTexto() { return kAnchoTarjeta - 2 * Metrics::kGapBlock - kLadoIcono - Metrics::kGapRow; }

private:
    QStringList _textos;
    // Mutable because the cards share the object as const and the measurement is made on the first
    // demand, inside lineas().
    mutable QFont _fuente;
    mutable int _lineas = 2;
};

// A report's card: its icon on a soft accent tile, the title on one line and the description on
// as many lines as the page's longest one takes, so it reads whole. Under the pointer its border
// turns to the accent and it casts a soft accent shadow.
class TarjetaReporte : public OrvanePressable {
public:
    // The base is built before the members, so its options come from the static opciones(), which
    // touches nothing of the card itself.
    TarjetaReporte(const ReporteDef &def, std::shared_ptr<const DescripcionesTarjetas> descripciones,
                   std::function<void()> alPulsar)
        : OrvanePressable(nullptr, opciones(def.titulo, std::move(alPulsar)))
        , _titulo(def.titulo)
        , _descripcion(def.descripcion)
        , _icono(def.icono)
        , _descripciones(std::move(descripciones))
    {
        // lineasDeTarjeta() finds the card by this name, so the prefix must stay the same in both
        // places and two cards on the page should not share a title.
        setObjectName(u"reporte_"_s + def.titulo);
        setAccessibleName(def.titulo);
        setToolTip(def.descripcion);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The description as the card paints it, line by line.
    QStringList lineas() const
    {
        // The limit is the page's maximum, which is never below this description's own count, so
        // nothing is elided. A shorter description returns fewer lines and leaves the rest of the
        // height blank.
        return lineasRecortadas(_descripcion, AppType::caption().font(), DescripcionesTarjetas::anchoTexto(),
                                _descripciones->lineas());
    }

    QSize sizeHint() const override
    {
        // Adds up the same heights that paintContent steps through. For example, a title line of
        // 20, a gap of 4 and three caption lines of 16 make 72, which exceeds the 40 of the icon
        // and sets the height. Rounding up keeps a fractional line height from clipping the last
        // line.
        const int texto = qCeil(AppType::title().lineHeight() + Metrics::kGapTight
                                + _descripciones->lineas() * AppType::caption().lineHeight());
        return {kAnchoTarjeta, 2 * Metrics::kGapBlock + std::max(kLadoIcono, texto)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void onStateChanged(States was) override
    {
        OrvanePressable::onStateChanged(was);
        const qreal meta = isOver() ? 1.0 : 0.0;
        // Other state changes, such as a press, arrive here too; only a change of the hover's
        // target may start the animation, or each one would restart it.
        if (meta == _hacia)
            return;
        _hacia = meta;
        // The start is read from the animation rather than fixed at 0 or 1, so a pointer that
        // leaves half way turns the effect round from where it stands.
        _hover.start([this] { aplicarHover(); }, _hover.value(1.0 - meta), meta, AppMotion::of(120),
                     QEasingCurve::OutCubic);
    }

    void paintContent(QPainter &p) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const qreal h = _hover.value(_hacia);
        // A pen of 1 is centred on its path, so the inset of half a pixel makes the border fill
        // whole pixels and stay inside the widget.
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forma;
        forma.addRoundedRect(caja, Metrics::kRadiusCard, Metrics::kRadiusCard);
        p.fillPath(forma, c.surface);
        p.setPen(QPen(mezcla(c.border, c.accent, h), 1));
        p.drawPath(forma);

        const QRectF tile(Metrics::kGapBlock, Metrics::kGapBlock, kLadoIcono, kLadoIcono);
        p.setPen(Qt::NoPen);
        p.setBrush(c.accentSoft);
        p.drawRoundedRect(tile, 10, 10);
        _icono.paint(p, tile, 20, c.accent);

        // Icon, gap and text width add up with the paddings to kAnchoTarjeta: this x plus
        // anchoTexto() plus one kGapBlock is exactly 280.
        const int x = Metrics::kGapBlock + kLadoIcono + Metrics::kGapRow;
        const int ancho = DescripcionesTarjetas::anchoTexto();
        const TextStyle titulo = AppType::title();
        const TextStyle descripcion = AppType::caption();
        const QFont fuenteTitulo = titulo.font();
        const QFont fuenteDescripcion = descripcion.font();
        qreal y = Metrics::kGapBlock;
        p.setFont(fuenteTitulo);
        p.setPen(c.text);
        p.drawText(QRectF(x, y, ancho, titulo.lineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fuenteTitulo).elidedText(_titulo, Qt::ElideRight, ancho));
        y += titulo.lineHeight() + Metrics::kGapTight;
        p.setFont(fuenteDescripcion);
        p.setPen(c.text3);
        // The lines are already broken, so each is drawn on its own without wrapping. The step
        // must remain the caption's line height, which is what sizeHint() multiplies by the number
        // of lines.
        for (const QString &linea : lineas()) {
            p.drawText(QRectF(x, y, ancho, descripcion.lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, linea);
            y += descripcion.lineHeight();
        }
    }

private:
    static Options opciones(const QString &titulo, std::function<void()> alPulsar)
    {
        Options o;
        o.onTap = std::move(alPulsar);
        o.borderRadius = Metrics::kRadiusCard;
        o.hoverColor = QColor(Qt::transparent);  // the border and the shadow say it instead
        o.semanticLabel = titulo;
        return o;
    }

    // Linear in each channel, alpha included: a channel going from 0.2 to 0.6 is 0.3 at t = 0.25.
    // It expects t between 0 and 1, which the OutCubic curve keeps to because it does not
    // overshoot.
    static QColor mezcla(const QColor &a, const QColor &b, qreal t)
    {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    }

    // Runs on the animation's steps. The shadow is set here, while the border takes its colour
    // from the same value in paintContent, hence the update() at the end.
    void aplicarHover()
    {
        const qreal h = _hover.value(_hacia);
        // Stays empty when the hover is back at 0, and handing over the empty list is what takes
        // the shadow away. In between its strength follows the hover: half way the alpha is 0.09.
        QList<BoxShadow> sombras;
        if (h > 0) {
            QColor sombra = OrvaneColorsX::c(this).accent;
            sombra.setAlphaF(0.18 * h);
            sombras << BoxShadow{sombra, QPointF(0, 4), 14, 0};
        }
        ShadowCaster::of(this)->setShadows(sombras, Metrics::kRadiusCard);
        update();
    }

    QString _titulo;
    QString _descripcion;
    Glyph _icono;
    std::shared_ptr<const DescripcionesTarjetas> _descripciones;
    // The end the hover is heading for, 0 or 1, not its present value. It is also what the
    // animation is asked with when painting, so it must be set before a run starts.
    qreal _hacia = 0;
    Anim _hover{this};
};

// A group of cards: its name in small capitals after a short accent bar, then the cards in a
// wrapping row.
QWidget *grupo(const QString &nombre, const QList<QWidget *> &tarjetas)
{
    class Barra : public QWidget {
    public:
        Barra() { setFixedSize(3, 12); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(OrvaneColorsX::c(this).accent);
            p.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
        }
    };
    auto *titulo = new OrvaneLabel(nombre, AppType::label());
    auto *fila = new QWidget;
    auto *flujo = new FlowLayout(fila, Metrics::kGapRow);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (QWidget *t : tarjetas)
        flujo->addWidget(t);
    using namespace Layouting;
    // The stretch after the title keeps the bar and the name together at the left.
    auto *w = Column{Row{new Barra, titulo, st}.spacing(Metrics::kGapInline), fila}.spacing(Metrics::kGapRow).emerge();
    w->setObjectName(u"grupo_"_s + nombre);
    return w;
}

} // namespace

// Covers the screen while a report loads: black at 15 %, a spinner after 150 ms, and it takes
// the pointer, so no second card can be pressed.
class ReportesScreen::Cubierta : public QWidget {
public:
    explicit Cubierta(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"cubiertaCarga"_s);
        auto *col = new QVBoxLayout(this);
        col->addWidget(new AppLoader(24), 0, Qt::AlignCenter);
        // The cover belongs to no layout of the screen, so it is sized by hand here and again in
        // the screen's resizeEvent.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // An alpha of 38 out of 255 is the 15 %.
        p.fillRect(rect(), QColor(0, 0, 0, 38));
    }
    // QWidget's own handler ignores the press, which would then pass on to the parent. An empty
    // override leaves the event accepted, so it ends here.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
};

ReportesScreen::ReportesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"reportes"_s);
    auto *contenido = new QWidget;
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage);
    columna->setSpacing(Metrics::kGapGroup);
    columna->addWidget(new CajaPanel(state, navigator));
    // The groups have a layout of their own so that reconstruirCatalogo() can empty it completely
    // without touching the cash panel above or the stretch below.
    _grupos = new QVBoxLayout;
    _grupos->setSpacing(Metrics::kGapGroup);
    columna->addLayout(_grupos);
    columna->addStretch(1);

    // The header stays; what is under it scrolls.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"desplazamientoReportes"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which lets the rows of cards wrap; with the
    // horizontal bar off there is no other way to reach a card on the right.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(contenido);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the automatic background on for the widget it
    // receives.
    contenido->setAutoFillBackground(false);

    _raiz = new QVBoxLayout(this);
    _raiz->setContentsMargins(0, 0, 0, 0);
    _raiz->setSpacing(0);
    _raiz->addWidget(scroll, 1);
    // Both need the layouts made above: the header goes into _raiz over the scroll area, and the
    // cards into _grupos.
    reconstruirEncabezado();
    reconstruirCatalogo();

    // The mode decides both the subtitle and which reports exist, so both parts are rebuilt. The
    // administrator flag below affects only the header's button.
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, [this] {
        reconstruirEncabezado();
        reconstruirCatalogo();
    });
    connect(&_state.read<EsAdminProvider>(), &Provider::changed, this, [this] { reconstruirEncabezado(); });

    // Nothing waits for this. A report opened before it ends uses the label and logo as they stand
    // at that moment.
    QCoro::connect(cargarIdentidadNegocio(), this, [] {});
}

QString ReportesScreen::subtitulo(bool conCompras)
{
    return conCompras ? u"Caja, ventas, compras, inventario, cartera e impuestos"_s
                      : u"Caja, ventas, cartera, impuestos y contabilidad"_s;
}

// A name "Tienda" with NIT "900" gives "Tienda · NIT 900", and without a NIT just "Tienda".
// Without a name there is no label at all, even if a NIT is present, and the caller then keeps
// what it had.
std::optional<QString> ReportesScreen::etiquetaDe(const Json &identidad)
{
    const QString nombre = json::str(identidad, "nombre_negocio").trimmed();
    if (nombre.isEmpty())
        return std::nullopt;
    const QString nit = json::str(identidad, "nit").trimmed();
    return nit.isEmpty() ? nombre : nombre + u" · NIT "_s + nit;
}

void ReportesScreen::reconstruirEncabezado()
{
    const QString modo = _state.read<ModoNegocioProvider>().value();
    AppPageHeader::Options o;
    o.subtitle = subtitulo(visiblePorModoNegocio(u"COMPRAS"_s, modo));
    if (_state.read<EsAdminProvider>().value()) {
        // The button lives inside this screen, so the screen is there whenever it is pressed.
        auto *cuentas = AppButton::ghost(u"Cuentas contables"_s,
                                         {.icon = regularGlyph(0xE2A2),  // hash
                                          .onPressedAsync = [this] {
                                              return CuentasContablesModal::show(this, _state.read<AuthNotifier>().idNegocio().value_or(0));
                                          }});
        cuentas->setObjectName(u"cuentasContables"_s);
        o.actions = {cuentas};
    }
    auto *encabezado = new AppPageHeader(u"Reportes"_s, o);
    // Only the first call, from the constructor, finds no header. Later ones swap it in place, so
    // the header keeps its position above the scroll area.
    if (_encabezado) {
        // The layout hands back the item that held the old header; it is ours to delete.
        delete _raiz->replaceWidget(_encabezado, encabezado);
        delete _encabezado;
    } else {
        _raiz->insertWidget(0, encabezado);
    }
    _encabezado = encabezado;
}

void ReportesScreen::reconstruirCatalogo()
{
    // takeAt() only detaches the item: the widget in it would stay on the page, so both are
    // deleted. Deleting the group takes its cards along.
    while (QLayoutItem *item = _grupos->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<ReportesScreen> self(this);
    const QList<GrupoReportes> grupos = catalogo_reportes::delModo(_state.read<ModoNegocioProvider>().value());
    // The cash card is not in the groups but stands on the same page, so its description counts
    // towards the common height as well.
    QStringList textos{catalogo_reportes::caja().descripcion};
    for (const GrupoReportes &g : grupos)
        for (const ReporteDef &def : g.reportes)
            textos << def.descripcion;
    // A new object for each rebuild, since the texts change with the mode. The cards share its
    // ownership and the last one to go frees it.
    auto descripciones = std::make_shared<const DescripcionesTarjetas>(std::move(textos));
    const auto tarjeta = [self, descripciones](const ReporteDef &def) -> QWidget * {
        // The definition is copied into the closure because the list of groups is local to this
        // function and gone by the time a card is pressed.
        return new TarjetaReporte(def, descripciones, [self, def] {
            if (self)
                QCoro::connect(self->abrirReporte(def), self.data(), [] {});
        });
    };
    _grupos->addWidget(grupo(u"CAJA"_s, {tarjeta(catalogo_reportes::caja())}));
    for (const GrupoReportes &g : grupos) {
        QList<QWidget *> tarjetas;
        for (const ReporteDef &def : g.reportes)
            tarjetas << tarjeta(def);
        _grupos->addWidget(grupo(g.nombre, tarjetas));
    }
}

QStringList ReportesScreen::lineasDeTarjeta(const QString &titulo) const
{
    // The card class has no Q_OBJECT of its own, so it is looked up as a QWidget by name and then
    // cast. An unknown title gives an empty list.
    const auto *t = dynamic_cast<const TarjetaReporte *>(findChild<QWidget *>(u"reporte_"_s + titulo));
    return t ? t->lineas() : QStringList();
}

void ReportesScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A show event comes each time the page is shown again; the flag keeps the load to the first.
    if (_iniciada)
        return;
    _iniciada = true;
    // The zero timer starts the load from the event loop, after the show event has been handled,
    // and having this as context it does not fire if the screen is gone.
    QTimer::singleShot(0, this, [this] { cargarCaja(); });
}

void ReportesScreen::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (_cubierta)
        _cubierta->setGeometry(rect());
}

void ReportesScreen::cargarCaja()
{
    if (!_state.read<AuthNotifier>().sesion())
        return;
    QCoro::connect(_state.read<CajaNotifier>().cargar(_state.read<AuthNotifier>().idNegocio().value_or(0)), this, [] {});
}

QCoro::Task<> ReportesScreen::cargarIdentidadNegocio()
{
    QPointer<ReportesScreen> self(this);
    const qint64 idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    if (idNegocio == 0)
        co_return;
    const Resultado<Json> config = co_await NegocioService::fetchConfig(idNegocio);
    // The business has to opt in through this setting. If it is off, or cannot be read, the label
    // and logo stay as they are and the further requests are not made.
    if (!self || !config || !json::isTrue(config.valor(), "doc_usar_datos_negocio"))
        co_return;
    const Resultado<Json> identidad = co_await NegocioService::fetchNegocio(idNegocio);
    if (!self || !identidad)
        co_return;
    const QByteArray logo = co_await logoParaImprimir(_state);
    if (!self)
        co_return;
    // Label and logo are replaced together or not at all: for a business without a name the
    // fetched logo is dropped too.
    if (const auto etiqueta = etiquetaDe(identidad.valor())) {
        _etiquetaNegocio = *etiqueta;
        _logo = logo;
    }
}

void ReportesScreen::setCargando(bool cargando)
{
    _cargando = cargando;
    // Asking twice for the same state changes nothing, so covers never stack up and one call with
    // false is enough to remove it.
    if (cargando && !_cubierta) {
        _cubierta = new Cubierta(this);
        _cubierta->show();
        _cubierta->raise();
    } else if (!cargando && _cubierta) {
        delete _cubierta;
        _cubierta = nullptr;
    }
}

// The definition is taken by value because the coroutine goes on after the press has returned, and
// the card it came from may be rebuilt meanwhile.
QCoro::Task<> ReportesScreen::abrirReporte(ReporteDef def)
{
    QPointer<ReportesScreen> self(this);
    FiltroReporte filtro;
    const bool multisede = _state.read<EsMultisedeProvider>().value();
    // The site is asked for only if the report takes one, and then either because there are
    // several or because the list of sites reports itself as unknown. A report with neither period
    // nor site skips the dialog and loads with a default filter.
    const bool conSede = def.pideSede && (multisede || _state.read<SedeNotifier>().state().desconocidas());
    if (def.pidePeriodo || conSede) {
        PedidoFiltros pedido{.titulo = def.titulo,
                             .pideCajero = def.pideCajero,
                             .pidePeriodo = def.pidePeriodo,
                             .conSede = conSede,
                             .opciones = catalogo_reportes::opcionesAgrupar(def.agrupaciones, multisede)};
        const std::optional<FiltroReporte> elegido = co_await filtros_reporte::seleccionar(this, _state, pedido);
        // A dialog closed without a choice ends here quietly, before any cover is shown.
        if (!self || !elegido)
            co_return;
        filtro = *elegido;
    }

    setCargando(true);
    const std::optional<ReporteData> reporte =
        co_await def.cargar(_state.read<AuthNotifier>().idNegocio().value_or(0), filtro.periodo(), filtro.idUsuario, filtro.agrupar, filtro.idSede);
    if (!self)
        co_return;
    // The cover comes off before the check below, so someone who left and comes back finds the
    // page usable.
    setCargando(false);
    // Left for another section or page meanwhile: the report is not wanted any more.
    if (!sigueEnPantalla(this))
        co_return;
    if (!reporte) {
        OrvaneToast::error(this, u"No se pudo generar el reporte"_s);
        co_return;
    }
    ReporteViewerOpciones o;
    o.etiquetaNegocio = _etiquetaNegocio;
    o.logo = _logo;
    // The handler receives the filter the report was loaded with, so a detail covers the same
    // period as the row it was opened from.
    o.alTocarFila = manejadorFilas(def.drill, filtro);
    // The count and its difference belong on screen only: a printed cash report is handed to
    // people who should not see how the count came out.
    if (def.drill == TipoDrill::caja)
        o.columnasSoloPantalla = {u"contado"_s, u"diferencia"_s};
    ReporteViewerScreen::abrir(_navigator, *reporte, o);
}

// Returns what a tap on a row does, or an empty function if rows lead nowhere. The closures keep
// their own copy of the filter and a guarded pointer to the screen, since the viewer holding them
// is a separate page.
TablaReporte::AlTocarFila ReportesScreen::manejadorFilas(TipoDrill drill, const FiltroReporte &filtro)
{
    // A report over everything, or split by branch, has no one thing behind a row.
    if (filtro.agrupar == u"general"_s || filtro.agrupar == u"rama"_s)
        return {};
    QPointer<ReportesScreen> self(this);
    switch (drill) {
    case TipoDrill::ninguno:
        return {};
    case TipoDrill::caja:
        return [self](const Json &fila) {
            const auto id = json::intId(fila, "id_caja_sesion");
            // A row without an id, such as one that stands for no session, is ignored. The page on
            // top is taken at the moment of the tap, which is when it is the viewer being read.
            if (self && id)
                QCoro::connect(self->verDetalleCaja(self->paginaTocada(), *id), self.data(), [] {});
        };
    case TipoDrill::ventas:
    case TipoDrill::compras: {
        // A report loaded without a grouping is treated as grouped by period when its rows are
        // turned into a request.
        const QString agrupar = filtro.agrupar.value_or(u"periodo"_s);
        return [self, drill, agrupar, filtro](const Json &fila) {
            if (self)
                self->verDetalle(drill, agrupar, filtro, fila);
        };
    }
    case TipoDrill::certificadoProveedor:
        return [self, filtro](const Json &fila) {
            const auto id = json::intId(fila, "id_proveedor");
            if (self && id)
                QCoro::connect(CertificadoRetencionModal::showProveedor(self->paginaTocada(), filtro.periodo(),
                                                                        self->_state.read<AuthNotifier>().idNegocio().value_or(0), *id),
                               self.data(), [] {});
        };
    }
    return {};
}

void ReportesScreen::verDetalle(TipoDrill drill, QString agrupar, FiltroReporte filtro, const Json &fila)
{
    // Turns the row into the key and value that select its detail; a row that yields no pair does
    // nothing. The row is needed only up to here, so the coroutine never holds the reference.
    const auto pedido = catalogo_reportes::pedidoDetalle(drill, agrupar, fila);
    if (!pedido)
        return;
    // The row's own site is the pair already; a second site would contradict or repeat it.
    if (agrupar == u"sede"_s)
        filtro.idSede.reset();
    QCoro::connect(abrirDetalle(paginaTocada(), drill, *pedido, std::move(filtro)), this, [] {});
}

QWidget *ReportesScreen::paginaTocada() const
{
    return _navigator ? _navigator->top() : nullptr;
}

// The origin is the page on which the row was tapped. It is guarded apart from the screen because
// it can be closed while the detail loads, and the result is then dropped without a message.
QCoro::Task<> ReportesScreen::abrirDetalle(QPointer<QWidget> origen, TipoDrill drill,
                                           catalogo_reportes::PedidoDetalle pedido, FiltroReporte filtro)
{
    QPointer<ReportesScreen> self(this);
    setCargando(true);
    const qint64 idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    std::optional<ReporteData> detalle;
    // Only sales and purchases come this way from manejadorFilas(), so whatever is not sales is
    // purchases.
    if (drill == TipoDrill::ventas)
        detalle = co_await ReporteService::ventasDetalle(idNegocio, pedido.clave, pedido.valor, filtro.periodo(),
                                                         filtro.idSede);
    else
        detalle = co_await ReporteService::comprasDetalle(idNegocio, pedido.clave, pedido.valor, filtro.periodo(),
                                                          filtro.idSede);
    if (!self)
        co_return;
    setCargando(false);
    if (!sigueEnPantalla(origen))
        co_return;
    if (!detalle) {
        OrvaneToast::error(this, u"No se pudo cargar el detalle"_s);
        co_return;
    }
    mostrarDetalle(*detalle);
}

QCoro::Task<> ReportesScreen::verDetalleCaja(QPointer<QWidget> origen, qint64 idCajaSesion)
{
    QPointer<ReportesScreen> self(this);
    setCargando(true);
    // A session is identified by its id alone, so unlike the other details this one needs neither
    // period nor site.
    const Resultado<ReporteData> detalle = co_await CajaService::detalle(idCajaSesion);
    if (!self)
        co_return;
    setCargando(false);
    if (!sigueEnPantalla(origen))
        co_return;
    if (!detalle) {
        OrvaneToast::error(this, u"No se pudo cargar el detalle de esa caja"_s);
        co_return;
    }
    mostrarDetalle(detalle.valor());
}

void ReportesScreen::mostrarDetalle(const ReporteData &detalle)
{
    // One level deep: a detail has no row handler and exports every column.
    ReporteViewerOpciones o;
    // The same label and logo as the report above it, so documents exported from a detail carry
    // the same heading.
    o.etiquetaNegocio = _etiquetaNegocio;
    o.logo = _logo;
    ReporteViewerScreen::abrir(_navigator, detalle, o);
}
