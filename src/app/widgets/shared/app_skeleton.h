#pragma once
// The placeholder a list screen shows in place of its table while the first page loads, shaped
// by the screen's own column weights. Its bars follow a fixed pattern so every load looks the
// same.
#include "app_export.h"

class ORVANE_APP_EXPORT TableSkeleton {
public:
    // Width of the header bar of a column of weight f: min(5.5 f, 4 f + 10).
    static double headerBarWidth(int flex);
    // Width of a body bar: 6 f k, k = 0.55, 0.75 or 0.9 as (13 row + 7 column) mod 3 is 0, 1, 2.
    static double bodyBarWidth(int flex, int row, int column);
    // The first column's bars are lower than the others.
    static double bodyBarHeight(int column);
};
