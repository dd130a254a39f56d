/*
 * Scales a drawn shape, handles included, onto the first or last stretch of a note, and supplies
 * the default shape.
 */
#include "transforms/RampCurve.h"

#include <algorithm>

namespace
{
constexpr double kMinRampBeats = 0.001;
}

CurvePointList buildRampCurve (const CurvePointList& shape, double depth, double timeBeats, bool atEnd,
                               double length, double base)
{
    const double rampBeats = std::min (timeBeats, length);

    if (rampBeats < kMinRampBeats || length < kMinRampBeats || shape.empty())
        return {};

    const double k = depth * 0.5;
    // With time 1, length 4 and atEnd, share is 0.25 and offset 0.75, so shape time 0.5 lands at
    // 0.875.
    const double share = rampBeats / length;
    const double offset = atEnd ? 1.0 - share : 0.0;

    CurvePointList points;
    points.reserve (shape.size());

    for (const auto& p : shape)
    {
        CurvePoint out (offset + share * p.time, base + k * p.value);
        // Handles are distances from their point, so they are scaled but take neither offset nor
        // base.
        out.handleInX = share * p.handleInX;
        out.handleInY = k * p.handleInY;
        out.handleOutX = share * p.handleOutX;
        out.handleOutY = k * p.handleOutY;
        out.handlesBroken = p.handlesBroken;
        out.isOrigin = false;
        points.push_back (out);
    }

    return points;
}

CurvePointList defaultRampShape()
{
    return { CurvePoint (0.0, -1.0), CurvePoint (1.0, 0.0) };
}
