#pragma once

#include "model/CurvePoint.h"

/** One cycle of a triangle with straight segments: (0, 0), (0.25, 1), (0.75, -1), (1, 0). The
    shape a captured wobble starts from, and the LFO dialog's Triangle. A new list each call. */
CurvePointList defaultLfoShapePoints();
