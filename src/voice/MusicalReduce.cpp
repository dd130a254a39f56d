#include "voice/MusicalReduce.h"

#include "model/CurveEval.h"
#include "model/RdpWalk.h"
#include "voice/BezierInnerFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** What the reduction has decided about a point so far. */
enum MusicalReduceMark : unsigned char
{
    kReduceKept = 1,
    kReduceLandmark = 2,
    kReduceHoldEnd = 4
};

constexpr unsigned char kKeptLandmark = kReduceKept | kReduceLandmark;
constexpr unsigned char kHoldEndMarks = kReduceKept | kReduceLandmark | kReduceHoldEnd;
constexpr unsigned char kAnyReduceMark = kHoldEndMarks;

constexpr double kNoHoldValue = 1e9;
/** Hold values at or above this are none. */
constexpr double kHoldValueUnset = 1e8;
/** Two holds level within this are the same hold. */
constexpr double kSameHoldValue = 1e-9;

constexpr int kMinHoldStretchPoints = 3;
/** A flat stretch shorter than this (beats) with the line rising (or falling) on both sides is a
    stair step of a glide the singer moved through, not a note held. */
constexpr double kGlideStepBeats = 0.35;
/** How far a scoop into or out of a hold may start from the hold's level, in value units. */
constexpr double kScoopDepth = 0.5;

/** A landmark this close (times minProminence) to the level of a neighbouring hold is that hold's
    edge and may go when crowded. */
constexpr double kHoldEdgePerProminence = 1.2;
/** A crowded point this close to the line through its neighbours adds nothing. */
constexpr double kMinCrowdedLineDistance = 0.05;
constexpr double kCrowdedLinePerReduce = 1.5;

/** A straight pair whose inner points stray by more than this share of the fit tolerance (RMS)
    is offered a curve; the curve must then cut that RMS to this share. */
constexpr double kCurvedPairStray = 0.4;
constexpr double kCurvedPairGain = 0.8;

constexpr double kMinOnBeatGrid = 1e-6;
constexpr double kMinMusicalLength = 1e-9;
constexpr double kGridEndSlack = 1e-9;
constexpr double kMusicalSameTime = 1e-12;
constexpr double kMinFitSpan = 1e-9;

struct MusicalHandle
{
    double x = 0.0, y = 0.0;
    bool set = false;
};

/** The working state of one musicalReduce: plain arrays, one entry per input point. */
class MusicalReduction
{
public:
    MusicalReduction (const CurvePointList& input, const MusicalReduceParams& p)
        : points (input), params (p), count ((int) input.size()), times ((size_t) count), values ((size_t) count),
          holdValues ((size_t) count, kNoHoldValue), marks ((size_t) count, 0), deleted ((size_t) count, 0),
          outHandles ((size_t) count), inHandles ((size_t) count)
    {
        for (int i = 0; i < count; ++i)
        {
            times[(size_t) i] = input[(size_t) i].time;
            values[(size_t) i] = input[(size_t) i].value;
        }

        marks.front() = kKeptLandmark;
        marks.back() = kKeptLandmark;
    }

    CurvePointList run()
    {
        findHolds();
        smoothScoopIntoFirstHold();
        smoothScoopOutOfLastHold();
        keepPeaksAndDips();
        keepPointsOnTheBeat();
        keepDetailBetweenMarks();
        thinCrowdedPoints();
        joinBezierSpans();
        curveStraightPairs();
        return keptPoints();
    }

private:
    const CurvePointList& points;
    const MusicalReduceParams& params;
    const int count;

    std::vector<double> times, values, holdValues;
    std::vector<unsigned char> marks, deleted;
    std::vector<MusicalHandle> outHandles, inHandles;

    double beats (double timeDifference) const noexcept { return timeDifference * params.lengthBeats; }
    double beatOf (int i) const noexcept { return params.startBeat + times[(size_t) i] * params.lengthBeats; }
    double value (int i) const noexcept { return values[(size_t) i]; }
    bool has (int i, unsigned char mark) const noexcept { return (marks[(size_t) i] & mark) != 0; }
    bool hasHoldValue (int i) const noexcept { return holdValues[(size_t) i] < kHoldValueUnset; }

    bool sameHold (int a, int b) const noexcept
    {
        return hasHoldValue (a) && hasHoldValue (b)
               && std::abs (holdValues[(size_t) a] - holdValues[(size_t) b]) <= kSameHoldValue;
    }

    void makeHoldEnd (int i, double level) noexcept
    {
        marks[(size_t) i] = kHoldEndMarks;
        holdValues[(size_t) i] = level;
    }

    void drop (int i) noexcept
    {
        marks[(size_t) i] = 0;
        deleted[(size_t) i] = 1;
    }

    std::vector<int> indicesWith (unsigned char mark) const
    {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
            if (has (i, mark))
                indices.push_back (i);
        return indices;
    }

    /** The straight line from a to b read at point i's time, as a vertical distance. */
    double distanceFromLine (int a, int b, int i) const noexcept
    {
        const double span = times[(size_t) b] - times[(size_t) a];

        if (std::abs (span) <= kMusicalSameTime)
            return std::abs (value (i) - value (a));

        const double along = (times[(size_t) i] - times[(size_t) a]) / span;
        return std::abs (value (i) - (value (a) + (value (b) - value (a)) * along));
    }

    //==============================================================================================
    void findHolds()
    {
        int b = 0;

        while (b < count - 1)
        {
            int end = b;
            double lowest = value (b), highest = lowest, sum = lowest;

            while (end + 1 < count)
            {
                const double next = value (end + 1);
                const double low = std::min (lowest, next), high = std::max (highest, next);

                if (high - low > params.holdBand)
                    break;

                lowest = low;
                highest = high;
                sum += next;
                ++end;
            }

            const double duration = beats (times[(size_t) end] - times[(size_t) b]);

            if (duration < kGlideStepBeats && isStepOfAGlide (b, end))
            {
                b = std::max (b + 1, end);
                continue;
            }

            if (end - b + 1 >= kMinHoldStretchPoints && duration >= params.minHoldBeats)
            {
                const double level = sum / (end - b + 1);
                makeHoldEnd (b, level);
                makeHoldEnd (end, level);

                for (int i = b + 1; i < end; ++i)
                    deleted[(size_t) i] = 1;

                b = end;
                continue;
            }

            ++b;
        }
    }

    /** Whether the line, read as far outside the flat stretch b..end as the stretch is long, rises
        into it and on out of it (or falls both times) by more than the hold band. */
    bool isStepOfAGlide (int b, int end) const noexcept
    {
        const int before = std::max (2 * b - end - 1, 0);
        const int after = std::min (2 * end - b + 1, count - 1);
        const double into = value (b) - value (before);
        const double outOf = value (after) - value (end);

        return into * outOf > 0.0 && std::abs (into) > params.holdBand && std::abs (outOf) > params.holdBand;
    }

    bool allNear (int from, int to, double level) const noexcept
    {
        for (int i = from; i <= to; ++i)
            if (! (std::abs (value (i) - level) <= kScoopDepth))
                return false;
        return true;
    }

    // The first and the final point are never taken by a scoop: a hold reaching the far end of
    // the curve would otherwise swallow it.
    void smoothScoopIntoFirstHold()
    {
        int h = 1;
        while (h < count - 1 && ! has (h, kReduceHoldEnd))
            ++h;

        if (h >= count - 1 || ! hasHoldValue (h))
            return;

        const double level = holdValues[(size_t) h];

        if (beats (times[(size_t) h] - times.front()) > params.scoopReachBeats() || ! allNear (0, h, level))
            return;

        for (int i = 1; i <= h; ++i)
            drop (i);

        makeHoldEnd (0, level);
    }

    void smoothScoopOutOfLastHold()
    {
        const int last = count - 1;
        int h = last - 1;
        while (h > 0 && ! has (h, kReduceHoldEnd))
            --h;

        if (h <= 0 || ! hasHoldValue (h))
            return;

        const double level = holdValues[(size_t) h];

        if (beats (times.back() - times[(size_t) h]) > params.scoopReachBeats() || ! allNear (h, last, level))
            return;

        for (int i = h; i < last; ++i)
            drop (i);

        makeHoldEnd (last, level);
    }

    bool isTurningPoint (int i) const noexcept
    {
        const double before = value (i - 1), here = value (i), after = value (i + 1);
        const bool peak = here >= before && here >= after && (here > before || here > after);
        const bool dip = here <= before && here <= after && (here < before || here < after);
        return peak || dip;
    }

    void keepPeaksAndDips()
    {
        std::vector<int> turns;
        for (int i = 1; i < count - 1; ++i)
            if (! deleted[(size_t) i] && isTurningPoint (i))
                turns.push_back (i);

        for (size_t k = 0; k < turns.size(); ++k)
        {
            const int i = turns[k];
            const double previous = k == 0 ? value (0) : value (turns[k - 1]);
            const double next = k + 1 < turns.size() ? value (turns[k + 1]) : value (count - 1);
            const double prominence = std::min (std::abs (value (i) - previous), std::abs (value (i) - next));

            if (prominence >= params.minProminence)
                marks[(size_t) i] = kKeptLandmark;
        }
    }

    /** Every grid line from the first at or after the first point to the final point takes its
        nearest point (the later of two equally near); a kept point within the window of its line
        becomes a landmark. Lines that cannot reach an undecided point are stepped over, so a
        long curve on a fine grid costs a few lines per point, not one step per line. */
    void keepPointsOnTheBeat()
    {
        const double grid = params.gridBeats;
        const double window = params.onBeatWindow;

        if (! (grid > kMinOnBeatGrid && params.lengthBeats > kMinMusicalLength))
            return;

        const double lastLineBeat = beatOf (count - 1) + kGridEndSlack;
        double line = std::ceil (beatOf (0) / grid);
        int nearest = 0;

        while (std::isfinite (line) && line * grid <= lastLineBeat)
        {
            const double g = line * grid;

            while (nearest + 1 < count && std::abs (beatOf (nearest + 1) - g) <= std::abs (beatOf (nearest) - g))
                ++nearest;

            const double offset = beatOf (nearest) - g;
            const bool eligible = ! deleted[(size_t) nearest] && has (nearest, kReduceKept);

            if (eligible && std::abs (offset) <= window)
                marks[(size_t) nearest] = kKeptLandmark;

            double nextLine = line + 1.0;
            const bool settled = ! eligible || marks[(size_t) nearest] == kKeptLandmark;

            if (settled || offset < -window)
            {
                // No later line that still takes this point can change anything: go on to the
                // lines within reach of the next point.
                if (nearest + 1 >= count)
                    break;
                nextLine = std::max (nextLine, std::ceil ((beatOf (nearest + 1) - window) / grid));
            }
            else if (offset > window)
            {
                nextLine = std::max (nextLine, std::ceil ((beatOf (nearest) - window) / grid));
            }

            if (! (nextLine > line))
                break;

            line = nextLine;
        }
    }

    void keepDetailBetweenMarks()
    {
        const auto marked = indicesWith (kAnyReduceMark);

        for (size_t k = 0; k + 1 < marked.size(); ++k)
        {
            const int a = marked[k], b = marked[k + 1];

            if (sameHold (a, b))
                continue;

            // A point inside a hold stays gone: the hold's two ends already say all of it.
            walkRdpSplits (
                a, b, params.reduceTolerance,
                [this] (int first, int last)
                {
                    return [this, first, last] (int i)
                    {
                        return deleted[(size_t) i] ? std::numeric_limits<double>::lowest()
                                                   : distanceFromLine (first, last, i);
                    };
                },
                [this] (int i) { marks[(size_t) i] |= kReduceKept; });
        }
    }

    bool isNearHoldLevel (int holdEnd, int i) const noexcept
    {
        return has (holdEnd, kReduceHoldEnd) && hasHoldValue (holdEnd)
               && std::abs (holdValues[(size_t) holdEnd] - value (i))
                      <= kHoldEdgePerProminence * params.minProminence;
    }

    bool isRedundantWhenCrowded (int previous, int i, int next) const noexcept
    {
        const bool crowded = beats (times[(size_t) i] - times[(size_t) previous]) <= params.minGapBeats
                             || beats (times[(size_t) next] - times[(size_t) i]) <= params.minGapBeats;

        if (! crowded || has (i, kReduceHoldEnd))
            return false;

        if (has (i, kReduceLandmark) && (isNearHoldLevel (previous, i) || isNearHoldLevel (next, i)))
            return true;

        const double lineTolerance = std::max (kMinCrowdedLineDistance, kCrowdedLinePerReduce * params.reduceTolerance);
        return distanceFromLine (previous, next, i) <= lineTolerance;
    }

    void thinCrowdedPoints()
    {
        if (! (params.minGapBeats > kMinMusicalLength))
            return;

        auto kept = indicesWith (kReduceKept);
        bool removed = true;

        while (removed && kept.size() > 2)
        {
            removed = false;
            std::vector<int> survivors;
            survivors.reserve (kept.size());
            survivors.push_back (kept.front());

            // A dropped point's place is taken by the next one, whose earlier neighbour is then
            // the survivor before the dropped point.
            for (size_t k = 1; k + 1 < kept.size(); ++k)
            {
                const int i = kept[k];

                if (isRedundantWhenCrowded (survivors.back(), i, kept[k + 1]))
                {
                    marks[(size_t) i] &= (unsigned char) ~kReduceKept;
                    removed = true;
                    continue;
                }

                survivors.push_back (i);
            }

            survivors.push_back (kept.back());
            kept.swap (survivors);
        }
    }

    void storeHandles (int a, int b, const SegmentFit& fit) noexcept
    {
        if (fit.outSet)
            outHandles[(size_t) a] = { fit.outX, fit.outY, true };
        if (fit.inSet)
            inHandles[(size_t) b] = { fit.inX, fit.inY, true };
    }

    void joinBezierSpans()
    {
        const double tolerance = params.fitTolerance();
        const auto kept = indicesWith (kReduceKept);
        const int keptCount = (int) kept.size();
        int u = 0;

        while (u < keptCount - 1)
        {
            int reach = -1;
            SegmentFit reachFit;

            for (int w = u + 1; w < keptCount; ++w)
            {
                // A hold's end inside the segment would lose the hold.
                if (w > u + 1 && has (kept[(size_t) w - 1], kReduceHoldEnd))
                    break;

                const auto fit = fitSegment (times, values, kept[(size_t) u], kept[(size_t) w], params, tolerance);

                if (fit.rmsError <= tolerance)
                {
                    reach = w;
                    reachFit = fit;
                }
                else if (w > u + 1)
                {
                    break;
                }
            }

            if (reach > u + 1)
            {
                for (int k = u + 1; k < reach; ++k)
                    marks[(size_t) kept[(size_t) k]] &= (unsigned char) ~kReduceKept;

                storeHandles (kept[(size_t) u], kept[(size_t) reach], reachFit);
                u = reach;
            }
            else
            {
                ++u;
            }
        }
    }

    double rmsFromLine (int a, int b) const noexcept
    {
        double sum = 0.0;
        for (int i = a + 1; i < b; ++i)
        {
            const double d = distanceFromLine (a, b, i);
            sum += d * d;
        }
        return std::sqrt (sum / (b - a - 1));
    }

    /** Pairs left straight whose inner points bow away from the line get one curve when it fits
        clearly better. A hold's own pair stays flat, as its detail was left out above. */
    void curveStraightPairs()
    {
        const double tolerance = params.fitTolerance();
        const auto kept = indicesWith (kReduceKept);

        for (size_t k = 0; k + 1 < kept.size(); ++k)
        {
            const int a = kept[k], b = kept[k + 1];

            if (outHandles[(size_t) a].set || inHandles[(size_t) b].set || b - a < 3
                || ! (std::abs (times[(size_t) b] - times[(size_t) a]) >= kMinFitSpan) || sameHold (a, b))
                continue;

            const double straightRms = rmsFromLine (a, b);

            if (! (straightRms > kCurvedPairStray * tolerance))
                continue;

            const auto fit = fitSegment (times, values, a, b, params, tolerance);

            if (fit.rmsError <= tolerance && fit.rmsError < kCurvedPairGain * straightRms)
                storeHandles (a, b, fit);
        }
    }

    CurvePointList keptPoints() const
    {
        CurvePointList result;

        for (int i = 0; i < count; ++i)
        {
            if (! has (i, kReduceKept))
                continue;

            auto p = points[(size_t) i];

            if (hasHoldValue (i))
            {
                p.value = holdValues[(size_t) i];
                p.handleInX = p.handleInY = p.handleOutX = p.handleOutY = 0.0;
                p.handlesBroken = false;
            }

            if (const auto& out = outHandles[(size_t) i]; out.set)
            {
                p.handleOutX = out.x;
                p.handleOutY = out.y;
                p.handlesBroken = true;
            }

            if (const auto& in = inHandles[(size_t) i]; in.set)
            {
                p.handleInX = in.x;
                p.handleInY = in.y;
                p.handlesBroken = true;
            }

            result.push_back (p);
        }

        return result;
    }
};
} // namespace

double MusicalReduceParams::fitTolerance() const noexcept
{
    return std::max (kFitTolerancePerReduce * reduceTolerance, kMinFitTolerance);
}

double MusicalReduceParams::scoopReachBeats() const noexcept
{
    return std::max (kScoopReachPerGap * minGapBeats, kMinScoopReachBeats);
}

CurvePointList musicalReduce (const CurvePointList& points, const MusicalReduceParams& params)
{
    if (points.size() <= 2)
        return points;

    auto reduced = MusicalReduction (points, params).run();

    if (reduced.size() < 2)
        return points;

    return reduced;
}

SegmentFit fitSegment (const std::vector<double>& times, const std::vector<double>& values, int a, int b,
                       const MusicalReduceParams& params, double fitTolerance)
{
    SegmentFit fit;

    if (a < 0 || b >= (int) std::min (times.size(), values.size()) || b - a < 3 || b - a > SegmentFit::kMaxSteps)
        return fit;

    const double ta = times[(size_t) a], tb = times[(size_t) b];
    const double va = values[(size_t) a], vb = values[(size_t) b];
    const double span = tb - ta;
    const int samples = b - a + 1;

    if (! (span >= kMinFitSpan))
        return fit;

    if (params.straightRise > std::abs (vb - va))
    {
        double sum = 0.0;
        for (int k = a; k <= b; ++k)
        {
            const double d = values[(size_t) k] - (va + (vb - va) * (times[(size_t) k] - ta) / span);
            sum += d * d;
        }

        const double rms = std::sqrt (sum / samples);

        if (rms <= fitTolerance)
        {
            fit.rmsError = rms;
            return fit;
        }
    }

    // Both ends fixed; the inner control points by least squares, in time and in value apart.
    BezierInnerFit timeFit (ta, tb), valueFit (va, vb);
    double lowest = va, highest = va;

    for (int k = a; k <= b; ++k)
    {
        const double t = times[(size_t) k], v = values[(size_t) k];
        const double u = (t - ta) / span;
        timeFit.add (u, t);
        valueFit.add (u, v);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }

    const auto innerTimes = timeFit.solve();
    const auto innerValues = valueFit.solve();

    if (! innerTimes || ! innerValues)
        return fit;

    const auto [inner1Time, inner2Time] = *innerTimes;
    const auto [inner1Value, inner2Value] = *innerValues;

    CurvePointList segment (2);
    segment[0].time = ta;
    segment[0].value = va;
    segment[0].handleOutX = std::clamp (inner1Time - ta, 0.0, span);
    segment[0].handleOutY = std::clamp (inner1Value, lowest, highest) - va;
    segment[1].time = tb;
    segment[1].value = vb;
    segment[1].handleInX = std::clamp (inner2Time - tb, -span, 0.0);
    segment[1].handleInY = std::clamp (inner2Value, lowest, highest) - vb;

    double sum = 0.0;
    for (int k = a; k <= b; ++k)
    {
        const double d = evalPitchCurve (segment, times[(size_t) k]) - values[(size_t) k];
        sum += d * d;
    }

    fit.rmsError = std::sqrt (sum / samples);
    fit.outX = segment[0].handleOutX;
    fit.outY = segment[0].handleOutY;
    fit.outSet = true;
    fit.inX = segment[1].handleInX;
    fit.inY = segment[1].handleInY;
    fit.inSet = true;
    return fit;
}
