/*
 * Shows a finished report on screen and turns it into a PDF, Excel or HTML file or a print job.
 * The constructor stacks a top bar, an optional notice, the scrolling body and a sideways bar, and
 * the body hands the report's rows to the main table, which owns them from then on. A menu choice
 * reaches `ejecutar`, which rebuilds an exportable report from the remaining data plus the table's
 * rows, has the thread pool write or lay it out, and then saves or prints it. Exports run one at a
 * time, guarded by `_exportando` and a signal that wakes those waiting.
 */
#include "reporte_viewer_screen.h"

#include "core/navigator.h"
#include "core/fila_compacta.h"
#include "core/memoria.h"
#include "core/segundo_plano.h"
#include "core/paginas.h"
#include "kit/app_loader.h"
#include "kit/app_popup_menu.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/documento/impresion.h"
#include "kit/flow_layout.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/documento/guardar_archivo.h"
#include "reports/reporte_excel.h"
#include "reports/reporte_html.h"
#include "reports/reporte_pdf.h"

#include <QtCore/QPointer>
#include <qcoro/qcorosignal.h>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kVolver = boldGlyph(0xE058);      // arrow left
const Glyph kExportar = regularGlyph(0xE20C); // download
const Glyph kImprimir = regularGlyph(0xE3DC); // printer
const Glyph kCaret = boldGlyph(0xE136);       // caret down
const Glyph kInfo = regularGlyph(0xE2CE);     // info
const Glyph kOk = fillGlyph(0xE184);          // check circle
const Glyph kError = fillGlyph(0xE4F8);       // x circle
const Glyph kPendiente = regularGlyph(0xE19A); // clock
const Glyph kPdf = regularGlyph(0xE702);       // file pdf
const Glyph kExcel = regularGlyph(0xEB22);     // file xls
const Glyph kHtml = regularGlyph(0xE914);      // file code
const Glyph kHoja = regularGlyph(0xE230);      // file
const Glyph kRollo = regularGlyph(0xE3EC);     // receipt
const QString kSinDatosVisor = u"Sin datos para el período seleccionado"_s;

// Returns a palette slot, not a colour, so whoever paints with it looks up the current theme each
// time. The pending state leaves the switch through `break` and shares the final return, so the
// function yields a slot for any value it is given. Without a `default`, the compiler can warn
// when a new state has no case.
OrvaneColors::Slot colorEstado(EstadoCuadre e)
{
    switch (e) {
    case EstadoCuadre::Ok: return &OrvaneColors::success;
    case EstadoCuadre::Error: return &OrvaneColors::danger;
    case EstadoCuadre::Pendiente: break;
    }
    return &OrvaneColors::text3;
}

// The roll shares the return after the switch, so a new action without its own case would show the
// receipt icon.
Glyph iconoAccion(ReporteViewerScreen::Accion accion)
{
    using Accion = ReporteViewerScreen::Accion;
    switch (accion) {
    case Accion::Pdf:
        return kPdf;
    case Accion::Excel:
        return kExcel;
    case Accion::Html:
        return kHtml;
    case Accion::HojaA4:
        return kHoja;
    case Accion::Rollo:
        break;
    }
    return kRollo;
}

Glyph iconoEstado(EstadoCuadre e)
{
    switch (e) {
    case EstadoCuadre::Ok: return kOk;
    case EstadoCuadre::Error: return kError;
    case EstadoCuadre::Pendiente: break;
    }
    return kPendiente;
}

// A rounded box painted from palette slots at paint time.
class Caja : public QWidget {
public:
    // `borde` may be null for a box without an outline. `opacidadFondo` fades the fill only; the
    // outline is drawn in its full colour.
    Caja(OrvaneColors::Slot fondo, OrvaneColors::Slot borde, qreal grosor, qreal radio, qreal opacidadFondo = 1,
         QWidget *parent = nullptr)
        : QWidget(parent)
        , _fondo(fondo)
        , _borde(borde)
        , _grosor(grosor)
        , _radio(radio)
        , _opacidad(opacidadFondo)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the path is drawn in by half the thickness to keep the
        // whole stroke inside the widget. A 1.5 border insets the box by 0.75 on each side; with
        // no inset, the outer half of the line would be clipped.
        const qreal m = _grosor / 2;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m), _radio, _radio);
        p.fillPath(path, withAlpha(c[_fondo], _opacidad));
        if (_borde && _grosor > 0) {
            p.setPen(QPen(c[_borde], _grosor));
            p.drawPath(path);
        }
    }

private:
    OrvaneColors::Slot _fondo;
    OrvaneColors::Slot _borde;
    qreal _grosor;
    qreal _radio;
    qreal _opacidad;
};

// A band in the page's own colours with a rule at its foot.
class Banda : public QWidget {
public:
    // Without an opacity the slot's colour is painted as it is; with one it becomes a tint over
    // whatever lies behind, as 0.08 does for the notice under the top bar.
    Banda(OrvaneColors::Slot fondo, std::optional<qreal> opacidad, bool regla)
        : _fondo(fondo)
        , _opacidad(opacidad)
        , _regla(regla)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.fillRect(rect(), _opacidad ? withAlpha(c[_fondo], *_opacidad) : c[_fondo]);
        if (_regla)
            p.fillRect(QRect(0, height() - 1, width(), 1), c.border);
    }

private:
    OrvaneColors::Slot _fondo;
    std::optional<qreal> _opacidad;
    bool _regla;
};

// The menu buttons of the top bar: icon, label and caret in a rounded box; pressed, the menu of
// its options opens under it.
class BotonMenu : public QWidget {
public:
    // `alPulsar` receives the button itself, which the menu uses as its anchor. It is called
    // without a check, so it must not be empty.
    BotonMenu(const QString &etiqueta, Glyph icono, bool primario, std::function<void(QWidget *)> alPulsar)
        : _primario(primario)
        , _alPulsar(std::move(alPulsar))
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(etiqueta);
        setAccessibleName(etiqueta);
        setFocusPolicy(Qt::TabFocus);
        // Null marks the primary button. Its icons are still built with the secondary text colour,
        // because the constructor needs some slot, and the block below recolours them for the
        // accent background.
        const OrvaneColors::Slot tinta = primario ? nullptr : &OrvaneColors::text2;
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(12, 7, 10, 7);
        fila->setSpacing(6);
        auto *ico = new GlyphIcon(icono, 16, tinta ? tinta : &OrvaneColors::text2);
        auto *texto = new OrvaneLabel(etiqueta, AppType::title());
        auto *caret = new GlyphIcon(kCaret, 12, tinta ? tinta : &OrvaneColors::text2);
        if (primario) {
            ico->setColor(&OrvaneColors::onAccent);
            caret->setColor(&OrvaneColors::onAccent);
            texto->setStyle(AppType::title().withRole(&OrvaneColors::onAccent));
        } else {
            texto->setStyle(AppType::title().withRole(&OrvaneColors::text2));
        }
        fila->addWidget(ico);
        fila->addWidget(texto);
        fila->addWidget(caret);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl,
                            Metrics::kRadiusControl);
        // The primary button changes only its fill under the pointer; its outline stays in the
        // resting accent colour. The other button goes from the surface colour to the second
        // surface colour.
        p.fillPath(path, _primario ? (_sobre ? c.accentHover : c.accent2) : (_sobre ? c.surface2 : c.surface));
        p.setPen(QPen(_primario ? c.accent2 : c.border, 1));
        p.drawPath(path);
    }
    void enterEvent(QEnterEvent *) override
    {
        _sobre = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        _sobre = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The button acts on release, and only if the pointer is still over it, so dragging away
        // before letting go cancels the press.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _alPulsar(this);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Space and both Enter keys open the menu, as a click does, for whoever reaches the button
        // with Tab. Other keys go to the base class so that a parent widget can still handle them.
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            _alPulsar(this);
        else
            QWidget::keyPressEvent(e);
    }

private:
    bool _primario;
    bool _sobre = false;
    std::function<void(QWidget *)> _alPulsar;
};

// A title with, when given, a pill of its state.
QWidget *encabezadoTabla(const QString &titulo, std::optional<EstadoCuadre> estado, const std::optional<QString> &texto)
{
    auto *w = new QWidget;
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(Metrics::kGapInline);
    auto *t = new OrvaneLabel(titulo, AppType::heading());
    t->setWordWrap(true);
    fila->addWidget(t);
    // The pill needs both the state, for its colour and icon, and the text, for its label; with
    // only one of them the title stands alone.
    if (estado && texto) {
        // The null border and zero thickness leave only the fill, a 12 % tint of the same state
        // colour that the icon and text use at full strength.
        auto *pildora = new Caja(colorEstado(*estado), nullptr, 0, 11, 0.12);
        pildora->setObjectName(u"pildoraEstado"_s);
        auto *dentro = new QHBoxLayout(pildora);
        dentro->setContentsMargins(9, 3, 11, 3);
        dentro->setSpacing(5);
        dentro->addWidget(new GlyphIcon(iconoEstado(*estado), 14, colorEstado(*estado)));
        auto *l = new OrvaneLabel(*texto, AppType::caption().withWeight(700));
        l->setStyle(AppType::caption().withWeight(700).withRole(colorEstado(*estado)));
        dentro->addWidget(l);
        fila->addWidget(pildora, 0, Qt::AlignVCenter);
    }
    // The trailing stretch takes the spare width, keeping the title and its pill together on the
    // left.
    fila->addStretch(1);
    return w;
}

// Builds one summary card: title, optional state row, then one row per line with the label on the
// left and the value on the right. The label may wrap and takes the spare width; the value keeps
// its own width, so figures line up at the right edge.
QWidget *tarjetaSeccion(const SeccionResumen &s)
{
    // The state alone colours and thickens the border, from 1 to 1.5. The row with icon and words
    // below also needs the state's text, so a card can have a coloured border and no such row.
    const OrvaneColors::Slot borde = s.estado ? colorEstado(*s.estado) : &OrvaneColors::border;
    auto *card = new Caja(&OrvaneColors::surface, borde, s.estado ? 1.5 : 1, Metrics::kRadiusCard);
    card->setObjectName(u"tarjetaResumen"_s);
    // All cards share one width, so the flow layout that holds them breaks them into even columns
    // as the window narrows.
    card->setFixedWidth(320);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(Metrics::kCardPadding);
    col->setSpacing(Metrics::kGapTight);
    col->addWidget(new OrvaneLabel(s.titulo, AppType::labelMuted()));
    if (s.estado && s.estadoTexto) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        fila->addWidget(new GlyphIcon(iconoEstado(*s.estado), 16, colorEstado(*s.estado)));
        const TextStyle estiloEstado = AppType::title().withWeight(700).withRole(colorEstado(*s.estado));
        fila->addWidget(new OrvaneLabel(*s.estadoTexto, estiloEstado), 1);
        col->addLayout(fila);
        col->addSpacing(Metrics::kGapTight);
    }
    for (const LineaResumen &l : s.lineas) {
        auto *fila = new QHBoxLayout;
        auto *etiqueta = new OrvaneLabel(l.etiqueta, l.destacado ? AppType::body().withWeight(700)
                                                                  : AppType::bodyMuted());
        etiqueta->setWordWrap(true);
        fila->addWidget(etiqueta, 1);
        fila->addWidget(new OrvaneLabel(l.valor, AppType::mono().withWeight(l.destacado ? 800 : 600)), 0,
                        Qt::AlignRight | Qt::AlignVCenter);
        col->addLayout(fila);
    }
    return card;
}

// A table of the report, or the no-data text in its place.
QWidget *tablaOVacio(TablaReporte **creada, const QList<ReporteColumna> &cols, QList<Json> filas,
                     const Json &totales, const std::optional<DetallePorFila> &detalle,
                     TablaReporte::AlTocarFila alTocar)
{
    // With no rows, `creada` is left untouched, so the caller's pointer must already be null. For
    // the main table that null is what tells `datosExportacion` and `barraLateral` that there is
    // no table to read or scroll.
    if (filas.isEmpty()) {
        auto *t = new OrvaneLabel(kSinDatosVisor, AppType::bodyMuted());
        t->setObjectName(u"sinDatos"_s);
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        t->setContentsMargins(0, 32, 0, 32);
        return t;
    }
    auto *tabla = new TablaReporte(cols, std::move(filas), totales, detalle, std::move(alTocar));
    if (creada)
        *creada = tabla;
    return tabla;
}

// The report with its rows whole: a long table keeps them packed. Run where the document is
// written, off the window's thread. The PDF reads the packed rows itself, a page at a time.
ReporteData entero(ReporteData datos)
{
    // Rows are replaced one by one in the function's own copy of the report. The table's packed
    // rows stay as they are, and a large report grows to full size only here.
    for (Json &f : datos.filas)
        f = fila_compacta::registro(f);
    return datos;
}

// What `escribir` makes of the report, made on the thread pool. What a long report took to be
// written (its rows read whole, its layout) goes back to the system before the bytes come back,
// not when some later request happens to end.
template <typename Escribir>
QCoro::Task<QByteArray> escribirAparte(ReporteData datos, Escribir escribir)
{
    // The closure owns the report and the writer, so the work needs nothing from the screen while
    // it runs on another thread. It is `mutable` because the report is moved out of it when it
    // runs.
    auto trabajo = [datos = std::move(datos), escribir = std::move(escribir)]() mutable {
        // Moving the report into the writer's by-value parameter destroys it by the end of this
        // statement. If the closure kept it, the rows would still be in use on the next line and
        // their memory could not be given back.
        QByteArray bytes = escribir(std::exchange(datos, {}));
        memoria::devolverAlSistema();
        return bytes;
    };
    co_return co_await enSegundoPlano(std::move(trabajo));
}

} // namespace

// The order of the calls matters: `cuerpo` creates `_contenido` and, when there are rows,
// `_tabla`, and `barraLateral` reads both, so it must come last. `cuerpo` also empties
// `_data.filas`; code that needs the rows afterwards must ask the table for them.
ReporteViewerScreen::ReporteViewerScreen(ReporteData data, Opciones opciones, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _data(std::move(data))
    , _o(std::move(opciones))
    , _navigator(navigator)
{
    setObjectName(u"visorReporte"_s);
    setAutoFillBackground(false);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(barra());
    if (_data.subtitulo && !_data.subtitulo->isEmpty()) {
        auto *banner = new Banda(&OrvaneColors::info, 0.08, false);
        banner->setObjectName(u"bannerAclaracion"_s);
        auto *fila = new QHBoxLayout(banner);
        fila->setContentsMargins(Metrics::kGapPage, 8, Metrics::kGapPage, 8);
        fila->setSpacing(Metrics::kGapInline);
        fila->addWidget(new GlyphIcon(kInfo, 16, &OrvaneColors::info), 0, Qt::AlignTop);
        auto *t = new OrvaneLabel(*_data.subtitulo, AppType::caption().withRole(&OrvaneColors::info));
        t->setWordWrap(true);
        fila->addWidget(t, 1);
        col->addWidget(banner);
    }
    col->addWidget(cuerpo(), 1);
    if (QWidget *lateral = barraLateral())
        col->addWidget(lateral);
}

// Returns null without building anything when there is no navigator to show the screen. Otherwise
// the screen is created without a parent and handed to the navigator, and the pointer returned is
// to that same screen.
ReporteViewerScreen *ReporteViewerScreen::abrir(Navigator *navigator, ReporteData data, Opciones opciones)
{
    if (!navigator)
        return nullptr;
    auto *visor = new ReporteViewerScreen(std::move(data), std::move(opciones), navigator);
    navigator->push(visor);
    return visor;
}

int ReporteViewerScreen::anchoContenido(int columnas)
{
    // Each column asks for 190 pixels, within limits. Two columns give 380, raised to 560; four
    // give 760, used as it is; six give 1140, cut to 1100. Only three to five columns land between
    // the limits.
    return std::clamp(190 * columnas, 560, 1100);
}

// Takes a snapshot for export: the report's own fields, less the columns meant only for the
// screen, and the rows from the table. `_data` has had no rows since `cuerpo` ran, so a report
// without a main table is exported with none.
ReporteData ReporteViewerScreen::datosExportacion() const
{
    ReporteData datos = _o.columnasSoloPantalla.isEmpty() ? _data : _data.sinColumnas(_o.columnasSoloPantalla);
    // The main table holds the rows (a long report's packed: `entero` reads them back).
    if (_tabla)
        datos.filas = _tabla->registros();
    return datos;
}

QWidget *ReporteViewerScreen::barra()
{
    auto *banda = new Banda(&OrvaneColors::surface, std::nullopt, true);
    banda->setObjectName(u"barraVisor"_s);
    auto *fila = new QHBoxLayout(banda);
    fila->setContentsMargins(Metrics::kGapBlock, 10, Metrics::kGapPage, 10);
    fila->setSpacing(Metrics::kGapInline);

    // The tap handler is held by a child widget and can outlive a direct reference to the screen,
    // so it keeps a guarded pointer that turns null when the screen is destroyed.
    QPointer<ReporteViewerScreen> self(this);
    OrvanePressableOptions o;
    o.onTap = [self] {
        if (self && self->_navigator)
            self->_navigator->pop();
    };
    o.padding = QMargins(Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline);
    o.borderRadius = Metrics::kRadiusControl;
    o.semanticLabel = u"Volver"_s;
    auto *volver = new OrvanePressable(new GlyphIcon(kVolver, 20, &OrvaneColors::text2), o);
    volver->setObjectName(u"volver"_s);
    volver->setToolTip(u"Volver"_s);
    fila->addWidget(volver, 0, Qt::AlignVCenter);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    auto *titulo = new OrvaneLabel(_data.titulo, AppType::heading());
    titulo->setObjectName(u"tituloReporte"_s);
    titulo->setMinimumWidth(80);
    // The label's preferred width is ignored so that a long title cannot force the window wider or
    // push the menus out. It takes what is left, down to 80 pixels, and the tooltip carries the
    // full text.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo->setToolTip(_data.titulo);
    textos->addWidget(titulo);
    if (const std::optional<QString> periodo = _data.periodoTexto()) {
        auto *p = new OrvaneLabel(*periodo, AppType::caption());
        p->setObjectName(u"periodoReporte"_s);
        textos->addWidget(p);
    }
    fila->addLayout(textos, 1);
    // Created hidden; `ejecutar` shows it while a document is being made and hides it before
    // announcing the end.
    _progreso = new AppLoader(20, std::nullopt, 0);
    _progreso->setObjectName(u"exportandoReporte"_s);
    _progreso->setAccessibleName(u"Exportando…"_s);
    _progreso->setToolTip(u"Exportando…"_s);
    _progreso->hide();
    fila->addWidget(_progreso, 0, Qt::AlignVCenter);
    fila->addWidget(botonMenu(u"Exportar"_s, u"menuExportar"_s, false,
                              {{u"PDF"_s, Accion::Pdf}, {u"Excel"_s, Accion::Excel}, {u"HTML"_s, Accion::Html}}));
    fila->addWidget(botonMenu(u"Imprimir"_s, u"menuImprimir"_s, true,
                              {{u"Hoja A4"_s, Accion::HojaA4}, {u"Rollo Epson (80mm)"_s, Accion::Rollo}}));
    return banda;
}

QWidget *ReporteViewerScreen::botonMenu(const QString &etiqueta, const QString &nombre, bool primario,
                                        QList<QPair<QString, Accion>> opciones)
{
    QPointer<ReporteViewerScreen> self(this);
    // `primario` picks the icon as well as the colours, so the accent button is always the print
    // one. The options are copied into the handler, which builds a fresh menu at each press.
    auto *b = new BotonMenu(etiqueta, primario ? kImprimir : kExportar, primario, [self, opciones](QWidget *ancla) {
        QList<AppMenuEntry> menu;
        // The action travels through the menu as an integer in a QVariant and is cast back when
        // chosen, so the order of the options is free to change.
        for (const auto &[texto, accion] : opciones)
            menu.append({AppMenuEntry::Kind::item, texto, QVariant(int(accion)), false, iconoAccion(accion)});
        AppPopupMenuOptions mo;
        mo.fitContent = true;
        mo.minWidth = 160;
        AppPopupMenu::open(ancla, menu, mo, [self](const QVariant &v) {
            // The screen may be gone by the time an option is picked, hence the second check. The
            // completion callback is empty because `ejecutar` reports its own result with a toast.
            if (self)
                QCoro::connect(self->ejecutar(Accion(v.toInt())), self.data(), [] {});
        });
    });
    b->setObjectName(nombre);
    return b;
}

QWidget *ReporteViewerScreen::cuerpo()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"cuerpoVisor"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Sideways movement belongs to the main table and the bar built in `barraLateral`; the page
    // itself scrolls only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lienzo = new QWidget;
    lienzo->setObjectName(u"lienzoVisor"_s);
    auto *centro = new QHBoxLayout(lienzo);
    centro->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage);
    _contenido = new QWidget;
    _contenido->setObjectName(u"contenidoVisor"_s);
    // The width limit comes from the number of columns. The content grows up to it, and the two
    // zero-stretch spacers share what remains, which centres it in a wide window. `barraLateral`
    // reuses this maximum.
    _contenido->setMaximumWidth(anchoContenido(int(_data.columnas.size())));
    centro->addStretch(0);
    centro->addWidget(_contenido, 1);
    centro->addStretch(0);
    auto *col = new QVBoxLayout(_contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapBlock);

    // Each derived block is read on its own: one that cannot be read leaves the others in place.
    bool bloqueIlegible = false;
    // Runs one getter and, if it throws ReporteInvalido, returns an empty value of the getter's
    // own type: an empty list for the sections, no value for the rest. Those are the same results
    // as a block that is absent, so the layout below needs no special case; the flag alone
    // remembers the difference. Other exceptions pass through.
    const auto leer = [&bloqueIlegible](auto getter) -> decltype(getter()) {
        try {
            return getter();
        } catch (const ReporteInvalido &) {
            bloqueIlegible = true;
            return {};
        }
    };
    // The derived blocks are read before the rows are moved out of `_data` further down, so the
    // getters still see the complete report.
    const QList<SeccionResumen> secciones = leer([this] { return _data.seccionesResumen(); });
    const std::optional<QString> tituloTabla = leer([this] { return _data.tituloTablaPrincipal(); });
    const std::optional<DetallePorFila> detalle = leer([this] { return _data.detallePorFila(); });
    const std::optional<TablaResumen> extra = leer([this] { return _data.tablaExtra(); });
    const std::optional<TablaResumen> arqueo = leer([this] { return _data.arqueoCaja(); });

    if (!secciones.isEmpty()) {
        auto *panel = new QWidget;
        panel->setObjectName(u"panelResumen"_s);
        auto *flujo = new FlowLayout(panel, Metrics::kGapRow);
        flujo->setContentsMargins(0, 0, 0, 0);
        for (const SeccionResumen &s : secciones)
            flujo->addWidget(tarjetaSeccion(s));
        col->addWidget(panel);
    }
    if (tituloTabla)
        col->addWidget(encabezadoTabla(*tituloTabla, std::nullopt, std::nullopt));
    // The rows go to the table, which keeps the only copy.
    col->addWidget(
        tablaOVacio(&_tabla, _data.columnas, std::exchange(_data.filas, {}), _data.totales, detalle, _o.alTocarFila));
    // These secondary tables pass no pointer to fill, so `_tabla` keeps meaning the main table,
    // and they have no totals, row detail or tap handler. An existing block without rows still
    // shows its heading, followed by the no-data text.
    for (const std::optional<TablaResumen> &t : {extra, arqueo}) {
        if (!t)
            continue;
        col->addSpacing(Metrics::kGapInline);
        col->addWidget(encabezadoTabla(t->titulo, t->estado, t->estadoTexto));
        col->addWidget(tablaOVacio(nullptr, t->columnas, t->filas, Json::object(), std::nullopt, {}));
    }
    if (bloqueIlegible) {
        auto *nota = new OrvaneLabel(u"Una parte del reporte no se pudo leer y no se muestra."_s,
                                     AppType::caption().withRole(&OrvaneColors::warning));
        nota->setObjectName(u"bloqueIlegible"_s);
        nota->setWordWrap(true);
        // Index 0 puts the note above everything already added, so the reader learns that
        // something is missing before reading the figures.
        col->insertWidget(0, nota);
    }
    col->addStretch(1);
    scroll->setWidget(lienzo);
    return scroll;
}

QWidget *ReporteViewerScreen::barraLateral()
{
    // A main table of more columns than its width shows moves them sideways with this bar, kept
    // under the page and as wide as the table, in sight wherever the page is scrolled to.
    if (!_tabla)
        return nullptr;
    auto *franja = new QWidget;
    franja->setObjectName(u"franjaLateral"_s);
    auto *fila = new QHBoxLayout(franja);
    // The side margins match those of the page body and the maximum width is the content's, which
    // keeps the bar aligned with the table above it.
    fila->setContentsMargins(Metrics::kGapPage, 0, Metrics::kGapPage, Metrics::kGapInline);
    auto *barra = new QScrollBar(Qt::Horizontal);
    barra->setObjectName(u"barraLateral"_s);
    barra->setMaximumWidth(_contenido->maximumWidth());
    fila->addStretch(0);
    fila->addWidget(barra, 1);
    fila->addStretch(0);
    // Hidden until the table first reports its measurements, and again whenever all columns fit.
    franja->hide();
    TablaReporte *tabla = _tabla;
    // The range is set before the value because a scroll bar clamps its value to the current
    // range. If the limit grows from 200 to 400 with the table at 300, setting the value first
    // would leave the bar at 200.
    connect(tabla, &TablaReporte::lateralCambiado, barra, [tabla, barra, franja] {
        const int maximo = tabla->desplazamientoMaximo();
        barra->setRange(0, maximo);
        barra->setPageStep(tabla->areaColumnas());
        barra->setSingleStep(int(TablaReporte::kMinimoCifra));
        barra->setValue(tabla->desplazamiento());
        franja->setVisible(maximo > 0);
    });
    // The bar and the table drive each other through this pair of connections. It does not loop,
    // because QScrollBar emits `valueChanged` only when its value really changes.
    connect(barra, &QScrollBar::valueChanged, tabla, &TablaReporte::setDesplazamiento);
    connect(tabla, &TablaReporte::desplazamientoCambiado, barra, &QScrollBar::setValue);
    return franja;
}

// Makes one document from start to finish. The screen can be closed during any wait, so after the
// waits members are touched only once `self` has been checked; the work between uses locals and
// parameters alone.
QCoro::Task<> ReporteViewerScreen::ejecutar(Accion accion)
{
    QPointer<ReporteViewerScreen> self(this);
    // One document at a time: a second choice waits for the first to be written.
    while (_exportando) {
        co_await qCoro(this, &ReporteViewerScreen::exportacionTerminada);
        if (!self)
            co_return;
    }
    // Nothing is awaited between leaving the loop and setting the flag, so no other choice can
    // slip in between on the window's thread.
    _exportando = true;
    if (_progreso)
        _progreso->show();
    // The report is gathered after the wait, when this export starts. It and the two values below
    // are copies, since the work on the pool must not read the screen's members.
    ReporteData datos = datosExportacion();
    const QByteArray logo = _o.logo;
    const QString linea = _o.etiquetaNegocio;
    QString verbo;
    QString ruta;
    // Stays empty unless something throws. The message is kept and shown after the try block, once
    // the screen is known to exist.
    std::optional<QString> fallo;
    try {
        // A long report takes seconds to lay out and write: that is done on the thread pool, with
        // the window live and the progress sign shown; saving and printing stay here.
        switch (accion) {
        case Accion::Pdf: {
            // Set before the work starts, so a failure at any later step can be worded, for
            // example "No se pudo exportar PDF".
            verbo = u"exportar PDF"_s;
            // The file name is taken from the title now, because `datos` is moved away two
            // statements later. The Excel and HTML branches follow the same order.
            const QString nombre = documento::nombreArchivoUnico(documento::slugArchivo(datos.titulo), u"pdf"_s);
            auto escribir = [logo, linea](ReporteData r) { return ReportePdf::construir(r, logo, linea); };
            QByteArray bytes = co_await escribirAparte(std::move(datos), std::move(escribir));
            ruta = co_await documento::guardarYAbrir(nombre, std::move(bytes));
            break;
        }
        case Accion::Excel: {
            verbo = u"exportar Excel"_s;
            const QString nombre = documento::nombreArchivoUnico(documento::slugArchivo(datos.titulo), u"xlsx"_s);
            auto escribir = [](ReporteData r) { return ReporteExcel::construir(entero(std::move(r))); };
            QByteArray bytes = co_await escribirAparte(std::move(datos), std::move(escribir));
            ruta = co_await documento::guardarYAbrir(nombre, std::move(bytes));
            break;
        }
        case Accion::Html: {
            verbo = u"exportar HTML"_s;
            const QString nombre = documento::nombreArchivoUnico(documento::slugArchivo(datos.titulo), u"html"_s);
            auto escribir = [logo, linea](ReporteData r) {
                // The HTML is produced as text and encoded as UTF-8 on the pool, so that all three
                // exports return plain bytes to the same saving step.
                return ReporteHtml::construir(entero(std::move(r)), logo, linea).toUtf8();
            };
            QByteArray bytes = co_await escribirAparte(std::move(datos), std::move(escribir));
            ruta = co_await documento::guardarYAbrir(nombre, std::move(bytes));
            break;
        }
        case Accion::HojaA4:
        case Accion::Rollo: {
            verbo = u"imprimir"_s;
            const bool rollo = accion == Accion::Rollo;
            // The job name is copied before the closure takes `datos`.
            const QString trabajo = datos.titulo;
            // Only the layout runs on the pool. The closure builds the document and lays it out in
            // one go while it still owns the report, and the pages that come back are handed to
            // the printing step.
            auto maquetar = [datos = std::move(datos), logo, linea, rollo] {
                return ReportePdf::documento(datos, logo, linea, rollo).maquetar();
            };
            documento::Maquetado hojas = co_await enSegundoPlano(std::move(maquetar));
            co_await documento::imprimirDocumento(std::move(hojas), trabajo);
            // The pages printed go back to the system too, as a saved document's do.
            auto devolver = [] { memoria::devolverAlSistema(); };
            co_await enSegundoPlano(std::move(devolver));
            break;
        }
        }
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    // If the screen was closed meanwhile, there is no flag to clear and no place for a toast.
    if (!self)
        co_return;
    _exportando = false;
    if (_progreso)
        _progreso->hide();
    // Printing leaves `ruta` empty, so it ends without a success message; a failure is reported
    // for every action.
    if (fallo)
        OrvaneToast::error(this, u"No se pudo "_s + verbo, *fallo);
    else if (!ruta.isEmpty())
        OrvaneToast::success(this, u"Reporte exportado. "_s + documento::textoGuardado(ruta));
    // Last on purpose. A waiter may resume inside this signal and begin its own export, so the
    // flag must already be clear, or it would wait again, and the progress sign already hidden, or
    // this call would hide the one the next export has just shown.
    Q_EMIT exportacionTerminada();
}

namespace reporte_viewer {

// Lets the viewer be opened as a registered page from JSON arguments, with default options: no
// logo, business line or row handler is supplied here.
void registrarPagina()
{
    Paginas::registrar(Pagina::VisorReporte, [](AppState &, Navigator *navigator, const Json &argumentos) -> QWidget * {
        ReporteData data;
        try {
            data = ReporteData::fromJson(argumentos);
        } catch (const ReporteInvalido &) {
            // The failed assignment leaves `data` as it was constructed, so arguments that cannot
            // be read open an empty viewer with a generic title and a working back button, not an
            // error in the navigator.
            data.titulo = u"Reporte"_s;
        }
        return new ReporteViewerScreen(std::move(data), {}, navigator);
    });
}

} // namespace reporte_viewer
