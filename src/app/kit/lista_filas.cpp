/*
 * Shows rows drawn by a caller's function over a model that knows nothing but how many there are.
 * The view asks Delegado for the row height and for painting, and Delegado passes the rectangle
 * and row number on to _pintor. Pointer handling lives in ListaPintada, which asks objetivoEn()
 * what is pressable and calls activar() on a completed press. Scroll bar changes lead to
 * revisarFinal(), which announces that the end is near.
 */
#include "lista_filas.h"

#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

class ListaFilas::Modelo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Growing from 20 to 35 inserts rows 20 to 34, which leaves the scroll position and current
    // row alone. Shrinking resets the model, which drops the current row. An equal count signals
    // nothing, and a negative one counts as 0.
    void setFilas(int filas)
    {
        filas = std::max(0, filas);
        if (filas > _filas) {
            beginInsertRows({}, _filas, filas - 1);
            _filas = filas;
            endInsertRows();
        } else if (filas < _filas) {
            beginResetModel();
            _filas = filas;
            endResetModel();
        }
    }
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : _filas; }
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    int _filas = 0;
};

class ListaFilas::Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(ListaFilas *lista)
        : QStyledItemDelegate(lista)
        , _lista(lista)
    {
    }

    // Every row answers the same height, as the uniform item sizes set by ListaPintada require.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {0, _lista->_altoFila}; }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const OrvaneColors &c = OrvaneColorsX::c(_lista->viewport());
        const bool sobre = _lista->_alPulsar && _lista->sobre().fila == i.row();
        // The painter is shared between rows, so a pen, font or clip left set by _pintor must not
        // reach the next one.
        p->save();
        if (sobre)
            p->fillRect(o.rect, c.surface2);
        if (_lista->_pintor)
            _lista->_pintor(*p, o.rect, i.row(), sobre);
        // Drawn after the row's content, on the last pixel line inside its height. With 3 rows,
        // rows 0 and 1 get a line and row 2 none.
        if (_lista->_divisores && i.row() + 1 < _lista->_modelo->rowCount())
            p->fillRect(QRect(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), c.border);
        p->restore();
    }

private:
    ListaFilas *_lista;
};

ListaFilas::ListaFilas(int altoFila, int altoMaximo, QWidget *parent)
    : ListaPintada(parent)
    , _altoFila(altoFila)
    , _altoMaximo(altoMaximo)
    , _modelo(new Modelo(this))
{
    setModel(_modelo);
    setItemDelegate(new Delegado(this));
    setSizePolicy(QSizePolicy::Expanding, _altoMaximo > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListaFilas::revisarFinal);
    // Added rows or a resize move the maximum without moving the value, so the range is watched as
    // well.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ListaFilas::revisarFinal);
}

ListaFilas::~ListaFilas() = default;

void ListaFilas::setPintor(Pintor pintor)
{
    _pintor = std::move(pintor);
    viewport()->update();
}

void ListaFilas::setFilas(int filas)
{
    _modelo->setFilas(filas);
    updateGeometry();
    // The fixed height follows the row count, so it is set again on each change.
    if (_altoMaximo > 0)
        setFixedHeight(sizeHint().height());
    viewport()->update();
}

int ListaFilas::filas() const
{
    return _modelo->rowCount();
}

void ListaFilas::setAlPulsar(std::function<void(int)> alPulsar)
{
    _alPulsar = std::move(alPulsar);
}

void ListaFilas::setDivisores(bool divisores)
{
    _divisores = divisores;
    viewport()->update();
}

void ListaFilas::refrescar()
{
    viewport()->update();
}

QRect ListaFilas::rectFila(int fila) const
{
    return visualRect(_modelo->index(fila, 0));
}

QSize ListaFilas::sizeHint() const
{
    if (_altoMaximo <= 0)
        return QListView::sizeHint();
    // Multiplied in 64 bits so that a huge count cannot overflow before the cap applies. With rows
    // of 56 and a maximum of 320, 3 rows take 168 and 10 rows take 320 and scroll.
    const qint64 alto = qint64(_modelo->rowCount()) * _altoFila;
    return {QListView::sizeHint().width(), int(std::min<qint64>(alto, _altoMaximo))};
}

QSize ListaFilas::minimumSizeHint() const
{
    if (_altoMaximo <= 0)
        return {0, _altoFila};
    return {0, sizeHint().height()};
}

ListaPintada::Objetivo ListaFilas::objetivoEn(const QPoint &pos) const
{
    // With no press handler there is no target, hence no tint, no hand cursor and no press taken.
    if (!_alPulsar)
        return {};
    const QModelIndex i = indexAt(pos);
    return i.isValid() ? Objetivo{i.row(), QStringLiteral("fila")} : Objetivo{};
}

void ListaFilas::activar(const Objetivo &objetivo)
{
    if (_alPulsar && objetivo.fila >= 0)
        _alPulsar(objetivo.fila);
}

void ListaFilas::revisarFinal()
{
    const QScrollBar *barra = verticalScrollBar();
    // Scrolling is per pixel, so the bar and _altoFila share a unit: with a maximum of 1000 and
    // rows of 56 it fires from 944 on. It repeats at each change within that stretch, so listeners
    // must bear several signals. A list that fits whole has maximum 0 and never fires.
    if (_modelo->rowCount() > 0 && barra->maximum() > 0 && barra->value() >= barra->maximum() - _altoFila)
        Q_EMIT cercaDelFinal();
}
