#pragma once
// The document layout engine of every printed or saved document (receipts, tickets, quotes,
// payslips, reports).
//
// A document is a tree of elements (text, rows, columns, frames, rules, images, QR codes,
// tables) measured in points (1/72 inch). It is laid out into pages of positioned drawing
// operations, and that same layout is painted on any paged device: a QPdfWriter to save the PDF,
// the printer the user picked in the print dialog. Nothing is measured again while painting, so
// the saved and the printed copies are the same document.
//
// A long document (a report of many thousand rows) is written as it is laid out: each page is
// painted as soon as it is full and then let go, and a table or a column may make its rows or
// children only where they are laid out, so that what is held at any moment is about a page.
//
// Pages come in two kinds:
//   - fixed pages (A4...): the content flows from page to page; a table breaks between its rows
//     and repeats its header rows at the top of the next page; an optional footer is put at the
//     foot of every page;
//   - a roll (80 mm thermal paper): the page is as tall as its content, laid out first and then
//     given a page of the measured height.
//
// Building a document:
//
//     using namespace documento;
//     Documento doc(FormatoPagina::rollo(mm(80), mm(6)));
//     doc.agregar(texto(u"TOTAL"_s, {.tamano = 11, .negrita = true}, Alineacion::Centro));
//     doc.agregar(fila({flexible(texto(u"Subtotal"_s, gris)), fijo(texto(u"$ 1.000"_s, negro))}));
//     const Maquetado hojas = doc.maquetar();  // the pages, held to be printed
//     QByteArray pdf = doc.pdf(u"Recibo"_s);   // or written page by page
//
// Text is set in the client's text face (Inter) unless a style names another family.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMarginsF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QPagedPaintDevice;

namespace documento {

// A document that cannot be made, saved or printed; `mensaje` is the Spanish text for the user,
// which callers put after their own words ("No se pudo guardar el PDF: ").
class ORVANE_APP_EXPORT ErrorDocumento : public std::runtime_error {
public:
    explicit ErrorDocumento(const QString &mensaje);
    const QString &mensaje() const { return _mensaje; }

private:
    QString _mensaje;
};

// Millimetres in points.
constexpr double mm(double milimetros)
{
    return milimetros * 72.0 / 25.4;
}

struct Estilo {
    double tamano = 10;      // points
    bool negrita = false;
    bool cursiva = false;
    QColor color = Qt::black;
    double espaciado = 0;    // extra space after every letter, in points
    QString familia;         // empty: the document's text face
};

// Where content sits across the width it is given.
enum class Alineacion { Inicio, Centro, Fin, Estirar };
// Where the children of a row sit vertically.
enum class AlineacionVertical { Arriba, Centro, Abajo };

class Elemento;
using Nodo = std::shared_ptr<const Elemento>;

// Text that wraps at the width given; `maxLineas` > 0 keeps only the first lines (the rest is
// cut off). Line breaks in the text start new lines.
ORVANE_APP_EXPORT Nodo texto(const QString &texto, const Estilo &estilo, Alineacion alineacion = Alineacion::Inicio,
                             int maxLineas = 0);
// Blank space.
ORVANE_APP_EXPORT Nodo espacio(double alto, double ancho = 0);
// An element of no size (a slot left empty).
ORVANE_APP_EXPORT Nodo vacio();
// A horizontal line across the width, `grosor` thick, centred in a band `alto` high (at least
// the thickness).
ORVANE_APP_EXPORT Nodo linea(double grosor, const QColor &color = Qt::black, double alto = 0);
// A row of dashes of size `guion` across the width: as many as the width divided by `paso`
// (truncated, at most `maximo`), spread evenly from edge to edge.
ORVANE_APP_EXPORT Nodo lineaPunteada(QSizeF guion, double paso, const QColor &color, int maximo = 200);

// Children one under the other, each placed across the column's width by `alineacion`.
ORVANE_APP_EXPORT Nodo columna(QList<Nodo> hijos, Alineacion alineacion = Alineacion::Estirar);
// A column of `cuantos` children stretched across its width, child i made by `hacer(i)` each time
// it is measured or laid out and let go after: only the child being laid out is held. `hacer`
// gives the same child for the same i every time.
ORVANE_APP_EXPORT Nodo secuencia(qsizetype cuantos, std::function<Nodo(qsizetype)> hacer);

// One child of a row: `flex` 0 takes its own width; the others share what is left in
// proportion to their flex.
struct Celda {
    Nodo nodo;
    int flex = 0;
};
inline Celda fijo(Nodo nodo) { return {std::move(nodo), 0}; }
inline Celda flexible(Nodo nodo, int flex = 1) { return {std::move(nodo), flex}; }
// Children side by side, `separacion` points apart.
ORVANE_APP_EXPORT Nodo fila(QList<Celda> celdas, AlineacionVertical alineacion = AlineacionVertical::Arriba,
                            double separacion = 0);

// A child with space around it, an optional border drawn inside its edge and an optional
// background.
struct Marco {
    QMarginsF relleno;
    double borde = 0;
    QColor colorBorde = Qt::black;
    QColor fondo;  // invalid: none
};
ORVANE_APP_EXPORT Nodo enmarcar(Nodo hijo, const Marco &marco);
// Only the space around a child.
ORVANE_APP_EXPORT Nodo rellenar(Nodo hijo, const QMarginsF &relleno);

// An image drawn whole (contained and centred) in a box of `tamano` points.
ORVANE_APP_EXPORT Nodo imagen(const QImage &imagen, QSizeF tamano);
// The QR code of `datos`, drawn in `color` as a square `lado` points wide (the paper around it is
// the quiet zone). An element of no size when the data cannot be encoded.
ORVANE_APP_EXPORT Nodo codigoQr(const QString &datos, double lado, const QColor &color = Qt::black);

// Tables: columns of fixed or flexible width, header rows repeated on every page the table
// reaches, optional grid lines and row backgrounds. A flexible column is never narrower than the
// widest word of its cells (nor than `minimo`) while the table's width allows it: a cell wraps
// between words, not inside one. When the words of all columns do not fit, the columns share the
// width by flex alone.
struct AnchoColumna {
    double puntos = 0;  // > 0: fixed width
    int flex = 1;       // otherwise a share of what the fixed columns leave
    double minimo = 0;  // a flexible column's least width, its cells' padding included
    static AnchoColumna fija(double puntos) { return {puntos, 0}; }
    static AnchoColumna flexible(int flex = 1, double minimo = 0) { return {0, flex, minimo}; }
};
struct FilaTabla {
    QList<Nodo> celdas;  // one per column; missing cells are empty
    QColor fondo;        // invalid: the table's own
    double lineaSuperior = 0;  // a rule along the row's top edge (0: none), over the grid
    QColor colorLineaSuperior = Qt::black;
};
// A long table's body rows made one at a time, each time the table reads them (for its widths,
// then for its pages), and let go after: `cuantas` rows, row i made by `hacer(i)`, the same row
// every time.
struct FilasDiferidas {
    qsizetype cuantas = 0;
    std::function<FilaTabla(qsizetype)> hacer;
};
struct Tabla {
    QList<AnchoColumna> columnas;
    QList<FilaTabla> encabezado;
    QList<FilaTabla> filas;
    FilasDiferidas diferidas;  // with `hacer`, the body rows in place of `filas`
    QMarginsF rellenoCelda{4, 3, 4, 3};
    double grosorReja = 0;  // grid lines (and the outer border); 0: none
    QColor colorReja = Qt::black;
    QColor fondoEncabezado;  // invalid: none
    QColor fondoAlterno;     // every second body row; invalid: none
    AlineacionVertical alineacionCeldas = AlineacionVertical::Arriba;  // content of a cell lower than its row
};
ORVANE_APP_EXPORT Nodo tabla(Tabla tabla);

// The size an element takes when given `ancho` points of width.
ORVANE_APP_EXPORT QSizeF medir(const Nodo &nodo, double ancho);
// The least width an element takes without breaking a word: its widest word (a text of one line,
// the whole text), images and fixed space at their size.
ORVANE_APP_EXPORT double anchoMinimo(const Nodo &nodo);

// The paper.
class ORVANE_APP_EXPORT FormatoPagina {
public:
    // Fixed pages of `tamano` points with the given margins.
    static FormatoPagina fija(QSizeF tamano, const QMarginsF &margenes);
    static FormatoPagina a4(const QMarginsF &margenes = QMarginsF(mm(20), mm(20), mm(20), mm(20)));
    // A roll `ancho` wide whose page is as tall as the content; `margen` on all four sides.
    static FormatoPagina rollo(double ancho, double margen);

    double ancho() const { return _ancho; }
    // Nothing for a roll (unbounded while laid out).
    std::optional<double> alto() const { return _alto; }
    const QMarginsF &margenes() const { return _margenes; }
    double anchoUtil() const { return _ancho - _margenes.left() - _margenes.right(); }

private:
    double _ancho = 0;
    std::optional<double> _alto;
    QMarginsF _margenes;
};

// A page of the layout: its paper and what is drawn on it (opaque to callers).
struct Operacion;
struct ORVANE_APP_EXPORT Hoja {
    QPageLayout formato;                     // size and margins, in points
    std::shared_ptr<const QList<Operacion>> operaciones;  // positions relative to the top-left margin
};

// A laid-out document: pages ready to paint.
class ORVANE_APP_EXPORT Maquetado {
public:
    const QList<Hoja> &hojas() const { return _hojas; }
    bool vacio() const { return _hojas.isEmpty(); }

    // Paints every page on `dispositivo` (a QPdfWriter, a QPrinter), starting on its current
    // page and calling newPage() between pages. With `conFormato` each page first gets its own
    // format; without it the device keeps the paper it has (the one the user picked in the print
    // dialog) and the same layout is painted from its top-left margin. False when the device
    // cannot be painted on.
    bool pintar(QPagedPaintDevice *dispositivo, bool conFormato = true) const;
    // The document as PDF bytes; `titulo` goes into the file's properties.
    QByteArray pdf(const QString &titulo = {}) const;

private:
    friend class Documento;
    QList<Hoja> _hojas;
};

class ORVANE_APP_EXPORT Documento {
public:
    explicit Documento(FormatoPagina formato);

    const FormatoPagina &formato() const { return _formato; }
    // Top-level elements flow in order; a table or a column may break across pages.
    void agregar(Nodo nodo);
    // On fixed pages, an element put at the foot of every page (inside the margins), built for
    // each page from its number (from 1) and the page count. Ignored on a roll.
    void setPie(std::function<Nodo(int pagina, int paginas)> pie);

    // Lays the document out. A document without content has no pages.
    Maquetado maquetar() const;
    // The document as PDF bytes, the same as maquetar().pdf(titulo), each fixed page written as
    // soon as it is laid out and then let go. A roll is laid out whole first: its page is as tall
    // as all of it.
    QByteArray pdf(const QString &titulo = {}) const;

private:
    // Lays fixed pages out in order, handing each over as soon as it is full.
    void paginar(const std::function<void(Hoja)> &entregar) const;
    Maquetado maquetarRollo() const;

    FormatoPagina _formato;
    QList<Nodo> _contenido;
    std::function<Nodo(int, int)> _pie;
};

} // namespace documento
