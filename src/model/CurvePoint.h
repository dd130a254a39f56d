#pragma once

#include <vector>

/** One point of any curve in the sketch: note curves, LFO shapes and envelopes, lane automation,
    chop velocity and gap curves. Handles are offsets from the point; a point with all-zero handles
    joins its neighbours with straight segments. */
struct CurvePoint
{
    double time = 0.0;
    double value = 0.0;
    double handleInX = 0.0;
    double handleInY = 0.0;
    double handleOutX = 0.0;
    double handleOutY = 0.0;
    bool handlesBroken = false;
    /** The automatic end point of a pitch curve (time 1.0, repeating the last value). */
    bool isOrigin = false;

    CurvePoint() = default;
    CurvePoint (double t, double v) noexcept : time (t), value (v) {}

    bool hasHandles() const noexcept
    {
        return handleInX != 0.0 || handleInY != 0.0 || handleOutX != 0.0 || handleOutY != 0.0;
    }
};

using CurvePointList = std::vector<CurvePoint>;
