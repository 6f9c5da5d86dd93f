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
    setTinta(tinta ? Tinta([tinta](const OrvaneColors &c) { return c[tinta]; }) : Tinta());
}

void LineaRecortada::setTinta(Tinta tinta)
{
    _tinta = std::move(tinta);
    update();
}

void LineaRecortada::setAjuste(Ajuste ajuste)
{
    _ajuste = ajuste;
    update();
}

void LineaRecortada::setAlineacion(Qt::Alignment alineacion)
{
    _alineacion = alineacion;
    update();
}

QString LineaRecortada::textoMostrado() const
{
    if (_ajuste == Ajuste::Escalar)
        return _texto;
    return QFontMetricsF(_estilo.font()).elidedText(_texto, Qt::ElideRight, width());
}

QSize LineaRecortada::sizeHint() const
{
    const QFontMetricsF fm(_estilo.font());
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
    QFont fuente = estilo.font();
    if (_ajuste == Ajuste::Escalar) {
        const qreal ancho = QFontMetricsF(fuente).horizontalAdvance(_texto);
        if (ancho > width() && ancho > 0)
            fuente.setPointSizeF(fuente.pointSizeF() * width() / ancho);
    }
    p.setFont(fuente);
    p.setPen(_tinta ? _tinta(c) : estilo.color.value_or(c.text));
    p.drawText(rect(), int(_alineacion | Qt::AlignVCenter) | Qt::TextSingleLine, textoMostrado());
}
