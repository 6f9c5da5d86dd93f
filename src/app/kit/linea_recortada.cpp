/*
 * Keeps the whole text and works out the cut from the current width at each paint, so a resize
 * leaves nothing to update. Changes of text or style also renew the geometry, because the size
 * hint is measured from both; a change of ink just repaints.
 */
#include "linea_recortada.h"

#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

LineaRecortada::LineaRecortada(const QString &texto, TextStyle estilo, QWidget *parent)
    : QWidget(parent)
    , _texto(texto)
    , _estilo(std::move(estilo))
{
    // The layout disregards the hint's width, so a long text never widens its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(_texto);
}

void LineaRecortada::setTexto(const QString &texto)
{
    if (texto == _texto)
        return;
    _texto = texto;
    setAccessibleName(_texto);
    updateGeometry();
    update();
}

void LineaRecortada::setEstilo(TextStyle estilo)
{
    _estilo = std::move(estilo);
    updateGeometry();
    update();
}

void LineaRecortada::setTinta(OrvaneColors::Slot tinta)
{
    _tinta = tinta;
    update();
}

QString LineaRecortada::textoMostrado() const
{
    return QFontMetricsF(_estilo.font()).elidedText(_texto, Qt::ElideRight, width());
}

QSize LineaRecortada::sizeHint() const
{
    const QFontMetricsF fm(_estilo.font());
    // Rounded up with a pixel to spare so that a line given its hint is not cut: an advance of
    // 57.2 asks for 59.
    return {int(std::ceil(fm.horizontalAdvance(_texto))) + 1, int(std::ceil(fm.height()))};
}

QSize LineaRecortada::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void LineaRecortada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TextStyle estilo = OrvaneColorsX::ts(this, _estilo);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setFont(estilo.font());
    // The slot wins, then the style's own colour, then the palette's text colour.
    p.setPen(_tinta ? c[_tinta] : estilo.color.value_or(c.text));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, textoMostrado());
}
