#pragma once
// The placeholder a list screen shows in place of its table while the first page loads, shaped
// by the screen's own column weights: a framed header band and body rows of pulsing bars. The
// bars follow a fixed pattern so the placeholder looks the same on every load. It takes the
// height it is given (rows that do not fit are cut), so place it where the height is bounded.
#include "app_export.h"

#include "kit/theme/metrics.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QVariantAnimation;

// A bar that pulses between 35 % and 75 % opacity of `border2` (1.2 s each way, for as long as it
// is shown). The pulse is the loading signal itself, so it runs under reduced motion too; boxes
// shown together pulse together.
class ORVANE_APP_EXPORT SkeletonBox : public QWidget {
    Q_OBJECT
public:
    SkeletonBox(qreal height, qreal width, qreal radius = Metrics::kRadiusSmall, QWidget *parent = nullptr);

    // The fill's opacity now (0.35 … 0.75).
    qreal pulseOpacity() const;
    qreal barWidth() const { return _width; }
    qreal barHeight() const { return _height; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    qreal _height, _width, _radius;
    QVariantAnimation *_ctrl;
};

class ORVANE_APP_EXPORT TableSkeleton : public QWidget {
    Q_OBJECT
public:
    // `columns` are the flex weights of the real table's columns (for example 10, 18, 12, 14).
    explicit TableSkeleton(QList<int> columns, int rows = 8, qreal rowHeight = 48, QWidget *parent = nullptr);

    // Width of the header bar of a column of weight f: min(5.5 f, 4 f + 10).
    static double headerBarWidth(int flex);
    // Width of a body bar: 6 f k, k = 0.55, 0.75 or 0.9 as (13 row + 7 column) mod 3 is 0, 1, 2.
    static double bodyBarWidth(int flex, int row, int column);
    // The first column's bars are lower than the others.
    static double bodyBarHeight(int column);

    // The bars of the header (row -1) and of each body row, for tests and layout.
    SkeletonBox *bar(int row, int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void place();

    QList<int> _columns;
    int _rows;
    qreal _rowHeight;
    QList<SkeletonBox *> _bars;  // header first, then the body row by row
};
