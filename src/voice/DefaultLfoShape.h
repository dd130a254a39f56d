#pragma once

#include "model/CurvePoint.h"

/** One cycle of a triangle with straight segments: (0, 0), (0.25, 1), (0.75, -1), (1, 0). The
    shape a captured wobble starts from, and the LFO dialog's Triangle. A new list each call. */
CurvePointList defaultLfoShapePoints();

/** One cycle of a sine from five points: (0, 0), (0.25, 1), (0.5, 0), (0.75, -1), (1, 0), with
    handles tangent to the sine's slope at the zero crossings and flat at the peaks. The plain wave
    a captured wobble is fitted with first, and a new LFO's shape. A new list each call. */
CurvePointList makeDefaultSinePoints();
