#include "columna_desplazable.h"

#include "kit/orvane_shadow.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>

#include <cmath>

ColumnaDesplazable::ColumnaDesplazable(QWidget *columna, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // What is behind shows through: the screen paints the background.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    const int h = holgura();
    columna->setContentsMargins(h, h, h, h);
    setWidget(columna);
    // After setWidget, which turns the fill on: a filled column keeps the palette it had when the
    // theme last changed and shows the other theme's background around its cards.
    columna->setAutoFillBackground(false);
    columna->installEventFilter(this);
}

int ColumnaDesplazable::holgura()
{
    // The cards of a screen rest at the lowest elevation, in either theme.
    const qreal alcance = std::max(ShadowPainter::reach(elevationShadows(OrvaneElevation::e0, false)),
                                   ShadowPainter::reach(elevationShadows(OrvaneElevation::e0, true)));
    return int(std::ceil(alcance));
}

int ColumnaDesplazable::altoNecesario(int ancho) const
{
    QWidget *c = columna();
    QLayout *capa = c ? c->layout() : nullptr;
    if (!capa)
        return c ? c->minimumSizeHint().height() : 0;
    if (!capa->hasHeightForWidth())
        return capa->totalMinimumSize().height();
    // Wrapping items count at their height for that width, as the column lays them out.
    return capa->totalMinimumHeightForWidth(ancho);
}

void ColumnaDesplazable::colocar()
{
    QWidget *c = columna();
    if (!c || _colocando)
        return;
    _colocando = true;
    const int ancho = viewport()->width();
    c->resize(ancho, std::max(viewport()->height(), altoNecesario(ancho)));
    _colocando = false;
}

QSize ColumnaDesplazable::minimumSizeHint() const
{
    QWidget *c = columna();
    const int ancho = c ? c->minimumSizeHint().width() : 0;
    return {ancho + verticalScrollBar()->sizeHint().width(), QScrollArea::minimumSizeHint().height()};
}

QSize ColumnaDesplazable::sizeHint() const
{
    QWidget *c = columna();
    return c ? c->sizeHint() : QScrollArea::sizeHint();
}

bool ColumnaDesplazable::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == columna() && evento->type() == QEvent::LayoutRequest) {
        colocar();
        updateGeometry();
    }
    return QScrollArea::eventFilter(objeto, evento);
}

bool ColumnaDesplazable::viewportEvent(QEvent *evento)
{
    if (evento->type() == QEvent::Resize)
        colocar();
    return QScrollArea::viewportEvent(evento);
}
