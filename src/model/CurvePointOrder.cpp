/*
 * Sorts curve points by time through a list of indices, which also yields the map from old to new
 * positions.
 */
#include "model/CurvePointOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

bool pointTimeBefore (const CurvePoint& a, const CurvePoint& b) noexcept
{
    // NaN compares false both ways, which would break the consistent ordering std::stable_sort
    // requires.
    const auto key = [] (double t) { return std::isnan (t) ? std::numeric_limits<double>::infinity() : t; };
    return key (a.time) < key (b.time);
}

std::vector<int> sortStablyByTime (CurvePointList& points)
{
    std::vector<int> order (points.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(),
                      [&points] (int a, int b) { return pointTimeBefore (points[(size_t) a], points[(size_t) b]); });

    CurvePointList sorted;
    sorted.reserve (points.size());
    std::vector<int> oldToNew (points.size());

    for (size_t newIndex = 0; newIndex < order.size(); ++newIndex)
    {
        sorted.push_back (points[(size_t) order[newIndex]]);
        // Times 0.5, 0.9, 0.2 give order 2, 0, 1 and the map 1, 2, 0.
        oldToNew[(size_t) order[newIndex]] = (int) newIndex;
    }

    points = std::move (sorted);
    return oldToNew;
}
