/*
 * Builds the income card and paints its chart by hand from a JSON series, with the geometry and
 * the texts coming from the grafica helpers. Construction starts the reveal animation, and each of
 * its steps repaints the widget. Pointer moves store a hovered index and an x position, which the
 * next paint turns into a guide line, a larger dot and a tooltip. The tooltip's size is computed
 * apart from its painting, so both must use the same lines, fonts and spacing.
 */
#include "panel_grafica.h"

#include "core/clock.h"
#include "home/home_panel.h"
#include "home/panel_piezas.h"
#include "kit/format/moneda.h"
#include "kit/orvane_shadow.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home_panel {

// Returns the card without a parent: whoever places it takes ownership. Both totals are worked out
// here once, from the same series the chart receives.
QWidget *chartCard(const Json &serie)
{
    auto *tile = new Tile;
    tile->setObjectName(u"graficaIngresos"_s);
    const QString resumen = dinero(grafica::sumaTotales(serie)) + u" · "_s
        + moneda::formatoConteo(grafica::sumaVentas(serie)) + u" ventas"_s;
    tile->col()->addWidget(sectionLabel(u"INGRESOS — MES ACTUAL"_s, tinta(&OrvaneColors::accent),
                                        linea(resumen, estilo(10, 400), tinta(&OrvaneColors::text3))));
    auto *area = new QWidget;
    auto *h = new QVBoxLayout(area);
    h->setContentsMargins(Metrics::kGapSection, Metrics::kGapRowLoose, Metrics::kGapSection, Metrics::kGapRowLoose);
    h->addWidget(new GraficaIngresos(serie));
    tile->col()->addWidget(area);
    return tile;
}

// ---- Chart -------------------------------------------------------------------------------

GraficaIngresos::GraficaIngresos(Json serie, QWidget *parent)
    : QWidget(parent)
    , _serie(serie.is_array() ? std::move(serie) : Json::array())
{
    // A series that is not an array has already become an empty one, so the rest of the class can
    // count and index it without checking its type.
    setObjectName(u"graficaArea"_s);
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(grafica::kAlto));
    _anim.start([this] { update(); }, 0, 1, AppMotion::of(700), AppCurves::easeOut());
}

QSize GraficaIngresos::sizeHint() const
{
    return QSize(400, int(grafica::kAlto));
}

QSize GraficaIngresos::minimumSizeHint() const
{
    return QSize(120, int(grafica::kAlto));
}

qreal GraficaIngresos::progreso() const
{
    return std::clamp<qreal>(_anim.value(1.0), 0, 1);
}

namespace {

// The scale factor is fixed at 1.0, in keeping with a chart whose height is fixed too.
QFont fuenteSinEscala(const QString &family, qreal px, int weight)
{
    QFont f(family);
    f.setPointSizeF(pointsForPixels(px, 1.0));
    f.setWeight(QFont::Weight(weight));
    return f;
}

struct LineasTooltip {
    QString fecha, total, ventas;
};

LineasTooltip lineasTooltip(const Json &punto)
{
    return {grafica::fechaTooltip(punto), dinero(Dinero::de(punto, "total")), grafica::ventasTooltip(punto)};
}

// Adds up what pintarTooltip draws: padding of 9, the date, a gap of 4, the total, the sales if
// present and 9 again. With line heights of 12, 16 and 11 the box is 61 high, or 50 without sales.
qreal altoTooltip(const LineasTooltip &l)
{
    const qreal fecha = QFontMetricsF(fuenteSinEscala(AppFonts::kText, 10, 600)).height();
    const qreal total = QFontMetricsF(fuenteSinEscala(AppFonts::kText, 13, 700)).height();
    const qreal ventas = l.ventas.isEmpty() ? 0 : QFontMetricsF(fuenteSinEscala(AppFonts::kText, 9, 400)).height();
    return 9 + fecha + 4 + total + ventas + 9;
}

} // namespace

std::optional<QRectF> GraficaIngresos::tooltipRect() const
{
    // The index is checked against the series because it is used below to read the point.
    if (!_hovered || !_hoverX || *_hovered >= int(_serie.size()))
        return std::nullopt;
    // The box follows the pointer's x rather than the hovered point, and its top stays at 4.
    const qreal left = grafica::tooltipLeft(*_hoverX, width());
    return QRectF(left, 4, grafica::kAnchoTooltip, altoTooltip(lineasTooltip(_serie[size_t(*_hovered)])));
}

void GraficaIngresos::paintEvent(QPaintEvent *)
{
    using namespace grafica;
    const int n = int(_serie.size());
    // An empty series paints nothing, not even the grid; the code below reads pts[t] and needs at
    // least one point.
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const qreal W = width();
    const qreal H = height();
    const qreal pw = W - kIzq - kDer;
    const qreal base = H - kAbajo;
    const qreal ph = base - kArriba;
    const double m = maxV(_serie);
    const int t = indiceHoy(_serie, Clock::today());
    const QList<QPointF> pts = puntos(_serie, W, H);

    // Grid and money labels, always whole.
    const QFont fuenteY = fuenteSinEscala(AppFonts::kMono, 9, 400);
    p.setFont(fuenteY);
    const QFontMetricsF fmY(fuenteY);
    for (int k = 0; k <= 3; ++k) {
        const qreal y = kArriba + (1.0 - k / 3.0) * ph;
        p.setPen(QPen(c.border, 1));
        p.drawLine(QPointF(kIzq, y), QPointF(W - kDer, y));
        p.setPen(c.text4);
        const QString label = fmtY(k * m / 3);
        const qreal w = fmY.horizontalAdvance(label);
        p.drawText(QRectF(kIzq - 5 - w - 2, y - fmY.height() / 2, w + 2, fmY.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }

    // Everything else is revealed from left to right. The clip takes in the margins beside the
    // plot so the dots and day labels of the first and last points are not cut in half.
    p.save();
    // At progress 0 only the left margin is open; at 1 the edge is kIzq + pw + kDer, the full
    // width.
    p.setClipRect(QRectF(0, 0, kIzq + progreso() * (pw + kDer), H));

    // The gradient is tied to the plot's top and base, not to the curve, so high points get a
    // stronger tint than low ones.
    QLinearGradient relleno(0, kArriba, 0, base);
    relleno.setColorAt(0, withAlpha(c.accent, 31.0 / 255));
    relleno.setColorAt(1, withAlpha(c.accent, 0));
    p.fillPath(area(pts, t, base), relleno);

    // Today's dashed line is left out when today is the last point. Dashes are 4 long every 8, the
    // last one cut at the base: over a height of 10 they run 0 to 4 and 8 to 10. The flat cap
    // keeps the pen from lengthening them.
    if (t != n - 1) {
        QPen guion(withAlpha(c.accent, 80.0 / 255), 1);
        guion.setCapStyle(Qt::FlatCap);
        p.setPen(guion);
        for (qreal y = kArriba; y < base; y += 8)
            p.drawLine(QPointF(pts[t].x(), y), QPointF(pts[t].x(), std::min(y + 4, base)));
    }
    if (_hovered && *_hovered < n) {
        p.setPen(QPen(withAlpha(c.accent, 50.0 / 255), 1));
        p.drawLine(QPointF(pts[*_hovered].x(), kArriba), QPointF(pts[*_hovered].x(), base));
    }
    p.setPen(Qt::NoPen);
    // Dots stop at today, while the day labels further down run over the whole series.
    for (int j = 0; j <= t; ++j) {
        if (!conPunto(_serie, j, t, _hovered))
            continue;
        const bool hov = _hovered && *_hovered == j;
        p.setBrush(c.accent);
        // A surface disc over an accent disc leaves a ring 1.5 thick at both sizes: 3.5 - 2.0 and
        // 5.0 - 3.5.
        p.drawEllipse(pts[j], hov ? 5.0 : 3.5, hov ? 5.0 : 3.5);
        p.setBrush(c.surface);
        p.drawEllipse(pts[j], hov ? 3.5 : 2.0, hov ? 3.5 : 2.0);
    }
    for (int j = 0; j < n; ++j) {
        const EtiquetaDia e = etiquetaDia(_serie, j, t, _hovered);
        if (!e.visible)
            continue;
        const QFont f = fuenteSinEscala(AppFonts::kText, 9, e.negrita ? 700 : 400);
        p.setFont(f);
        switch (e.color) {
        case EtiquetaDia::Color::Acento: p.setPen(c.accent); break;
        case EtiquetaDia::Color::Dia: p.setPen(c.text3); break;
        case EtiquetaDia::Color::DiaTenue: p.setPen(withAlpha(c.text3, 70.0 / 255)); break;
        }
        const qreal ancho = QFontMetricsF(f).horizontalAdvance(e.texto) + 2;
        p.drawText(QRectF(pts[j].x() - ancho / 2, base + 6, ancho, QFontMetricsF(f).height()),
                   Qt::AlignHCenter | Qt::AlignTop, e.texto);
    }
    // Lifting the clip before the tooltip lets it show whole even while the reveal is still
    // running.
    p.restore();

    if (_hovered && *_hovered < n)
        pintarTooltip(p, *_hovered);
}

void GraficaIngresos::pintarTooltip(QPainter &p, int i)
{
    const auto caja = tooltipRect();
    if (!caja)
        return;
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const LineasTooltip l = lineasTooltip(_serie[size_t(i)]);
    ShadowPainter::paint(p, *caja, 9, {BoxShadow{QColor(0, 0, 0, 40), {0, 4}, 14, 0}});
    p.setPen(Qt::NoPen);
    // The palette is inverted here: the text colour fills the box and the background colour writes
    // on it.
    p.setBrush(c.text);
    p.drawRoundedRect(*caja, 9, 9);
    const QRectF dentro = caja->adjusted(11, 9, -11, -9);
    qreal y = dentro.top();
    // Each call draws one line and moves y down by its height, so the order of the calls is the
    // order on screen.
    const auto linea = [&](const QString &texto, const QFont &f, qreal opacidad) {
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(withAlpha(c.bg, opacidad));
        p.drawText(QRectF(dentro.left(), y, dentro.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(texto, Qt::ElideRight, dentro.width()));
        y += fm.height();
    };
    linea(l.fecha, fuenteSinEscala(AppFonts::kText, 10, 600), 0.6);
    y += 4;
    linea(l.total, fuenteSinEscala(AppFonts::kText, 13, 700), 1.0);
    if (!l.ventas.isEmpty())
        linea(l.ventas, fuenteSinEscala(AppFonts::kText, 9, 400), 0.45);
}

void GraficaIngresos::mouseMoveEvent(QMouseEvent *e)
{
    const int n = int(_serie.size());
    if (n == 0)
        return;
    const qreal px = e->position().x();
    const auto indice = grafica::indiceHover(px, width(), n);
    // The position is dropped along with the index, so both are set or both are empty, as
    // tooltipRect expects.
    const auto x = indice ? std::optional<qreal>(px) : std::nullopt;
    // Only the hovered point and the tooltip's place change what is painted.
    if (indice == _hovered && x == _hoverX)
        return;
    _hovered = indice;
    _hoverX = x;
    update();
}

void GraficaIngresos::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    // Both are cleared together, which removes the guide line, the large dot and the tooltip at
    // the next paint.
    _hovered.reset();
    _hoverX.reset();
    update();
}

} // namespace home_panel
