/*
 * Turns a tree of elements into pages of drawing operations and paints them on a paged device or
 * into a PDF. An element is asked for its size at a width (medir) and then placed in an area of
 * that width and height (colocar), which appends Operacion records in points. Documento sends its
 * elements through fluir into a Cauce: Paginador cuts the flow into fixed pages and Rollo stacks
 * it on one. Pintor then scales the finished pages to the device. Elements keep their last layout
 * in mutable members, even through const calls, so a tree belongs to one thread at a time.
 */
#include "documento.h"

#include "kit/theme/fonts.h"

#include <QtCore/QBuffer>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextLayout>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace documento {

ErrorDocumento::ErrorDocumento(const QString &mensaje)
    : std::runtime_error(mensaje.toStdString())
    , _mensaje(mensaje)
{
}

// One drawing operation, in points, relative to the top-left corner inside the page margins.
struct Operacion {
    // Tipo decides which of the fields below pintarOperaciones reads; the others stay at their
    // defaults.
    enum class Tipo { Texto, Relleno, Imagen, Figura };
    Tipo tipo = Tipo::Relleno;
    QRectF rect;             // Relleno, Imagen: the area; Texto: x of the start, y of the baseline
    QColor color;
    QString texto;
    Estilo estilo;
    // Left empty for text without letter spacing, which is drawn in one call.
    QList<double> posiciones;  // spaced text: x of each grapheme from the start
    QImage imagen;
    QPainterPath figura;     // Figura: filled in `color`
};

using Operaciones = QList<Operacion>;

namespace {

// Text is measured on a reference device of 1152 dpi (16 device pixels to the point), with
// hinting off, so that widths are the font's own and scale to any device.
constexpr double kEscalaReferencia = 16;

// The one-pixel image is never drawn on; it lends its resolution to the font metrics and to the
// text layout.
const QPaintDevice *dispositivoReferencia()
{
    static const QImage referencia = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // Qt takes the resolution in dots per metre: 72 × 16 = 1152 per inch, divided by 0.0254,
        // rounds to 45354.
        const int ppm = int(std::lround(72 * kEscalaReferencia / 0.0254));
        img.setDotsPerMeterX(ppm);
        img.setDotsPerMeterY(ppm);
        return img;
    }();
    return &referencia;
}

// Gives the font both for measuring and for painting. A setting made for one of the two alone
// would let painted text come out wider or narrower than the line measured for it.
QFont fuente(const Estilo &estilo)
{
    // The families must be registered before Qt resolves the name, or another font would stand in
    // and change the widths.
    AppFonts::registerAll();
    QFont f(estilo.familia.isEmpty() ? AppFonts::kText : estilo.familia);
    f.setPointSizeF(estilo.tamano);
    f.setWeight(estilo.negrita ? QFont::Bold : QFont::Normal);
    f.setItalic(estilo.cursiva);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No contextual alternates: Inter would draw "6x1" as "6×1" and swap brackets and signs for
    // forms that a PDF reader cannot map back to text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// One laid-out line of text: its characters and, for spaced text, where each grapheme starts.
struct LineaTexto {
    QString texto;
    double ancho = 0;
    QList<double> posiciones;
};

// What partirTexto found, in points. The lines share one height, so a text is altoLinea times the
// number of lines tall.
struct TextoPartido {
    QList<LineaTexto> lineas;
    double altoLinea = 0;
    double ascenso = 0;
    double anchoMayor = 0;
    bool cortado = false;  // a word was broken or overflows, or lines past the most shown were left out
};

// Grapheme by grapheme, so letter spacing is the one the document asks for on every device
// (Qt's own letter spacing is scaled wrongly on a PDF device).
LineaTexto espaciar(const QString &texto, const QFontMetricsF &fm, double espaciado)
{
    LineaTexto linea;
    linea.texto = texto;
    QTextBoundaryFinder bordes(QTextBoundaryFinder::Grapheme, texto);
    qsizetype inicio = 0;
    double x = 0;
    while (true) {
        const qsizetype fin = bordes.toNextBoundary();
        if (fin < 0)
            break;
        // The position is noted before the advance is added. Two graphemes 5 and 6 points wide
        // with a spacing of 1 start at 0 and 6 and give a line width of 13, as the last one
        // carries its spacing too.
        linea.posiciones.append(x);
        x += fm.horizontalAdvance(texto.mid(inicio, fin - inicio)) / kEscalaReferencia + espaciado;
        inicio = fin;
    }
    linea.ancho = x;
    return linea;
}

// Greedy word wrap of spaced text (short titles): whole words while they fit, a word wider than
// the line alone on its own line.
QList<LineaTexto> partirEspaciado(const QString &parrafo, const QFontMetricsF &fm, double espaciado, double limite)
{
    const LineaTexto entera = espaciar(parrafo, fm, espaciado);
    // A paragraph that fits keeps its runs of spaces; one that is wrapped is rebuilt from its
    // words with single spaces between them.
    if (entera.ancho <= limite)
        return {entera};
    QList<LineaTexto> out;
    QString actual;
    for (const QString &palabra : parrafo.split(u' ', Qt::SkipEmptyParts)) {
        const QString prueba = actual.isEmpty() ? palabra : actual + u' ' + palabra;
        // With a limit of 50, "AA BB" at 45 is kept, and if adding "CC" makes 70, "AA BB" goes out
        // and "CC" starts the next line. The test for an empty `actual` lets a word wider than the
        // limit be taken alone instead of putting out a blank line before it.
        if (!actual.isEmpty() && espaciar(prueba, fm, espaciado).ancho > limite) {
            out.append(espaciar(actual, fm, espaciado));
            actual = palabra;
        } else {
            actual = prueba;
        }
    }
    // The second condition covers a paragraph of spaces alone: it has no words, but it still
    // counts as one blank line.
    if (!actual.isEmpty() || out.isEmpty())
        out.append(espaciar(actual, fm, espaciado));
    return out;
}

// Each paragraph between line breaks is broken on its own: spaced text by partirEspaciado, the
// rest by Qt's text layout. Measures come in reference pixels and are divided by kEscalaReferencia
// to get points. An empty text is one empty paragraph and so still takes the height of one line.
TextoPartido partirTexto(const QString &texto, const Estilo &estilo, double ancho, int maxLineas)
{
    TextoPartido out;
    const QFont f = fuente(estilo);
    const QFontMetricsF fm(f, dispositivoReferencia());
    out.altoLinea = (fm.ascent() + fm.descent()) / kEscalaReferencia;
    out.ascenso = fm.ascent() / kEscalaReferencia;
    const double limite = std::max(0.0, ancho);

    const QStringList parrafos = texto.split(u'\n');
    for (const QString &parrafo : parrafos) {
        if (estilo.espaciado != 0) {
            const QList<LineaTexto> lineas = partirEspaciado(parrafo, fm, estilo.espaciado, limite);
            // The wrap of spaced text does not cut inside words, so a line over the limit is a
            // single word that overflows.
            for (const LineaTexto &l : lineas)
                out.cortado = out.cortado || l.ancho > limite;
            out.lineas.append(lineas);
            continue;
        }
        QTextLayout layout(parrafo, f, const_cast<QPaintDevice *>(dispositivoReferencia()));
        QTextOption opcion;
        // A break inside a word happens only when the word does not fit on a line by itself; the
        // check below records it in `cortado`.
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcion);
        layout.beginLayout();
        // Built at the first line that ends before its paragraph does, so a paragraph of one line
        // does not pay for the search of break points.
        std::optional<QTextBoundaryFinder> cortes;
        while (true) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            // The layout counts in reference pixels: a limit of 100 points is 1600 here.
            l.setLineWidth(limite * kEscalaReferencia);
            // A line that ends where the text may not be broken ends inside a word.
            const qsizetype fin = l.textStart() + l.textLength();
            if (fin < parrafo.size()) {
                if (!cortes)
                    cortes.emplace(QTextBoundaryFinder::Line, parrafo);
                cortes->setPosition(fin);
                out.cortado = out.cortado || !cortes->isAtBoundary();
            }
            QString trozo = parrafo.mid(l.textStart(), l.textLength());
            // The spaces where a line was wrapped are dropped before the width is measured;
            // otherwise a line aligned to the end would stop short of the edge by their width.
            while (trozo.endsWith(u' '))
                trozo.chop(1);
            out.lineas.append(LineaTexto{trozo, fm.horizontalAdvance(trozo) / kEscalaReferencia, {}});
        }
        layout.endLayout();
        if (layout.lineCount() == 0)
            out.lineas.append(LineaTexto{});
    }
    for (const LineaTexto &l : out.lineas)
        out.anchoMayor = std::max(out.anchoMayor, l.ancho);
    // Zero or less sets no limit. With a limit of 2, a text of 5 lines keeps the first 2 and is
    // marked as cut, so entero() answers false.
    if (maxLineas > 0 && out.lineas.size() > maxLineas) {
        out.lineas.resize(maxLineas);
        out.cortado = true;
    }
    return out;
}

// The widest a text is when broken wherever it may be (a text of `maxLineas` 1 is not broken:
// its first line whole), with a hair to spare for the layout's own rounding.
double anchoMinimoTexto(const QString &texto, const Estilo &estilo, int maxLineas)
{
    const QFontMetricsF fm(fuente(estilo), dispositivoReferencia());
    double mayor = 0;
    // Trims the trailing spaces as partirTexto does, so that both count the same width for the
    // same piece.
    const auto medirTrozo = [&](QString trozo) {
        while (trozo.endsWith(u' '))
            trozo.chop(1);
        const double w = estilo.espaciado != 0 ? espaciar(trozo, fm, estilo.espaciado).ancho
                                               : fm.horizontalAdvance(trozo) / kEscalaReferencia;
        mayor = std::max(mayor, w);
    };
    for (const QString &parrafo : texto.split(u'\n')) {
        // With one line to show, the paragraphs after the first cannot appear and do not count.
        if (maxLineas == 1) {
            medirTrozo(parrafo);
            break;
        }
        if (estilo.espaciado != 0) {
            for (const QString &palabra : parrafo.split(u' ', Qt::SkipEmptyParts))
                medirTrozo(palabra);
            continue;
        }
        QTextBoundaryFinder cortes(QTextBoundaryFinder::Line, parrafo);
        qsizetype inicio = 0;
        // Steps through the places where a line may end: "uno dos" is measured as "uno" and "dos",
        // and the wider one is kept. The finder answers -1 after the last boundary, which ends the
        // loop.
        for (qsizetype fin = cortes.toNextBoundary(); fin > 0; fin = cortes.toNextBoundary()) {
            medirTrozo(parrafo.mid(inicio, fin - inicio));
            inicio = fin;
        }
    }
    // The spare 0.05 goes only to a text that has some width, so an empty one still asks for none.
    return mayor > 0 ? mayor + 0.05 : 0;
}

// How far from the left something starts when `libre` points are left over: with 30 free, 15 for
// Centro, 30 for Fin and 0 for the rest, Estirar included. A negative `libre`, from a word wider
// than its place, moves the start to the left.
double desplazamiento(Alineacion alineacion, double libre)
{
    switch (alineacion) {
    case Alineacion::Centro:
        return libre / 2;
    case Alineacion::Fin:
        return libre;
    default:
        return 0;
    }
}

void rellenarRect(Operaciones &ops, const QRectF &r, const QColor &color)
{
    // An invalid colour stands for no background, so callers pass QColor() for a plain row or
    // frame without testing it themselves.
    if (!color.isValid() || r.width() <= 0 || r.height() <= 0)
        return;
    Operacion op;
    op.tipo = Operacion::Tipo::Relleno;
    op.rect = r;
    op.color = color;
    ops.append(std::move(op));
}

// A border drawn inside the rectangle's edges.
void bordeRect(Operaciones &ops, const QRectF &r, double grosor, const QColor &color)
{
    if (grosor <= 0)
        return;
    // The four bars lie within `r`, so a border adds nothing to the size of what it surrounds; the
    // padding has to leave room for it.
    rellenarRect(ops, QRectF(r.left(), r.top(), r.width(), grosor), color);
    rellenarRect(ops, QRectF(r.left(), r.bottom() - grosor, r.width(), grosor), color);
    rellenarRect(ops, QRectF(r.left(), r.top(), grosor, r.height()), color);
    rellenarRect(ops, QRectF(r.right() - grosor, r.top(), grosor, r.height()), color);
}

} // namespace

// --- Elements -------------------------------------------------------------------------------

// A piece of a flow: something of a known height put at a point of the page.
struct Trozo {
    double alto = 0;
    // Receives the top-left corner given to the piece. A header piece is called once for each page
    // it opens, and a counting pass calls none, so the function must own or share what it draws
    // and must not depend on how often it runs.
    std::function<void(Operaciones &, QPointF)> colocar;
};

// Where an element's flow goes, piece after piece as it is made: the pages of a fixed paper, or
// the one page of a roll. A piece is put before the next one is made.
class Cauce {
public:
    virtual ~Cauce() = default;
    // A run of pieces begins whose header pieces are put again at the top of every page it
    // continues on; it ends with cerrar().
    virtual void abrir(QList<Trozo> cabecera) = 0;
    virtual void poner(const Trozo &trozo) = 0;
    virtual void cerrar() = 0;
};

// The base of what a document is built from. Pieces made by fluir keep their element alive through
// shared_from_this, so an element must be owned by a shared pointer, as the factories below make
// it.
class Elemento : public std::enable_shared_from_this<Elemento> {
public:
    virtual ~Elemento() = default;
    // The size taken when given `ancho` points of width (a width up to `ancho`).
    virtual QSizeF medir(double ancho) const = 0;
    // Draws itself into `area`, whose width is the one given and height what medir gave.
    virtual void colocar(Operaciones &ops, const QRectF &area) const = 0;
    // The least width it takes without breaking a word (see anchoMinimo()).
    virtual double anchoMinimo() const { return 0; }
    // Whether, given `ancho`, it shows whole: no word broken, no line left out.
    virtual bool entero(double ancho) const
    {
        (void)ancho;
        return true;
    }
    // Flows in pieces across pages into `cauce`; one unbreakable piece unless it says otherwise.
    virtual void fluir(double ancho, Cauce &cauce) const
    {
        // The same width and height go to colocar later, which is what it expects of its area.
        const double alto = medir(ancho).height();
        auto self = shared_from_this();
        cauce.poner(Trozo{alto, [self, ancho, alto](Operaciones &ops, QPointF o) {
                              self->colocar(ops, QRectF(o, QSizeF(ancho, alto)));
                          }});
    }
};

namespace {

class ElementoTexto final : public Elemento {
public:
    ElementoTexto(QString texto, Estilo estilo, Alineacion alineacion, int maxLineas)
        : _texto(std::move(texto))
        , _estilo(std::move(estilo))
        , _alineacion(alineacion)
        , _maxLineas(maxLineas)
    {
    }

    QSizeF medir(double ancho) const override
    {
        const TextoPartido &t = partido(ancho);
        // The width is capped at the one offered, so a word that overflows does not widen the
        // element.
        return {std::min(ancho, t.anchoMayor), t.altoLinea * double(t.lineas.size())};
    }

    double anchoMinimo() const override
    {
        // The least width depends on the text and its style, not on the width offered, so one
        // calculation serves for good.
        if (!_minimo)
            _minimo = anchoMinimoTexto(_texto, _estilo, _maxLineas);
        return *_minimo;
    }
    bool entero(double ancho) const override { return !partido(ancho).cortado; }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        const TextoPartido &t = partido(area.width());
        double y = area.top();
        for (const LineaTexto &linea : t.lineas) {
            // A blank line adds no operation, but `y` still moves down by its height.
            if (!linea.texto.isEmpty()) {
                Operacion op;
                op.tipo = Operacion::Tipo::Texto;
                op.rect = QRectF(area.left() + desplazamiento(_alineacion, area.width() - linea.ancho),
                                 y + t.ascenso, linea.ancho, t.altoLinea);
                op.texto = linea.texto;
                op.estilo = _estilo;
                op.color = _estilo.color;
                op.posiciones = linea.posiciones;
                ops.append(std::move(op));
            }
            y += t.altoLinea;
        }
    }

private:
    // The last width asked is laid out once: measuring and placing ask the same width.
    const TextoPartido &partido(double ancho) const
    {
        // A call with another width replaces the stored layout, so a reference returned earlier
        // holds only until then.
        if (!_cache || _anchoCache != ancho) {
            _cache = partirTexto(_texto, _estilo, ancho, _maxLineas);
            _anchoCache = ancho;
        }
        return *_cache;
    }

    QString _texto;
    Estilo _estilo;
    Alineacion _alineacion;
    int _maxLineas;
    mutable std::optional<TextoPartido> _cache;
    mutable double _anchoCache = -1;
    mutable std::optional<double> _minimo;
};

// Room with nothing drawn in it. Negative sizes count as zero, so a spacer cannot pull the next
// element up over the one before.
class ElementoEspacio final : public Elemento {
public:
    ElementoEspacio(double ancho, double alto)
        : _tamano(std::max(0.0, ancho), std::max(0.0, alto))
    {
    }
    QSizeF medir(double ancho) const override { return {std::min(ancho, _tamano.width()), _tamano.height()}; }
    void colocar(Operaciones &, const QRectF &) const override {}
    double anchoMinimo() const override { return _tamano.width(); }

private:
    QSizeF _tamano;
};

class ElementoLinea final : public Elemento {
public:
    ElementoLinea(double grosor, QColor color, double alto)
        : _grosor(grosor)
        , _color(std::move(color))
        , _alto(std::max(alto, grosor))
    {
    }
    QSizeF medir(double ancho) const override { return {ancho, _alto}; }
    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        // The stroke sits in the middle of its height: 1 point thick in a height of 9 leaves 4
        // above and 4 below. The constructor keeps the height from being less than the thickness.
        rellenarRect(ops, QRectF(area.left(), area.top() + (_alto - _grosor) / 2, area.width(), _grosor), _color);
    }

private:
    double _grosor;
    QColor _color;
    double _alto;
};

class ElementoPunteado final : public Elemento {
public:
    ElementoPunteado(QSizeF guion, double paso, QColor color, int maximo)
        : _guion(guion)
        , _paso(paso)
        , _color(std::move(color))
        , _maximo(maximo)
    {
    }
    QSizeF medir(double ancho) const override { return {ancho, _guion.height()}; }
    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        // A step of zero cannot divide the width, and a width that is not finite cannot be turned
        // into a count.
        if (_paso <= 0 || !std::isfinite(area.width()))
            return;
        // The step sets how many dashes there are, and the gap is then stretched so the last one
        // ends at the right edge. In 100 points, a step of 6 gives 16 dashes; 2 points wide each,
        // they start (100 - 2) / 15 = 6.53 apart.
        const int n = std::clamp(int(area.width() / _paso), 0, _maximo);
        const double hueco = n > 1 ? (area.width() - _guion.width()) / (n - 1) : 0;
        for (int i = 0; i < n; ++i)
            rellenarRect(ops, QRectF(QPointF(area.left() + i * hueco, area.top()), _guion), _color);
    }

private:
    QSizeF _guion;
    double _paso;
    QColor _color;
    int _maximo;
};

class ElementoColumna final : public Elemento {
public:
    ElementoColumna(QList<Nodo> hijos, Alineacion alineacion)
        : _hijos(std::move(hijos))
        , _alineacion(alineacion)
    {
        // Null children are dropped here, so the other methods call their children without a test.
        _hijos.removeAll(nullptr);
    }

    QSizeF medir(double ancho) const override
    {
        double alto = 0;
        double mayor = 0;
        for (const Nodo &h : _hijos) {
            const QSizeF s = h->medir(ancho);
            alto += s.height();
            mayor = std::max(mayor, s.width());
        }
        // With Estirar a column that has children takes the width offered; otherwise it is as wide
        // as its widest child.
        return {_alineacion == Alineacion::Estirar && !_hijos.isEmpty() ? ancho : mayor, alto};
    }

    double anchoMinimo() const override
    {
        double mayor = 0;
        for (const Nodo &h : _hijos)
            mayor = std::max(mayor, h->anchoMinimo());
        return mayor;
    }
    bool entero(double ancho) const override
    {
        return std::all_of(_hijos.begin(), _hijos.end(), [ancho](const Nodo &h) { return h->entero(ancho); });
    }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        double y = area.top();
        for (const Nodo &h : _hijos) {
            const QSizeF s = h->medir(area.width());
            h->colocar(ops, lugar(area.left(), y, area.width(), s));
            y += s.height();
        }
    }

    void fluir(double ancho, Cauce &cauce) const override
    {
        for (const Nodo &h : _hijos) {
            // Stretched children flow by themselves, so a table within the column can still be
            // split between rows. A child with another alignment needs its measured place in the
            // column and goes as one unbreakable piece.
            if (_alineacion == Alineacion::Estirar) {
                h->fluir(ancho, cauce);
                continue;
            }
            const QSizeF s = h->medir(ancho);
            // The place is worked out from the origin and moved to the page's point when the piece
            // is put: in 100 points, a child 30 wide aligned to Fin starts at 70.
            const QRectF r = lugar(0, 0, ancho, s);
            cauce.poner(Trozo{s.height(), [h, r](Operaciones &ops, QPointF o) { h->colocar(ops, r.translated(o)); }});
        }
    }

private:
    QRectF lugar(double x, double y, double ancho, QSizeF s) const
    {
        if (_alineacion == Alineacion::Estirar)
            return {x, y, ancho, s.height()};
        return {x + desplazamiento(_alineacion, ancho - s.width()), y, s.width(), s.height()};
    }

    QList<Nodo> _hijos;
    Alineacion _alineacion;
};

// A column whose children are made when needed and not stored. Each pass calls _hacer again, so it
// must give the same content for the same index, or the heights measured and placed would differ.
class ElementoSecuencia final : public Elemento {
public:
    ElementoSecuencia(qsizetype cuantos, std::function<Nodo(qsizetype)> hacer)
        : _cuantos(hacer ? std::max(qsizetype(0), cuantos) : 0)
        , _hacer(std::move(hacer))
    {
    }

    QSizeF medir(double ancho) const override
    {
        double alto = 0;
        bool alguno = false;
        recorrer([&](const Nodo &h) {
            alto += h->medir(ancho).height();
            alguno = true;
            return true;
        });
        return {alguno ? ancho : 0, alto};
    }

    double anchoMinimo() const override
    {
        double mayor = 0;
        recorrer([&](const Nodo &h) {
            mayor = std::max(mayor, h->anchoMinimo());
            return true;
        });
        return mayor;
    }
    bool entero(double ancho) const override
    {
        bool todos = true;
        recorrer([&](const Nodo &h) { return todos = h->entero(ancho); });
        return todos;
    }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        double y = area.top();
        recorrer([&](const Nodo &h) {
            const double alto = h->medir(area.width()).height();
            h->colocar(ops, QRectF(area.left(), y, area.width(), alto));
            y += alto;
            return true;
        });
    }

    void fluir(double ancho, Cauce &cauce) const override
    {
        recorrer([&](const Nodo &h) {
            // The child made for this turn is released after it; a piece that needs it longer
            // holds it by a shared pointer.
            h->fluir(ancho, cauce);
            return true;
        });
    }

private:
    // Makes each child in turn and hands it to `f` while `f` says to go on.
    template <typename F>
    void recorrer(F f) const
    {
        // A null child is passed over and the walk goes on; only a false from `f` ends it.
        for (qsizetype i = 0; i < _cuantos; ++i)
            if (const Nodo h = _hacer(i); h && !f(h))
                return;
    }

    // Must stay declared ahead of _hacer: its initialiser tests the parameter `hacer`, which the
    // initialiser of _hacer then moves from.
    qsizetype _cuantos;
    std::function<Nodo(qsizetype)> _hacer;
};

class ElementoFila final : public Elemento {
public:
    ElementoFila(QList<Celda> celdas, AlineacionVertical alineacion, double separacion)
        : _celdas(std::move(celdas))
        , _alineacion(alineacion)
        , _separacion(separacion)
    {
        // A cell without a node is removed, so it takes neither width nor a gap.
        _celdas.removeIf([](const Celda &c) { return !c.nodo; });
    }

    QSizeF medir(double ancho) const override
    {
        const Reparto r = repartir(ancho);
        return {r.ancho, r.alto};
    }

    double anchoMinimo() const override
    {
        double suma = _separacion * std::max(qsizetype(0), _celdas.size() - 1);
        for (const Celda &c : _celdas)
            suma += c.nodo->anchoMinimo();
        return suma;
    }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        const Reparto r = repartir(area.width());
        double x = area.left();
        for (int i = 0; i < _celdas.size(); ++i) {
            const QSizeF s = r.tamanos.at(i);
            double y = area.top();
            if (_alineacion == AlineacionVertical::Centro)
                y += (r.alto - s.height()) / 2;
            else if (_alineacion == AlineacionVertical::Abajo)
                y += r.alto - s.height();
            // The cell gets the size repartir measured for it, not the height of the row, so a
            // background of its own does not stretch to the row's height.
            _celdas.at(i).nodo->colocar(ops, QRectF(QPointF(x, y), s));
            x += s.width() + _separacion;
        }
    }

private:
    struct Reparto {
        QList<QSizeF> tamanos;
        double ancho = 0;
        double alto = 0;
    };

    // Shares a width among the cells in two passes, first those that take their own size, then the
    // flexible ones. In 200 points with gaps of 10, three cells have 180 to share; if the first
    // measures 60, flex 1 and flex 2 get 40 and 80.
    Reparto repartir(double ancho) const
    {
        Reparto r;
        const int n = int(_celdas.size());
        r.tamanos.resize(n);
        double libre = std::max(0.0, ancho - _separacion * std::max(0, n - 1));
        int flexTotal = 0;
        for (int i = 0; i < n; ++i) {
            const Celda &c = _celdas.at(i);
            if (c.flex > 0) {
                flexTotal += c.flex;
                continue;
            }
            // Each of these cells is offered what the ones before it left, so their order matters
            // when room is short.
            const QSizeF s = c.nodo->medir(libre);
            r.tamanos[i] = s;
            libre = std::max(0.0, libre - s.width());
        }
        double usado = 0;
        for (int i = 0; i < n; ++i) {
            const Celda &c = _celdas.at(i);
            if (c.flex > 0) {
                // flexTotal cannot be zero here, because this cell's own flex was added to it in
                // the first pass.
                const double w = libre * c.flex / flexTotal;
                r.tamanos[i] = QSizeF(w, c.nodo->medir(w).height());
            }
            usado += r.tamanos.at(i).width();
            r.alto = std::max(r.alto, r.tamanos.at(i).height());
        }
        // One flexible cell is enough for the row to span the width offered; without any, it is as
        // wide as its cells and gaps.
        r.ancho = flexTotal > 0 ? ancho : usado + _separacion * std::max(0, n - 1);
        return r;
    }

    QList<Celda> _celdas;
    AlineacionVertical _alineacion;
    double _separacion;
};

class ElementoMarco final : public Elemento {
public:
    ElementoMarco(Nodo hijo, Marco marco)
        : _hijo(std::move(hijo))
        , _marco(std::move(marco))
    {
    }

    QSizeF medir(double ancho) const override
    {
        const QMarginsF &m = _marco.relleno;
        // A frame without a child is still as large as its padding.
        const QSizeF s = _hijo ? _hijo->medir(std::max(0.0, ancho - m.left() - m.right())) : QSizeF();
        return {s.width() + m.left() + m.right(), s.height() + m.top() + m.bottom()};
    }

    double anchoMinimo() const override
    {
        return (_hijo ? _hijo->anchoMinimo() : 0) + _marco.relleno.left() + _marco.relleno.right();
    }
    bool entero(double ancho) const override
    {
        return !_hijo || _hijo->entero(std::max(0.0, ancho - _marco.relleno.left() - _marco.relleno.right()));
    }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        // Operations are painted in the order they are added: the background must come before the
        // child, and the border last so that the child cannot cover it.
        rellenarRect(ops, area, _marco.fondo);
        if (_hijo)
            _hijo->colocar(ops, area.marginsRemoved(_marco.relleno));
        bordeRect(ops, area, _marco.borde, _marco.colorBorde);
    }

private:
    Nodo _hijo;
    Marco _marco;
};

class ElementoImagen final : public Elemento {
public:
    ElementoImagen(QImage imagen, QSizeF tamano)
        : _imagen(std::move(imagen))
        , _tamano(tamano)
    {
    }
    QSizeF medir(double) const override { return _tamano; }
    double anchoMinimo() const override { return _tamano.width(); }
    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        if (_imagen.isNull() || _tamano.isEmpty())
            return;
        // The picture keeps its proportions and is centred in its place: 200 × 100 pixels in 50 ×
        // 50 points is drawn 50 × 25, starting 12.5 points down.
        const QSizeF dibujo = QSizeF(_imagen.size()).scaled(_tamano, Qt::KeepAspectRatio);
        Operacion op;
        op.tipo = Operacion::Tipo::Imagen;
        op.rect = QRectF(area.left() + (_tamano.width() - dibujo.width()) / 2,
                         area.top() + (_tamano.height() - dibujo.height()) / 2, dibujo.width(), dibujo.height());
        op.imagen = _imagen;
        ops.append(std::move(op));
    }

private:
    QImage _imagen;
    QSizeF _tamano;
};

// A QR code as one filled figure, built once in units of modules and scaled when placed. The
// symbol reaches the edges of its square, so a light margin around it has to come from the element
// that holds it.
class ElementoQr final : public Elemento {
public:
    ElementoQr(const QString &datos, double lado, QColor color)
        : _lado(lado)
        , _color(std::move(color))
    {
        const QByteArray utf8 = datos.toUtf8();
        // Version 0 lets the library choose the smallest symbol that holds the data. When it
        // cannot encode them it returns null, _modulos stays 0 and the element takes no room and
        // draws nothing.
        QRcode *qr = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
        if (!qr)
            return;
        _modulos = qr->width;
        // Dark modules as one figure of horizontal runs: no seams between neighbours.
        for (int y = 0; y < qr->width; ++y) {
            int x = 0;
            while (x < qr->width) {
                // Bit 0 of a module's byte says whether it is dark; the other bits describe its
                // role and must be masked off.
                if (!(qr->data[y * qr->width + x] & 1)) {
                    ++x;
                    continue;
                }
                // Neighbouring dark modules become one rectangle: a row that reads 1110100 gives
                // one of width 3 at 0 and one of width 1 at 4.
                const int inicio = x;
                while (x < qr->width && (qr->data[y * qr->width + x] & 1))
                    ++x;
                _figura.addRect(inicio, y, x - inicio, 1);
            }
        }
        _figura.setFillRule(Qt::WindingFill);
        QRcode_free(qr);
    }

    QSizeF medir(double) const override { return _modulos > 0 ? QSizeF(_lado, _lado) : QSizeF(); }
    double anchoMinimo() const override { return _modulos > 0 ? _lado : 0; }
    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        if (_modulos <= 0)
            return;
        const double escala = _lado / _modulos;
        Operacion op;
        op.tipo = Operacion::Tipo::Figura;
        op.color = _color;
        // The scale acts on the modules first and the translation after it: with 4 points to the
        // module, module (1, 0) starts 4 points right of the area's corner.
        op.figura = QTransform::fromTranslate(area.left(), area.top()).scale(escala, escala).map(_figura);
        ops.append(std::move(op));
    }

private:
    double _lado;
    QColor _color;
    int _modulos = 0;
    QPainterPath _figura;
};

// A table that can flow row by row. anchosColumnas settles the columns for a width, and measuring,
// placing and flowing take the same list, so row heights agree between them. Rows made on demand
// are made again in each pass and must come out the same.
class ElementoTabla final : public Elemento {
public:
    explicit ElementoTabla(Tabla tabla)
        : _t(std::move(tabla))
    {
    }

    QSizeF medir(double ancho) const override
    {
        const QList<double> anchos = anchosColumnas(ancho);
        double alto = 0;
        recorrer([&](const FilaTabla &f) {
            alto += altoFila(f, anchos);
            return true;
        });
        return {ancho, alto};
    }

    void colocar(Operaciones &ops, const QRectF &area) const override
    {
        const QList<double> anchos = anchosColumnas(area.width());
        double y = area.top();
        for (const FilaTabla &f : _t.encabezado)
            y += colocarFila(ops, f, anchos, QPointF(area.left(), y), _t.fondoEncabezado);
        for (qsizetype i = 0; i < cuantasFilas(); ++i)
            y += colocarFila(ops, fila(i), anchos, QPointF(area.left(), y), fondoCuerpo(i));
    }

    void fluir(double ancho, Cauce &cauce) const override
    {
        const QList<double> anchos = anchosColumnas(ancho);
        auto self = std::static_pointer_cast<const ElementoTabla>(shared_from_this());
        QList<Trozo> cabecera;
        for (const FilaTabla &f : _t.encabezado)
            cabecera.append(Trozo{altoFila(f, anchos), [self, f, anchos](Operaciones &ops, QPointF o) {
                                      self->colocarFila(ops, f, anchos, o, self->_t.fondoEncabezado);
                                  }});
        // The header rows go to the flow as a run's header, not as ordinary pieces, so that the
        // flow decides where they are put again.
        cauce.abrir(std::move(cabecera));
        for (qsizetype i = 0; i < cuantasFilas(); ++i) {
            const FilaTabla f = fila(i);
            // The piece keeps its own copy of the row, which for a row made on demand is the only
            // one. The index counts through the whole table, so the alternate shading goes on
            // across a page break instead of starting over.
            cauce.poner(Trozo{altoFila(f, anchos), [self, f, anchos, i](Operaciones &ops, QPointF o) {
                                  self->colocarFila(ops, f, anchos, o, self->fondoCuerpo(i));
                              }});
        }
        // Ends the run; without it the table's header would also be put above whatever follows on
        // later pages.
        cauce.cerrar();
    }

    double anchoMinimo() const override
    {
        const QList<double> minimos = minimosColumnas();
        double suma = 0;
        for (int c = 0; c < _t.columnas.size(); ++c)
            suma += _t.columnas[c].puntos > 0 ? _t.columnas[c].puntos : minimos[c];
        return suma;
    }

private:
    // A table with a function to make its rows ignores the stored list, both here and in fila().
    qsizetype cuantasFilas() const { return _t.diferidas.hacer ? _t.diferidas.cuantas : _t.filas.size(); }
    FilaTabla fila(qsizetype i) const { return _t.diferidas.hacer ? _t.diferidas.hacer(i) : _t.filas.at(i); }

    // Hands `f` the header rows and then the body rows, each made once, while `f` says to go on.
    template <typename F>
    void recorrer(F f) const
    {
        for (const FilaTabla &e : _t.encabezado)
            if (!f(e))
                return;
        for (qsizetype i = 0; i < cuantasFilas(); ++i)
            if (!f(fila(i)))
                return;
    }

    // Flexible columns share what the fixed ones leave by flex. One that would break a word of
    // its cells (or is under its `minimo`) takes the width its words need, and the others share
    // the rest; when the words of all cannot fit, the shares stand as they are.
    QList<double> anchosColumnas(double ancho) const
    {
        // Settling the widths may walk through the rows several times, so the result for the last
        // width is kept for the calls that follow with the same one.
        if (_anchos && _anchoDeAnchos == ancho)
            return *_anchos;
        double fijos = 0;
        for (const AnchoColumna &c : _t.columnas)
            fijos += c.puntos > 0 ? c.puntos : 0;
        const double resto = std::max(0.0, ancho - fijos);
        // Shares the width left by fixed columns, with the columns marked in `fijadas` held at
        // their minimum. With 200 left and two columns of flex 1, both get 100; if the first is
        // held at 140, the other gets 60.
        const auto repartir = [&](const QList<bool> &fijadas, const QList<double> &minimos) {
            double libre = resto;
            int flex = 0;
            for (int c = 0; c < _t.columnas.size(); ++c) {
                if (_t.columnas[c].puntos > 0)
                    continue;
                if (fijadas[c])
                    libre -= minimos[c];
                else
                    flex += std::max(0, _t.columnas[c].flex);
            }
            libre = std::max(0.0, libre);
            QList<double> out;
            for (int c = 0; c < _t.columnas.size(); ++c) {
                const AnchoColumna &col = _t.columnas[c];
                if (col.puntos > 0)
                    out.append(col.puntos);
                else if (fijadas[c])
                    out.append(minimos[c]);
                else
                    out.append(flex > 0 ? libre * std::max(0, col.flex) / flex : 0);
            }
            return out;
        };
        const qsizetype n = _t.columnas.size();
        QList<bool> fijadas(n, false);
        QList<double> out = repartir(fijadas, QList<double>(n, 0));
        // Which columns need more: below their least width, or a cell of theirs shows broken.
        const QMarginsF &m = _t.rellenoCelda;
        bool falta = false;
        for (int c = 0; c < n && !falta; ++c)
            falta = _t.columnas[c].puntos <= 0 && out[c] < _t.columnas[c].minimo;
        // The cells are looked at only when no column is already under its `minimo`, and the walk
        // stops at the first cell that does not show whole: either one is reason enough to measure
        // the minimums.
        if (!falta) {
            recorrer([&](const FilaTabla &f) {
                for (int c = 0; c < n && c < f.celdas.size() && !falta; ++c)
                    falta = _t.columnas[c].puntos <= 0 && f.celdas.at(c)
                        && !f.celdas.at(c)->entero(std::max(0.0, out[c] - m.left() - m.right()));
                return !falta;
            });
        }
        if (falta) {
            const QList<double> minimos = minimosColumnas();
            double suma = fijos;
            for (int c = 0; c < n; ++c)
                suma += _t.columnas[c].puntos > 0 ? 0 : minimos[c];
            if (suma <= ancho) {
                // Each column under its least width takes it, until the others' shares hold.
                for (bool cambio = true; cambio;) {
                    // Holding one column at its minimum narrows the others, which may put another
                    // one below its own, so the test is repeated. In 300 points, three equal
                    // columns with minimums 150, 90 and 40 start at 100; the first takes 150 and
                    // leaves 75 to each of the others, then the second takes 90 and the last is
                    // left with 60. Each further turn holds one more column at least, so the loop
                    // ends.
                    cambio = false;
                    for (int c = 0; c < n; ++c) {
                        if (_t.columnas[c].puntos > 0 || fijadas[c] || out[c] >= minimos[c])
                            continue;
                        fijadas[c] = true;
                        cambio = true;
                    }
                    if (cambio)
                        out = repartir(fijadas, minimos);
                }
            }
        }
        _anchos = out;
        _anchoDeAnchos = ancho;
        return out;
    }

    // Each flexible column's least width: its `minimo`, or the widest word of its cells with
    // their padding.
    QList<double> minimosColumnas() const
    {
        const QMarginsF &m = _t.rellenoCelda;
        QList<double> out;
        // A fixed column has its entry too, to keep the indexes in step, but its cells are not
        // measured and callers use its `puntos` instead.
        for (const AnchoColumna &c : _t.columnas)
            out.append(c.minimo);
        recorrer([&](const FilaTabla &f) {
            for (int c = 0; c < _t.columnas.size() && c < f.celdas.size(); ++c)
                if (_t.columnas[c].puntos <= 0 && f.celdas.at(c))
                    out[c] = std::max(out[c], f.celdas.at(c)->anchoMinimo() + m.left() + m.right());
            return true;
        });
        return out;
    }

    // The height of the tallest cell at its column's width, plus the padding: cells of 10 and 24
    // with 3 above and below make a row of 30. A row may have fewer cells than there are columns,
    // or null ones; cells past the last column are ignored.
    double altoFila(const FilaTabla &f, const QList<double> &anchos) const
    {
        const QMarginsF &m = _t.rellenoCelda;
        double alto = 0;
        for (int c = 0; c < anchos.size() && c < f.celdas.size(); ++c)
            if (f.celdas.at(c))
                alto = std::max(alto, f.celdas.at(c)->medir(std::max(0.0, anchos.at(c) - m.left() - m.right())).height());
        return alto + m.top() + m.bottom();
    }

    // Rows count from 0, so the first is plain and the second has the alternate background.
    QColor fondoCuerpo(qsizetype i) const { return i % 2 == 1 ? _t.fondoAlterno : QColor(); }

    // Draws one row with its corner at `o` and returns its height, by which colocar moves on to
    // the next row. The order is background, cells, grid and top line, each painted over the one
    // before.
    double colocarFila(Operaciones &ops, const FilaTabla &f, const QList<double> &anchos, QPointF o,
                       const QColor &fondo) const
    {
        const double alto = altoFila(f, anchos);
        double total = 0;
        for (double w : anchos)
            total += w;
        // A background set on the row itself goes before the one its position would give it.
        rellenarRect(ops, QRectF(o, QSizeF(total, alto)), f.fondo.isValid() ? f.fondo : fondo);
        const QMarginsF &m = _t.rellenoCelda;
        double x = o.x();
        // Runs over the columns and not the cells, so a missing cell still moves `x` past its
        // column.
        for (int c = 0; c < anchos.size(); ++c) {
            const QRectF celda(x, o.y(), anchos.at(c), alto);
            if (c < f.celdas.size() && f.celdas.at(c)) {
                const QRectF dentro = celda.marginsRemoved(m);
                const double h = f.celdas.at(c)->medir(dentro.width()).height();
                double y = dentro.top();
                if (_t.alineacionCeldas == AlineacionVertical::Centro)
                    y += (dentro.height() - h) / 2;
                else if (_t.alineacionCeldas == AlineacionVertical::Abajo)
                    y += dentro.height() - h;
                f.celdas.at(c)->colocar(ops, QRectF(QPointF(dentro.left(), y), QSizeF(dentro.width(), h)));
            }
            x += anchos.at(c);
        }
        if (_t.grosorReja > 0) {
            // The grid lies within the row and adds nothing to its height.
            const double g = _t.grosorReja;
            // Each row draws its own top and bottom, so a row that starts a page is closed too.
            rellenarRect(ops, QRectF(o.x(), o.y(), total, g), _t.colorReja);
            rellenarRect(ops, QRectF(o.x(), o.y() + alto - g, total, g), _t.colorReja);
            double xl = o.x();
            rellenarRect(ops, QRectF(xl, o.y(), g, alto), _t.colorReja);
            for (double w : anchos) {
                xl += w;
                rellenarRect(ops, QRectF(xl - g, o.y(), g, alto), _t.colorReja);
            }
        }
        // Comes after the grid, so that it shows over the grid's own line at the top of the row.
        if (f.lineaSuperior > 0)
            rellenarRect(ops, QRectF(o.x(), o.y(), total, f.lineaSuperior), f.colorLineaSuperior);
        return alto;
    }

    Tabla _t;
    mutable std::optional<QList<double>> _anchos;
    mutable double _anchoDeAnchos = -1;
};

QPageLayout formatoHoja(double ancho, double alto, const QMarginsF &margenes)
{
    // ExactMatch keeps the size as given, where a looser match could replace it with a standard
    // size close to it. Portrait leaves width and height in their places even when the page is
    // wider than tall.
    return QPageLayout(QPageSize(QSizeF(ancho, alto), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, margenes, QPageLayout::Point);
}

// Replays the operations on a device with `k` dots to the point. Coordinates count from the corner
// inside the margins, which is where the painter of a paged device has its origin.
void pintarOperaciones(QPainter &p, const Operaciones &ops, double k)
{
    for (const Operacion &op : ops) {
        switch (op.tipo) {
        case Operacion::Tipo::Relleno:
            p.fillRect(QRectF(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k), op.color);
            break;
        case Operacion::Tipo::Figura:
            p.fillPath(QTransform::fromScale(k, k).map(op.figura), op.color);
            break;
        case Operacion::Tipo::Imagen:
            p.drawImage(QRectF(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k), op.imagen);
            break;
        case Operacion::Tipo::Texto: {
            // The font's size is in points and the device scales it itself, so unlike the
            // coordinates it is not multiplied by `k`.
            p.setFont(fuente(op.estilo));
            p.setPen(op.color);
            const double y = op.rect.y() * k;
            if (op.posiciones.isEmpty()) {
                p.drawText(QPointF(op.rect.x() * k, y), op.texto);
                break;
            }
            // Splits the text by graphemes exactly as espaciar did, so that position and grapheme
            // go in step.
            QTextBoundaryFinder bordes(QTextBoundaryFinder::Grapheme, op.texto);
            qsizetype inicio = 0;
            for (double x : op.posiciones) {
                const qsizetype fin = bordes.toNextBoundary();
                if (fin < 0)
                    break;
                p.drawText(QPointF((op.rect.x() + x) * k, y), op.texto.mid(inicio, fin - inicio));
                inicio = fin;
            }
            break;
        }
        }
    }
}

// Fixed pages filled from a flow as it comes: a piece that does not fit below what the page holds
// starts a new page, under the header of its run. Each page is handed over as soon as the next
// one starts (the last when the flow ends) and is no longer held here. Without `colocando` the
// pages are only counted.
class Paginador final : public Cauce {
public:
    Paginador(double altoUtil, bool colocando, std::function<void(std::shared_ptr<Operaciones>)> entregar)
        : _altoUtil(altoUtil)
        , _colocando(colocando)
        , _entregar(std::move(entregar))
        , _pagina(std::make_shared<Operaciones>())
    {
    }

    void abrir(QList<Trozo> cabecera) override
    {
        // The new header replaces the one before; with an empty one there is nothing to put, and
        // it counts as already put.
        _cabecera = std::move(cabecera);
        _altoCabecera = 0;
        for (const Trozo &t : _cabecera)
            _altoCabecera += t.alto;
        _cabeceraPuesta = _cabecera.isEmpty();
        _cuerpoPuesto = false;
    }

    void poner(const Trozo &t) override
    {
        constexpr double kTolerancia = 0.01;
        // A pending header counts with the first piece under it, so it is not left alone at the
        // foot of a page. With 700 points of height and 650 used, a row of 40 with a header of 20
        // needs 710 and starts a new page.
        const double necesario = t.alto + (_cabeceraPuesta ? 0 : _altoCabecera);
        // A piece that comes to an empty page is put there whatever its height, as a new page
        // would offer no more room. The tolerance absorbs the rounding of the added heights, so a
        // piece that fits exactly stays.
        if (_y > 0 && _y + necesario > _altoUtil + kTolerancia) {
            // The full page is handed over before its replacement is made, because entregar takes
            // the list out of _pagina.
            entregar();
            _pagina = std::make_shared<Operaciones>();
            _y = 0;
            _cabeceraPuesta = _cabecera.isEmpty();
        }
        if (!_cabeceraPuesta) {
            for (const Trozo &c : _cabecera)
                colocar(c);
            _cabeceraPuesta = true;
        }
        colocar(t);
        _cuerpoPuesto = true;
    }

    void cerrar() override
    {
        // A header alone is one block.
        if (!_cuerpoPuesto && !_cabecera.isEmpty())
            poner(Trozo{0, [](Operaciones &, QPointF) {}});
        // An empty run clears the header, so the pieces that follow flow without one.
        abrir({});
    }

    // The flow has ended: its last page is handed over.
    void terminar() { entregar(); }
    int paginas() const { return _paginas; }

private:
    void colocar(const Trozo &t)
    {
        // A counting pass moves `_y` just as a placing pass does, and so breaks the pages at the
        // same points.
        if (_colocando)
            t.colocar(*_pagina, QPointF(0, _y));
        _y += t.alto;
    }

    void entregar()
    {
        ++_paginas;
        // The page is moved out and _pagina is left null; poner makes the next one at once, and
        // after terminar() nothing more may be put.
        if (_entregar)
            _entregar(std::exchange(_pagina, nullptr));
    }

    double _altoUtil;
    bool _colocando;
    std::function<void(std::shared_ptr<Operaciones>)> _entregar;
    std::shared_ptr<Operaciones> _pagina;
    double _y = 0;
    int _paginas = 0;
    QList<Trozo> _cabecera;
    double _altoCabecera = 0;
    bool _cabeceraPuesta = true;
    bool _cuerpoPuesto = false;
};

// A roll's one page: every piece under the one before, a run's header once at its start.
class Rollo final : public Cauce {
public:
    void abrir(QList<Trozo> cabecera) override
    {
        for (const Trozo &t : cabecera)
            poner(t);
    }
    void poner(const Trozo &t) override
    {
        t.colocar(*operaciones, QPointF(0, alto));
        alto += t.alto;
    }
    void cerrar() override {}

    std::shared_ptr<Operaciones> operaciones = std::make_shared<Operaciones>();
    // The height used so far, without margins; maquetarRollo turns it into the length of the
    // paper.
    double alto = 0;
};

// Paints pages on a device one after another as they come: the first begins the painting, each
// next one starts a new page of the device. With `conFormato` each page first gets its own format.
class Pintor {
public:
    Pintor(QPagedPaintDevice *dispositivo, bool conFormato)
        : _dispositivo(dispositivo)
        , _conFormato(conFormato)
    {
    }

    // False once the device cannot be painted on.
    bool pintar(const Hoja &hoja)
    {
        if (_fallo)
            return false;
        // The layout must be set before begin() or newPage(), as a page opens with the one in
        // force at that moment.
        if (_conFormato)
            _dispositivo->setPageLayout(hoja.formato);
        if (!_p.isActive()) {
            // Beginning to paint opens the first page by itself, so newPage() is for the ones
            // after it.
            _fallo = !_p.begin(_dispositivo);
            if (_fallo)
                return false;
            _p.setRenderHint(QPainter::SmoothPixmapTransform);
        } else if (!_dispositivo->newPage()) {
            _fallo = true;
            return false;
        }
        // Device dots to the point: at 1200 dpi this is 1200 / 72, about 16.67.
        pintarOperaciones(_p, *hoja.operaciones, _dispositivo->logicalDpiX() / 72.0);
        return true;
    }

    // Ends the painting; false when a page could not be painted.
    bool terminar() { return !_fallo && (!_p.isActive() || _p.end()); }

private:
    QPagedPaintDevice *_dispositivo;
    bool _conFormato;
    QPainter _p;
    bool _fallo = false;
};

// A PDF of what `pintar` paints on its writer, `titulo` in the file's properties; a document of no
// pages (`vacio`) is one blank A4 page, as a PDF holds at least one.
QByteArray escribirPdf(const QString &titulo, bool vacio, const std::function<void(QPagedPaintDevice *)> &pintar)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer goes out of scope before the buffer is read, so the file is finished by then.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(u"Orvane Vek"_s);
        writer.setTitle(titulo);
        if (vacio) {
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            // Beginning and ending a painter on the writer is enough to produce the blank page.
            QPainter blanco(&writer);
        } else {
            pintar(&writer);
        }
    }
    return buffer.data();
}

} // namespace

// --- Factories ------------------------------------------------------------------------------

Nodo texto(const QString &t, const Estilo &estilo, Alineacion alineacion, int maxLineas)
{
    return std::make_shared<ElementoTexto>(t, estilo, alineacion, maxLineas);
}

Nodo espacio(double alto, double ancho)
{
    // The factory takes the height first and the element the width first.
    return std::make_shared<ElementoEspacio>(ancho, alto);
}

// A real element of no size, for places that call a node without testing it for null.
Nodo vacio()
{
    return espacio(0, 0);
}

Nodo linea(double grosor, const QColor &color, double alto)
{
    return std::make_shared<ElementoLinea>(grosor, color, alto);
}

Nodo lineaPunteada(QSizeF guion, double paso, const QColor &color, int maximo)
{
    return std::make_shared<ElementoPunteado>(guion, paso, color, maximo);
}

Nodo columna(QList<Nodo> hijos, Alineacion alineacion)
{
    return std::make_shared<ElementoColumna>(std::move(hijos), alineacion);
}

Nodo secuencia(qsizetype cuantos, std::function<Nodo(qsizetype)> hacer)
{
    return std::make_shared<ElementoSecuencia>(cuantos, std::move(hacer));
}

Nodo fila(QList<Celda> celdas, AlineacionVertical alineacion, double separacion)
{
    return std::make_shared<ElementoFila>(std::move(celdas), alineacion, separacion);
}

Nodo enmarcar(Nodo hijo, const Marco &marco)
{
    return std::make_shared<ElementoMarco>(std::move(hijo), marco);
}

Nodo rellenar(Nodo hijo, const QMarginsF &relleno)
{
    // With no border and an invalid background, the frame draws nothing of its own and only keeps
    // its padding.
    return enmarcar(std::move(hijo), Marco{relleno, 0, Qt::black, QColor()});
}

Nodo imagen(const QImage &img, QSizeF tamano)
{
    return std::make_shared<ElementoImagen>(img, tamano);
}

Nodo codigoQr(const QString &datos, double lado, const QColor &color)
{
    return std::make_shared<ElementoQr>(datos, lado, color);
}

Nodo tabla(Tabla t)
{
    return std::make_shared<ElementoTabla>(std::move(t));
}

// A null node measures as nothing; anchoMinimo() below answers in the same way.
QSizeF medir(const Nodo &nodo, double ancho)
{
    return nodo ? nodo->medir(ancho) : QSizeF();
}

double anchoMinimo(const Nodo &nodo)
{
    return nodo ? nodo->anchoMinimo() : 0;
}

// --- Paper ----------------------------------------------------------------------------------

FormatoPagina FormatoPagina::fija(QSizeF tamano, const QMarginsF &margenes)
{
    FormatoPagina f;
    f._ancho = tamano.width();
    f._alto = tamano.height();
    f._margenes = margenes;
    return f;
}

FormatoPagina FormatoPagina::a4(const QMarginsF &margenes)
{
    return fija(QSizeF(mm(210), mm(297)), margenes);
}

FormatoPagina FormatoPagina::rollo(double ancho, double margen)
{
    // _alto is left unset, and that is what marks a roll for maquetar() and pdf().
    FormatoPagina f;
    f._ancho = ancho;
    f._margenes = QMarginsF(margen, margen, margen, margen);
    return f;
}

// --- Layout ---------------------------------------------------------------------------------

Documento::Documento(FormatoPagina formato)
    : _formato(std::move(formato))
{
}

void Documento::agregar(Nodo nodo)
{
    // Null nodes are left out here, which lets the layout loops call each element without a test.
    if (nodo)
        _contenido.append(std::move(nodo));
}

// `pie` gets the page's number and the total and must return a node, as paginar uses the result
// directly. It is also called with (1, 1) to learn the footer's height, so it should not depend on
// being called once for each page.
void Documento::setPie(std::function<Nodo(int, int)> pie)
{
    _pie = std::move(pie);
}

Maquetado Documento::maquetar() const
{
    Maquetado out;
    if (_contenido.isEmpty())
        return out;
    if (!_formato.alto())
        return maquetarRollo();
    // Every page is kept in the result, unlike in pdf(), which paints and releases them one by
    // one.
    paginar([&out](Hoja hoja) { out._hojas.append(std::move(hoja)); });
    return out;
}

Maquetado Documento::maquetarRollo() const
{
    Rollo rollo;
    for (const Nodo &n : _contenido)
        n->fluir(_formato.anchoUtil(), rollo);
    // Whole points, rounded up: the paper never cuts the last line.
    const QMarginsF &m = _formato.margenes();
    // Content of 300.2 points with margins of 10 above and below makes paper 321 long.
    const double alto = std::ceil(rollo.alto + m.top() + m.bottom());
    Maquetado out;
    out._hojas.append(Hoja{formatoHoja(_formato.ancho(), alto, m), rollo.operaciones});
    return out;
}

// Cuts the content into fixed pages and hands each one over as it is finished, footer included.
// The format must have a height, which both callers check first.
void Documento::paginar(const std::function<void(Hoja)> &entregar) const
{
    const double ancho = _formato.anchoUtil();
    const QMarginsF &m = _formato.margenes();
    const double altoPagina = *_formato.alto();
    // The room kept for the footer is the height it has as page 1 of 1; a footer that grew with
    // larger numbers would reach up into the content.
    const double altoPie = _pie ? _pie(1, 1)->medir(ancho).height() : 0;
    const double altoUtil = altoPagina - m.top() - m.bottom() - altoPie;
    // A footer names the page count: the pages are counted first, without placing anything.
    int total = 0;
    if (_pie) {
        // Uses the same usable height as the placing pass below, so the total matches the pages
        // that come out.
        Paginador cuenta(altoUtil, false, nullptr);
        for (const Nodo &n : _contenido)
            n->fluir(ancho, cuenta);
        cuenta.terminar();
        total = cuenta.paginas();
    }
    int numero = 0;
    Paginador paginas(altoUtil, true, [&](std::shared_ptr<Operaciones> ops) {
        ++numero;
        if (_pie) {
            const Nodo pie = _pie(numero, total);
            const double h = pie->medir(ancho).height();
            // The footer's lower edge rests on the bottom margin; the 0 and the height count from
            // inside the margins.
            pie->colocar(*ops, QRectF(0, altoPagina - m.top() - m.bottom() - h, ancho, h));
        }
        entregar(Hoja{formatoHoja(_formato.ancho(), altoPagina, m), std::move(ops)});
    });
    for (const Nodo &n : _contenido)
        n->fluir(ancho, paginas);
    // Hands over the last page, which no later piece would push out.
    paginas.terminar();
}

QByteArray Documento::pdf(const QString &titulo) const
{
    // A roll's paper length is known only once its content is laid out, so it goes through
    // maquetar(). Fixed pages are painted as they come, and a long document does not have to be
    // held whole.
    if (!_formato.alto())
        return maquetar().pdf(titulo);
    return escribirPdf(titulo, _contenido.isEmpty(), [this](QPagedPaintDevice *writer) {
        Pintor pintor(writer, true);
        paginar([&pintor](Hoja hoja) { pintor.pintar(hoja); });
        pintor.terminar();
    });
}

// --- Painting -------------------------------------------------------------------------------

bool Maquetado::pintar(QPagedPaintDevice *dispositivo, bool conFormato) const
{
    // With no pages there is nothing to paint, which counts as success on a real device and as
    // failure without one.
    if (!dispositivo || _hojas.isEmpty())
        return dispositivo != nullptr;
    Pintor pintor(dispositivo, conFormato);
    for (const Hoja &hoja : _hojas)
        if (!pintor.pintar(hoja))
            return false;
    return pintor.terminar();
}

QByteArray Maquetado::pdf(const QString &titulo) const
{
    return escribirPdf(titulo, _hojas.isEmpty(), [this](QPagedPaintDevice *writer) { pintar(writer); });
}

} // namespace documento
