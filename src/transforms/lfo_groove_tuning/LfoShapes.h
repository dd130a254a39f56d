#pragma once

#include "model/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** The built-in waves of the LFO dialog's shape buttons, in button order. Only decides which
    button is lit; None when the shape editor holds a curve of the user's own. */
enum LfoShapeKind : int32_t
{
    None = -1,
    Sine = 0,
    Triangle = 1,
    Saw = 2,
    Square = 3,
    Decay = 4,
    Hump = 5,
    Pulse = 6,
    Random = 7
};

constexpr int kLfoShapeKindCount = 8;

/** A point with its handles, as the fixed curves and the dialog's curve buttons list them. */
CurvePoint lfoCurvePoint (double time, double value, double inX = 0.0, double inY = 0.0, double outX = 0.0,
                          double outY = 0.0);

// Fixed curves of the LFO dialog. Each returns a new list from time 0 to 1 with non-decreasing
// times; shapes lie in -1..+1, envelopes in 0..1.

/** Saw: a rise over almost half a cycle, a fall of 2 within 0.04 and a rise back to 0. */
CurvePointList buildLfoPresetCurve1();
/** Square: high in the first and last quarter, low in the middle half, edges 0.01 wide. */
CurvePointList buildLfoPresetCurve2();
/** Decay: a drop to -1 within the first 2 % of the cycle and a curved return to 0. */
CurvePointList buildLfoPresetCurve3();
/** Hump: a rounded rise to 1 at the middle and back to 0. */
CurvePointList buildLfoPresetCurve4();
/** Pulse: high for a quarter, then low, with a short edge back to high at the very end. */
CurvePointList buildLfoPresetCurve5();
/** Soft hump: the hump with flatter ends, for depth and speed envelopes. */
CurvePointList buildLfoPresetCurve6();
/** Straight hump: (0, 0), (0.5, 1), (1, 0). */
CurvePointList buildLfoPresetCurve7();
/** A flat line at 1: full depth, or the set rate, over the whole span. */
CurvePointList buildFlatEnvelope();

/** A sample-and-hold line of eight levels, one per eighth of the cycle, joined by ramps 0.006 wide:
    16 points, all handles zero. The same seed always gives the same curve; the last level is held
    to time 1, so the cycle closes only when the editor ties its ends. */
CurvePointList buildRandomLfoCurve (uint32_t seed);

/** The level of a random curve for a generator state: its top 24 bits spread over -1..+1, so
    all ones give exactly +1 and all zeros exactly -1. */
double randomLfoLevel (uint32_t state) noexcept;

/** A point list as JSON: an array of objects "t", "v", "hix", "hiy", "hox", "hoy", "hb" in this
    order, or a void value (written as null) for an empty list. The origin flag is not kept. */
juce::var shapePointsToVar (const CurvePointList& points);

/** The point list of a JSON value written by shapePointsToVar: empty when it is not an array; an
    element that is not an object gives (0, 0). Missing numbers count as 0; nothing is sorted,
    clamped or dropped, so a file's points come back exactly as written. */
CurvePointList pointsFromVar (const juce::var& value);
