#pragma once

#include "model/CurvePoint.h"

#include <vector>

/** How musicalReduce reads one kind of curve. Values are in the curve's own units (semitones for
    pitch, 0..1 for expression and controller curves); a time difference d of the curve lasts
    d x lengthBeats beats, and time t lies at beat startBeat + t x lengthBeats. */
struct MusicalReduceParams
{
    /** A stretch whose values stay within this band (maximum minus minimum) is flat. */
    double holdBand = 0.04;
    /** The shortest flat stretch that becomes a hold, in beats. */
    double minHoldBeats = 0.1;
    /** A peak or dip at least this far from its neighbouring peaks and dips is kept. */
    double minProminence = 0.06;
    /** How far detail between kept points may stray from a straight line before a point of it is
        kept; 1.4 times it (at least kMinFitTolerance) is what a Bezier segment may miss by. */
    double reduceTolerance = 0.008;
    /** The beat grid of on-beat points; 0 or less switches them off. */
    double gridBeats = 0.25;
    /** Kept points closer than this (beats) to a kept neighbour may be dropped; 2.5 times it (at
        least kMinScoopReachBeats) is how far a scoop into a hold reaches. */
    double minGapBeats = 0.015;
    /** How near a grid line (beats) a point lies to count as on the beat. */
    double onBeatWindow = 0.045;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    /** A segment whose end values differ by less than this is first tried as a straight line. */
    double straightRise = 0.3;

    static constexpr double kMinFitTolerance = 0.02;
    static constexpr double kFitTolerancePerReduce = 1.4;
    static constexpr double kMinScoopReachBeats = 0.05;
    static constexpr double kScoopReachPerGap = 2.5;

    double fitTolerance() const noexcept;
    double scoopReachBeats() const noexcept;
};

/** The one Bezier segment fitSegment found: an RMS error and the handles it gives the segment's
    ends, each side with a set flag (a straight segment sets neither). */
struct SegmentFit
{
    static constexpr double kNoFit = 1e9;
    /** The most steps (b - a) one segment spans. */
    static constexpr int kMaxSteps = 4000;

    double rmsError = kNoFit;
    double outX = 0.0, outY = 0.0;
    bool outSet = false;
    double inX = 0.0, inY = 0.0;
    bool inSet = false;
};

/** A recorded curve thinned to the points that carry its musical shape: flat stretches become
    holds of two points at their mean, a small scoop into the first hold or out of the last is
    smoothed away, prominent peaks and dips and kept points on the beat stay, the detail between
    them is kept within reduceTolerance, crowded points are thinned and runs of kept points are
    joined by single Bezier segments where one fits. A list of 2 points or fewer, or one that
    would keep fewer than 2, comes back as a copy. Callers thin a curve of more than 4000 points
    first: a segment spans at most SegmentFit::kMaxSteps points. */
CurvePointList musicalReduce (const CurvePointList& points, const MusicalReduceParams& params);

/** One segment from point a to point b (indices into the curve's times and values, a < b) over
    every point between: a straight line when the end values differ by less than straightRise and
    that stays within the fit tolerance, else a cubic Bezier with both ends fixed and its inner
    control points fitted by least squares, its handles clamped into the span and into the values'
    range. The error is SegmentFit::kNoFit for a span too short in time, of fewer than 3 steps or of
    more than SegmentFit::kMaxSteps. */
SegmentFit fitSegment (const std::vector<double>& times, const std::vector<double>& values, int a, int b,
                       const MusicalReduceParams& params, double fitTolerance);
