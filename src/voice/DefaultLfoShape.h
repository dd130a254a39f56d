#pragma once

#include "model/CurvePoint.h"

/** One triangle cycle with straight segments, (0, 0), (0.25, 1), (0.75, -1), (1, 0): the shape a
    wobble found in a take starts from, and the LFO dialog's Triangle. */
CurvePointList defaultLfoShapePoints();
