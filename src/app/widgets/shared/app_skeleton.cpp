/*
 * Sizes placeholder bars by plain arithmetic on column weight and cell position.
 */
#include "app_skeleton.h"

#include <algorithm>

// The second term takes over from weight 7, giving 38 instead of 38.5.
double TableSkeleton::headerBarWidth(int flex) { return std::min(5.5 * flex, 4.0 * flex + 10); }

double TableSkeleton::bodyBarWidth(int flex, int row, int column)
{
    static constexpr double kFactor[] = {0.55, 0.75, 0.9};
    return 6.0 * flex * kFactor[(13 * row + 7 * column) % 3];
}

double TableSkeleton::bodyBarHeight(int column) { return column == 0 ? 10 : 12; }
