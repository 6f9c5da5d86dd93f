#include "lista_pintada.h"

#include <QtGui/QMouseEvent>

#include <utility>

ListaPintada::ListaPintada(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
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

void ListaPintada::setSobre(const Objetivo &o)
{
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
            _pulsado = objetivoEn(m->position().toPoint());
            viewport()->update();
            if (_pulsado.fila >= 0)
                return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && _pulsado.fila >= 0) {
            const Objetivo pulsado = std::exchange(_pulsado, {});
            viewport()->update();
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
void ListaPintada::mouseDoubleClickEvent(QMouseEvent *e) { e->accept(); }
