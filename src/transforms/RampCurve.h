#pragma once

#include "model/CurvePoint.h"

/** The ramp drawn by the user (time 0..1, value -1..1) laid onto a note of the given length: it
    spans min(time, length) / length of the note, at its start or its end, the value -1..1 mapping
    to base -/+ depth / 2 semitones. Empty when that span is under 0.001 beats, the note is shorter
    than 0.001 beats or the shape has no points. GUI-free: the Ramp dialog's preview, the roll's
    ramp and its quick ramp all build their points here. */
CurvePointList buildRampCurve (const CurvePointList& shape, double depth, double timeBeats, bool atEnd,
                               double length, double base);

/** The rising shape every ramp starts with: (0, -1) to (1, 0), no handles. */
CurvePointList defaultRampShape();
