/*
 * Draws the ICA rates as painted rows and turns presses on their edit and delete marks into calls
 * to two callbacks. setTarifas puts the rates in Modelo and then refits the list's height;
 * Delegado paints each row straight from that same list instead of going through model roles.
 * Measuring and painting share one width helper and the same text styles, so a change to one needs
 * the same change in the other or the text no longer fits its row. Painting, hit testing and
 * tooltips ask rectAccion where an action sits, which keeps them in agreement.
 */
#include "tax/lista_tarifas_ica.h"

#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kUbicacionIca = regularGlyph(0xE316);  // map pin

constexpr int kRellenoIca = 12;
constexpr int kHuecoIca = 8;   // between rows
// Both the diameter of the location mark and the side of each action's square.
constexpr int kIconoIca = 32;

// The text column of a row `ancho` wide: what is left of the mark and the two actions.
int anchoTextoIca(int ancho)
{
    // For a row 400 wide, the padding takes 24, the mark 32 and the actions 64, which leaves 280
    // less the two gaps.
    return ancho - 2 * kRellenoIca - kIconoIca - Metrics::kGapIcon - 2 * kIconoIca - Metrics::kGapInline;
}

QFont fuenteTagIca()
{
    return AppType::caption().withWeight(700).font();
}

// Measured with the font the tag is painted in, so the word fits its box with a kGapLabel margin
// on each side.
int anchoTagIca()
{
    return QFontMetrics(fuenteTagIca()).horizontalAdvance(u"INACTIVA"_s) + 2 * Metrics::kGapLabel;
}

} // namespace

// Holds the rates and answers two accessibility roles. A painted row has no child widgets, so this
// is where its text and its actions are put into words.
class ListaTarifasIca::Modelo : public QAbstractListModel {
public:
    explicit Modelo(QObject *padre)
        : QAbstractListModel(padre)
    {
    }
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(tarifas.size()); }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= tarifas.size())
            return {};
        const TarifaIca &t = tarifas[i.row()];
        if (rol == Qt::AccessibleTextRole)
            return QString(nombreDe(t) + u", "_s + detalleDe(t) + (t.activa ? QString() : u", inactiva"_s));
        if (rol == Qt::AccessibleDescriptionRole)
            return QString(u"Editar tarifa "_s + nombreDe(t) + u"; Eliminar tarifa "_s + nombreDe(t));
        return {};
    }
    // The swap has to sit between the begin and end calls: the view then drops the indexes it
    // holds into the old list before it asks for the new rows.
    void reemplazar(QList<TarifaIca> nuevas)
    {
        beginResetModel();
        tarifas = std::move(nuevas);
        endResetModel();
    }

    QList<TarifaIca> tarifas;
};

class ListaTarifasIca::Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(ListaTarifasIca *lista)
        : QStyledItemDelegate(lista)
        , _lista(lista)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        // The same floor of 200 as in ajustarAlto, so the row heights the view uses add up to the
        // height the list gives itself.
        const int ancho = std::max(200, _lista->viewport()->width());
        return {ancho, altoFila(_lista->tarifas().value(i.row()), ancho)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const OrvaneColors &c = OrvaneColorsX::c(_lista->viewport());
        const TarifaIca &t = _lista->tarifas()[i.row()];
        // The row's rectangle includes the gap below it; the card leaves out those last 8 points.
        const QRect fila = o.rect.adjusted(0, 0, -1, -kHuecoIca);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // A rate not in force is still listed, faded.
        if (!t.activa)
            p->setOpacity(0.55);
        p->setPen(QPen(c.border, 1));
        p->setBrush(c.surface);
        // The half-point inset centres the 1-point border on whole pixels, which keeps it sharp.
        p->drawRoundedRect(QRectF(fila).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl,
                           Metrics::kRadiusControl);

        const QRectF marca(fila.left() + kRellenoIca, fila.top() + kRellenoIca, kIconoIca, kIconoIca);
        p->setPen(Qt::NoPen);
        p->setBrush(withAlpha(t.activa ? c.accent : c.text4, 0.12));
        p->drawEllipse(marca);
        kUbicacionIca.paint(*p, marca, 18, t.activa ? c.accent : c.text3);

        const int x = int(marca.right()) + Metrics::kGapIcon;
        const int ancho = anchoTextoIca(o.rect.width());
        // A rate not in force gives up room for the tag. altoFila subtracts the same amount;
        // otherwise the name could wrap to more lines than were measured.
        const int anchoNombre = ancho - (t.activa ? 0 : anchoTagIca() + Metrics::kGapLabel);
        const QString nombre = nombreDe(t);
        const qreal altoNombre = TextBlock::paint(*p, QRectF(x, fila.top() + kRellenoIca, anchoNombre, fila.height()),
                                                  nombre, AppType::title(), c.text);
        if (!t.activa) {
            // The tag follows the first line of the name.
            const QStringList lineas = TextBlock::lines(nombre, AppType::title(), anchoNombre);
            const int finLinea = QFontMetrics(AppType::title().font()).horizontalAdvance(lineas.value(0));
            // The min keeps the tag inside the text column: with a first line as wide as
            // anchoNombre, the tag ends exactly at x + ancho, before the actions.
            const QRectF tag(x + std::min(finLinea, anchoNombre) + Metrics::kGapLabel, fila.top() + kRellenoIca,
                             anchoTagIca(), 18);
            p->setPen(Qt::NoPen);
            p->setBrush(withAlpha(c.danger, 0.12));
            p->drawRoundedRect(tag, Metrics::kRadiusSmall, Metrics::kRadiusSmall);
            p->setFont(fuenteTagIca());
            p->setPen(c.danger);
            p->drawText(tag, Qt::AlignCenter, u"INACTIVA"_s);
        }
        TextBlock::paint(*p, QRectF(x, fila.top() + kRellenoIca + altoNombre + Metrics::kGapHair, ancho, fila.height()),
                         detalleDe(t), AppType::caption(), c.text3);

        const auto sobre = _lista->sobre();
        for (const QString &id : {u"editar"_s, u"eliminar"_s}) {
            const QRect r = _lista->rectAccion(i.row(), id);
            if (sobre.fila == i.row() && sobre.id == id) {
                p->setPen(Qt::NoPen);
                p->setBrush(c.surface2);
                p->drawRoundedRect(QRectF(r), Metrics::kRadiusSmall, Metrics::kRadiusSmall);
            }
            const bool eliminar = id == u"eliminar"_s;
            const QColor tono = _lista->ocupada() ? c.border2 : eliminar ? c.danger : c.text2;
            (eliminar ? glifo::eliminar : glifo::editar).paint(*p, QRectF(r), 17, tono);
        }
        p->restore();
    }

private:
    ListaTarifasIca *_lista;
};

// The model and the delegate are children of the list, so Qt deletes them with it. Uniform sizes
// are off because a wrapped name makes its row taller than the others.
ListaTarifasIca::ListaTarifasIca(AlElegir editar, AlElegir eliminar, QWidget *parent)
    : ListaPintada(parent)
    , _modelo(new Modelo(this))
    , _editar(std::move(editar))
    , _eliminar(std::move(eliminar))
{
    setObjectName(u"listaTarifasIca"_s);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setModel(_modelo);
    setItemDelegate(new Delegado(this));
}

ListaTarifasIca::~ListaTarifasIca() = default;

// The rates must be in the model first, since ajustarAlto measures what the model holds.
void ListaTarifasIca::setTarifas(QList<TarifaIca> tarifas)
{
    _modelo->reemplazar(std::move(tarifas));
    ajustarAlto();
    scheduleDelayedItemsLayout();
}

const QList<TarifaIca> &ListaTarifasIca::tarifas() const
{
    return _modelo->tarifas;
}

// The flag changes colours and hit testing but no sizes, so a repaint is enough.
void ListaTarifasIca::setOcupada(bool ocupada)
{
    _ocupada = ocupada;
    viewport()->update();
}

// Gives an empty rectangle for a row the view cannot place or an unknown id, so nothing is hit
// there. QRect's right edge is inclusive, hence the + 1: in a row spanning 0 to 399, "eliminar"
// covers 356 to 387, which leaves 12 of padding.
QRect ListaTarifasIca::rectAccion(int fila, const QString &id) const
{
    const QRect r = visualRect(_modelo->index(fila));
    if (!r.isValid())
        return {};
    // Centres on the card, not on the whole row: a row 64 high gives (64 - 8 - 32) / 2 = 12 from
    // the top.
    const int y = r.top() + (r.height() - kHuecoIca - kIconoIca) / 2;
    const int derecha = r.right() - kRellenoIca;
    if (id == u"eliminar"_s)
        return {derecha - kIconoIca + 1, y, kIconoIca, kIconoIca};
    if (id == u"editar"_s)
        return {derecha - 2 * kIconoIca - Metrics::kGapTight + 1, y, kIconoIca, kIconoIca};
    return {};
}

// The dash stands in for a missing name; an empty one is kept as it is.
QString ListaTarifasIca::nombreDe(const TarifaIca &t)
{
    return t.nombreActividad.value_or(u"-"_s);
}

QString ListaTarifasIca::detalleDe(const TarifaIca &t)
{
    return u"CIIU "_s + t.codigoActividad + u" · código DANE "_s + t.municipioTexto + u" · "_s
        + moneda::formatoNumeroRecibido(t.tarifaTexto) + u"‰"_s;
}

// An empty target means there is nothing to press: the list is busy, or the point is outside both
// actions.
ListaPintada::Objetivo ListaTarifasIca::objetivoEn(const QPoint &pos) const
{
    if (_ocupada)
        return {};
    const QModelIndex i = indexAt(pos);
    if (!i.isValid())
        return {};
    for (const QString &id : {u"editar"_s, u"eliminar"_s})
        if (rectAccion(i.row(), id).contains(pos))
            return {i.row(), id};
    return {};
}

void ListaTarifasIca::activar(const Objetivo &o)
{
    // A copy, so the callback may call setTarifas while it still uses the rate. An out-of-range
    // row yields a default rate.
    const TarifaIca t = _modelo->tarifas.value(o.fila);
    if (o.id == u"editar"_s && _editar)
        _editar(t);
    else if (o.id == u"eliminar"_s && _eliminar)
        _eliminar(t);
}

// Tooltips look up the rectangles directly instead of through objetivoEn, so they also show while
// the list is busy.
bool ListaTarifasIca::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(e);
        const QModelIndex i = indexAt(ayuda->pos());
        QString texto;
        if (i.isValid() && rectAccion(i.row(), u"editar"_s).contains(ayuda->pos()))
            texto = u"Editar"_s;
        else if (i.isValid() && rectAccion(i.row(), u"eliminar"_s).contains(ayuda->pos()))
            texto = u"Eliminar"_s;
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), texto, viewport());
        return true;
    }
    return ListaPintada::viewportEvent(e);
}

void ListaTarifasIca::resizeEvent(QResizeEvent *e)
{
    ListaPintada::resizeEvent(e);
    // Rows wrap to the width: a new width gives them new heights (later, not from inside the
    // layout that resized the view).
    if (viewport()->width() != _anchoMedido) {
        // Starts at -1, so the first resize measures. Setting the height in ajustarAlto resizes
        // the list again, and comparing widths stops that from repeating the work.
        _anchoMedido = viewport()->width();
        ajustarAlto();
        scheduleDelayedItemsLayout();
    }
}

// The text and the mark stand side by side, so the taller one decides. Text 30 high gives 24 + 32
// + 8 = 64; text 50 high gives 24 + 50 + 8 = 82.
int ListaTarifasIca::altoFila(const TarifaIca &t, int ancho)
{
    const int texto = anchoTextoIca(ancho);
    const int anchoNombre = texto - (t.activa ? 0 : anchoTagIca() + Metrics::kGapLabel);
    const qreal nombre = TextBlock::height(nombreDe(t), AppType::title(), anchoNombre);
    const qreal detalle = TextBlock::height(detalleDe(t), AppType::caption(), texto);
    const int contenido = int(std::ceil(nombre + Metrics::kGapHair + detalle));
    return 2 * kRellenoIca + std::max(kIconoIca, contenido) + kHuecoIca;
}

// Adds up row heights until they pass the limit, so a long list is not measured to its end. Five
// rows of 64 give 320; a sixth makes 384, which is cut to 380. No rates give a height of 0.
void ListaTarifasIca::ajustarAlto()
{
    const int ancho = std::max(200, viewport()->width());
    int alto = 0;
    for (const TarifaIca &t : _modelo->tarifas) {
        alto += altoFila(t, ancho);
        if (alto > kAltoMaximo)
            break;
    }
    const int nuevo = std::min(alto, kAltoMaximo);
    if (height() != nuevo)
        setFixedHeight(nuevo);
}
