/*
 * Draws a row of segments in a rounded track and turns a left press and release on one unselected
 * segment into a call to the caller's callback. A tap leaves the stored value alone: the thumb and
 * the label colours move only when setValue() runs. setValue() starts one animation for the
 * thumb's alignment and one for the colours, and paintEvent() reads both on each repaint. Painting
 * and hit testing share segmentRect(), so what is drawn and what is clicked stay in step.
 */
#include "app_segmented.h"

#include "kit/orvane_shadow.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kTrackHeight = 38;
constexpr qreal kTrackPad = 3;
constexpr qreal kSegmentHeight = 32;
constexpr qreal kSegmentPad = 14;
constexpr qreal kThumbMargin = 3;
constexpr qreal kIconoSegmentoPx = 15;
constexpr qreal kIconGap = 6;
constexpr int kSlideMs = 180;

QEasingCurve standardEase()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return c;
}

TextStyle segmentStyle(bool selected)
{
    TextStyle s = AppType::body().withWeight(selected ? 600 : 500);
    s.height = 0;
    return s;
}
} // namespace

AppSegmented::AppSegmented(QList<AppSegment> segments, QVariant value, std::function<void(const QVariant &)> onChanged,
                           bool unbounded, QWidget *parent)
    : QWidget(parent), _segments(std::move(segments)), _value(std::move(value)), _onChanged(std::move(onChanged)),
      _unbounded(unbounded)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(unbounded ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With no matching value selectedIndex() is -1, which max() turns into 0 to keep the alignment
    // in range; thumbRect() stays empty until a value matches. Equal start and end mean that
    // nothing slides at first.
    _thumbFrom = _thumbTo = alignmentFor(std::max(0, selectedIndex()), int(_segments.size()));
    _previous = selectedIndex();
}

int AppSegmented::selectedIndex() const
{
    for (int i = 0; i < _segments.size(); ++i)
        if (_segments[i].value == _value)
            return i;
    return -1;
}

qreal AppSegmented::alignmentFor(int index, int count)
{
    if (count <= 1)
        return 0;
    // Spreads the indices evenly over -1 to 1: with three segments 0, 1 and 2 give -1, 0 and 1.
    // The test above keeps a count of 1 from dividing by zero.
    return -1.0 + 2.0 * index / (count - 1);
}

qreal AppSegmented::thumbAlignment() const
{
    if (!_thumbAnim.animating())
        return _thumbTo;
    return _thumbFrom + (_thumbTo - _thumbFrom) * _thumbAnim.value();
}

void AppSegmented::setValue(const QVariant &value)
{
    if (value == _value)
        return;
    // The old index and the thumb's present place must be read before _value and _thumbTo are
    // overwritten. A change in mid-slide then carries on from where the thumb is, without a jump.
    const int was = selectedIndex();
    const qreal from = thumbAlignment();
    _value = value;
    const int now = selectedIndex();
    _previous = was;
    if (now >= 0) {
        _thumbTo = alignmentFor(now, int(_segments.size()));
        // From no selection the thumb appears in place; otherwise it slides.
        _thumbFrom = was >= 0 ? from : _thumbTo;
        _thumbAnim.start([this] { update(); }, 0, 1, AppMotion::of(kSlideMs), standardEase());
    }
    // The colours fade even when the new value matches no segment, so the label that lost the
    // selection still blends back to the unselected tone.
    _colorAnim.start([this] { update(); }, 0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
    setAccessibleDescription(now >= 0 ? _segments[now].label : QString());
    update();
}

qreal AppSegmented::naturalSegmentWidth(int index) const
{
    const AppSegment &s = _segments[index];
    // Measured in the heavier selected weight whatever the state, so a segment keeps its width
    // when it is selected and its neighbours do not shift.
    const QFontMetricsF fm(segmentStyle(true).font());
    qreal w = 2 * kSegmentPad + fm.horizontalAdvance(s.label);
    if (!s.icon.isNull())
        w += kIconoSegmentoPx + kIconGap;
    return w;
}

QSize AppSegmented::sizeHint() const
{
    // Unbounded widths add up, while equal cells must each hold the widest one. Natural widths of
    // 50, 70 and 60 give 180 unbounded and 210 bounded; the padding and one spare pixel make that
    // 187 and 217.
    qreal w = 0;
    for (int i = 0; i < _segments.size(); ++i)
        w = _unbounded ? w + naturalSegmentWidth(i) : std::max(w, naturalSegmentWidth(i));
    if (!_unbounded)
        w *= _segments.size();
    return QSizeF(w + 2 * kTrackPad + 1, kTrackHeight).toSize();
}

// A bounded control may shrink to any width, since paintEvent() elides the labels. An unbounded
// one keeps its natural width.
QSize AppSegmented::minimumSizeHint() const { return _unbounded ? sizeHint() : QSize(0, int(kTrackHeight)); }

QRectF AppSegmented::segmentRect(int index) const
{
    if (index < 0 || index >= _segments.size())
        return {};
    const QRectF inner = QRectF(rect()).adjusted(kTrackPad, kTrackPad, -kTrackPad, -kTrackPad);
    const qreal top = inner.top() + (inner.height() - kSegmentHeight) / 2;
    if (_unbounded) {
        qreal x = inner.left();
        for (int i = 0; i < index; ++i)
            x += naturalSegmentWidth(i);
        return QRectF(x, top, naturalSegmentWidth(index), kSegmentHeight);
    }
    // The index check above has already returned for an empty list, so the division has a count of
    // at least 1.
    const qreal w = inner.width() / _segments.size();
    return QRectF(inner.left() + w * index, top, w, kSegmentHeight);
}

QRectF AppSegmented::thumbRect() const
{
    const int sel = selectedIndex();
    if (sel < 0)
        return {};
    // Unbounded segments differ in width, so the thumb takes the selected segment's rectangle
    // directly and moves at once, without the sliding alignment.
    if (_unbounded)
        return segmentRect(sel).adjusted(kThumbMargin, 0, -kThumbMargin, 0);
    const QRectF inner = QRectF(rect()).adjusted(kTrackPad, kTrackPad, -kTrackPad, -kTrackPad);
    const qreal w = inner.width() / _segments.size();
    // Maps alignment -1 to 1 onto the free room beside the thumb. With an inner width of 300 and
    // three segments w is 100, so alignment 0 gives 200 * 1 / 2 = 100, the left edge of the middle
    // segment.
    const qreal left = inner.left() + (inner.width() - w) * (thumbAlignment() + 1) / 2;
    const qreal top = inner.top() + (inner.height() - kSegmentHeight) / 2;
    return QRectF(left + kThumbMargin, top, w - 2 * kThumbMargin, kSegmentHeight);
}

QColor AppSegmented::thumbColor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return OrvaneColorsX::isDark(this) ? c.surface2 : c.surface;
}

int AppSegmented::segmentAt(const QPointF &pos) const
{
    for (int i = 0; i < _segments.size(); ++i)
        if (segmentRect(i).contains(pos))
            return i;
    return -1;
}

void AppSegmented::mouseMoveEvent(QMouseEvent *e)
{
    const int i = segmentAt(e->position());
    setCursor(i >= 0 && i != selectedIndex() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AppSegmented::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    unsetCursor();
}

void AppSegmented::mousePressEvent(QMouseEvent *e)
{
    // Pressing another button stores -1, which also cancels a left press still being held.
    _pressed = e->button() == Qt::LeftButton ? segmentAt(e->position()) : -1;
}

void AppSegmented::mouseReleaseEvent(QMouseEvent *e)
{
    // Cleared before any of the checks, so a press that ends elsewhere cannot pair up with a later
    // release.
    const int pressed = std::exchange(_pressed, -1);
    if (e->button() != Qt::LeftButton || pressed < 0 || segmentAt(e->position()) != pressed)
        return;
    if (pressed == selectedIndex())
        return;
    if (_onChanged) {
        auto changed = _onChanged;
        changed(_segments[pressed].value);
    }
}

void AppSegmented::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const bool dark = OrvaneColorsX::isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(dark ? c.surface : c.surface2);
    p.drawRoundedRect(track, Metrics::kRadiusControl, Metrics::kRadiusControl);

    const QRectF thumb = thumbRect();
    if (!thumb.isEmpty()) {
        const BoxShadow shadow{OrvaneColorsX::theme(this).metrics.cardShadow, QPointF(0, 1), 2, 0};
        ShadowPainter::paint(p, thumb, Metrics::kRadiusInner, {shadow});
        p.setPen(Qt::NoPen);
        p.setBrush(thumbColor());
        p.drawRoundedRect(thumb, Metrics::kRadiusInner, Metrics::kRadiusInner);
    }

    const int sel = selectedIndex();
    // Outside an animation t is 1, which skips the blend below and draws the final colours.
    const qreal t = _colorAnim.animating() ? _colorAnim.value() : 1.0;
    for (int i = 0; i < _segments.size(); ++i) {
        const AppSegment &s = _segments[i];
        const bool selected = i == sel;
        QColor color = selected ? c.text : c.text3;
        // Only segments whose selected state changed are blended. Going from segment 0 to 2,
        // segment 0 fades to text3, segment 2 fades to text and segment 1 keeps its colour.
        if (t < 1.0 && selected != (i == _previous))
            color = selected ? mixColor(c.text3, c.text, t) : mixColor(c.text, c.text3, t);
        const QFont f = segmentStyle(selected).font();
        const QFontMetricsF fm(f);
        const QRectF box = segmentRect(i).adjusted(kSegmentPad, 0, -kSegmentPad, 0);
        const qreal iconW = s.icon.isNull() ? 0 : kIconoSegmentoPx + kIconGap;
        // The label gets the room left after the icon, never less than 0. The extra half pixel on
        // the next line keeps rounding from eliding a label that just fits.
        const qreal textW = std::min(fm.horizontalAdvance(s.label), std::max<qreal>(0, box.width() - iconW));
        const QString text = fm.elidedText(s.label, Qt::ElideRight, textW + 0.5);
        // Icon and label are centred as one group: in a box of 100 with 21 for the icon and 49 of
        // text, the group starts 15 in.
        qreal x = box.left() + std::max<qreal>(0, (box.width() - iconW - textW) / 2);
        if (!s.icon.isNull()) {
            s.icon.paint(p, QRectF(x, box.center().y() - kIconoSegmentoPx / 2, kIconoSegmentoPx, kIconoSegmentoPx), kIconoSegmentoPx, color);
            x += iconW;
        }
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRectF(x, box.top(), textW + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
