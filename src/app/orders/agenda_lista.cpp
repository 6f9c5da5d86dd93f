/*
 * Paints the agenda as a list of cards, one per group, each with a header and its orders. mostrar
 * flattens the groups into a single sequence of header, row and gap entries, which the model
 * stores and the delegate draws; no widgets are created per order. A card is not an entry of its
 * own: its border comes from neighbouring entries that each draw their slice. Pointer handling
 * goes through objetivoEn and activar, which accept order rows only. The mode is stored with the
 * entries, since it changes both the painted text and the accessible label.
 */
#include "agenda_lista.h"

#include "kit/app_data_table.h"
#include "kit/app_status_badge.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "orders/agenda_ventana.h"
#include "orders/ordenes_servicio_estados.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoTecnicoAgenda = regularGlyph(0xE4C2);  // user

constexpr int kRellenoTarjetaAgenda = Metrics::kGapBlock;  // inside the card, left and right
constexpr int kEntreColumnasAgenda = Metrics::kGapRow;

// One type for the three kinds of entry; the default is a gap. mostrar fills it by position, so
// the order of the fields matters.
struct EntradaAgenda {
    AgendaLista::Tipo tipo = AgendaLista::Tipo::hueco;
    QString nombre;    // cabecera: the group's name
    int cantidad = 0;  // cabecera: its orders
    Json orden;        // fila
    QDateTime momento; // fila: programmed, local
    bool ultima = false;  // fila: the last of its card
};

// Where the parts of a row go.
struct ColumnasFilaAgenda {
    QRect hora, cliente, codigo, estado, total;
};

// The state column fits the widest of the known labels; an unknown longer one is cut.
int anchoEstadoAgenda()
{
    qreal ancho = 0;
    for (const QString &e : ordenes_estados::estados())
        ancho = std::max(ancho, AppStatusBadge::naturalSize(ordenes_estados::etiquetaEstadoOrden(e)).width());
    // Rounded up, with one pixel to spare, so that a fractional text width does not cut the widest
    // label.
    return int(std::ceil(ancho)) + 1;
}

// Places the fixed columns from both ends, time at the left, total and state at the right, and
// splits the rest between customer and code.
ColumnasFilaAgenda columnasAgenda(const QRect &fila)
{
    ColumnasFilaAgenda c;
    const QRect dentro = fila.adjusted(kRellenoTarjetaAgenda, 0, -kRellenoTarjetaAgenda, 0);
    const int estado = anchoEstadoAgenda();
    c.hora = QRect(dentro.left(), dentro.top(), AgendaLista::kColumnaHora, dentro.height());
    // QRect::right() is the last pixel inside, hence the + 1: with left 10 and width 100 it is
    // 109, and a column 30 wide starts at 80 and ends on 109.
    c.total = QRect(dentro.right() + 1 - AgendaLista::kColumnaTotal, dentro.top(), AgendaLista::kColumnaTotal,
                    dentro.height());
    c.estado = QRect(c.total.left() - kEntreColumnasAgenda - estado, dentro.top(), estado, dentro.height());
    // The customer takes three shares of what is left, the code two.
    const int libre = std::max(0, c.estado.left() - kEntreColumnasAgenda - (c.hora.right() + 1 + kEntreColumnasAgenda)
                                      - kEntreColumnasAgenda);
    // The integer division leaves its remainder to the code: of 101 free pixels the customer gets
    // 60 and the code 41.
    const int cliente = libre * 3 / 5;
    c.cliente = QRect(c.hora.right() + 1 + kEntreColumnasAgenda, dentro.top(), cliente, dentro.height());
    c.codigo = QRect(c.cliente.right() + 1 + kEntreColumnasAgenda, dentro.top(), libre - cliente, dentro.height());
    return c;
}

// An order without a programmed moment carries an invalid QDateTime, whose text is empty.
QString horaAgenda(const EntradaAgenda &e)
{
    return e.momento.toString(u"HH:mm"_s);
}

QString textoOAgenda(const Json &orden, const char *clave, const QString &siFalta)
{
    const QString t = json::str(orden, clave);
    return t.isEmpty() ? siFalta : t;
}

// An order that has no state counts as a draft, both in the painting and in textosFila.
QString estadoAgenda(const Json &orden)
{
    return json::str(orden, "estado", u"borrador"_s);
}

} // namespace

// ---- Model -------------------------------------------------------------------------------------

class AgendaLista::Modelo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Entries and mode change inside one reset, so the view never reads new rows with the old
    // mode.
    void set(QList<EntradaAgenda> entradas, ModoAgenda modo)
    {
        beginResetModel();
        _entradas = std::move(entradas);
        _modo = modo;
        endResetModel();
    }
    // Does not check the index; callers must pass one below rowCount().
    const EntradaAgenda &at(int i) const { return _entradas[i]; }
    ModoAgenda modo() const { return _modo; }

    // A flat list: a valid parent has no children.
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_entradas.size()); }

    // Offers only the accessible text. The delegate takes whole entries through at() instead of
    // asking for roles.
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _entradas.size())
            return {};
        if (rol == Qt::AccessibleTextRole)
            return etiqueta(i.row());
        return {};
    }

    // The text for assistive tools. An order without a commercial code is named by its id, as in
    // "Orden #12 a las 09:30"; the day is added only in week mode, where the time alone would be
    // ambiguous.
    QString etiqueta(int fila) const
    {
        const EntradaAgenda &e = _entradas[fila];
        switch (e.tipo) {
        case Tipo::cabecera:
            return e.nombre.toUpper() + u" · "_s + cantidad::conteo(e.cantidad, u"orden"_s, u"órdenes"_s);
        case Tipo::fila: {
            QString codigo = json::str(e.orden, "codigo_comercial");
            if (codigo.isEmpty())
                codigo = u"#"_s + json::str(e.orden, "id_orden");
            QString t = u"Orden "_s + codigo;
            if (_modo == ModoAgenda::semana)
                t += u" el "_s + diaCortoAgenda(e.momento.date());
            return t + u" a las "_s + horaAgenda(e);
        }
        case Tipo::hueco:
            break;
        }
        return {};
    }

private:
    QList<EntradaAgenda> _entradas;
    ModoAgenda _modo = ModoAgenda::dia;
};

// ---- Painting ----------------------------------------------------------------------------------

class AgendaLista::Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(AgendaLista *lista)
        : QStyledItemDelegate(lista)
        , _lista(lista)
    {
    }

    // Only the height is decided here, by the kind of entry.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        switch (_lista->_modelo->at(i.row()).tipo) {
        case Tipo::cabecera: return {0, kAltoCabecera};
        case Tipo::fila: return {0, kAltoFila};
        case Tipo::hueco: break;
        }
        return {0, kEntreTarjetas};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const EntradaAgenda &e = _lista->_modelo->at(i.row());
        // A gap paints nothing, so the background behind the list separates the cards.
        if (e.tipo == Tipo::hueco)
            return;
        const QWidget *w = _lista->viewport();
        const OrvaneColors &c = OrvaneColorsX::c(w);
        const QRect r = o.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The rectangle drawn below reaches past this entry; without the clip it would paint over
        // its neighbours.
        p->setClipRect(r);
        // The card is one rounded rectangle cut into its entries: each draws the part of it that
        // falls in its own rectangle, so only the header has the top corners and only the last row
        // the bottom ones.
        const qreal radio = Metrics::kRadiusCard;
        // Twice the radius pushes the unwanted corners well outside the clip. With a radius of 10,
        // a middle row's rectangle starts 20 above and ends 20 below the row, so only its straight
        // sides show.
        const int mas = int(2 * radio);
        QRectF tarjeta(r.adjusted(0, e.tipo == Tipo::cabecera ? 0 : -mas, -1, e.ultima ? -1 : mas));
        // The pen is centred on the outline, so half a pixel inwards makes the one-pixel border
        // fall on whole pixels instead of blurring over two.
        tarjeta.adjust(0.5, 0.5, -0.5, -0.5);
        // Only order rows are highlighted, in line with objetivoEn, which gives no target for
        // headers or gaps.
        const bool sobre = e.tipo == Tipo::fila && _lista->sobre().fila == i.row();
        p->setPen(QPen(c.border, 1));
        p->setBrush(e.tipo == Tipo::cabecera ? c.surface2 : (sobre ? c.surface2 : c.surface));
        p->drawRoundedRect(tarjeta, radio, radio);
        // The line above every row (it closes the header band for the first one).
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c.border);
        if (e.tipo == Tipo::cabecera)
            pintarCabecera(*p, r, e, c, w);
        else
            pintarFila(*p, r, e, c, w);
        p->restore();
    }

private:
    // Draws icon, name and count from left to right. The count's width is reserved first, so a
    // long name is the part that gets shortened.
    void pintarCabecera(QPainter &p, const QRect &r, const EntradaAgenda &e, const OrvaneColors &c, const QWidget *w) const
    {
        const QRect dentro = r.adjusted(kRellenoTarjetaAgenda, 1, -kRellenoTarjetaAgenda, 0);
        const int icono = 16;
        kIconoTecnicoAgenda.paint(p, QRectF(dentro.left(), dentro.center().y() - icono / 2.0 + 0.5, icono, icono), icono, c.text3);
        const int x = dentro.left() + icono + Metrics::kGapInline;
        const QFont nombre = OrvaneColorsX::ts(w, AppType::label()).font();
        const QFont cuenta = OrvaneColorsX::ts(w, AppType::caption()).font();
        const QString textoCuenta = u"· "_s + cantidad::conteo(e.cantidad, u"orden"_s, u"órdenes"_s);
        const int anchoCuenta = QFontMetrics(cuenta).horizontalAdvance(textoCuenta) + 1;
        // With 200 pixels after the icon, a gap of 6 and a count of 60, the name may take 134.
        const int disponible = std::max(0, dentro.right() + 1 - x - Metrics::kGapLabel - anchoCuenta);
        const QString visible = QFontMetrics(nombre).elidedText(e.nombre.toUpper(), Qt::ElideRight, disponible);
        // Measured after the cut, so the count follows the visible name directly instead of
        // standing at the far right.
        const int anchoNombre = QFontMetrics(nombre).horizontalAdvance(visible);
        p.setFont(nombre);
        p.setPen(c.text2);
        p.drawText(QRect(x, dentro.top(), anchoNombre + 1, dentro.height()), Qt::AlignLeft | Qt::AlignVCenter, visible);
        p.setFont(cuenta);
        p.setPen(c.text3);
        p.drawText(QRect(x + anchoNombre + Metrics::kGapLabel, dentro.top(), anchoCuenta, dentro.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, textoCuenta);
    }

    void pintarFila(QPainter &p, const QRect &r, const EntradaAgenda &e, const OrvaneColors &c, const QWidget *w) const
    {
        // Starts one pixel lower, leaving the separator line out of the vertical centring.
        const ColumnasFilaAgenda col = columnasAgenda(r.adjusted(0, 1, 0, 0));
        const bool semana = _lista->_modelo->modo() == ModoAgenda::semana;
        const QFont hora = OrvaneColorsX::ts(w, AppType::title()).withWeight(700).font();
        const QFont pequena = OrvaneColorsX::ts(w, AppType::caption()).font();
        const QFont cliente = OrvaneColorsX::ts(w, AppType::title()).font();

        // Time, under its short day in week mode.
        const int altoHora = QFontMetrics(hora).height();
        const int altoPequena = QFontMetrics(pequena).height();
        if (semana) {
            // Both lines are centred as one block: heights of 14 and 20 make 34, so the block
            // starts 17 above the column's centre.
            const int y = col.hora.center().y() - (altoPequena + altoHora) / 2;
            linea(p, QRect(col.hora.left(), y, col.hora.width(), altoPequena), diaCortoAgenda(e.momento.date()), pequena, c.text3);
            linea(p, QRect(col.hora.left(), y + altoPequena, col.hora.width(), altoHora), horaAgenda(e), hora, c.text);
        } else {
            linea(p, col.hora, horaAgenda(e), hora, c.text);
        }

        // Customer, and the address under it when there is one.
        const QString direccion = json::str(e.orden, "direccion_servicio").trimmed();
        const QString nombre = textoOAgenda(e.orden, "nombre_cliente", u"-"_s);
        const int altoCliente = QFontMetrics(cliente).height();
        if (direccion.isEmpty()) {
            linea(p, col.cliente, nombre, cliente, c.text);
        } else {
            // The same centring, with 2 pixels between name and address.
            const int y = col.cliente.center().y() - (altoCliente + altoPequena + 2) / 2;
            linea(p, QRect(col.cliente.left(), y, col.cliente.width(), altoCliente), nombre, cliente, c.text);
            linea(p, QRect(col.cliente.left(), y + altoCliente + 2, col.cliente.width(), altoPequena), direccion, pequena,
                  c.text3);
        }

        linea(p, col.codigo, textoOAgenda(e.orden, "codigo_comercial", u"-"_s), pequena, c.text3);

        const auto estado = ordenes_estados::estadoOrdenServicio(estadoAgenda(e.orden));
        const QSizeF natural = AppStatusBadge::naturalSize(estado.etiqueta);
        // The pill takes its natural width, one pixel wider against rounding, but never more than
        // the column, so a long unknown state cannot run into the total.
        const QRectF pildora(col.estado.left(), col.estado.top() + (col.estado.height() - natural.height()) / 2,
                             std::min<qreal>(natural.width() + 1, col.estado.width()), natural.height());
        const QColor tono = c[estado.color];
        AppStatusBadge::paint(p, pildora, estado.etiqueta, tono, withAlpha(tono, 20.0 / 255.0));

        // A total that cannot be read is painted as a default Dinero, so the column is not left
        // blank.
        NumericCell::paint(p, col.total, moneda::formatoMoneda(Dinero::leer(e.orden, "total").value_or(Dinero())), c.text,
                           true);
    }

    // One line, cut with an ellipsis.
    static void linea(QPainter &p, const QRect &box, const QString &texto, const QFont &f, const QColor &color)
    {
        // Sets the painter's font and colour and leaves them set; every caller passes its own, so
        // the order of calls does not matter.
        p.setFont(f);
        p.setPen(color);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(f).elidedText(texto, Qt::ElideRight, box.width()));
    }

    AgendaLista *_lista;
};

// ---- View --------------------------------------------------------------------------------------

AgendaLista::AgendaLista(QWidget *parent)
    : ListaPintada(parent)
    , _modelo(new Modelo(this))
{
    // Headers, rows and the gaps between cards differ in height.
    setUniformItemSizes(false);
    setModel(_modelo);
    setItemDelegate(new Delegado(this));
}

AgendaLista::~AgendaLista() = default;

// Groups of two and one orders give six entries: header, row, last row, gap, header, last row. The
// gap goes before each group but the first, so the list neither starts nor ends with one.
void AgendaLista::mostrar(const QList<GrupoAgenda> &grupos, ModoAgenda modo)
{
    QList<EntradaAgenda> nuevas;
    for (const GrupoAgenda &g : grupos) {
        if (!nuevas.isEmpty())
            nuevas.append(EntradaAgenda{});
        nuevas.append(EntradaAgenda{Tipo::cabecera, g.nombre, int(g.ordenes.size()), Json(), {}, false});
        for (qsizetype k = 0; k < g.ordenes.size(); ++k) {
            const Json &o = g.ordenes[k];
            // The last order of each group is marked, since that row draws the card's bottom
            // corners.
            nuevas.append(EntradaAgenda{Tipo::fila, {}, 0, o, agenda::momentoProgramado(o).value_or(QDateTime()),
                                    k == g.ordenes.size() - 1});
        }
    }
    _modelo->set(std::move(nuevas), modo);
    // The new content may be another day or week, so the old scroll position has no meaning for
    // it.
    scrollToTop();
}

void AgendaLista::setAlPulsar(std::function<void(const Json &)> alPulsar)
{
    _alPulsar = std::move(alPulsar);
}

// Counts headers and gaps too, not just orders; the accessors below take indices in this same
// numbering.
int AgendaLista::entradas() const
{
    return _modelo->rowCount();
}

AgendaLista::Tipo AgendaLista::tipo(int entrada) const
{
    return _modelo->at(entrada).tipo;
}

// Headers and gaps return an empty Json here.
const Json &AgendaLista::orden(int entrada) const
{
    return _modelo->at(entrada).orden;
}

QString AgendaLista::etiqueta(int entrada) const
{
    return _modelo->etiqueta(entrada);
}

// In the viewport's coordinates, so it shifts as the list scrolls.
QRect AgendaLista::rectEntrada(int entrada) const
{
    return visualRect(_modelo->index(entrada));
}

// The same texts and fallbacks as pintarFila, uncut and in reading order. A row always gives seven
// strings, with the day empty outside week mode and the address empty when there is none; other
// entries give an empty list.
QStringList AgendaLista::textosFila(int entrada) const
{
    const EntradaAgenda &e = _modelo->at(entrada);
    if (e.tipo != Tipo::fila)
        return {};
    const bool semana = _modelo->modo() == ModoAgenda::semana;
    return {semana ? diaCortoAgenda(e.momento.date()) : QString(),
            horaAgenda(e),
            textoOAgenda(e.orden, "nombre_cliente", u"-"_s),
            json::str(e.orden, "direccion_servicio").trimmed(),
            textoOAgenda(e.orden, "codigo_comercial", u"-"_s),
            ordenes_estados::estadoOrdenServicio(estadoAgenda(e.orden)).etiqueta,
            moneda::formatoMoneda(Dinero::leer(e.orden, "total").value_or(Dinero()))};
}

ListaPintada::Objetivo AgendaLista::objetivoEn(const QPoint &pos) const
{
    // Empty space below the last entry gives an invalid index, which must be ruled out before the
    // model is read.
    const QModelIndex i = indexAt(pos);
    if (!i.isValid() || _modelo->at(i.row()).tipo != Tipo::fila)
        return {};
    return {i.row(), QString()};
}

void AgendaLista::activar(const Objetivo &o)
{
    // The target may date from before a reload, so its index and kind are checked again against
    // the current entries.
    if (o.fila < 0 || o.fila >= _modelo->rowCount() || _modelo->at(o.fila).tipo != Tipo::fila || !_alPulsar)
        return;
    // A copy: the dialog outlives any reload that replaces the rows.
    const Json orden = _modelo->at(o.fila).orden;
    // The callback is copied too, so a setAlPulsar call made while it runs does not destroy the
    // function being executed.
    const auto abrir = _alPulsar;
    abrir(orden);
}
