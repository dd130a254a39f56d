#include "voice/LFODetect.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "voice/BezierInnerFit.h"
#include "voice/DefaultLfoShape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The search runs in stages, each narrowing the one before: turning points with hysteresis, runs
// of large swings, groups of regular half periods, then one candidate per group with its centre
// line, speed and depth; a candidate becomes an LFO only when one of three wave shapes riding on
// that centre line reproduces the recorded points within tolerance.

// The helpers live in a namespace of their own: a unity batch joins this file with its neighbours.
namespace
{
namespace vibrato
{
constexpr int kLeastPitchPoints = 16;
constexpr double kTinyTime = 1e-9;
constexpr double kTinyValueStep = 1e-12;
/** A least-squares system this close to singular has no fit worth taking. */
constexpr double kSingularFit = 1e-12;
constexpr double kMinSpeed = 0.25;
constexpr double kMaxSpeed = 4.0;
/** A speed residual beyond this around the fitted trend means the rate wanders cycle by cycle. */
constexpr double kWanderingSpeed = 0.18;
constexpr int kLeastWanderingCycles = 3;
constexpr int kMostWanderingCycles = 24;
/** Ends of a fitted speed trend closer than this are one steady rate. */
constexpr double kSteadySpeedDifference = 0.05;
constexpr double kLeastMeanSpeed = 0.05;
/** The median absolute deviation scaled to reach the upper tail of normally spread amplitudes. */
constexpr double kDepthSpread = 4.4478;
/** Amplitudes whose smallest lies within this share of the largest need no depth envelope. */
constexpr double kEvenAmplitudes = 0.9;
constexpr int kMostDepthPoints = 4;
constexpr double kLeastDepthEnvelope = 0.05;
/** A tail shorter than this many periods after the last crossing joins the wave when it stays
    within the wave's reach. */
constexpr double kTailPeriods = 1.25;
constexpr double kTinyPeriod = 1e-6;
constexpr double kTailDepthSlack = 1.15;
constexpr double kTailValueSlack = 0.05;
constexpr double kCentreTolerance = 0.12;
constexpr double kFlatCentreSpan = 0.5;
constexpr double kSemitoneSnap = 0.15;
/** A centre line of more points than this is thinned with growing tolerances, from the first. */
constexpr int kMostCentrePoints = 5;
constexpr double kFirstThinningTolerance = 0.15;
constexpr double kCentreToleranceGrowth = 1.5;
constexpr double kMostCentreTolerance = 0.45;
constexpr double kAnchorReach = 1e-9;
constexpr int kLeastRenderedPoints = 3;
constexpr int kLeastScoredPoints = 8;
constexpr double kUnscored = 1e9;

struct Extremum
{
    int index = 0;
    double time = 0.0;
    double value = 0.0;
    bool isPeak = false;
};

/** A steady stretch, as first and last extremum of the run it came from. */
struct Stretch
{
    int first = 0;
    int last = 0;
};

struct LfoCandidate
{
    CurvePointList centreLine;
    int firstIndex = 0;
    int lastIndex = 0;
    bool phaseInverted = false;
    CurveLfo lfo;
};

struct WaveShape
{
    CurvePointList points;
    double bias = 1.0;
};

double clampSpeed (double speed) noexcept { return std::clamp (speed, kMinSpeed, kMaxSpeed); }

/** The element at count/2 once ordered: the upper median, as the thresholds expect. */
double upperMedian (std::vector<double> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** The shapes tried, in order; a later one must beat the kept error times its bias, so the plain
    sine wins unless another shape fits clearly better. */
std::vector<WaveShape> waveShapes()
{
    const CurvePointList square { { 0.0, 1.0 }, { 0.495, 1.0 }, { 0.505, -1.0 }, { 0.995, -1.0 }, { 1.0, 1.0 } };
    return { { makeDefaultSinePoints(), 1.0 }, { defaultLfoShapePoints(), 0.85 }, { square, 0.8 } };
}

bool allFinite (const CurvePointList& points) noexcept
{
    return std::all_of (points.begin(), points.end(), [] (const CurvePoint& p)
    {
        return std::isfinite (p.time) && std::isfinite (p.value) && std::isfinite (p.handleInX)
               && std::isfinite (p.handleInY) && std::isfinite (p.handleOutX) && std::isfinite (p.handleOutY);
    });
}

/** Peaks and troughs, alternating: a turn counts once the value has come back by half a swing. */
std::vector<Extremum> findExtrema (const CurvePointList& points, double hysteresis)
{
    enum class Direction { undecided, falling, rising };
    std::vector<Extremum> extrema;
    const auto at = [&] (int i, bool isPeak)
    {
        return Extremum { i, points[(size_t) i].time, points[(size_t) i].value, isPeak };
    };

    double highest = points[0].value, lowest = points[0].value;
    int highestIndex = 0, lowestIndex = 0;
    auto direction = Direction::undecided;

    for (int i = 1; i < (int) points.size(); ++i)
    {
        const double v = points[(size_t) i].value;

        if (v > highest)
        {
            highest = v;
            highestIndex = i;
        }

        if (v < lowest)
        {
            lowest = v;
            lowestIndex = i;
        }

        if (direction != Direction::falling && highest - v > hysteresis)
        {
            extrema.push_back (at (highestIndex, true));
            direction = Direction::falling;
            lowest = v;
            lowestIndex = i;
        }
        else if (direction != Direction::rising && v - lowest > hysteresis)
        {
            extrema.push_back (at (lowestIndex, false));
            direction = Direction::rising;
            highest = v;
            highestIndex = i;
        }
    }

    return extrema;
}

/** Runs of large swings, each from the start of its first large swing to the end of its last,
    long enough to hold the cycles asked for. */
std::vector<Stretch> findRuns (const std::vector<Extremum>& extrema, const LfoDetectParams& params,
                               LfoDetectStats& stats)
{
    const int swings = (int) extrema.size() - 1;
    const auto isLarge = [&] (int s)
    { return std::abs (extrema[(size_t) s + 1].value - extrema[(size_t) s].value) >= params.minSwing; };

    std::vector<Stretch> runs;
    int s = 0;

    while (s < swings)
    {
        while (s < swings && ! isLarge (s))
            ++s;

        if (s >= swings)
            break;

        int lastLarge = s, smallInARow = 0;

        for (int j = s + 1; j < swings; ++j)
        {
            if (isLarge (j))
            {
                lastLarge = j;
                smallInARow = 0;
            }
            else if (++smallInARow > params.maxGap)
            {
                break;
            }
        }

        ++stats.runCount;
        stats.longestRun = std::max (stats.longestRun, lastLarge + 1 - s + 1);

        if (lastLarge + 1 - s < 2 * params.minCycles)
            ++stats.shortRuns;
        else
            runs.push_back ({ s, lastLarge + 1 });

        s = lastLarge + 1;
    }

    return runs;
}

/** The groups of a run whose half periods stay near its median, long enough for the cycles. */
void addRegularGroups (const std::vector<Extremum>& extrema, Stretch run, const LfoDetectParams& params,
                       LfoDetectStats& stats, std::vector<Stretch>& stretches)
{
    std::vector<double> halfPeriods;

    for (int e = run.first; e < run.last; ++e)
        halfPeriods.push_back (extrema[(size_t) e + 1].time - extrema[(size_t) e].time);

    const double median = upperMedian (halfPeriods);

    if (median <= kTinyTime)
        return;

    const double low = median * params.periodLow, high = median * params.periodHigh;
    const int leastHalfPeriods = 2 * params.minCycles;
    bool found = false;
    int groupStart = -1;

    const auto close = [&] (int endExclusive)
    {
        if (groupStart >= 0 && endExclusive - groupStart >= leastHalfPeriods)
        {
            stretches.push_back ({ run.first + groupStart, run.first + endExclusive });
            found = true;
        }

        groupStart = -1;
    };

    for (int k = 0; k < (int) halfPeriods.size(); ++k)
    {
        const double h = halfPeriods[(size_t) k];

        if (low <= h && h <= high)
        {
            if (groupStart < 0)
                groupStart = k;
        }
        else
        {
            close (k);
        }
    }

    close ((int) halfPeriods.size());

    if (! found)
        ++stats.irregularRuns;
}

/** Where the line between points p and p+1 meets the level. */
double crossingTime (const CurvePointList& points, int p, double level) noexcept
{
    const auto& a = points[(size_t) p];
    const auto& b = points[(size_t) p + 1];
    const double step = std::max (std::abs (b.value - a.value), kTinyValueStep);
    return a.time + (b.time - a.time) * std::abs (level - a.value) / step;
}

/** The first crossing of the midpoint of two extrema between their points, upwards from a trough
    or downwards from a peak; -1 when the points never cross it. */
int findMidCrossing (const CurvePointList& points, const Extremum& from, const Extremum& to, double& time)
{
    const double mid = 0.5 * (from.value + to.value);

    for (int p = from.index; p < to.index; ++p)
    {
        const double a = points[(size_t) p].value, b = points[(size_t) p + 1].value;
        const bool crosses = from.isPeak ? (a >= mid && b < mid) : (a < mid && b >= mid);

        if (crosses)
        {
            time = crossingTime (points, p, mid);
            return p;
        }
    }

    return -1;
}

/** The centre line read as straight segments between crossings. */
double centreValueAt (const CurvePointList& line, double time) noexcept
{
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (line[i].time <= time && time <= line[i + 1].time)
        {
            const double span = line[i + 1].time - line[i].time;
            return span > 0.0 ? line[i].value + (line[i + 1].value - line[i].value) * (time - line[i].time) / span
                              : line[i].value;
        }

    return line.front().value;
}

double linearAt (double t0, double v0, double t1, double v1, double time) noexcept
{
    return t1 - t0 <= kTinyValueStep ? v0 : v0 + (v1 - v0) * (time - t0) / (t1 - t0);
}

/** Ramer-Douglas-Peucker with vertical distances: the centre line is a function of time. */
CurvePointList reduceCentreLine (const CurvePointList& line, double tolerance)
{
    std::vector<bool> keep (line.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<int, int>> spans { { 0, (int) line.size() - 1 } };

    while (! spans.empty())
    {
        const auto [a, b] = spans.back();
        spans.pop_back();
        int farthest = -1;
        double farthestDistance = tolerance;

        for (int i = a + 1; i < b; ++i)
        {
            const auto& p = line[(size_t) i];
            const double distance = std::abs (p.value - linearAt (line[(size_t) a].time, line[(size_t) a].value,
                                                                  line[(size_t) b].time, line[(size_t) b].value, p.time));

            if (distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
        }

        if (farthest >= 0)
        {
            keep[(size_t) farthest] = true;
            spans.push_back ({ farthest, b });
            spans.push_back ({ a, farthest });
        }
    }

    CurvePointList kept;

    for (size_t i = 0; i < line.size(); ++i)
        if (keep[i])
            kept.push_back (line[i]);

    return kept;
}

/** One cubic Bezier from the first to the last point, its inner control points fitted by least
    squares; false when the points do not determine them. */
bool fitOneBezier (const CurvePointList& line, CurvePointList& fitted)
{
    const auto& first = line.front();
    const auto& last = line.back();
    const double span = last.time - first.time;
    BezierInnerFit timeFit (first.time, last.time), valueFit (first.value, last.value);

    for (const auto& p : line)
    {
        const double u = (p.time - first.time) / span;
        timeFit.add (u, p.time);
        valueFit.add (u, p.value);
    }

    const auto times = timeFit.solve();
    const auto values = valueFit.solve();

    if (! times || ! values)
        return false;

    const auto [time1, time2] = *times;
    const auto [value1, value2] = *values;

    CurvePoint start (first.time, first.value), end (last.time, last.value);
    start.handleOutX = std::clamp (time1 - first.time, 0.0, span);
    start.handleOutY = value1 - first.value;
    end.handleInX = std::clamp (time2 - last.time, -span, 0.0);
    end.handleInY = value2 - last.value;
    start.handlesBroken = end.handlesBroken = true;
    fitted = { start, end };
    return true;
}

/** A few points, a flat pair or one Bezier in place of the crossings, so the LFO rides on a line
    the musician can edit rather than on one point per cycle. */
void smoothCentreLine (CurvePointList& line)
{
    if (line.size() > 2)
        line = reduceCentreLine (line, kCentreTolerance);

    if (line.size() > 2)
    {
        const auto [lowest, highest] = std::minmax_element (line.begin(), line.end(), [] (const auto& a, const auto& b)
                                                            { return a.value < b.value; });
        const double span = line.back().time - line.front().time;

        if (highest->value - lowest->value <= kFlatCentreSpan)
        {
            double mean = 0.0;

            for (const auto& p : line)
                mean += p.value;

            mean /= (double) line.size();
            const double semitone = std::round (mean);
            const double level = std::abs (mean - semitone) <= kSemitoneSnap ? semitone : mean;
            line = { CurvePoint (line.front().time, level), CurvePoint (line.back().time, level) };
        }
        else if (span > kTinyTime)
        {
            CurvePointList fitted;

            if (fitOneBezier (line, fitted))
            {
                double squares = 0.0;

                for (const auto& p : line)
                    squares += std::pow (evalPitchCurve (fitted, p.time) - p.value, 2.0);

                if (std::sqrt (squares / (double) line.size()) <= kCentreTolerance)
                    line = fitted;
            }
        }
    }

    for (double tolerance = kFirstThinningTolerance;
         line.size() > (size_t) kMostCentrePoints && tolerance <= kMostCentreTolerance;
         tolerance *= kCentreToleranceGrowth)
        line = reduceCentreLine (line, tolerance);
}

/** The cycles' speeds against their place in the stretch: a steady rise or fall becomes a
    two-point speed envelope, a rate that wanders around that trend one point per cycle. */
CurvePointList speedEnvelope (const CurvePointList& crossings)
{
    const int cycles = (int) crossings.size() - 1;
    const double first = crossings.front().time;
    const double span = crossings.back().time - first;
    const double meanPeriod = span / cycles;
    std::vector<double> positions, speeds;

    for (int k = 0; k < cycles; ++k)
    {
        const double start = crossings[(size_t) k].time, end = crossings[(size_t) k + 1].time;
        speeds.push_back (clampSpeed (meanPeriod / std::max (end - start, kTinyTime)));
        positions.push_back ((0.5 * (start + end) - first) / std::max (span, kTinyTime));
    }

    double sx = 0, sy = 0, sxx = 0, sxy = 0;

    for (int k = 0; k < cycles; ++k)
    {
        sx += positions[(size_t) k];
        sy += speeds[(size_t) k];
        sxx += positions[(size_t) k] * positions[(size_t) k];
        sxy += positions[(size_t) k] * speeds[(size_t) k];
    }

    const double denominator = cycles * sxx - sx * sx;
    const double slope = denominator > kSingularFit ? (cycles * sxy - sx * sy) / denominator : 0.0;
    const double intercept = (sy - slope * sx) / cycles;
    double largestResidual = 0.0;

    for (int k = 0; k < cycles; ++k)
        largestResidual = std::max (largestResidual,
                                    std::abs (speeds[(size_t) k] - (intercept + slope * positions[(size_t) k])));

    if (largestResidual > kWanderingSpeed && cycles >= kLeastWanderingCycles && cycles <= kMostWanderingCycles)
    {
        CurvePointList envelope { { 0.0, speeds.front() } };

        for (int k = 0; k < cycles; ++k)
            envelope.emplace_back (positions[(size_t) k], speeds[(size_t) k]);

        envelope.emplace_back (1.0, speeds.back());
        return envelope;
    }

    const double startSpeed = clampSpeed (intercept), endSpeed = clampSpeed (intercept + slope);

    if (std::abs (endSpeed - startSpeed) > kSteadySpeedDifference)
        return { { 0.0, startSpeed }, { 1.0, endSpeed } };

    return {};
}

double meanSpeed (const CurvePointList& envelope) noexcept
{
    if (envelope.empty())
        return 1.0;

    double area = 0.0;

    for (size_t i = 0; i + 1 < envelope.size(); ++i)
        area += (envelope[i + 1].time - envelope[i].time) * 0.5 * (envelope[i].value + envelope[i + 1].value);

    return area;
}

/** Depth from the extrema's distances to the centre line; false when the wobble is too shallow. */
bool measureDepth (const std::vector<Extremum>& extrema, Stretch stretch, const CurvePointList& crossings,
                   double hysteresis, CurveLfo& lfo)
{
    const double first = crossings.front().time, last = crossings.back().time;
    const double span = std::max (last - first, kTinyTime);
    std::vector<double> positions, amplitudes;

    for (int e = stretch.first; e <= stretch.last; ++e)
    {
        const auto& x = extrema[(size_t) e];

        if (x.time < first || x.time > last)
            continue;

        positions.push_back ((x.time - first) / span);
        amplitudes.push_back (std::abs (x.value - centreValueAt (crossings, x.time)));
    }

    if (amplitudes.empty())
        return false;

    const auto [smallest, largest] = std::minmax_element (amplitudes.begin(), amplitudes.end());

    if (*largest < hysteresis)
        return false;

    const double median = upperMedian (amplitudes);
    std::vector<double> deviations;

    for (double a : amplitudes)
        deviations.push_back (std::abs (a - median));

    const double depth = std::max (median, std::min (*largest, median + kDepthSpread * upperMedian (deviations)));

    if (depth < hysteresis)
        return false;

    lfo.depth = depth;
    lfo.tied = true;

    if (*largest > kTinyTime && *smallest / *largest < kEvenAmplitudes && amplitudes.size() >= 3)
    {
        const int count = std::min ((int) amplitudes.size(), kMostDepthPoints);
        const auto nearestAmplitude = [&] (double time)
        {
            size_t best = 0;

            for (size_t i = 1; i < positions.size(); ++i)
                if (std::abs (positions[i] - time) < std::abs (positions[best] - time))
                    best = i;

            return best;
        };

        for (int i = 0; i < count; ++i)
        {
            const double time = (double) i / (count - 1);
            const double level = amplitudes[nearestAmplitude (time)] / depth;
            lfo.depthPoints.emplace_back (time, std::clamp (level, kLeastDepthEnvelope, 1.0));
        }

        // The loudest swing is the envelope's full depth, whatever rounding the median left.
        const double loudestAt = positions[(size_t) (largest - amplitudes.begin())];
        size_t nearest = 0;

        for (size_t i = 1; i < lfo.depthPoints.size(); ++i)
            if (std::abs (lfo.depthPoints[i].time - loudestAt) < std::abs (lfo.depthPoints[nearest].time - loudestAt))
                nearest = i;

        lfo.depthPoints[nearest].value = 1.0;
    }

    return true;
}

/** The candidate of one steady stretch, or false when the stretch does not hold one. */
bool buildCandidate (const CurvePointList& points, const std::vector<Extremum>& extrema, Stretch stretch,
                     const LfoDetectParams& params, LfoCandidate& candidate)
{
    const double hysteresis = 0.5 * params.minSwing;
    const int lastPoint = (int) points.size() - 1;
    auto& line = candidate.centreLine;

    for (int e = stretch.first; e < stretch.last; ++e)
    {
        double time = 0.0;
        const auto& trough = extrema[(size_t) e];

        if (! trough.isPeak && findMidCrossing (points, trough, extrema[(size_t) e + 1], time) >= 0)
            line.emplace_back (time, 0.5 * (trough.value + extrema[(size_t) e + 1].value));
    }

    const int cycles = (int) line.size() - 1;

    if (cycles < params.minCycles)
        return false;

    auto& first = candidate.firstIndex;
    auto& last = candidate.lastIndex;
    first = extrema[(size_t) stretch.first].index;
    last = extrema[(size_t) stretch.last].index;

    while (first < lastPoint && points[(size_t) first].time < line.front().time)
        ++first;

    while (last > 0 && points[(size_t) last].time > line.back().time)
        --last;

    if (first >= last)
        return false;

    auto& lfo = candidate.lfo;
    lfo.speedPoints = speedEnvelope (line);
    lfo.cycles = cycles / std::max (meanSpeed (lfo.speedPoints), kLeastMeanSpeed);

    if (! measureDepth (extrema, stretch, line, hysteresis, lfo))
        return false;

    if (lfo.speedPoints.empty())
    {
        // A stretch that starts on a peak or ends on a trough keeps that half cycle; one that
        // starts on a peak starts downwards, so its shape is inverted.
        double time = 0.0;
        const auto& head = extrema[(size_t) stretch.first];
        const auto& tail = extrema[(size_t) stretch.last];
        const auto& beforeTail = extrema[(size_t) stretch.last - 1];

        if (head.isPeak && findMidCrossing (points, head, extrema[(size_t) stretch.first + 1], time) >= 0)
        {
            line.insert (line.begin(), CurvePoint (time, 0.5 * (head.value + extrema[(size_t) stretch.first + 1].value)));
            candidate.phaseInverted = true;
            lfo.cycles += 0.5;
        }

        if (! tail.isPeak && findMidCrossing (points, beforeTail, tail, time) >= 0)
        {
            line.emplace_back (time, 0.5 * (beforeTail.value + tail.value));
            lfo.cycles += 0.5;
        }

        while (first > 0 && points[(size_t) first - 1].time >= line.front().time)
            --first;

        while (last < lastPoint && points[(size_t) last + 1].time <= line.back().time)
            ++last;

        // A last half cycle that dies out before the note ends belongs to the wave too.
        const double period = lfo.cycles > kLeastMeanSpeed ? (line.back().time - line.front().time) / lfo.cycles : 0.0;
        const auto& end = points.back();
        const double afterLine = end.time - line.back().time;

        if (line.size() > 1 && period > kTinyPeriod && afterLine > kTinyPeriod && afterLine < kTailPeriods * period)
        {
            const double reach = lfo.depth * kTailDepthSlack + kTailValueSlack;
            const double level = line.back().value;
            bool near = true;

            for (int p = last; p <= lastPoint && near; ++p)
                near = std::abs (points[(size_t) p].value - level) <= reach;

            if (near)
            {
                line.emplace_back (end.time, end.value);
                lfo.cycles += afterLine / period;
                last = lastPoint;
            }
        }
    }

    smoothCentreLine (line);
    return true;
}

/** The input points with each candidate's points replaced by its centre line. A candidate that
    overlaps one before it is left out, and so finds no anchors. */
CurvePointList flattenedCurve (const CurvePointList& points, const std::vector<const LfoCandidate*>& candidates)
{
    CurvePointList flat;
    int next = 0;

    for (const auto* c : candidates)
    {
        if (c->firstIndex < next)
            continue;

        flat.insert (flat.end(), points.begin() + next, points.begin() + c->firstIndex);
        flat.insert (flat.end(), c->centreLine.begin(), c->centreLine.end());
        next = c->lastIndex + 1;
    }

    flat.insert (flat.end(), points.begin() + next, points.end());
    return flat;
}

/** Pins the LFO's ends on the curve's points at its times; false when either is missing. */
bool anchorOn (const CurvePointList& curve, CurveLfo& lfo)
{
    lfo.startAnchor = lfo.endAnchor = -1;

    for (int i = 0; i < (int) curve.size(); ++i)
    {
        if (lfo.startAnchor < 0 && std::abs (curve[(size_t) i].time - lfo.startT) <= kAnchorReach)
            lfo.startAnchor = i;

        if (std::abs (curve[(size_t) i].time - lfo.endT) <= kAnchorReach)
            lfo.endAnchor = i;
    }

    return 0 <= lfo.startAnchor && lfo.startAnchor < lfo.endAnchor;
}

CurvePointList renderOver (const CurveLfo& lfo, const CurvePointList& base)
{
    return renderCurveLfo (lfo, [&base] (double t) { return evalPitchCurve (base, t); });
}

/** The RMS distance of the recorded points from the rendered wave, or kUnscored when too few
    points or rendered points allow a judgement. */
double shapeError (const CurvePointList& points, const LfoCandidate& candidate, const CurvePointList& rendered)
{
    if ((int) rendered.size() < kLeastRenderedPoints)
        return kUnscored;

    double squares = 0.0;
    int scored = 0;

    for (int p = candidate.firstIndex; p <= candidate.lastIndex; ++p)
    {
        const auto& point = points[(size_t) p];

        if (point.time < candidate.lfo.startT || point.time > candidate.lfo.endT)
            continue;

        squares += std::pow (evalPitchCurve (rendered, point.time) - point.value, 2.0);
        ++scored;
    }

    return scored >= kLeastScoredPoints ? std::sqrt (squares / scored) : kUnscored;
}

CurvePointList inverted (CurvePointList shape)
{
    for (auto& p : shape)
    {
        p.value = -p.value;
        p.handleInY = -p.handleInY;
        p.handleOutY = -p.handleOutY;
    }

    return shape;
}

/** Tries the shapes on the candidate; true when the best one fits within its tolerance. */
bool fitShape (const CurvePointList& points, const CurvePointList& flat, LfoCandidate& candidate,
               const LfoDetectParams& params, LfoDetectStats& stats)
{
    auto& lfo = candidate.lfo;
    const double tolerance = std::max (params.fitFloor, params.fitDepthRatio * lfo.depth);
    double keptError = kUnscored;
    CurvePointList keptShape, keptRender;

    for (const auto& shape : waveShapes())
    {
        lfo.shapePoints = candidate.phaseInverted ? inverted (shape.points) : shape.points;
        auto rendered = renderOver (lfo, flat);
        const double error = shapeError (points, candidate, rendered);

        if (error < shape.bias * keptError)
        {
            keptError = error;
            keptShape = lfo.shapePoints;
            keptRender = std::move (rendered);
        }
    }

    // A stretch no shape could be scored on was not fitted: its kUnscored is no fit error to report.
    if (keptError < kUnscored && (stats.bestRms < 0.0 || stats.bestRms > keptError))
    {
        stats.bestRms = keptError;
        stats.bestTolerance = tolerance;
    }

    if (keptError > tolerance)
        return false;

    lfo.shapePoints = std::move (keptShape);
    lfo.generatedPoints = std::move (keptRender);
    return true;
}

int detect (Note& note, const LfoDetectParams& params, LfoDetectStats& stats)
{
    const CurvePointList& points = note.pitchPoints;

    if ((int) points.size() < kLeastPitchPoints || ! note.pitchLfos.empty() || ! allFinite (points)
        || params.minCycles < 1)
        return 0;

    const auto extrema = findExtrema (points, 0.5 * params.minSwing);
    stats.extremaCount = (int) extrema.size();

    if (stats.extremaCount < 2 * params.minCycles + 1)
        return 0;

    std::vector<Stretch> stretches;

    for (const auto& run : findRuns (extrema, params, stats))
        addRegularGroups (extrema, run, params, stats, stretches);

    std::vector<LfoCandidate> candidates;

    for (const auto& stretch : stretches)
    {
        LfoCandidate candidate;

        if (buildCandidate (points, extrema, stretch, params, candidate))
            candidates.push_back (std::move (candidate));
    }

    stats.candidateCount = (int) candidates.size();

    std::vector<const LfoCandidate*> all;

    for (auto& c : candidates)
    {
        c.lfo.startT = c.centreLine.front().time;
        c.lfo.startValue = c.centreLine.front().value;
        c.lfo.endT = c.centreLine.back().time;
        c.lfo.endValue = c.centreLine.back().value;
        all.push_back (&c);
    }

    const auto flat = flattenedCurve (points, all);
    std::vector<const LfoCandidate*> accepted;

    for (auto& c : candidates)
        if (anchorOn (flat, c.lfo) && fitShape (points, flat, c, params, stats))
            accepted.push_back (&c);

    if (accepted.empty())
        return 0;

    auto result = flattenedCurve (points, accepted);
    std::vector<CurveLfo> lfos;

    for (const auto* c : accepted)
    {
        CurveLfo lfo = c->lfo;

        if (! anchorOn (result, lfo))
            continue;

        lfo.generatedPoints = renderOver (lfo, result);
        lfos.push_back (std::move (lfo));
    }

    if (lfos.empty())
        return 0;

    note.pitchPoints = std::move (result);
    note.pitchLfos = std::move (lfos);
    return (int) note.pitchLfos.size();
}
} // namespace vibrato
} // namespace

int LFODetect::run (Note& note, const LfoDetectParams& params, LfoDetectStats* stats)
{
    LfoDetectStats local;
    const int captured = vibrato::detect (note, params, local);
    local.captured = captured;

    if (stats != nullptr)
        *stats = local;

    return captured;
}
