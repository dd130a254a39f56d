#pragma once

#include "model/CurvePoint.h"

#include <initializer_list>
#include <utility>

namespace nvtest
{
/** A curve from its (time, value) points, as the tests write them. */
inline CurvePointList curve (std::initializer_list<std::pair<double, double>> timesAndValues)
{
    CurvePointList points;

    for (const auto& [t, v] : timesAndValues)
        points.emplace_back (t, v);

    return points;
}
} // namespace nvtest
