#include "tabla_lista.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tabla {

namespace {
const Glyph kOrdenAsc = fillGlyph(0xE13C);
const Glyph kOrden = fillGlyph(0xE136);
} // namespace

void agregarCelda(QHBoxLayout *fila, QWidget *celda, int peso, Qt::Alignment alineacion)
{
    auto *host = new QWidget;
    host->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *h = new QHBoxLayout(host);
    h->setContentsMargins(6, 0, 6, 0);
    h->setSpacing(0);
    if (alineacion & (Qt::AlignRight | Qt::AlignHCenter))
        h->addStretch(1);
    h->addWidget(celda, alineacion == Qt::AlignLeft ? 1 : 0);
    if (alineacion & Qt::AlignHCenter)
        h->addStretch(1);
    fila->addWidget(host, peso);
}

void vaciar(QVBoxLayout *col)
{
    while (QLayoutItem *item = col->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void BandaCabecera::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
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

BandaCabecera *bandaCabecera(const QList<Columna> &columnas, const QString &claveOrden, bool ascendente,
                             std::function<void(const QString &)> alOrdenar)
{
    auto *banda = new BandaCabecera;
    auto *h = new QHBoxLayout(banda);
    h->setContentsMargins(10, 0, 10, 0);
    h->setSpacing(0);
    for (const Columna &k : columnas) {
        const QString clave = k.clave;
        auto *celda = new CeldaCabecera(k, !clave.isEmpty() && clave == claveOrden, ascendente,
                                        [alOrdenar, clave] { alOrdenar(clave); });
        agregarCelda(h, celda, k.peso, Qt::AlignLeft);
    }
    return banda;
}

Divisor::Divisor()
{
    setFixedHeight(1);
}

void Divisor::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).border);
}

CeldaCabecera::CeldaCabecera(Columna col, bool esClave, bool ascendente, std::function<void()> alPulsar)
    : _col(std::move(col))
    , _esClave(esClave)
    , _ascendente(ascendente)
    , _alPulsar(std::move(alPulsar))
{
    setObjectName(u"cabecera_"_s + _col.titulo);
    setAccessibleName(_col.titulo);
    if (!_col.clave.isEmpty())
        setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CeldaCabecera::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta = _esClave ? c.accent : c.text3;
    const QFont f = AppType::label().font();
    p.setFont(f);
    const QFontMetrics fm(f);
    const bool ordenable = !_col.clave.isEmpty();
    const int hueco = ordenable ? 18 : 0;
    const QString texto = fm.elidedText(_col.titulo, Qt::ElideRight, qMax(0, width() - hueco));
    const int ancho = fm.horizontalAdvance(texto);
    int x = 0;
    if (_col.alineacion & Qt::AlignRight)
        x = width() - ancho - hueco;
    else if (_col.alineacion & Qt::AlignHCenter)
        x = (width() - ancho - hueco) / 2;
    x = qMax(0, x);
    // Ascending only on the current key in ascending order.
    const Glyph indicador = _esClave && _ascendente ? kOrdenAsc : kOrden;
    if (ordenable && (_col.alineacion & Qt::AlignRight)) {
        indicador.paint(p, QRectF(x, 0, 14, height()), 14, tinta);
        x += hueco;
    }
    p.setPen(tinta);
    p.drawText(QRect(x, 0, ancho + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, texto);
    if (ordenable && !(_col.alineacion & Qt::AlignRight))
        indicador.paint(p, QRectF(x + ancho + 4, 0, 14, height()), 14, tinta);
}

void CeldaCabecera::mouseReleaseEvent(QMouseEvent *e)
{
    if (!_col.clave.isEmpty() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())
        && _alPulsar)
        _alPulsar();
}

TextoCelda::TextoCelda(QString texto, const TextStyle &estilo)
    : OrvaneLabel(QString(), estilo)
    , _completo(std::move(texto))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(_completo);
    setAccessibleName(_completo);
}

void TextoCelda::resizeEvent(QResizeEvent *e)
{
    OrvaneLabel::resizeEvent(e);
    const QString cortado = fontMetrics().elidedText(_completo, Qt::ElideRight, width());
    setText(cortado);
    setToolTip(cortado == _completo ? QString() : _completo);
}

} // namespace tabla
