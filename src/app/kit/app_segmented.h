#pragma once
// A segmented switch between a few values with a sliding thumb ("Claro" / "Oscuro" / "Sistema").
// The caller holds the value: a tap on another segment calls onChanged, and the caller shows the
// new choice with setValue(). The selected segment ignores taps. Segments answer pointer taps
// only (no keyboard focus).
//
// Laid out in the width it is given, the segments share it equally and one thumb slides under
// them. Where the width is not bounded (a segmented control inside a horizontally scrolling row)
// pass `unbounded`: each segment is as wide as its text and the selected one carries its own
// background.
#include "app_export.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/glyph.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

struct ORVANE_APP_EXPORT AppSegment {
    QVariant value;
    QString label;
    Glyph icon;  // null: none
};

class ORVANE_APP_EXPORT AppSegmented : public QWidget {
    Q_OBJECT
public:
    AppSegmented(QList<AppSegment> segments, QVariant value, std::function<void(const QVariant &)> onChanged,
                 bool unbounded = false, QWidget *parent = nullptr);

    void setValue(const QVariant &value);
    QVariant value() const { return _value; }
    const QList<AppSegment> &segments() const { return _segments; }

    // The first segment whose value equals the value; -1 when none does.
    int selectedIndex() const;
    // Horizontal alignment of the thumb for a segment: −1 (left end) … 1 (right end); the
    // centre with a single segment.
    static qreal alignmentFor(int index, int count);
    // The thumb's alignment now (it slides over 180 ms to a new segment).
    qreal thumbAlignment() const;
    bool hasSlidingThumb() const { return !_unbounded && selectedIndex() >= 0; }
    // Where segment i lies, and where the thumb is drawn now (empty without one).
    QRectF segmentRect(int index) const;
    QRectF thumbRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    qreal naturalSegmentWidth(int index) const;
    int segmentAt(const QPointF &pos) const;
    QColor thumbColor() const;

    QList<AppSegment> _segments;
    QVariant _value;
    std::function<void(const QVariant &)> _onChanged;
    bool _unbounded;
    int _pressed = -1;
    int _previous = -1;      // selection the colours are blending away from
    qreal _thumbFrom = 0;
    qreal _thumbTo = 0;
    Anim _thumbAnim{this};
    Anim _colorAnim{this};
};
