#pragma once

#include "model/CurvePoint.h"

/** An LFO laid over a span of a note's pitch curve or of a CC lane. The description (shape, depth,
    envelopes) is rendered into generatedPoints, which is what playback and painting read. */
struct CurveLfo
{
    double startT = 0.0;
    double endT = 1.0;
    double startValue = 0.0;
    double endValue = 0.0;
    int startAnchor = -1;
    int endAnchor = -1;
    double cycles = 2.0;
    double depth = 2.0;
    bool tied = true;
    bool perpendicular = false;
    CurvePointList shapePoints;
    CurvePointList depthPoints;
    CurvePointList speedPoints;
    CurvePointList generatedPoints;

    static constexpr double kLaneBaseline = 0.5;

    CurveLfo() = default;
    CurveLfo (const CurveLfo&) = default;
    CurveLfo& operator= (const CurveLfo&) = default;
    CurveLfo (CurveLfo&& other) noexcept;
    CurveLfo& operator= (CurveLfo&& other) noexcept;

    /** Resets this record to the defaults of a lane LFO (a baseline in the middle of the 0..1 range). */
    void initForCcLane();
};
