/*
 * Shows a table of JSON records as a header over a scrolling list whose rows are painted, not
 * built from widgets. Columns turn a record into a Celda on demand and the cells are not kept, so
 * painting, tooltips and the heights of multi-line rows ask the column again. Records enter
 * through setRegistros(), which measures texts and ends in recalcular(); that splits the
 * viewport's width into _anchos, which places both the header's titles and the cells. Painting and
 * hit tests take the action buttons' places from the same rectAccion(), so what is drawn is what
 * is pressed.
 */
#include "tabla_lista.h"

#include "kit/app_data_table.h"
#include "kit/lista_pintada.h"
#include "kit/orvane_surface.h"
#include "kit/texto_plano.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tabla {

namespace {

const Glyph kOrdenAsc = fillGlyph(0xE13C);
const Glyph kOrden = fillGlyph(0xE136);
constexpr int kMarcaOrden = 17;  // the sort mark (13) and its gap
constexpr int kBoton = 32;       // a row action
constexpr int kEntreBotones = 4;
constexpr int kIconoAccion = 16;
constexpr qreal kAtenuada = 0.55;
constexpr int kSeparacionIcono = 4;
constexpr int kEntreInsignias = 2;  // between a badge and the one under it

// The width a text cell needs to show whole (its widest line), its mark included.
int anchoTexto(const Celda &c)
{
    // The mark and its gap are part of the needed width, since pintarCelda() moves the text right
    // by the same amount. The extra pixel added below is slack that tooltipEn() takes off again.
    const int marca = c.icono.isNull() ? 0 : Celda::kIcono + kSeparacionIcono;
    const QFontMetrics fm(c.estilo.font());
    if (!c.texto.contains(u'\n'))
        return fm.horizontalAdvance(c.texto) + 1 + marca;
    int ancho = 0;
    for (const QString &linea : c.texto.split(u'\n'))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return ancho + 1 + marca;
}

// Whether rows may differ in height: some column takes several lines.
bool conVariasLineas(const QList<Columna> &columnas)
{
    return std::any_of(columnas.cbegin(), columnas.cend(), [](const Columna &c) { return c.celda && c.lineas > 1; });
}

// How many lines a text cell takes in a column of at most `maximo`.
int lineasDe(const Celda &c, int maximo)
{
    // Figures and badges count as one line whatever the column allows. A text with four breaks has
    // five lines, and in a column of at most 3 it takes 3.
    if (c.tipo != Celda::Tipo::texto || maximo <= 1)
        return 1;
    return std::min<int>(int(c.texto.count(u'\n')) + 1, maximo);
}

// The advance from one line of a cell to the next.
int pasoDeLinea(const TextStyle &estilo)
{
    // Rounded up to whole pixels; altoFila() reserves the height with this advance and
    // pintarCelda() draws with it, so the two must keep using the same function.
    return int(std::ceil(estilo.lineHeight()));
}

constexpr int kAltoCabecera = 40;

// Gaps go between buttons only: three actions take 3 * 32 + 2 * 4 = 104, and none take 0.
int anchoAcciones(int n) { return n <= 0 ? 0 : n * kBoton + (n - 1) * kEntreBotones; }

// The x of each column's left edge inside a row, from the left margin.
QList<int> bordes(const QList<int> &anchos)
{
    // Widths of 100 and 60 give edges at kMargen and kMargen + 100. The edges include the padding,
    // which the callers add to get the inner box.
    QList<int> x;
    int pos = TablaLista::kMargen;
    for (int a : anchos) {
        x.append(pos);
        pos += a;
    }
    return x;
}

} // namespace

// ---- Celda -------------------------------------------------------------------------------------

Celda Celda::linea(QString texto, TextStyle estilo, OrvaneColors::Slot tono)
{
    Celda c;
    c.tipo = Tipo::texto;
    c.texto = std::move(texto);
    c.estilo = std::move(estilo);
    c.tono = tono;
    return c;
}

Celda Celda::lineas(const QStringList &textos, TextStyle estilo, OrvaneColors::Slot tono)
{
    // The line break is the separator that lineasDe(), anchoTexto() and pintarCelda() split on, so
    // a break inside one of the texts counts as a further line.
    return linea(textos.join(u'\n'), std::move(estilo), tono);
}

Celda Celda::conIcono(Glyph glifo, QString textoAyuda) const
{
    // Works on a copy, so a cell shared between rows keeps its own icon and tooltip; the same
    // holds for conInsigniaBajo().
    Celda c = *this;
    c.icono = glifo;
    c.ayuda = std::move(textoAyuda);
    return c;
}

Celda Celda::cifra(QString texto, bool fuerte, OrvaneColors::Slot tono)
{
    Celda c;
    c.tipo = Tipo::cifra;
    c.texto = std::move(texto);
    c.fuerte = fuerte;
    c.tono = tono;
    return c;
}

Celda Celda::conInsigniaBajo(QString texto, OrvaneColors::Slot tono) const
{
    Celda c = *this;
    // The lower badge is drawn only for a cell of the badge type, and only when this text is not
    // empty.
    c.textoBajo = std::move(texto);
    c.tonoBajo = tono;
    return c;
}

Celda Celda::insignia(AppStatusBadge::Kind clase, QString texto, qreal anchoMaximo)
{
    // The three insignia() forms differ in where the colour comes from: a badge kind, a theme slot
    // or a fixed colour. pintarCelda() looks for the fixed colour first, then the slot, and falls
    // back on the kind.
    Celda c;
    c.tipo = Tipo::insignia;
    c.texto = std::move(texto);
    c.clase = clase;
    c.anchoMaximo = anchoMaximo;
    return c;
}

Celda Celda::insignia(QString texto, OrvaneColors::Slot tono, qreal alfaFondo)
{
    Celda c;
    c.tipo = Tipo::insignia;
    c.texto = std::move(texto);
    c.tono = tono;
    c.alfaFondo = alfaFondo;
    return c;
}

Celda Celda::insignia(QString texto, QColor color, qreal alfaFondo)
{
    Celda c;
    c.tipo = Tipo::insignia;
    c.texto = std::move(texto);
    c.colorFijo = color;
    c.alfaFondo = alfaFondo;
    return c;
}

// ---- Widths ------------------------------------------------------------------------------------

QFont fuenteCabecera(int paso)
{
    TextStyle s = AppType::label();
    // Later steps shrink the header's type so that more titles fit whole: step 1 uses size 9.5
    // with spacing 0.4, and higher steps use 9 with 0.1.
    if (paso >= 1) {
        s.size = paso == 1 ? 9.5 : 9;
        s.letterSpacing = paso == 1 ? 0.4 : 0.1;
    }
    return s.font();
}

int anchoMinimo(const Columna &c, int numAcciones, const QFont &fuente)
{
    const qreal titulo = QFontMetricsF(fuente).horizontalAdvance(c.titulo);
    // A sortable title 50.3 wide needs 51 + 2 + 17 = 70, unless the column's cells need more. A
    // column without `celda` holds the row actions and is also at least as wide as its buttons.
    // The padding of both sides is added last.
    int w = std::max(int(std::ceil(titulo)) + 2 + (c.clave.isEmpty() ? 0 : kMarcaOrden), c.anchoCelda);
    if (!c.celda)
        w = std::max(w, anchoAcciones(numAcciones));
    return w + 2 * TablaLista::kRelleno;
}

namespace {

QList<int> porPesos(const QList<Columna> &columnas, const QList<int> &minimos, int ancho)
{
    const int n = int(columnas.size());
    QList<int> r(n, 0);
    QList<bool> fijo(n, false);
    // Shares by weight; a column whose share is below its minimum keeps its minimum and the
    // others share what is left, until every share holds.
    for (;;) {
        // With 300 to share, equal weights and minimums of 150, 50 and 50, the first pass offers
        // 100 each and fixes the first column at 150; the second offers 75 to each of the other
        // two, and all hold. Every repeat fixes at least one more column, so the loop ends.
        int restante = ancho, pesoLibre = 0;
        for (int i = 0; i < n; ++i) {
            if (fijo[i])
                restante -= minimos[i];
            else
                pesoLibre += std::max(1, columnas[i].peso);
        }
        // No column is left to share with (or there are no columns). The minimums are returned as
        // they are and may add up to more than `ancho`.
        if (pesoLibre == 0)
            return minimos;
        bool cambio = false;
        for (int i = 0; i < n; ++i) {
            if (fijo[i])
                continue;
            // Fixed minimums can exceed the width, which would make the remainder negative; it is
            // then shared as 0. A weight below 1 counts as 1, so the free weight is zero only when
            // no column is free.
            const double parte = double(std::max(0, restante)) * std::max(1, columnas[i].peso) / pesoLibre;
            if (parte < minimos[i]) {
                fijo[i] = true;
                cambio = true;
            }
        }
        if (cambio)
            continue;
        int usado = 0, ultimo = -1;
        for (int i = 0; i < n; ++i) {
            if (fijo[i]) {
                r[i] = minimos[i];
            } else {
                r[i] = int(double(restante) * std::max(1, columnas[i].peso) / pesoLibre);
                ultimo = i;
            }
            usado += r[i];
        }
        // Truncating the shares loses pixels: 100 among three equal columns gives 33 + 33 + 33,
        // and the last free column takes the missing one to become 34.
        if (ultimo >= 0)
            r[ultimo] += std::max(0, ancho - usado);
        return r;
    }
}

} // namespace

Reparto repartir(const QList<Columna> &columnas, int numAcciones, int ancho)
{
    Reparto r;
    for (int paso = 0; paso < kPasosCabecera; ++paso) {
        r.fuente = fuenteCabecera(paso);
        QList<int> minimos;
        for (const Columna &c : columnas)
            minimos.append(anchoMinimo(c, numAcciones, r.fuente));
        // The first header size whose minimums fit is kept, so the type shrinks only when it must.
        // The last step is accepted even when it does not fit, and the columns then overflow the
        // width.
        if (std::accumulate(minimos.begin(), minimos.end(), 0) <= ancho || paso == kPasosCabecera - 1) {
            r.anchos = porPesos(columnas, minimos, ancho);
            return r;
        }
    }
    return r;
}

// ---- Model -------------------------------------------------------------------------------------

class TablaLista::Modelo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set(Json registros)
    {
        // The reset makes the view drop its indexes and layout before rows are read from the new
        // list. Anything but an array becomes an empty list, so the rest can index by row without
        // asking the type again.
        beginResetModel();
        _registros = registros.is_array() ? std::move(registros) : Json::array();
        endResetModel();
    }
    const Json &registros() const { return _registros; }
    // The row is not checked here; callers must pass one between 0 and rowCount() - 1. The
    // reference lasts until the next set(), which is why activar() copies the record before
    // running a callback.
    const Json &at(int fila) const { return _registros[size_t(fila)]; }

    int rowCount(const QModelIndex &padre = {}) const override
    {
        // A flat list: rows have no children, so a valid parent has a count of 0.
        return padre.isValid() ? 0 : int(_registros.size());
    }
    // Only what assistive technology reads out for a row; the rows are painted.
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (rol != Qt::AccessibleTextRole || !_etiqueta || !i.isValid() || i.row() >= rowCount())
            return {};
        return _etiqueta(at(i.row()));
    }
    void setEtiqueta(std::function<QString(const Json &)> etiqueta) { _etiqueta = std::move(etiqueta); }

private:
    Json _registros = Json::array();
    std::function<QString(const Json &)> _etiqueta;
};

// ---- Rows --------------------------------------------------------------------------------------

// The rows: an item view over the records, painted row by row by the delegate. Its targets are
// the enabled row actions and, when rows open their record, the row itself (where no action
// is); it answers tooltips itself.
class VistaFilas : public ListaPintada {
public:
    explicit VistaFilas(TablaLista *tabla)
        : ListaPintada(tabla)
        , _tabla(tabla)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The row under the pointer, when rows open their record (also over one of its actions).
    int filaSobre() const { return _tabla->_alPulsarFila ? sobre().fila : -1; }

    // Everything a row holds fits: the view is as tall as its rows (the layout may give less, and
    // then it scrolls).
    QSize sizeHint() const override { return {QListView::sizeHint().width(), altoDe(200)}; }
    // At least three rows stay in view when the layout is short of space, or fewer if the list has
    // fewer; the preferred height above counts at most 200.
    QSize minimumSizeHint() const override { return {0, altoDe(3)}; }

protected:
    bool filaActivable(int) const override { return bool(_tabla->_alPulsarFila); }

    // The action under `pos` if shown and enabled there; else the row, when rows open their
    // record (the id is empty then).
    Objetivo objetivoEn(const QPoint &pos) const override
    {
        const QModelIndex i = indexAt(pos);
        if (!i.isValid())
            return {};
        for (const AccionFila &a : _tabla->acciones()) {
            // A hidden action has an empty rectangle, which contains no point, so it cannot be
            // hit.
            if (_tabla->rectAccion(i.row(), a.id).contains(pos)) {
                const Json &r = _tabla->_modelo->at(i.row());
                if (a.ejecutar && (!a.habilitar || a.habilitar(r)))
                    return {i.row(), a.id};
                // A disabled action is no target of its own, so the search stops and the point
                // counts as the row when rows open their record.
                break;
            }
        }
        if (_tabla->_alPulsarFila)
            return {i.row(), QString()};
        return {};
    }

    void activar(const Objetivo &o) override
    {
        // The target may date from before a reload that left fewer rows, so its row is checked
        // again before the record is read.
        if (o.fila < 0 || o.fila >= rowCountSafe())
            return;
        // Copies: the action or the opening may reload the list, which replaces the records.
        const Json registro = _tabla->_modelo->at(o.fila);
        if (o.id.isEmpty()) {
            if (const auto abrir = _tabla->_alPulsarFila)
                abrir(registro);
            return;
        }
        for (const AccionFila &a : _tabla->acciones())
            if (a.id == o.id && a.ejecutar) {
                // The function is copied for the same reason as the record: running it may call
                // setAcciones(), which replaces the list that holds it. The return right after it
                // keeps the loop from going on over that list.
                const auto accion = a.ejecutar;
                accion(registro);
                return;
            }
    }

    bool viewportEvent(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            const QString tip = _tabla->tooltipEn(h->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), tip, viewport());
            // The event is taken even when there is no text, so the base view does not look for a
            // tooltip of its own.
            return true;
        }
        return ListaPintada::viewportEvent(e);
    }

    // The columns follow the rows' width (which also changes when the scroll bar comes and goes).
    void resizeEvent(QResizeEvent *e) override
    {
        QListView::resizeEvent(e);
        _tabla->recalcular();
    }

private:
    // A size hint can be asked before setModel() has run, and then counts no rows.
    int rowCountSafe() const { return model() ? model()->rowCount() : 0; }
    // The height of the first `n` rows, each with its divider.
    int altoDe(int n) const
    {
        const int filas = std::min(rowCountSafe(), n);
        // With one height for all, ten rows are a single product. With several lines the height of
        // each counted row is asked, which runs the column functions on its record; the callers'
        // limits on `n` bound that work.
        if (!_tabla->_variasLineas)
            return filas * (TablaLista::kAltoFila + 1);
        int alto = 0;
        for (int i = 0; i < filas; ++i)
            alto += _tabla->altoFila(i) + 1;
        return alto;
    }

    TablaLista *_tabla;
};

class TablaLista::Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(TablaLista *tabla)
        : QStyledItemDelegate(tabla)
        , _tabla(tabla)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        // The extra pixel is the divider at the top of the row; rectCelda() and altoDe() count it
        // too, and the three must agree or cells drift from their rows.
        return {0, _tabla->altoFila(i.row()) + 1};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const QWidget *w = _tabla->_vista->viewport();
        const OrvaneColors &c = OrvaneColorsX::c(w);
        const int fila = i.row();
        const QRect r = o.rect;
        // Opacity, font and pen are set while a row is painted; restoring them at the end keeps a
        // dimmed row from dimming the next.
        p->save();
        // The divider above every row but the first.
        if (fila > 0)
            p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c.border);
        // Under the pointer, or highlighted by the keyboard.
        if (_tabla->_vista->filaSobre() == fila || _tabla->_vista->filaResaltada() == fila)
            p->fillRect(QRect(r.left(), r.top() + 1, r.width(), r.height() - 1), c.surface2);
        const Json &registro = _tabla->_modelo->at(fila);
        // Set after the divider and the highlight are filled, so only the cells and actions of the
        // row fade.
        if (_tabla->_atenuada && _tabla->_atenuada(registro))
            p->setOpacity(kAtenuada);
        const QList<Columna> &cols = _tabla->_columnas;
        for (int k = 0; k < cols.size(); ++k) {
            if (cols[k].celda)
                pintarCelda(*p, _tabla->rectCelda(fila, k), cols[k].celda(registro), cols[k].alineacion,
                            cols[k].lineas, c, w);
            else
                pintarAcciones(*p, fila, registro, c);
        }
        p->restore();
    }

private:
    static void pintarCelda(QPainter &p, const QRect &box, const Celda &celda, Qt::Alignment alineacion,
                            int maxLineas, const OrvaneColors &c, const QWidget *w)
    {
        switch (celda.tipo) {
        case Celda::Tipo::texto: {
            const TextStyle estilo = OrvaneColorsX::ts(w, celda.estilo);
            const QFont f = estilo.font();
            const QFontMetrics fm(f);
            // The cell's own tone comes first, then the colour of its style, then the theme's text
            // colour. The icon takes the same ink as the text.
            const QColor tinta = celda.tono ? c[celda.tono] : estilo.color.value_or(c.text);
            QRect caja = box;
            if (!celda.icono.isNull()) {
                const QRectF marca(box.left(), box.center().y() - Celda::kIcono / 2.0 + 0.5, Celda::kIcono, Celda::kIcono);
                celda.icono.paint(p, marca, Celda::kIcono, tinta);
                caja.setLeft(box.left() + Celda::kIcono + kSeparacionIcono);
            }
            p.setFont(f);
            p.setPen(tinta);
            const int flags = Qt::AlignVCenter | (alineacion & Qt::AlignHorizontal_Mask) | Qt::TextSingleLine;
            const int n = lineasDe(celda, maxLineas);
            // A text with breaks in a column of one line also ends here: TextSingleLine draws the
            // breaks as spaces.
            if (n <= 1) {
                p.drawText(caja, flags, fm.elidedText(celda.texto, Qt::ElideRight, caja.width()));
                break;
            }
            // The lines as one block in the middle of the cell; past the last one allowed, the
            // last shown ends in an ellipsis.
            const QStringList lineas = celda.texto.split(u'\n');
            const int paso = pasoDeLinea(estilo);
            // Two lines of 18 in a cell 60 high start (60 - 36) / 2 = 12 below its top, and the
            // second one 18 further down.
            int y = caja.top() + (caja.height() - n * paso) / 2;
            for (int k = 0; k < n; ++k, y += paso) {
                QString linea = lineas[k];
                // Added even when that line fits by itself, to tell that more lines follow;
                // elidedText() then cuts the result if it has become too wide.
                if (k == n - 1 && lineas.size() > n)
                    linea += u'…';
                p.drawText(QRect(caja.left(), y, caja.width(), paso), flags,
                           fm.elidedText(linea, Qt::ElideRight, caja.width()));
            }
            break;
        }
        case Celda::Tipo::cifra:
            NumericCell::paint(p, box, celda.texto, celda.tono ? c[celda.tono] : c.text, celda.fuerte);
            break;
        case Celda::Tipo::insignia: {
            // The width is the text's natural one, held to the cell and to anchoMaximo when that
            // is above 0. The lambda serves both badges, so each is aligned by its own width.
            const auto pildora = [&](const QString &texto, qreal y) {
                const QSizeF natural = AppStatusBadge::naturalSize(texto);
                qreal ancho = std::min<qreal>(natural.width() + 1, box.width());
                if (celda.anchoMaximo > 0)
                    ancho = std::min(ancho, celda.anchoMaximo);
                // QRect::right() is left + width - 1, hence the 1 added for right alignment: in a
                // box 100 wide starting at 10, a badge of 40 begins at 109 + 1 - 40 = 70.
                qreal x = box.left();
                if (alineacion & Qt::AlignHCenter)
                    x += (box.width() - ancho) / 2;
                else if (alineacion & Qt::AlignRight)
                    x = box.right() + 1 - ancho;
                return QRectF(x, y, ancho, natural.height());
            };
            const qreal alto = AppStatusBadge::naturalSize(celda.texto).height();
            const bool dos = !celda.textoBajo.isEmpty();
            // Two badges are centred as one block: with a height of 20 in a box of 44, the block
            // is 42 high, the first starts at 1 and the second at 1 + 20 + 2 = 23.
            const qreal arriba = box.top() + (box.height() - (dos ? 2 * alto + kEntreInsignias : alto)) / 2;
            const QColor fg = celda.colorFijo.isValid() ? celda.colorFijo
                            : celda.tono                ? c[celda.tono]
                                                        : AppStatusBadge::kindColor(celda.clase, c);
            // The background is the cell's own slot if it has one, else the foreground colour made
            // translucent by alfaFondo.
            AppStatusBadge::paint(p, pildora(celda.texto, arriba), celda.texto, fg,
                                  celda.fondo ? c[celda.fondo] : withAlpha(fg, celda.alfaFondo));
            if (dos) {
                const QColor bajo = celda.tonoBajo ? c[celda.tonoBajo] : c.text2;
                AppStatusBadge::paint(p, pildora(celda.textoBajo, arriba + alto + kEntreInsignias), celda.textoBajo, bajo,
                                      withAlpha(bajo, celda.alfaFondo));
            }
            break;
        }
        }
    }

    void pintarAcciones(QPainter &p, int fila, const Json &registro, const OrvaneColors &c) const
    {
        const auto *vista = _tabla->_vista;
        p.setRenderHint(QPainter::Antialiasing);
        for (const AccionFila &a : _tabla->_acciones) {
            const QRect box = _tabla->rectAccion(fila, a.id);
            if (box.isEmpty())
                continue;
            // The same condition decides in objetivoEn() whether a press counts and in
            // accionesDe() what is reported as enabled; all three must change together.
            const bool habilitada = a.ejecutar && (!a.habilitar || a.habilitar(registro));
            const QColor tono = a.tono ? c[a.tono] : c.text2;
            if (habilitada) {
                const VistaFilas::Objetivo yo{fila, a.id};
                qreal tinte = 0;
                // Pressed is asked before hovered, because a pressed button is normally under the
                // pointer too and would otherwise show the weaker tint.
                if (vista->pulsado() == yo)
                    tinte = 0.10;
                else if (vista->sobre() == yo)
                    tinte = 0.05;
                if (tinte > 0) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(withAlpha(tono, tinte));
                    p.drawRoundedRect(QRectF(box), 6, 6);
                }
            }
            a.icono.paint(p, QRectF(box), kIconoAccion, habilitada ? tono : c.border2);
        }
    }

    TablaLista *_tabla;
};

// ---- Header ------------------------------------------------------------------------------------

// A header title: the label in the header style and, when sortable, the sort mark after it
// (before it in a right-aligned column), both in accent on the current key.
class CabeceraTabla::Titulo : public QWidget {
public:
    Titulo(Columna col, CabeceraTabla *cabecera)
        : QWidget(cabecera)
        , _col(std::move(col))
        , _cabecera(cabecera)
    {
        setObjectName(u"cabecera_"_s + _col.titulo);
        // A sortable title is a control, and says what pressing it does.
        setAccessibleName(ordenable() ? u"Ordenar por "_s + _col.titulo : _col.titulo);
        if (!_col.clave.isEmpty())
            setCursor(Qt::PointingHandCursor);
    }

    const Columna &columna() const { return _col; }
    bool ordenable() const { return !_col.clave.isEmpty(); }
    bool completo() const
    {
        // Measured with the header font that recalcular() chose last, against the width left after
        // the sort mark. The answer therefore holds only once the columns have been placed.
        return QFontMetrics(_cabecera->_tabla->_fuenteCabecera).horizontalAdvance(_col.titulo)
            <= width() - (ordenable() ? kMarcaOrden : 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool esClave = ordenable() && _col.clave == _cabecera->_clave;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tinta = esClave ? c.accent : c.text3;
        const QFont f = _cabecera->_tabla->_fuenteCabecera;
        p.setFont(f);
        const QFontMetrics fm(f);
        const int hueco = ordenable() ? kMarcaOrden : 0;
        const QString texto = fm.elidedText(_col.titulo, Qt::ElideRight, std::max(0, width() - hueco));
        const int ancho = fm.horizontalAdvance(texto);
        int x = 0;
        // Text and mark are aligned as one block. In a title 100 wide with a text of 40, right
        // alignment gives x = 100 - 40 - 17 = 43: the mark is painted at 43 and the text from 60
        // to the edge.
        if (_col.alineacion & Qt::AlignRight)
            x = width() - ancho - hueco;
        else if (_col.alineacion & Qt::AlignHCenter)
            x = (width() - ancho - hueco) / 2;
        x = std::max(0, x);
        // Ascending only on the current key in ascending order.
        const Glyph marca = esClave && _cabecera->_ascendente ? kOrdenAsc : kOrden;
        if (ordenable() && (_col.alineacion & Qt::AlignRight)) {
            marca.paint(p, QRectF(x, 0, 13, height()), 13, tinta);
            x += hueco;
        }
        p.setPen(tinta);
        p.drawText(QRect(x, 0, ancho + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, texto);
        if (ordenable() && !(_col.alineacion & Qt::AlignRight))
            marca.paint(p, QRectF(x + ancho + 4, 0, 13, height()), 13, tinta);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Releasing outside the title cancels the press, and a title without a key does nothing.
        if (ordenable() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())
            && _cabecera->_tabla->_alOrdenar) {
            // The copy keeps the callback alive while it runs, even if it installs another one
            // through setAlOrdenar().
            const auto alOrdenar = _cabecera->_tabla->_alOrdenar;
            alOrdenar(_col.clave);
        }
    }

private:
    Columna _col;
    CabeceraTabla *_cabecera;
};

CabeceraTabla::CabeceraTabla(TablaLista *tabla)
    : QWidget(tabla)
    , _tabla(tabla)
{
    setFixedHeight(kAltoCabecera);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CabeceraTabla::reconstruir()
{
    // The old titles are deleted at once and the new ones have no geometry yet: colocar() must
    // follow, through recalcular(), or they stay unplaced.
    qDeleteAll(_titulos);
    _titulos.clear();
    for (const Columna &c : _tabla->_columnas) {
        auto *t = new Titulo(c, this);
        // Children added to a parent that is already visible stay hidden until shown.
        t->show();
        _titulos.append(t);
    }
}

void CabeceraTabla::setOrden(const QString &clave, bool ascendente)
{
    // Only the mark changes here; the records keep their order, and sorting them is left to the
    // owner.
    _clave = clave;
    _ascendente = ascendente;
    for (Titulo *t : std::as_const(_titulos))
        t->update();
}

void CabeceraTabla::colocar(const QList<int> &anchos)
{
    const QList<int> x = bordes(anchos);
    // Same inset as rectCelda(), so a title lines up with the cells under it. Both sizes bound the
    // loop because the widths may still be those of a previous set of columns.
    for (int i = 0; i < _titulos.size() && i < anchos.size(); ++i)
        _titulos[i]->setGeometry(x[i] + TablaLista::kRelleno, 0, std::max(0, anchos[i] - 2 * TablaLista::kRelleno),
                                 height());
}

QWidget *CabeceraTabla::celda(const QString &titulo) const
{
    // Titles are matched by their text, so of two columns with the same title the first is found.
    for (Titulo *t : _titulos)
        if (t->columna().titulo == titulo)
            return t;
    return nullptr;
}

bool CabeceraTabla::completa(const QString &titulo) const
{
    for (Titulo *t : _titulos)
        if (t->columna().titulo == titulo)
            return t->completo();
    return false;
}

void CabeceraTabla::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // Only the top corners are rounded, by 14; the bottom stays square because the rows continue
    // below it.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + 14);
    path.quadTo(r.topLeft(), QPointF(r.left() + 14, r.top()));
    path.lineTo(r.right() - 14, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 14));
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, c.surface2);
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), c.border);
}

// ---- Table -------------------------------------------------------------------------------------

namespace {
// The line between the rows and the footer.
class LineaPie : public QWidget {
public:
    explicit LineaPie(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).border); }
};
} // namespace

TablaLista::TablaLista(QList<Columna> columnas, QList<AccionFila> acciones, QWidget *parent)
    : QWidget(parent)
    , _columnas(std::move(columnas))
    , _acciones(std::move(acciones))
    , _modelo(new Modelo(this))
{
    auto *interior = new QWidget;
    _cabecera = new CabeceraTabla(this);
    // Header and view are constructed with the table, which they keep as a back pointer, and are
    // then moved into the card's inner widget, whose layout holds them.
    _cabecera->setParent(interior);
    _vista = new VistaFilas(this);
    _vista->setParent(interior);
    _vista->setModel(_modelo);
    _vista->setItemDelegate(new Delegado(this));
    _divisorPie = new LineaPie(interior);
    _divisorPie->hide();

    _col = new QVBoxLayout(interior);
    _col->setContentsMargins(0, 0, 0, 0);
    _col->setSpacing(0);
    _col->addWidget(_cabecera);
    _col->addWidget(_vista, 1);
    _col->addWidget(_divisorPie);

    auto *card = new AppCard(interior, QMargins(), this);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(card);

    _cabecera->reconstruir();
    _variasLineas = conVariasLineas(_columnas);
    seguirAltos();
}

void TablaLista::seguirAltos()
{
    // Rows of one height are laid out without asking each its height. Rows of their own heights
    // are asked a few hundred at a time between frames, so a page of thousands keeps the window
    // answering while the rest are measured.
    _vista->setUniformItemSizes(!_variasLineas);
    _vista->setLayoutMode(_variasLineas ? QListView::Batched : QListView::SinglePass);
    _vista->setBatchSize(kFilasPorTanda);
}

TablaLista::~TablaLista() = default;

void TablaLista::setColumnas(QList<Columna> columnas)
{
    _columnas = std::move(columnas);
    // Rows of one height are laid out without asking each its height (a page of thousands).
    _variasLineas = conVariasLineas(_columnas);
    seguirAltos();
    // The order matters: the texts are measured with the new columns, the header gets its new
    // titles, and recalcular() then uses the measures to place them.
    medirTextos();
    _cabecera->reconstruir();
    recalcular();
    _vista->viewport()->update();
}

void TablaLista::setAcciones(QList<AccionFila> acciones)
{
    _acciones = std::move(acciones);
    recalcular();
}

void TablaLista::setRegistros(Json registros)
{
    // The model goes first, since the counts and measures below read the new records through it.
    _modelo->set(std::move(registros));
    // The actions column is as wide as the most actions a row shows. Only whether each shows is
    // asked (not whether it is enabled), and no more once a row shows them all: a list loaded
    // whole asks this of every one of its thousands of rows.
    _maxAcciones = 0;
    for (int i = 0; i < filas() && _maxAcciones < _acciones.size(); ++i) {
        const Json &registro = _modelo->at(i);
        int mostradas = 0;
        // An action without `mostrar` is shown in every row. If three rows show 1, 2 and 1 actions
        // the maximum is 2, and the column reserves 2 * 32 + 4 = 68.
        for (const AccionFila &a : _acciones)
            mostradas += !a.mostrar || a.mostrar(registro);
        _maxAcciones = std::max(_maxAcciones, mostradas);
    }
    medirTextos();
    _vista->scrollToTop();
    // The view's size hint depends on the number of rows; without this the layout would keep the
    // height of the previous list.
    _vista->updateGeometry();
    recalcular();
}

const Json &TablaLista::registros() const { return _modelo->registros(); }

int TablaLista::filas() const { return _modelo->rowCount(); }

void TablaLista::setOrden(const QString &clave, bool ascendente) { _cabecera->setOrden(clave, ascendente); }

void TablaLista::setAtenuada(std::function<bool(const Json &)> atenuada) { _atenuada = std::move(atenuada); }

void TablaLista::setAlOrdenar(std::function<void(const QString &)> alOrdenar) { _alOrdenar = std::move(alOrdenar); }

void TablaLista::setAlPulsarFila(std::function<void(const Json &)> alPulsar) { _alPulsarFila = std::move(alPulsar); }

void TablaLista::setAyudaFila(std::function<QString(const Json &)> ayuda) { _ayudaFila = std::move(ayuda); }

void TablaLista::setEtiquetaFila(std::function<QString(const Json &)> etiqueta)
{
    _modelo->setEtiqueta(std::move(etiqueta));
}

QString TablaLista::etiquetaFila(int fila) const
{
    // Goes through the model's accessible role, the same path as a screen reader. A row out of
    // range gives an invalid index and so an empty text, as does a table with no label function.
    return _modelo->index(fila).data(Qt::AccessibleTextRole).toString();
}

void TablaLista::setPie(QWidget *pie)
{
    if (_pie)
        _pie->deleteLater();
    _pie = pie;
    if (_pie) {
        _col->addWidget(_pie);
        _divisorPie->show();
    } else {
        _divisorPie->hide();
    }
}

void TablaLista::refrescar() { _vista->viewport()->update(); }

QListView *TablaLista::vista() const { return _vista; }

QWidget *TablaLista::areaFilas() const { return _vista->viewport(); }

QList<int> TablaLista::anchosActuales() const { return _anchos; }

void TablaLista::medirTextos()
{
    // One entry per column, 0 where nothing is measured; recalcular() takes the larger of this and
    // the declared width, so a 0 leaves the declared one in force.
    _anchosTexto = QList<int>(_columnas.size(), 0);
    for (int k = 0; k < _columnas.size(); ++k) {
        const Columna &c = _columnas[k];
        if (!c.entera || !c.celda)
            continue;
        int ancho = 0;
        // Codes and dates of one list are alike: a page of thousands is measured on its first
        // records, so the window never waits for every one of them.
        for (int i = 0; i < std::min(filas(), kFilasMedidas); ++i) {
            const Celda celda = c.celda(_modelo->at(i));
            if (celda.tipo == Celda::Tipo::texto)
                ancho = std::max(ancho, anchoTexto(celda));
        }
        _anchosTexto[k] = ancho;
    }
}

void TablaLista::recalcular()
{
    // The rows and the header share the columns; the rows lose the scroll bar's width.
    const int ancho = _vista->viewport()->width() - 2 * kMargen;
    // The measured widths go into a copy. Written to _columnas they would pile up, and a column
    // would not narrow again when a list with shorter texts arrives.
    QList<Columna> columnas = _columnas;
    for (int k = 0; k < columnas.size() && k < _anchosTexto.size(); ++k)
        columnas[k].anchoCelda = std::max(columnas[k].anchoCelda, _anchosTexto[k]);
    // Before the first layout the viewport can be narrower than its margins, so the width is held
    // at 0.
    Reparto r = repartir(columnas, _maxAcciones, std::max(0, ancho));
    _anchos = std::move(r.anchos);
    _fuenteCabecera = r.fuente;
    _cabecera->colocar(_anchos);
    _cabecera->update();
    _vista->viewport()->update();
}

QRect TablaLista::rectCelda(int fila, int columna) const
{
    // The column is checked against _anchos, which is empty until the first recalcular(); until
    // then a cell has no rectangle.
    if (columna < 0 || columna >= _anchos.size() || fila < 0 || fila >= filas())
        return {};
    // In viewport coordinates: the vertical place comes from the view and follows the scrolling,
    // while the horizontal one comes from the shared widths. The 1 added to the top skips the
    // divider.
    const QRect fila0 = _vista->visualRect(_modelo->index(fila));
    const QList<int> x = bordes(_anchos);
    return {x[columna] + kRelleno, fila0.top() + 1, std::max(0, _anchos[columna] - 2 * kRelleno), altoFila(fila)};
}

int TablaLista::altoFila(int fila) const
{
    if (!_variasLineas || fila < 0 || fila >= filas())
        return kAltoFila;
    // The tallest cell decides, and kAltoFila is the least. Three lines with an advance of 18 need
    // 54 plus kRellenoVertical above and below. The column functions run here each time, so they
    // should stay cheap.
    int alto = kAltoFila;
    const Json &registro = _modelo->at(fila);
    for (const Columna &c : _columnas) {
        if (!c.celda || c.lineas <= 1)
            continue;
        const Celda celda = c.celda(registro);
        const int n = lineasDe(celda, c.lineas);
        if (n > 1)
            alto = std::max(alto, n * pasoDeLinea(celda.estilo) + 2 * kRellenoVertical);
    }
    return alto;
}

QRect TablaLista::rectAccion(int fila, const QString &id) const
{
    // The last column without `celda` is the one for actions. With none, -1 goes to rectCelda(),
    // which returns an empty rectangle.
    int columna = -1;
    for (int k = 0; k < _columnas.size(); ++k)
        if (!_columnas[k].celda)
            columna = k;
    const QRect celda = rectCelda(fila, columna);
    if (celda.isEmpty())
        return {};
    const Json &r = _modelo->at(fila);
    // Hidden actions take no place: with three actions and the second hidden, the third starts 32
    // + 4 = 36 from the left, right after the first. An unknown or hidden id ends in an empty
    // rectangle.
    int x = celda.left();
    for (const AccionFila &a : _acciones) {
        if (a.mostrar && !a.mostrar(r))
            continue;
        if (a.id == id)
            return {x, celda.top() + (celda.height() - kBoton) / 2, kBoton, kBoton};
        x += kBoton + kEntreBotones;
    }
    return {};
}

Celda TablaLista::celda(int fila, int columna) const
{
    if (fila < 0 || fila >= filas() || columna < 0 || columna >= _columnas.size() || !_columnas[columna].celda)
        return {};
    return _columnas[columna].celda(_modelo->at(fila));
}

QList<QPair<QString, bool>> TablaLista::accionesDe(int fila) const
{
    QList<QPair<QString, bool>> r;
    // Gives the shown actions in the order they are painted, each with whether it can run; a row
    // out of range gives an empty list.
    if (fila < 0 || fila >= filas())
        return r;
    const Json &registro = _modelo->at(fila);
    for (const AccionFila &a : _acciones)
        if (!a.mostrar || a.mostrar(registro))
            r.append({a.id, a.ejecutar && (!a.habilitar || a.habilitar(registro))});
    return r;
}

QString TablaLista::tooltipEn(const QPoint &pos) const
{
    const QModelIndex i = _vista->indexAt(pos);
    if (!i.isValid())
        return {};
    const int fila = i.row();
    // The search goes from the most specific to the least: action, the cell's own text, a cut
    // text, then the row's. An action answers even when disabled.
    for (const AccionFila &a : _acciones)
        if (rectAccion(fila, a.id).contains(pos))
            return textoPlano::tooltip(a.ayudaEn(_modelo->at(fila)));
    const Json &registro = _modelo->at(fila);
    for (int k = 0; k < _columnas.size(); ++k) {
        const QRect box = rectCelda(fila, k);
        if (!box.contains(pos) || !_columnas[k].celda)
            continue;
        // A cell's own tooltip; else only a cut text shows itself whole.
        const Celda c = _columnas[k].celda(registro);
        if (!c.ayuda.isEmpty())
            return textoPlano::tooltip(c.ayuda);
        // A text 120 wide measures 121 with its slack; in a box of 120 the test is 120 > 120, so
        // it counts as whole. A text with 3 breaks in a column of 3 lines has a fourth line that
        // is not shown, so it counts as cut.
        if (c.tipo == Celda::Tipo::texto
            && (anchoTexto(c) - 1 > box.width() || (_columnas[k].lineas > 1 && c.texto.count(u'\n') >= _columnas[k].lineas)))
            return textoPlano::tooltip(c.texto);
        // The cell under the pointer was found and has nothing to add, so the row's own help is
        // next.
        break;
    }
    return _ayudaFila ? textoPlano::tooltip(_ayudaFila(registro)) : QString();
}

} // namespace tabla
