/*
 * Gives a list view whose rows are painted by subclasses its pointer and keyboard behaviour. Mouse
 * events are handled in viewportEvent(): a move updates the target under the pointer, a press
 * remembers one in _pulsado, and a release over the same target calls activar(). Keys move the
 * current row, and Enter activates it if filaActivable() agrees. Subclasses say what is pressable
 * by overriding the virtual methods; a target with a negative `fila` means none.
 */
#include "lista_pintada.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <utility>

ListaPintada::ListaPintada(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Makes the scroll bar count pixels, which ListaFilas relies on to compare it with a row
    // height.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

ListaPintada::Objetivo ListaPintada::objetivoEn(const QPoint &) const
{
    return {};
}

void ListaPintada::activar(const Objetivo &) {}

bool ListaPintada::filaActivable(int) const
{
    return false;
}

int ListaPintada::filaResaltada() const
{
    // The current row counts as highlighted only while the list has focus, which is why both focus
    // events repaint the viewport.
    return hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
}

void ListaPintada::keyPressEvent(QKeyEvent *e)
{
    const int fila = currentIndex().isValid() ? currentIndex().row() : -1;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && fila >= 0 && model()
        && fila < model()->rowCount() && filaActivable(fila)) {
        // The keyboard activates the row as a whole, while a press passes on the target
        // objetivoEn() found.
        activar({fila, QString()});
        e->accept();
        return;
    }
    // With no row highlighted yet, the first move starts from the top row in sight.
    if (fila < 0 && model() && model()->rowCount() > 0) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const QModelIndex arriba = indexAt(QPoint(1, 1));
            // The key still goes to the base class below, which moves from here: with row 4 at the
            // top, Down lands on row 5. Row 0 stands in when no row lies at that point.
            setCurrentIndex(arriba.isValid() ? arriba : model()->index(0, 0));
            break;
        }
        default:
            break;
        }
    }
    QListView::keyPressEvent(e);
    viewport()->update();
}

void ListaPintada::focusInEvent(QFocusEvent *e)
{
    QListView::focusInEvent(e);
    viewport()->update();
}

void ListaPintada::focusOutEvent(QFocusEvent *e)
{
    QListView::focusOutEvent(e);
    viewport()->update();
}

void ListaPintada::setSobre(const Objetivo &o)
{
    // Mouse moves within one target end here, without a repaint for each.
    if (o == _sobre)
        return;
    _sobre = o;
    viewport()->setCursor(o.fila >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

bool ListaPintada::viewportEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
        setSobre(objetivoEn(static_cast<QMouseEvent *>(e)->position().toPoint()));
        break;
    case QEvent::Leave:
        setSobre({});
        break;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            // The clicked row is where the keyboard goes on from, made current without scrolling
            // to it: a row cut at an edge would move under the pointer, and the target pressed
            // (an action's icon) would no longer be there.
            const QModelIndex i = indexAt(m->position().toPoint());
            if (i.isValid()) {
                const bool desplazar = hasAutoScroll();
                setAutoScroll(false);
                selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
                setAutoScroll(desplazar);
            }
            setFocus(Qt::MouseFocusReason);
            _pulsado = objetivoEn(m->position().toPoint());
            viewport()->update();
            // A press on a target stops here; any other goes on to the base class and ends in
            // mousePressEvent(), which just accepts it.
            if (_pulsado.fila >= 0)
                return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && _pulsado.fila >= 0) {
            // Cleared before activar() runs, so whatever that call sets off finds no press
            // pending.
            const Objetivo pulsado = std::exchange(_pulsado, {});
            viewport()->update();
            // Releasing over another target cancels the press. The model may also have shrunk in
            // between: a press on row 4 is dropped if only 3 rows are left.
            if (objetivoEn(m->position().toPoint()) == pulsado && pulsado.fila < model()->rowCount())
                activar(pulsado);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(e);
}

// No selection and no current item: a press on a row does nothing by itself.
void ListaPintada::mousePressEvent(QMouseEvent *e) { e->accept(); }
void ListaPintada::mouseReleaseEvent(QMouseEvent *e) { e->accept(); }
// Qt sends the second press of a double click as its own event type, so it sets no _pulsado and a
// double click activates a row once.
void ListaPintada::mouseDoubleClickEvent(QMouseEvent *e) { e->accept(); }
