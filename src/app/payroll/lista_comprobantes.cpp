/*
 * Paints a scrolling list of payslip cards in one widget and makes child widgets only for the
 * details of opened cards. Geometry rests on a cached table of card tops, rebuilt when the width
 * changes or _sucio is set, and painting, hit testing, keyboard paging and accessibility read
 * positions from it. Headers are measured cheaply from letter widths first and laid out in full
 * only where that is not conclusive. Whatever changes a height must mark the table dirty before it
 * asks for a new geometry, places the details and repaints, in that order.
 */
#include "lista_comprobantes.h"
#include "kit/accesible_de_filas.h"

#include "kit/orvane_label.h"
#include "kit/orvane_shadow.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleInterface>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A card: a 1 px border around a pressable header (its padding, the two lines of text beside the
// caret) and, while open, the payslip's detail under it.
constexpr int kBorde = 1;
constexpr int kRellenoH = 12;
constexpr int kRellenoV = 10;
constexpr int kCaret = 14;
constexpr int kEntreTarjetas = Metrics::kGapInline;
constexpr qreal kRadioTarjeta = 14;
constexpr qreal kRadioCabecera = 9;
constexpr qreal kEscalaPulsada = 0.97;
// Measuring and painting must wrap alike: if only one of these two sets of flags had word wrap, a
// header's height would no longer match the text drawn in it.
constexpr int kMedidaTexto = Qt::AlignLeft | Qt::TextWordWrap;
constexpr int kPintaTexto = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextForceLeftToRight;

TextStyle estiloTitulo()
{
    return AppType::body().withWeight(700);
}

TextStyle estiloResumen()
{
    return AppType::caption();
}

// What is left for text after both borders, both side paddings, the gap and the caret: a list 320
// wide leaves 320 - 2 - 24 - 14 = 280, less kGapInline. It stays at least 1 so that a list with no
// width yet still gives a usable layout width.
int anchoTexto(int anchoLista)
{
    return std::max(1, anchoLista - 2 * kBorde - 2 * kRellenoH - Metrics::kGapInline - kCaret);
}

// The 2000 is only room to lay the text out in; the result is the height the wrapped lines take.
int altoTexto(const QFont &fuente, const QString &texto, int ancho)
{
    return QFontMetrics(fuente).boundingRect(QRect(0, 0, ancho, 2000), kMedidaTexto, texto).height();
}

// The width of a line of text as the sum of its characters' advances: a text whose sum leaves
// room to spare certainly takes one line, and only the others are laid out in full. Laying out
// every card's texts would hold the window for a long answer; the sum costs a lookup per letter.
class Avances {
public:
    explicit Avances(const QFont &fuente)
        : _fm(fuente)
    {
        // A negative entry means not looked up yet. Zero cannot serve as the mark, because a
        // character may truly have no advance.
        _tabla.fill(-1);
    }

    float linea(const QString &texto)
    {
        float suma = 0;
        for (const QChar c : texto) {
            const char16_t u = c.unicode();
            // A letter the table does not keep: the text is measured whole (it is rare).
            if (u >= _tabla.size() || c.isSurrogate())
                return float(_fm.horizontalAdvance(texto));
            // Taken by reference so that the advance found below is stored in the table for later
            // texts, which share this object.
            float &a = _tabla[u];
            if (a < 0)
                a = float(_fm.horizontalAdvance(c));
            suma += a;
        }
        return suma;
    }

private:
    QFontMetricsF _fm;
    std::array<float, 0x2100> _tabla;
};

// Kerning and shaping move a line by a few per cent at most.
float conHolgura(float natural)
{
    // For example, a sum of 200 counts as about 212, so the text is taken as one line only where
    // at least that much width is available.
    return natural * 1.04f + 4;
}

// An empty text never passes, so its card takes the measured or estimated path instead.
bool cabeEnUnaLinea(float natural, const QString &texto, int ancho)
{
    return !texto.isEmpty() && conHolgura(natural) <= float(ancho);
}

// The lines a text that does not certainly fit may take: a guess from its width, until it is in
// sight and laid out.
int lineasEstimadas(float natural, int ancho)
{
    // With a natural width of 500 and 250 available, the padded 524 gives 2.1, so three lines are
    // guessed. Both the divisor and the result are kept at 1 or more.
    return std::max(1, int(std::ceil(conHolgura(natural) / float(std::max(ancho, 1)))));
}

// Up to this many cards every header is laid out in full at any width asked for; beyond, only
// those in sight are, and the others' heights are guessed from their widths.
constexpr int kMedidasCompletas = 400;

// A card as assistive technology sees it: a button that opens or closes the payslip's detail.
class TarjetaAccesible : public FilaPintadaAccesible<ListaComprobantes> {
public:
    // The base class gets the header's rectangle, not the card's, so the button covers the area
    // that reacts to a press and leaves out the open detail.
    TarjetaAccesible(ListaComprobantes *lista, int fila)
        : FilaPintadaAccesible(lista, fila, &ListaComprobantes::rectCabecera)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return _vista->tarjeta(_fila).titulo;
        if (t == QAccessible::Description)
            return _vista->tarjeta(_fila).resumen;
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        // Every read of the list's rows is guarded by isValid(), since an interface may outlive
        // the row it was made for. An invalid row reports itself invisible and collapsed.
        QAccessible::State st;
        st.invisible = !isValid() || !_vista->isVisible();
        st.focusable = true;
        st.focused = isValid() && _vista->hasFocus() && _vista->filaActual() == _fila;
        st.expandable = true;
        st.expanded = isValid() && _vista->abierta(_fila);
        st.collapsed = !st.expanded;
        return st;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &accion) override
    {
        if (accion == pressAction() && isValid())
            _vista->alternar(_fila);
    }
};


QAccessibleInterface *accesibleDeComprobantes(const QString &clase, QObject *objeto)
{
    // Returning null for other classes lets Qt go on to its other accessibility factories.
    if (clase == QLatin1String("ListaComprobantes") && objeto && objeto->isWidgetType())
        return new AccesibleDeFilas<ListaComprobantes, TarjetaAccesible>(static_cast<ListaComprobantes *>(objeto),
                                                                         QAccessible::List, &ListaComprobantes::rectCabecera);
    return nullptr;
}

} // namespace

ListaComprobantes::ListaComprobantes(QWidget *parent)
    : QWidget(parent)
{
    // The static initialiser runs once per process, so a second list does not install the factory
    // again.
    static const bool instalada = [] {
        QAccessible::installFactory(accesibleDeComprobantes);
        return true;
    }();
    Q_UNUSED(instalada);
    setObjectName(u"listaComprobantes"_s);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how texts wrap, so layouts must ask heightForWidth instead of relying
    // on the size hint alone.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held and the hover tint would
    // not follow the pointer.
    setMouseTracking(true);
    // A new text scale changes the cards' heights; a new palette only their colours.
    connect(&ThemeController::app(), &ThemeController::changed, this, [this] {
        invalidar();
        updateGeometry();
        colocarDetalles();
        update();
    });
}

ListaComprobantes::~ListaComprobantes() = default;

// Replaces all the cards. Everything keyed by row number (open cards, details, highlight,
// measurements) is dropped, because the same number may now stand for another payslip.
void ListaComprobantes::setTarjetas(QList<Tarjeta> tarjetas, CrearDetalle crearDetalle)
{
    for (const QPointer<QWidget> &d : std::as_const(_detalles))
        if (d) {
            // deleteLater leaves the old detail alive until the event loop runs; without its
            // filter it can no longer trigger a new layout of the new cards.
            d->removeEventFilter(this);
            d->hide();
            d->deleteLater();
        }
    _detalles.clear();
    _abiertas.clear();
    _tarjetas = std::move(tarjetas);
    _crearDetalle = std::move(crearDetalle);
    _actual = _sobre = _pulsada = -1;
    // medirNaturales compares only the fonts and the number of cards, so a new list of the same
    // length would keep the old widths if these were not emptied.
    _naturalTitulo.clear();
    _naturalResumen.clear();
    invalidar();
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent cambio(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&cambio);
    }
}

// Opens a closed card or closes an open one; a row out of range is ignored. The detail is built at
// the first opening and kept hidden after closing, so opening again reuses it unless the widget
// was destroyed meanwhile.
void ListaComprobantes::alternar(int fila)
{
    if (fila < 0 || fila >= filas())
        return;
    // remove returns how many entries it took out: 0 means the card was closed, and so it is
    // opened here.
    if (_abiertas.remove(fila) == 0) {
        _abiertas.insert(fila, true);
        if (!_detalles.value(fila) && _crearDetalle) {
            // The callback must return a widget, as the result is used at once. The list becomes
            // its parent, and the filter reports later changes in its layout.
            QWidget *d = _crearDetalle(fila);
            d->setParent(this);
            d->installEventFilter(this);
            _detalles.insert(fila, d);
        }
    }
    // Only the tops are stale: opening a card does not change any header, so the exact heights
    // already measured are kept.
    _sucio = true;
    updateGeometry();
    colocarDetalles();
    update();
    if (QAccessible::isActive()) {
        QAccessible::State estado;
        // In this event the flags name the states that changed, not their new values, so both are
        // set whether the card opened or closed.
        estado.expanded = true;
        estado.collapsed = true;
        QAccessibleStateChangeEvent cambio(this, estado);
        cambio.setChild(fila);
        QAccessible::updateAccessibility(&cambio);
    }
}

void ListaComprobantes::invalidar()
{
    _sucio = true;
    // The keys hold only row and width, so a height measured with another text or font would be
    // taken as current.
    _altosExactos.clear();
}

// Finds the one-line width of each title and summary. It returns at once while fonts and card
// count are unchanged, so topes can call it every time. It must have run before altoCabecera,
// medida or pintarTarjeta, which index these lists and use the stored fonts.
void ListaComprobantes::medirNaturales() const
{
    const QFont titulo = estiloTitulo().font();
    const QFont resumen = estiloResumen().font();
    if (titulo == _fuenteTitulo && resumen == _fuenteResumen && _naturalTitulo.size() == _tarjetas.size())
        return;
    _fuenteTitulo = titulo;
    _fuenteResumen = resumen;
    _altosExactos.clear();
    _lineaTitulo = altoTexto(titulo, u"Ag"_s, 2000);
    _lineaResumen = altoTexto(resumen, u"Ag"_s, 2000);
    // One table per font, shared by all the cards, so each letter is looked up once per font and
    // not once per card.
    Avances avTitulo(titulo);
    Avances avResumen(resumen);
    _naturalTitulo.resize(_tarjetas.size());
    _naturalResumen.resize(_tarjetas.size());
    for (qsizetype i = 0; i < _tarjetas.size(); ++i) {
        _naturalTitulo[i] = avTitulo.linea(_tarjetas.at(i).titulo);
        _naturalResumen[i] = avResumen.linea(_tarjetas.at(i).resumen);
    }
}

// The header's height from the cheapest source that will do: the fixed height of two single lines,
// an exact height kept from before, a full layout when asked for or when the list is short, and
// otherwise a guess. A guess is not stored, so a later call with medir set still replaces it.
int ListaComprobantes::altoCabecera(int fila, int ancho, bool medir) const
{
    const int w = anchoTexto(ancho);
    const Tarjeta &t = _tarjetas.at(fila);
    const float tituloNatural = _naturalTitulo.at(fila);
    const float resumenNatural = _naturalResumen.at(fila);
    int contenido = 0;
    if (cabeEnUnaLinea(tituloNatural, t.titulo, w) && cabeEnUnaLinea(resumenNatural, t.resumen, w)) {
        contenido = _lineaTitulo + Metrics::kGapHair + _lineaResumen;
    } else {
        // Row in the upper 32 bits and width in the lower 32, so heights for several widths of one
        // row live side by side.
        const quint64 clave = (quint64(quint32(fila)) << 32) | quint32(ancho);
        auto it = _altosExactos.constFind(clave);
        if (it != _altosExactos.cend())
            contenido = it.value();
        else if (medir || filas() <= kMedidasCompletas)
            contenido = _altosExactos.insert(clave, altoTexto(_fuenteTitulo, t.titulo, w) + Metrics::kGapHair
                                                        + altoTexto(_fuenteResumen, t.resumen, w))
                            .value();
        else
            contenido = lineasEstimadas(tituloNatural, w) * _lineaTitulo + Metrics::kGapHair
                        + lineasEstimadas(resumenNatural, w) * _lineaResumen;
    }
    // The caret sets the least height: contents of 10 count as 14 and give a header of 14 + 20 =
    // 34.
    return std::max(contenido, kCaret) + 2 * kRellenoV;
}

// Tells whether altoCabecera gives a true height rather than a guess. Its conditions and key must
// stay in step with that method, or paintEvent would miss a guess or correct the same header again
// and again.
bool ListaComprobantes::medida(int fila, int ancho) const
{
    const int w = anchoTexto(ancho);
    const Tarjeta &t = _tarjetas.at(fila);
    return (cabeEnUnaLinea(_naturalTitulo.at(fila), t.titulo, w) && cabeEnUnaLinea(_naturalResumen.at(fila), t.resumen, w))
           || filas() <= kMedidasCompletas
           || _altosExactos.contains((quint64(quint32(fila)) << 32) | quint32(ancho));
}

// A detail that was never built, or was destroyed, counts as 0. The minimum and maximum are
// applied here because setGeometry would enforce them anyway, and the cards below would then be
// misplaced.
int ListaComprobantes::altoDetalle(int fila, int ancho) const
{
    QWidget *d = _detalles.value(fila);
    if (!d)
        return 0;
    const int w = std::max(0, ancho - 2 * kBorde);
    const int alto = d->hasHeightForWidth() ? d->heightForWidth(w) : d->sizeHint().height();
    return std::clamp(alto, d->minimumHeight(), d->maximumHeight());
}

// Entry i is the top of card i and the extra last entry is the total height, so an empty list
// gives a single 0. Only one width is kept: asking for another rebuilds the table in place, which
// also changes what a reference returned earlier reads.
const QList<int> &ListaComprobantes::topes(int ancho) const
{
    medirNaturales();
    if (!_sucio && ancho == _anchoTopes && _topes.size() == _tarjetas.size() + 1)
        return _topes;
    const int n = filas();
    _topes.resize(n + 1);
    int y = 0;
    for (int i = 0; i < n; ++i) {
        _topes[i] = y;
        y += 2 * kBorde + altoCabecera(i, ancho);
        if (_abiertas.contains(i))
            y += altoDetalle(i, ancho);
        // The gap goes between cards only, so the total height ends at the last card's border.
        if (i + 1 < n)
            y += kEntreTarjetas;
    }
    _topes[n] = y;
    _anchoTopes = ancho;
    _sucio = false;
    return _topes;
}

int ListaComprobantes::heightForWidth(int ancho) const
{
    return topes(ancho).constLast();
}

QSize ListaComprobantes::sizeHint() const
{
    // The height at the width it has (or was last measured at): layouts ask heightForWidth for
    // any other.
    const int ancho = width() > 0 ? width() : (_anchoTopes > 0 ? _anchoTopes : 320);
    return {320, heightForWidth(ancho)};
}

QSize ListaComprobantes::minimumSizeHint() const
{
    return {0, 0};
}

// The next top includes the gap, which is taken off except for the last card. With cards 50 high
// and a gap of 8, the tops are 0, 58 and 108, and the cards end at 50 and 108.
QRect ListaComprobantes::rectTarjeta(int fila) const
{
    if (fila < 0 || fila >= filas())
        return {};
    const QList<int> &t = topes(width());
    const int fin = t.at(fila + 1) - (fila + 1 < filas() ? kEntreTarjetas : 0);
    return QRect(0, t.at(fila), width(), fin - t.at(fila));
}

QRect ListaComprobantes::rectCabecera(int fila) const
{
    const QRect tarjeta = rectTarjeta(fila);
    if (tarjeta.isNull())
        return {};
    // rectTarjeta has already gone through topes, so the natural widths that altoCabecera needs
    // are up to date.
    return QRect(tarjeta.left() + kBorde, tarjeta.top() + kBorde, tarjeta.width() - 2 * kBorde, altoCabecera(fila, width()));
}

// The card at a height, or -1 outside the list. A point in the gap belongs to the card above: with
// tops 0, 58 and 108, y = 55 gives row 0 and y = 58 gives row 1. The total is left out of the
// search so that it is not taken for a card.
int ListaComprobantes::filaEn(int y) const
{
    const QList<int> &t = topes(width());
    if (filas() == 0 || y < 0 || y >= t.constLast())
        return -1;
    const auto it = std::upper_bound(t.cbegin(), t.cend() - 1, y);
    return int(it - t.cbegin()) - 1;
}

int ListaComprobantes::cabeceraEn(const QPoint &pos) const
{
    const int fila = filaEn(pos.y());
    // The rectangle test rejects the gaps, the borders and an open detail, which filaEn counts as
    // part of the card.
    return fila >= 0 && rectCabecera(fila).contains(pos) ? fila : -1;
}

void ListaComprobantes::colocarDetalles()
{
    for (auto it = _detalles.cbegin(); it != _detalles.cend(); ++it) {
        QWidget *d = it.value();
        if (!d)
            continue;
        if (!_abiertas.contains(it.key())) {
            d->hide();
            continue;
        }
        const QRect cabecera = rectCabecera(it.key());
        // QRect::bottom() is the last row inside the header, so the detail starts one pixel lower.
        d->setGeometry(cabecera.left(), cabecera.bottom() + 1, cabecera.width(), altoDetalle(it.key(), width()));
        d->show();
    }
}

void ListaComprobantes::paintEvent(QPaintEvent *e)
{
    const int n = filas();
    if (n == 0)
        return;
    const QList<int> &t = topes(width());
    // The shadows reach a few pixels beyond their cards.
    const int alcance = int(std::ceil(ShadowPainter::reach(elevationShadows(OrvaneElevation::e0, false)))) + 1;
    const QRect zona = e->rect();
    // The last card starting at or above the area, widened by the shadow's reach; above the first
    // card this gives -1, raised to 0 below.
    int primera = int(std::upper_bound(t.cbegin(), t.cend() - 1, zona.top() - alcance) - t.cbegin()) - 1;
    primera = std::max(primera, 0);
    // A header whose height was guessed is laid out now that it is in sight; when the guess was
    // wrong the cards below move, once.
    bool corregido = false;
    for (int i = primera; i < n && t.at(i) <= zona.bottom() + alcance; ++i)
        if (!medida(i, width())) {
            altoCabecera(i, width(), true);
            corregido = true;
        }
    if (corregido) {
        // The first rectTarjeta below rebuilds the table that t refers to, so this pass already
        // paints with the corrected heights. Geometry and child widgets are left for a queued
        // call, outside the painting; it is dropped if the list is destroyed first.
        _sucio = true;
        QMetaObject::invokeMethod(this, [this] {
            updateGeometry();
            colocarDetalles();
            update();
        }, Qt::QueuedConnection);
    }
    QPainter p(this);
    for (int i = primera; i < n && t.at(i) <= zona.bottom() + alcance; ++i) {
        const QRect tarjeta = rectTarjeta(i);
        p.save();
        p.translate(tarjeta.topLeft());
        pintarTarjeta(p, i, QRect(QPoint(0, 0), tarjeta.size()), altoCabecera(i, width()));
        p.restore();
    }
}

// The card as the plain card of the kit draws it (its shadow, fill, top highlight and border),
// the header as a pressable area (its tint under the pointer or the press, its ring under the
// keyboard's focus) and the header's two lines and caret as their labels draw them.
void ListaComprobantes::pintarTarjeta(QPainter &p, int fila, const QRect &tarjeta, int altoCab) const
{
    // Draws in the card's own coordinates, as the caller has moved the origin to its corner. Each
    // save has its restore, so clip, scale and pen do not leak into the next part.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const QRectF caja(tarjeta);
    p.save();
    ShadowPainter::paint(p, caja, kRadioTarjeta, elevationShadows(OrvaneElevation::e0, OrvaneColorsX::isDark(this)));
    p.restore();

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(caja, kRadioTarjeta, kRadioTarjeta);
    p.fillPath(forma, c.surface);
    p.save();
    p.setClipPath(forma);
    p.fillRect(QRectF(caja.left(), caja.top() + 1, caja.width(), 1), OrvaneColorsX::theme(this).metrics.surfaceHighlight);
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards, a pen 1 wide fills whole pixels along the edge instead of blurring
    // over two.
    p.drawRoundedRect(caja.adjusted(0.5, 0.5, -0.5, -0.5), kRadioTarjeta - 0.5, kRadioTarjeta - 0.5);
    p.restore();

    const QRect cabecera(kBorde, kBorde, tarjeta.width() - 2 * kBorde, altoCab);
    p.save();
    p.translate(cabecera.topLeft());
    const QRectF area(0, 0, cabecera.width(), cabecera.height());
    const bool pulsada = _pulsada == fila;
    if (pulsada) {
        // Moving the centre to the origin and back makes the header shrink around its middle: one
        // 300 wide is drawn 291 wide, 4.5 in from each side.
        p.translate(area.center());
        p.scale(kEscalaPulsada, kEscalaPulsada);
        p.translate(-area.center());
    }
    const bool anillo = _anilloTeclado && hasFocus() && _actual == fila;
    if (pulsada || _sobre == fila || anillo) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath camino;
        camino.addRoundedRect(area, kRadioCabecera, kRadioCabecera);
        if (pulsada || _sobre == fila)
            p.fillPath(camino, withAlpha(c.accent, pulsada ? 0.1 : 0.05));
        if (anillo) {
            // The ring is the header's shape minus the same shape 2 px smaller on each side, which
            // leaves a band 2 px wide.
            QPainterPath hueco;
            hueco.addRoundedRect(area.adjusted(2, 2, -2, -2), kRadioCabecera - 2, kRadioCabecera - 2);
            p.fillPath(camino.subtracted(hueco), withAlpha(c.accent, 0.24));
        }
        p.restore();
    }

    const Tarjeta &t = _tarjetas.at(fila);
    const int ancho = anchoTexto(width());
    const int contenido = altoCab - 2 * kRellenoV;
    // Chosen as in altoCabecera, so the title's share matches the measured header and the summary
    // takes the rest.
    const int altoTitulo = cabeEnUnaLinea(_naturalTitulo.at(fila), t.titulo, ancho) ? _lineaTitulo
                                                                                    : altoTexto(_fuenteTitulo, t.titulo, ancho);
    const int x = kRellenoH;
    const int y = kRellenoV;
    p.setFont(_fuenteTitulo);
    p.setPen(OrvaneColorsX::ts(this, estiloTitulo()).color.value_or(c.text));
    p.drawText(QRect(x, y, ancho, altoTitulo), kPintaTexto, t.titulo);
    const int yResumen = y + altoTitulo + Metrics::kGapHair;
    p.setFont(_fuenteResumen);
    p.setPen(OrvaneColorsX::ts(this, estiloResumen()).color.value_or(c.text));
    p.drawText(QRect(x, yResumen, ancho, y + contenido - yResumen), kPintaTexto, t.resumen);
    p.setRenderHint(QPainter::Antialiasing);
    glifo::desplegar.paint(p, QRectF(x + ancho + Metrics::kGapInline, y + (contenido - kCaret) / 2, kCaret, kCaret), kCaret,
                           c.text3);
    p.restore();
}

void ListaComprobantes::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The table needs no dirty mark here, since topes compares the width itself.
    colocarDetalles();
}

void ListaComprobantes::setSobre(int fila)
{
    // Moves within one header stop here and cause no repaint.
    if (fila == _sobre)
        return;
    _sobre = fila;
    setCursor(fila >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ListaComprobantes::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    _anilloTeclado = false;
    const int fila = cabeceraEn(e->position().toPoint());
    if (fila >= 0) {
        _pulsada = fila;
        // The keyboard goes on from the card last pressed. A press outside the headers leaves the
        // current card as it was.
        _actual = fila;
    }
    update();
    e->accept();
}

void ListaComprobantes::mouseMoveEvent(QMouseEvent *e)
{
    const int fila = cabeceraEn(e->position().toPoint());
    // Dragged off its header, a press is let go without opening anything.
    if (_pulsada >= 0 && fila != _pulsada)
        _pulsada = -1;
    setSobre(fila);
    QWidget::mouseMoveEvent(e);
}

void ListaComprobantes::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // Cleared wherever the button is released, so no header stays drawn as pressed; the card
    // toggles only if the release falls on the header that was pressed.
    const int pulsada = std::exchange(_pulsada, -1);
    update();
    if (pulsada >= 0 && cabeceraEn(e->position().toPoint()) == pulsada)
        alternar(pulsada);
    e->accept();
}

void ListaComprobantes::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    setSobre(-1);
}

void ListaComprobantes::setActual(int fila, bool seguir)
{
    if (filas() == 0)
        return;
    // Clamping lets callers pass one step too far: Down on the last card and Up on the first stay
    // where they are.
    fila = std::clamp(fila, 0, filas() - 1);
    _actual = fila;
    update();
    if (seguir) {
        // The scroll area that holds the list brings the whole card (or its header) into sight.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(w); scroll && scroll->widget()) {
                const QRect r = rectCabecera(fila);
                const QPoint centro = mapTo(scroll->widget(), r.center());
                // The vertical margin is half the header plus a gap, measured from its centre, so
                // the whole header comes into sight with some room around it. The height of an
                // open detail is not counted.
                scroll->ensureVisible(centro.x(), centro.y(), 0, r.height() / 2 + kEntreTarjetas);
                break;
            }
    }
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent foco(this, QAccessible::Focus);
        foco.setChild(fila);
        QAccessible::updateAccessibility(&foco);
    }
}

void ListaComprobantes::keyPressEvent(QKeyEvent *e)
{
    const int n = filas();
    if (n == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    // With no card highlighted yet, the keyboard starts from the first one in sight.
    const int enVista = std::max(0, filaEn(visibleRegion().boundingRect().top()));
    const int actual = _actual >= 0 ? _actual : -1;
    // A page: the height of what is in sight.
    const int pagina = std::max(1, visibleRegion().boundingRect().height());
    switch (e->key()) {
    case Qt::Key_Down:
        _anilloTeclado = true;
        setActual(actual < 0 ? enVista : actual + 1, true);
        break;
    case Qt::Key_Up:
        _anilloTeclado = true;
        setActual(actual < 0 ? enVista : actual - 1, true);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        _anilloTeclado = true;
        const int desde = actual < 0 ? enVista : actual;
        const int y = rectTarjeta(desde).top() + (e->key() == Qt::Key_PageDown ? pagina : -pagina);
        // Beyond the end it goes to the last card and above the start to the first. From a top of
        // 100 with 400 in sight, Page Down picks the card at y = 500.
        const int destino = y >= heightForWidth(width()) ? n - 1 : std::max(0, filaEn(std::max(0, y)));
        setActual(destino, true);
        break;
    }
    case Qt::Key_Home:
        _anilloTeclado = true;
        setActual(0, true);
        break;
    case Qt::Key_End:
        _anilloTeclado = true;
        setActual(n - 1, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down would otherwise open and close the card over and over; the repeats are
        // still accepted below.
        if (e->isAutoRepeat())
            break;
        _anilloTeclado = true;
        if (_actual < 0)
            setActual(enVista, true);
        alternar(_actual);
        break;
    default:
        QWidget::keyPressEvent(e);
        // Returning here skips accept(), so keys the list does not use keep the base class's
        // handling and can reach the parent.
        return;
    }
    e->accept();
}

void ListaComprobantes::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // The ring is for the keyboard.
    _anilloTeclado = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                     || e->reason() == Qt::ShortcutFocusReason || e->reason() == Qt::OtherFocusReason;
    // Reaching the list by keyboard highlights the first card in sight without scrolling, so the
    // view does not jump.
    if (_anilloTeclado && _actual < 0 && filas() > 0)
        setActual(std::max(0, filaEn(visibleRegion().boundingRect().top())), false);
    update();
}

void ListaComprobantes::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

bool ListaComprobantes::eventFilter(QObject *objeto, QEvent *e)
{
    // An open detail that changed what it holds (a refreshed badge, a wrapped line) moves the
    // cards under it.
    if (e->type() == QEvent::LayoutRequest && objeto->isWidgetType()) {
        // The table includes the heights of open details, so it is stale now, while the header
        // heights still hold. The event is then passed on, and the detail handles it as well.
        _sucio = true;
        updateGeometry();
        colocarDetalles();
        update();
    }
    return QWidget::eventFilter(objeto, e);
}
