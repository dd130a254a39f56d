#pragma once

#include <limits>
#include <tuple>
#include <utility>
#include <vector>

/** The split walk of Ramer-Douglas-Peucker over the index span first..last. In each span the
    index strictly between its ends that lies farthest from the span (the first of equally far
    ones) is kept when its distance exceeds the tolerance, and the two halves it makes are walked
    the same way.

    Each reduction owns its measure of distance: distanceFor (first, last) returns the distance
    function of one span, which takes an index; keep (index) records a kept index. A distance
    that compares false (NaN, or the lowest double for an index that must never be kept) is never
    the farthest.

    The halves wait on an explicit stack rather than the call stack: a long recorded curve reduced
    with a small tolerance keeps thousands of points, and one nested call per kept point would
    overflow a message thread's stack. */
template <typename DistanceFor, typename Keep>
void walkRdpSplits (int first, int last, double tolerance, DistanceFor&& distanceFor, Keep&& keep)
{
    std::vector<std::pair<int, int>> pending;

    for (;;)
    {
        while (last - first > 1)
        {
            const auto distance = distanceFor (first, last);
            int farthest = -1;
            double farthestDistance = std::numeric_limits<double>::lowest();

            for (int i = first + 1; i < last; ++i)
            {
                const double d = distance (i);

                if (d > farthestDistance)
                {
                    farthest = i;
                    farthestDistance = d;
                }
            }

            if (farthest < 0 || ! (farthestDistance > tolerance))
                break;

            keep (farthest);
            pending.emplace_back (farthest, last);
            last = farthest;
        }

        if (pending.empty())
            return;

        std::tie (first, last) = pending.back();
        pending.pop_back();
    }
}
