#pragma once

#include "model/CurvePoint.h"
#include "model/PointReduction.h"

#include <vector>

/** The take-simplification modes, numbered as the recording settings store them. */
enum TakeSimplifyMode : int
{
    /** Keeps holds flat, vibrato peaks and on-beat landmarks. */
    kSimplifyMusical = 0,
    /** Plain shape-preserving reduction. */
    kSimplifyGeometric = 1,
    /** Ships every raw sample. */
    kSimplifyOff = 2
};

/** How refitExpressionCurve rebuilds a reduced 0..1 curve. Values are in the curve's units,
    durations in beats. */
struct ExprRefitParams
{
    /** Values within this band (maximum minus minimum) form a plateau; also what counts as a flat
        step when corners are found. */
    double plateauBand = 0.04;
    /** A span whose end values differ by less than this is first tried as a straight line. */
    double straightRise = 0.05;
    /** RMS error allowed for a straight span; the floor of a curved span's allowance. */
    double fitRms = 0.03;
    /** Largest single error allowed for a straight span; the floor for a curved one. */
    double fitMaxError = 0.06;
    /** A curved span's RMS allowance per unit of rise between its ends. */
    double rmsPerRise = 0.1;
    /** A point standing out by more than this above both neighbours, or below both, is kept. */
    double spikeThreshold = 0.18;
    double minPlateauBeats = 0.12;
    /** A plateau level within this of 0 or of 1 goes to that end of the range. */
    double snapMargin = 0.05;
    /** Beats per unit of curve time. */
    double lengthBeats = 1.0;
    /** The longest plateau or refitted span, in beats; 0 or less for no limit. */
    double maxSpanBeats = 0.0;
};

/** Curves of more than this many points are thinned geometrically at kPreThinTolerance before
    they are reduced, which bounds the cost of the Musical mode's segment fits. */
constexpr int kPreThinAbove = 4000;
constexpr double kPreThinTolerance = 0.0015;

/** Thins a recorded expression curve or controller lane in place. Off (or an unknown mode) leaves
    it alone; otherwise points with a value or time that is not finite go first, and a curve of
    more than kPreThinAbove points is thinned geometrically at kPreThinTolerance. Geometric (or
    fewer than 4 points) keeps the points rdpKeepMask keeps; Musical keeps musicalReduce's points
    and, unless the curve carries an LFO, refits them with refitExpressionCurve, but never comes
    back with more points than it was given. Every tolerance grows with the strength (0..1) and is
    multiplied by the scale; high-sample capture sets the geometric tolerance to its smallest. The
    span limit (beats, 0 for none) caps what one plateau or refitted span may cover. */
void reduceCurvePoints (CurvePointList& points, int mode, double strength, double startBeat, double lengthBeats,
                        double gridBeats, bool carriesLfo, bool highSampleCapture, double scale = 1.0,
                        double spanLimitBeats = 0.0);

/** Rebuilds a reduced 0..1 curve for editing: plateaus become flat pairs of points (snapped to 0
    or 1 near the ends of the range), and the spans between the points that carry shape (ends,
    spikes, corners) become single straight or Bezier segments where one stays within tolerance of
    the curve. Whether it changed the list. */
bool refitExpressionCurve (CurvePointList& points, const ExprRefitParams& params);

/** Ramer-Douglas-Peucker over (x, y) pairs in their own units, measuring each pair's
    perpendicular distance to the infinite line through a span's ends (to the first end when the
    ends meet); one keep flag per pair, the first and last always kept. */
std::vector<bool> rdpKeepMask (const std::vector<RdpSample>& pairs, double tolerance);

/** The points whose (time, value) pairs rdpKeepMask keeps. */
CurvePointList rdpKeptPoints (const CurvePointList& points, double tolerance);

/** Removes the points whose time or value is not finite and zeroes handles that are not;
    whether anything changed. */
bool removeNonFinitePoints (CurvePointList& points);
