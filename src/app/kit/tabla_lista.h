#pragma once
// The table of the list screens: a card with a header band, the rows and a footer (the
// paginator). Rows are painted by an item view over the records, so only the rows in sight cost
// anything: a page of fifty and an answer of twenty thousand records take the same widgets.
//
// A table is described by its columns and its row actions:
//
//   tabla::Columna{u"NOMBRE"_s, 22, u"nombre"_s, Qt::AlignLeft,
//                  [](const Json &r) { return tabla::Celda::linea(json::str(r, "nombre"), AppType::title()); }}
//   tabla::AccionFila{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s, ...}
//
// Column widths come from the weights, but no column is narrower than its header (title and sort
// mark), so headers are whole at every window size the client supports. Colours are read from
// the palette each time a row paints.
#include "app_export.h"

#include "core/json.h"
#include "kit/app_status_badge.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>

class QListView;
class QVBoxLayout;

namespace tabla {

// What one cell shows for a record.
struct ORVANE_APP_EXPORT Celda {
    enum class Tipo { texto, cifra, insignia };

    Tipo tipo = Tipo::texto;
    QString texto;
    TextStyle estilo;                   // texto: its style (its colour is re-inked for the theme)
    OrvaneColors::Slot tono = nullptr;  // a palette slot that replaces the style's colour
    bool fuerte = false;                // cifra: semi-bold
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::success;  // insignia
    qreal anchoMaximo = 0;              // insignia: at most this wide (0: as wide as its text)
    // insignia: a colour of its own instead of its kind's (`tono`, or this fixed colour), on that
    // colour at `alfaFondo`, or on the palette slot `fondo`.
    QColor colorFijo;
    qreal alfaFondo = 0.12;
    OrvaneColors::Slot fondo = nullptr;
    Glyph icono;                        // texto: a small mark before the text, in its tone
    QString ayuda;                      // the cell's own tooltip; empty: the row's
    // insignia: a second badge under the first (a document's payment and its DIAN state).
    QString textoBajo;
    OrvaneColors::Slot tonoBajo = nullptr;

    static constexpr int kIcono = 14;
    // The same cell with a mark before its text and a tooltip of its own.
    Celda conIcono(Glyph glifo, QString textoAyuda) const;
    // The same badge with another one in `tono` under it.
    Celda conInsigniaBajo(QString texto, OrvaneColors::Slot tono) const;

    // One line cut with an ellipsis; the whole text in the tooltip when cut.
    static Celda linea(QString texto, TextStyle estilo, OrvaneColors::Slot tono = nullptr);
    // One line for each text, in a column that takes several (Columna::lineas).
    static Celda lineas(const QStringList &textos, TextStyle estilo, OrvaneColors::Slot tono = nullptr);
    // A figure in the monospaced figure font, shrunk rather than cut (AppTableCell::numeric).
    static Celda cifra(QString texto, bool fuerte = false, OrvaneColors::Slot tono = nullptr);
    // A status badge.
    static Celda insignia(AppStatusBadge::Kind clase, QString texto, qreal anchoMaximo = 0);
    // A badge in a palette colour, or in a colour that is the same in every theme.
    static Celda insignia(QString texto, OrvaneColors::Slot tono, qreal alfaFondo = 0.12);
    static Celda insignia(QString texto, QColor color, qreal alfaFondo = 0.12);
};

struct ORVANE_APP_EXPORT Columna {
    QString titulo;
    int peso = 1;
    QString clave;  // sort key sent to the server; empty: not sortable
    Qt::Alignment alineacion = Qt::AlignLeft;
    // The cell of a record; nothing: the column holds the row actions.
    std::function<Celda(const Json &)> celda;
    // The narrowest its cells may get, padding left out (0: as narrow as its header); for
    // cells that must stay whole, such as a state badge.
    int anchoCelda = 0;
    // Its text cells are never cut: the column is at least as wide as its widest text of the
    // records shown (short codes and dates, which tell nothing once cut).
    bool entera = false;
    // Its text cells may take up to this many lines, one for each line of their text; a row is
    // as tall as its cell of most lines. A text of more lines shows the first ones, the last
    // ending in an ellipsis, and the whole text in its tooltip.
    int lineas = 1;
};

// An icon action at the end of a row (edit, delete, reactivate, ...).
struct ORVANE_APP_EXPORT AccionFila {
    QString id;  // names the action for tests ("editar")
    Glyph icono;
    OrvaneColors::Slot tono = nullptr;
    QString ayuda;  // tooltip
    std::function<void(const Json &)> ejecutar;
    std::function<bool(const Json &)> mostrar;    // nothing: on every row
    std::function<bool(const Json &)> habilitar;  // nothing: always (a disabled action is drawn in border2)
    std::function<QString(const Json &)> ayudaDe;  // the tooltip on one row; nothing: `ayuda`
    // The tooltip on the row of `registro`.
    QString ayudaEn(const Json &registro) const { return ayudaDe ? ayudaDe(registro) : ayuda; }
};

// How `ancho` pixels are shared among the columns, and the header font that makes it possible.
struct ORVANE_APP_EXPORT Reparto {
    QList<int> anchos;
    QFont fuente;
};
// Shares by weight, but no column below its minimum: its header whole (title, sort mark,
// padding), its `anchoCelda`, and for the actions column its buttons. When the minimums do
// not fit with the header style, the header takes the smaller header style; when they still do
// not fit, every column keeps its minimum.
ORVANE_APP_EXPORT Reparto repartir(const QList<Columna> &columnas, int numAcciones, int ancho);
// The narrowest width of `c` with the header in `fuente`.
ORVANE_APP_EXPORT int anchoMinimo(const Columna &c, int numAcciones, const QFont &fuente);
// The header styles: the type scale's label (step 0), and two smaller ones for crowded tables.
inline constexpr int kPasosCabecera = 3;
ORVANE_APP_EXPORT QFont fuenteCabecera(int paso = 0);

class CabeceraTabla;
class VistaFilas;

class ORVANE_APP_EXPORT TablaLista : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 48;  // a row of one line
    static constexpr int kRellenoVertical = 8;  // above and below the lines of a taller row
    static constexpr int kMargen = 10;  // inside the card, left and right
    static constexpr int kRelleno = 6;  // inside each cell, left and right

    TablaLista(QList<Columna> columnas, QList<AccionFila> acciones, QWidget *parent = nullptr);
    ~TablaLista() override;

    void setColumnas(QList<Columna> columnas);
    void setAcciones(QList<AccionFila> acciones);
    const QList<Columna> &columnas() const { return _columnas; }
    const QList<AccionFila> &acciones() const { return _acciones; }
    // Replaces the rows (the view scrolls back to the top).
    void setRegistros(Json registros);
    const Json &registros() const;
    int filas() const;
    // Marks the sort key in the header.
    void setOrden(const QString &clave, bool ascendente);
    // Rows for which this answers true are drawn faded (55 %).
    void setAtenuada(std::function<bool(const Json &)> atenuada);
    // Called with the key of a sortable header that was pressed.
    void setAlOrdenar(std::function<void(const QString &)> alOrdenar);
    // Rows that open their record: a press and release on one row (not on one of its actions)
    // calls `alPulsar` with it; the rows then show the hand cursor and tint the row under it.
    void setAlPulsarFila(std::function<void(const Json &)> alPulsar);
    // The tooltip of a row, where the pointer is neither on an action nor on a cut cell.
    void setAyudaFila(std::function<QString(const Json &)> ayuda);
    // What assistive technology reads out for a row (no tooltip).
    void setEtiquetaFila(std::function<QString(const Json &)> etiqueta);
    QString etiquetaFila(int fila) const;
    // A widget under the rows (the paginator), with a divider above it while it is shown.
    void setPie(QWidget *pie);
    // Repaints the rows (after what the cells read changed, such as a lookup list).
    void refrescar();

    // What the rows show, for tests and screenshots (row numbers count from 0, in view order).
    Celda celda(int fila, int columna) const;
    // The actions shown on a row, with whether each is enabled.
    QList<QPair<QString, bool>> accionesDe(int fila) const;
    // Where an action is drawn, in the coordinates of areaFilas(); empty when not shown there.
    QRect rectAccion(int fila, const QString &id) const;
    QRect rectCelda(int fila, int columna) const;
    // The height of a row, its divider left out: kAltoFila, or more for a cell of several lines.
    int altoFila(int fila) const;
    // How many records a whole column is measured on.
    static constexpr int kFilasMedidas = 1000;
    // The tooltip the rows show at `pos` (in areaFilas() coordinates), as handed to Qt.
    QString tooltipEn(const QPoint &pos) const;
    // The widget that receives the rows' mouse events.
    QWidget *areaFilas() const;
    QListView *vista() const;
    CabeceraTabla *cabecera() const { return _cabecera; }
    // The columns' widths and the header font now.
    QList<int> anchosActuales() const;
    QFont fuenteCabeceraActual() const { return _fuenteCabecera; }

private:
    friend class VistaFilas;
    friend class CabeceraTabla;
    class Modelo;
    class Delegado;

    void recalcular();
    void medirTextos();
    void seguirAltos();
    static constexpr int kFilasPorTanda = 500;

    QList<Columna> _columnas;
    QList<AccionFila> _acciones;
    std::function<bool(const Json &)> _atenuada;
    std::function<void(const QString &)> _alOrdenar;
    std::function<void(const Json &)> _alPulsarFila;
    std::function<QString(const Json &)> _ayudaFila;
    QList<int> _anchos;
    QList<int> _anchosTexto;  // by column: its widest text of the records shown, when `entera`
    QFont _fuenteCabecera;
    int _maxAcciones = 0;
    bool _variasLineas = false;  // some column takes several lines: rows differ in height
    Modelo *_modelo;
    VistaFilas *_vista;
    CabeceraTabla *_cabecera;
    QWidget *_divisorPie;
    QWidget *_pie = nullptr;
    QVBoxLayout *_col;
};

// The header band: surface2 with its top corners rounded and a line under it, one cell per column.
class ORVANE_APP_EXPORT CabeceraTabla : public QWidget {
    Q_OBJECT
public:
    explicit CabeceraTabla(TablaLista *tabla);
    void reconstruir();
    void setOrden(const QString &clave, bool ascendente);
    void colocar(const QList<int> &anchos);
    // The cell of a column (named "cabecera_" + title, accessible by its title).
    QWidget *celda(const QString &titulo) const;
    // Whether the title of that header is drawn whole.
    bool completa(const QString &titulo) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    class Titulo;
    TablaLista *_tabla;
    QList<Titulo *> _titulos;
    QString _clave;
    bool _ascendente = true;
};

} // namespace tabla
