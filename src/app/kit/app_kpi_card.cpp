/*
 * Lays out and paints a metric card: a label row, a large figure and a bottom row with change,
 * caption and trend line. AppKpiCard is a thin shell that passes its calls to Content, which holds
 * the texts and options, works out the sizes and does the drawing. The figure's scale and line
 * split are computed from the current width whenever they are needed, so painting and the public
 * getters agree. The trend line is turned into points and drawn by SparklinePainter, which keeps
 * no state.
 */
#include "app_kpi_card.h"

#include "kit/format/moneda.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kIconoKpiPx = 15;
constexpr qreal kCifraMinima = 0.7;  // the most a figure is shrunk to let its card narrow
// A figure made of parts ("-3 bultos · +8 unidades") too long for one line at kCifraMinima takes
// two lines in the figure's height, each at most half its size (the body text's).
constexpr qreal kCifraDosLineas = 0.5;
// This exact text, spaces included, marks where a figure may be split. A figure without it is only
// ever shrunk on one line.
const QString kSeparadorPartes = QStringLiteral(" · ");
constexpr qreal kValueGap = 6;
constexpr qreal kBottomGap = 8;
constexpr qreal kBottomRow = 22;
// As tall as kBottomRow, so the trend line fills the bottom row from edge to edge.
constexpr QSizeF kSparkSize(48, 22);
const Glyph kUp = boldGlyph(0xE08E);
const Glyph kDown = boldGlyph(0xE03E);

TextStyle deltaStyle() { return AppType::mono().withSize(10.5).withWeight(600); }
TextStyle captionStyle()
{
    return AppType::caption().withoutColor();
}
} // namespace

// The inner widget that does the card's work. Its members are public within this file because
// AppKpiCard reads and updates them directly.
class AppKpiCard::Content : public QWidget {
public:
    Content(QString label, QString value, Glyph icon, Options o)
        : _label(std::move(label)), _value(std::move(value)), _icon(icon), _o(std::move(o))
    {
        if (_o.width) {
            // At most its width; narrower where the row is short, down to what keeps the label
            // whole and the figure legible (it shrinks to fit, never cut): a row of cards fits
            // the page instead of scrolling sideways.
            setMaximumWidth(int(std::ceil(*_o.width)));
            ajustarMinimo();
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        } else {
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
        // The height comes from font metrics and constants alone, not from the figure or the
        // options, so cards with and without a change or caption line up.
        setFixedHeight(int(std::ceil(contentHeight())));
    }

    void ajustarMinimo()
    {
        if (!_o.width)
            return;
        const qreal etiqueta = QFontMetricsF(AppType::label().font()).horizontalAdvance(_label) + kIconoKpiPx + 4;
        // With the default width of 210, a label needing 99 with its icon and a figure 200 wide,
        // the figure asks for 0.7 * 200 = 140 and the minimum becomes 141. This depends on the
        // text, so it must be computed again when the figure changes.
        const qreal cifra = kCifraMinima * QFontMetricsF(AppType::monoDisplay().font()).horizontalAdvance(_value);
        setMinimumWidth(int(std::ceil(std::min(*_o.width, std::max(etiqueta, cifra)))) + 1);
    }

    qreal labelRowHeight() const { return std::max(QFontMetricsF(AppType::label().font()).height(), kIconoKpiPx); }
    qreal valueHeight() const { return QFontMetricsF(AppType::monoDisplay().font()).height(); }
    qreal contentHeight() const { return labelRowHeight() + kValueGap + valueHeight() + kBottomGap + kBottomRow; }

    // Without a set width, a figure whose longer half measures 500 asks for 250, since two-line
    // text is drawn at half size at most. A figure with a single part yields 0 from dosLineas()
    // and falls back to 210.
    QSize sizeHint() const override
    {
        // A card that takes the width given asks for what its figure needs on two lines.
        const qreal ancho = _o.width ? *_o.width : std::max<qreal>(210, std::ceil(dosLineas().second * kCifraDosLineas));
        return QSize(int(ancho), int(std::ceil(contentHeight())));
    }

    // The figure in two lines split at a part boundary, the longer as short as it can be, and the
    // longer's width; nothing when the figure has a single part.
    std::pair<QStringList, qreal> dosLineas() const
    {
        const QStringList partes = _value.split(kSeparadorPartes);
        if (partes.size() < 2)
            return {};
        const QFontMetricsF fm(AppType::monoDisplay().font());
        std::pair<QStringList, qreal> mejor{{}, std::numeric_limits<qreal>::max()};
        // Tries each boundary, leaving out the separator at the break. With parts of 100, 60 and
        // 50 and a separator of 20, the first split gives max(100, 130) = 130 and the second
        // max(180, 50) = 180, so the first wins. On a tie the earlier split stays.
        for (qsizetype k = 1; k < partes.size(); ++k) {
            const QString a = partes.mid(0, k).join(kSeparadorPartes);
            const QString b = partes.mid(k).join(kSeparadorPartes);
            const qreal ancho = std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
            if (ancho < mejor.second)
                mejor = {{a, b}, ancho};
        }
        return mejor;
    }

    // The lines the figure is drawn in at the card's width and the scale they are drawn at:
    // one line shrunk to fit, or two when that reads larger than one shrunk below kCifraMinima.
    std::pair<QStringList, qreal> lineasCifra() const
    {
        const qreal w = width();
        const qreal natural = QFontMetricsF(AppType::monoDisplay().font()).horizontalAdvance(_value);
        // An empty figure has no natural width and keeps scale 1, which avoids dividing by zero.
        const qreal una = (natural <= 0 || natural <= w) ? 1.0 : w / natural;
        if (una >= kCifraMinima)
            return {{_value}, una};
        const auto [lineas, ancho] = dosLineas();
        const qreal dos = lineas.isEmpty() ? 0 : std::min(kCifraDosLineas, w / ancho);
        // At width 100, a figure 250 wide would shrink to 0.4, so two lines at 0.5 win if the
        // longer is at most 200 wide. A figure 160 wide gets 0.625 on one line, which beats the
        // 0.5 cap, and stays whole even though it is below kCifraMinima.
        return dos > una ? std::pair{lineas, dos} : std::pair{QStringList{_value}, una};
    }

    qreal valueScale() const { return lineasCifra().second; }

    QColor deltaColor() const
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // With no change given this falls back to success, whereas sparklineColor() falls back to
        // accent.
        return (_o.delta && !AppKpiCard::deltaRises(*_o.delta)) ? c.danger : c.success;
    }
    QColor sparklineColor() const
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        return (_o.delta && AppKpiCard::deltaRises(*_o.delta)) ? c.success : c.accent;
    }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();

        // Label row: the label takes the free width, the icon sits at the right.
        const qreal row = labelRowHeight();
        const QFont labelFont = AppType::label().font();
        p.setFont(labelFont);
        p.setPen(c.text2);
        // Leaves room for the icon and a gap of 4, the same allowance that ajustarMinimo() adds to
        // the label.
        const QRectF labelBox(0, 0, std::max<qreal>(0, w - kIconoKpiPx - 4), row);
        p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(labelFont).elidedText(_label, Qt::ElideRight, labelBox.width()));
        _icon.paint(p, QRectF(w - kIconoKpiPx, (row - kIconoKpiPx) / 2, kIconoKpiPx, kIconoKpiPx), kIconoKpiPx, c.text4);

        // The figure, shrunk to the width when it does not fit, on one line or two.
        const qreal vTop = row + kValueGap;
        const qreal vh = valueHeight();
        const auto [lineas, s] = lineasCifra();
        const qreal altoLinea = vh * s;
        // Centres the block of lines in the figure's full height. With vh 40 and two lines at 0.5,
        // each line is 20 high and the centres fall at 10 and 30 below vTop; one line at 0.8 is
        // centred at 20.
        qreal centro = vTop + (vh - altoLinea * qreal(lineas.size())) / 2 + altoLinea / 2;
        p.setFont(AppType::monoDisplay().font());
        p.setPen(c.text);
        for (const QString &linea : lineas) {
            p.save();
            p.translate(0, centro);
            p.scale(s, s);
            // The painter is scaled, so the box is given in unscaled units: width 100 at scale 0.5
            // needs a box of 200. The extra 1 leaves slack for rounding.
            p.drawText(QRectF(0, -vh / 2, w / s + 1, vh), Qt::AlignLeft | Qt::AlignVCenter, linea);
            // Restoring after each line keeps the shift and scale from adding up on the next one.
            p.restore();
            centro += altoLinea;
        }

        // Bottom row.
        const qreal bTop = vTop + vh + kBottomGap;
        qreal x = 0;
        if (_o.delta) {
            const QColor sc = deltaColor();
            const QFont f = deltaStyle().font();
            const QFontMetricsF fm(f);
            const QString text = AppKpiCard::deltaText(*_o.delta);
            const qreal th = std::max<qreal>(fm.height(), 10);
            // Padding 6, glyph 10, gap 2, text, padding 6. The text therefore starts at 18, the
            // offset used when it is drawn below.
            const qreal pw = 6 + 10 + 2 + fm.horizontalAdvance(text) + 6;
            const qreal ph = 2 + th + 2;
            const QRectF pill(0, bTop + (kBottomRow - ph) / 2, pw, ph);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(sc, 0.12));
            p.drawRoundedRect(pill, Metrics::pill(ph), Metrics::pill(ph));
            const Glyph g = AppKpiCard::deltaRises(*_o.delta) ? kUp : kDown;
            g.paint(p, QRectF(pill.left() + 6, pill.center().y() - 5, 10, 10), 10, sc);
            p.setFont(f);
            p.setPen(sc);
            p.drawText(QRectF(pill.left() + 18, pill.top(), pw - 18, ph), Qt::AlignLeft | Qt::AlignVCenter, text);
            x = pill.right();
        }
        const bool spark = _o.sparkline.size() >= 2;
        const qreal sparkLeft = w - kSparkSize.width();
        if (!_o.caption.isEmpty()) {
            if (_o.delta)
                x += 6;
            const qreal right = spark ? sparkLeft : w;
            const QFont f = captionStyle().font();
            p.setFont(f);
            p.setPen(c.text4);
            // The caption gets what is left between the pill and the trend line. With a pill 54
            // wide and a card content of 180, it runs from 60 to 132; if nothing is left the box
            // has width 0.
            const QRectF box(x, bTop, std::max<qreal>(0, right - x), kBottomRow);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(f).elidedText(_o.caption, Qt::ElideRight, box.width()));
        }
        if (spark)
            SparklinePainter::paint(p, QRectF(QPointF(sparkLeft, bTop), kSparkSize), _o.sparkline, sparklineColor());
    }

    QString _label, _value;
    Glyph _icon;
    Options _o;
};

// The content has to exist before the base class is constructed, and its pointer is also needed
// afterwards, so this constructor creates it and delegates to the private one.
AppKpiCard::AppKpiCard(const QString &label, const QString &value, Glyph icon, Options options, QWidget *parent)
    : AppKpiCard(new Content(label, value, icon, std::move(options)), parent)
{
}

AppKpiCard::AppKpiCard(Content *content, QWidget *parent)
    : OrvaneSurface(content,
                    {.elevation = OrvaneElevation::e0, .radius = Metrics::kRadiusCard, .padding = Metrics::kCardPadding},
                    parent),
      _content(content)
{
    // Copies the content's horizontal policy so that the card expands, or keeps to its preferred
    // width, just as the content does.
    setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    setAccessibleName(content->_label + u": "_s + content->_value);
}

// The sign is dropped because the glyph and colour of the pill show the direction: -12.34 reads
// "12,3%" with the down glyph.
QString AppKpiCard::deltaText(double delta) { return moneda::formatoNumero(std::abs(delta), 1, 1) + u'%'; }

QString AppKpiCard::label() const { return _content->_label; }
QString AppKpiCard::value() const { return _content->_value; }
void AppKpiCard::setValue(const QString &value)
{
    _content->_value = value;
    // Must follow the assignment, since the minimum is measured from the stored figure. The layout
    // is then told, because the size hint can depend on the figure too.
    _content->ajustarMinimo();
    _content->updateGeometry();
    _content->update();
    setAccessibleName(_content->_label + u": "_s + value);
}
// The reference points into the content widget and is valid only as long as that widget lives.
const AppKpiCard::Options &AppKpiCard::kpiOptions() const { return _content->_o; }
QColor AppKpiCard::deltaColor() const { return _content->deltaColor(); }
QColor AppKpiCard::sparklineColor() const { return _content->sparklineColor(); }
qreal AppKpiCard::valueScale() const { return _content->valueScale(); }
QStringList AppKpiCard::valueLines() const { return _content->lineasCifra().first; }

QPolygonF SparklinePainter::points(const QList<double> &values, const QSizeF &size)
{
    QPolygonF out;
    const qsizetype n = values.size();
    if (n < 2)
        return out;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // A nearly flat series gets a range of 1, which avoids a division by zero and keeps tiny
    // differences from being stretched over the full height.
    double range = *hi - *lo;
    if (std::abs(range) < 0.0001)
        range = 1;
    const double w = size.width();
    const double h = size.height();
    // Y grows downwards, so the scaled value is subtracted from the height. Values 2, 4, 3 in a 48
    // by 22 box give (0, 22), (24, 0) and (48, 11).
    for (qsizetype i = 0; i < n; ++i)
        out << QPointF(double(i) * w / double(n - 1), h - (values[i] - *lo) / range * h);
    return out;
}

void SparklinePainter::paint(QPainter &p, const QRectF &box, const QList<double> &values, const QColor &color)
{
    const QPolygonF pts = points(values, box.size()).translated(box.topLeft());
    if (pts.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.addPolygon(pts);
    // The fill is a copy closed along the bottom edge. The line itself stays open, so its stroke
    // does not run down the sides or along the base.
    QPainterPath fill = line;
    fill.lineTo(box.bottomRight());
    fill.lineTo(box.bottomLeft());
    fill.closeSubpath();
    // The gradient spans the whole box rather than the curve, so a low stretch of the line has a
    // fainter fill beneath it than a peak.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, withAlpha(color, 0.16));
    g.setColorAt(1, withAlpha(color, 0.0));
    p.fillPath(fill, g);
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.restore();
}
