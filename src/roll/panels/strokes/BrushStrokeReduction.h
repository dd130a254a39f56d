#pragma once

#include "model/CurvePoint.h"
#include "model/PointReduction.h"

#include <functional>
#include <optional>
#include <vector>

// A Brush stroke turned into the note it becomes: its key, start and length, and a pitch curve of
// few Bezier points that still follows the hand. Pure functions, no GUI.

/** One sample of a stroke: the beat under the pointer and the fractional pitch (60.5 is half a
    semitone above the centre of row 60). */
struct BrushStrokeSample
{
    double beat = 0.0;
    double pitch = 0.0;
};

/** What a finished stroke becomes. */
struct BrushNote
{
    int noteNumber = 60;
    double start = 0.0;
    double length = 0.25;
    /** Times 0..1 in the note, values in semitones from the note number. */
    CurvePointList pitchPoints;
};

/** The note a stroke's samples (in the order painted) become, or nothing with fewer than two.
    snapStart puts the stroke's first beat on the grid (the identity when the start does not
    snap); the length comes from the samples alone, so snapping moves the note without changing
    its length. simplify (0.05..1) is the reduction's tolerance: small keeps detail. */
std::optional<BrushNote> reduceBrushSamples (const std::vector<BrushStrokeSample>& samples, double simplify,
                                             const std::function<double (double)>& snapStart);

/** The fitted curve of samples already in note time (x 0..1 ascending, y semitones from the
    note): the samples the reduction keeps with smooth handles, refined where the Bezier strays
    more than 0.4 · simplify from the hand, in at most three passes. */
CurvePointList fitBrushCurve (const std::vector<RdpSample>& samples, double simplify);

/** How far, vertically, samples first..last stray from the Bezier segment from a to b: each
    sample's x is found on the segment by Newton steps and its y compared with the curve's. 0 for
    a segment narrower than 1e-10. */
double maxBezierSegmentError (const CurvePoint& a, const CurvePoint& b, const std::vector<RdpSample>& samples,
                              int first, int last);
