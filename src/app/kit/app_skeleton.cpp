/*
 * Shows a framed table placeholder filled with pulsing bars. TableSkeleton creates its bars once,
 * sized by the column weights, and a resize only moves, narrows, hides or shows them. Each bar is
 * a child widget whose looping animation follows its own show and hide events, so bars that
 * place() hides stop pulsing too. The table paints the frame, header band and row lines itself,
 * with the same vertical steps as place(); the two must change together or the bars drift off
 * their rows.
 */
#include "app_skeleton.h"

#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <numeric>

namespace {
constexpr qreal kRadioEsqueleto = Metrics::kRadiusCard;
constexpr qreal kHeaderHeight = 44;
constexpr qreal kSideMargin = 20;
constexpr qreal kBarGap = 16;
constexpr int kPulseMs = 1200;

QEasingCurve easeInOut()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
}
} // namespace

// ---- SkeletonBox -------------------------------------------------------------------------------

SkeletonBox::SkeletonBox(qreal height, qreal width, qreal radius, QWidget *parent)
    : QWidget(parent), _height(height), _width(width), _radius(radius), _ctrl(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One cycle runs forth and back: 0 → 1 → 0 over twice the pulse.
    _ctrl->setStartValue(0.0);
    _ctrl->setEndValue(2.0);
    _ctrl->setDuration(2 * kPulseMs);
    // A loop count of -1 repeats the cycle until hideEvent() stops it.
    _ctrl->setLoopCount(-1);
    connect(_ctrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// The pulse runs only while the bar is on screen: a placeholder left behind a loaded page costs
// nothing.
void SkeletonBox::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Starting a stopped animation begins the cycle again at 0, which is what keeps boxes shown
    // together in phase.
    _ctrl->start();
}

void SkeletonBox::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    _ctrl->stop();
}

qreal SkeletonBox::pulseOpacity() const
{
    static const QEasingCurve curve = easeInOut();
    const qreal v = _ctrl->currentValue().toReal();
    // Folds the 0 to 2 run into a rise and a fall: 1.5 becomes 0.5. The eased result is then
    // scaled, so 0 gives 0.35, 0.5 gives 0.55 and 1 gives 0.75.
    const qreal t = v <= 1 ? v : 2 - v;
    return 0.35 + 0.4 * curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

QSize SkeletonBox::sizeHint() const { return QSizeF(_width, _height).toSize(); }

void SkeletonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(OrvaneColorsX::c(this).border2, pulseOpacity()));
    // place() rounds the geometry out to whole pixels, so the widget can be a little larger than
    // its bar; the bar keeps its own size and shrinks only when the widget is smaller.
    const QRectF box(0, 0, std::min<qreal>(_width, width()), std::min<qreal>(_height, height()));
    p.drawRoundedRect(box, _radius, _radius);
}

// ---- TableSkeleton -----------------------------------------------------------------------------

double TableSkeleton::headerBarWidth(int flex) { return std::min(5.5 * flex, 4.0 * flex + 10); }

double TableSkeleton::bodyBarWidth(int flex, int row, int column)
{
    static constexpr double kFactor[] = {0.55, 0.75, 0.9};
    // The index moves on by one with each row and each column. Weight 10 in column 0 gives 33 in
    // row 0 and 45 in row 1. Row and column must not be negative, or the remainder could index
    // before the array.
    return 6.0 * flex * kFactor[(13 * row + 7 * column) % 3];
}

double TableSkeleton::bodyBarHeight(int column) { return column == 0 ? 10 : 12; }

TableSkeleton::TableSkeleton(QList<int> columns, int rows, qreal rowHeight, QWidget *parent)
    : QWidget(parent), _columns(std::move(columns)), _rows(std::max(0, rows)), _rowHeight(rowHeight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // bar() computes positions in _bars from this order, header first and then row by row, so both
    // must change together.
    for (int c = 0; c < _columns.size(); ++c)
        _bars << new SkeletonBox(10, headerBarWidth(_columns[c]), 6, this);
    for (int r = 0; r < _rows; ++r)
        for (int c = 0; c < _columns.size(); ++c)
            _bars << new SkeletonBox(bodyBarHeight(c), bodyBarWidth(_columns[c], r, c), 6, this);
}

SkeletonBox *TableSkeleton::bar(int row, int column) const
{
    if (column < 0 || column >= _columns.size() || row < -1 || row >= _rows)
        return nullptr;
    // The header is row -1, hence the + 1. With four columns, row 2, column 1 is entry 3 * 4 + 1 =
    // 13.
    return _bars.value((row + 1) * _columns.size() + column);
}

QSize TableSkeleton::sizeHint() const
{
    return QSize(640, int(kHeaderHeight + 1 + _rows * (_rowHeight + 1)));
}

void TableSkeleton::resizeEvent(QResizeEvent *) { place(); }

void TableSkeleton::place()
{
    const int total = std::accumulate(_columns.begin(), _columns.end(), 0);
    // Without a positive sum of weights there is nothing to share the width by, and the division
    // below would fail.
    if (total <= 0)
        return;
    const qreal inner = std::max<qreal>(0, width() - 2 * kSideMargin);
    // Cells share the inner width by weight; a bar starts at its cell's left edge and keeps
    // 16 px free after it.
    auto placeRow = [&](int row, qreal top, qreal height) {
        qreal x = kSideMargin;
        for (int c = 0; c < _columns.size(); ++c) {
            const qreal cell = inner * _columns[c] / total;
            SkeletonBox *b = bar(row, c);
            // Weights 10, 18, 12 and 14 over an inner width of 270 give the first cell 50, so its
            // header bar of 50 is cut to 34.
            const qreal w = std::clamp<qreal>(b->barWidth(), 0, std::max<qreal>(0, cell - kBarGap));
            const qreal y = top + (height - b->barHeight()) / 2;
            b->setGeometry(QRectF(x, y, w, b->barHeight()).toAlignedRect());
            // A row that would cross the bottom edge loses its bars entirely instead of showing
            // them cut; the half pixel absorbs rounding.
            b->setVisible(top + height <= this->height() + 0.5);
            x += cell;
        }
    };
    placeRow(-1, 0, kHeaderHeight);
    qreal top = kHeaderHeight + 1;
    for (int r = 0; r < _rows; ++r) {
        placeRow(r, top, _rowHeight);
        top += _rowHeight + 1;
    }
}

void TableSkeleton::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadioEsqueleto, kRadioEsqueleto);
    p.fillPath(shape, c.surface);

    p.save();
    // The clip keeps the square header band and the row lines inside the rounded corners.
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, width(), kHeaderHeight), c.surface2);
    p.fillRect(QRectF(0, kHeaderHeight, width(), 1), c.border);
    qreal top = kHeaderHeight + 1;
    // Stops before the last row, which has the frame below it and needs no line.
    for (int r = 0; r + 1 < _rows; ++r) {
        top += _rowHeight;
        p.fillRect(QRectF(0, top, width(), 1), c.border);
        top += 1;
    }
    p.restore();

    // Drawn after restore(), because the clip would cut off the outer half of the outline.
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
