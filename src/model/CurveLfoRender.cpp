#include "model/CurveLfoRender.h"

#include "model/CurveEval.h"
#include "model/Note.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr double kMinCycles = 0.05;
constexpr double kMinDepth = 0.001;
constexpr int kCoarseTableSize = 256;
constexpr int kFineTableSize = 2048;
constexpr double kMinSpeed = 0.01;
constexpr double kMaxSpeed = 4.0;
constexpr double kFlatSpeedTolerance = 0.01;
constexpr double kPartialCycleMin = 0.01;
constexpr double kPartialShapeSlack = 0.001;
constexpr double kMinPerpendicularSpan = 0.001;
constexpr double kPerpendicularValueScale = 0.25;
constexpr double kDuplicateTime = 1e-6;

// A saved state may hold any finite cycle count; far more points than anyone could see are not
// drawn (the first cycles are), so a count of 1e300 neither throws nor exhausts memory.
constexpr double kMaxRenderedPoints = 65536.0;

double clampSpeed (double speed) noexcept { return std::min (kMaxSpeed, std::max (kMinSpeed, speed)); }

/** A speed envelope of two points that both sit at (almost) 1 changes nothing worth the fine
    table; plain LFOs must render quickly while the user drags them. */
bool needsFineTable (const CurvePointList& speedPoints) noexcept
{
    if (speedPoints.empty())
        return false;

    if (speedPoints.size() == 2
        && std::abs (speedPoints[1].value - speedPoints[0].value) < kFlatSpeedTolerance
        && std::abs (speedPoints[0].value - 1.0) < kFlatSpeedTolerance)
        return false;

    return true;
}

/** Position 0..1 along the span at which the accumulated phase reaches k. */
double spanPositionAtPhase (const std::vector<double>& table, double k) noexcept
{
    const int n = (int) table.size() - 1;

    if (k <= 0.0)
        return 0.0;

    if (k >= table[(size_t) n])
        return 1.0;

    int lo = 0, hi = n;

    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;

        if (k <= table[(size_t) mid])
            hi = mid;
        else
            lo = mid;
    }

    const double below = table[(size_t) lo];
    const double above = table[(size_t) hi];
    return (lo + (k - below) / (above - below + 1e-12)) / n;
}

void turnPerpendicular (CurvePointList& points, const CurveLfo& lfo, double span)
{
    // Values are counted at a quarter of their size during the turn, so that a slope of a few
    // semitones over a note does not stand the wave on its end.
    const double theta = std::atan2 ((lfo.endValue - lfo.startValue) * kPerpendicularValueScale, span);
    const double c = std::cos (theta);
    const double s = std::sin (theta);
    const double unscale = 1.0 / kPerpendicularValueScale;

    for (auto& p : points)
    {
        const double dt = p.time - lfo.startT;
        const double dv = (p.value - lfo.startValue) * kPerpendicularValueScale;
        p.time = lfo.startT + dt * c - dv * s;
        p.value = lfo.startValue + unscale * (dv * c + dt * s);

        const auto turnHandle = [&] (double& hx, double& hy)
        {
            const double x = hx;
            const double y = hy * kPerpendicularValueScale;
            hx = x * c - y * s;
            hy = unscale * (y * c + x * s);
        };

        turnHandle (p.handleInX, p.handleInY);
        turnHandle (p.handleOutX, p.handleOutY);
    }
}
} // namespace

CurvePointList renderCurveLfo (const CurveLfo& lfo, const LfoBaseline& baseline)
{
    CurvePointList result;

    // A NaN slips through every comparison below: a description that is not finite draws nothing.
    if (! std::isfinite (lfo.cycles) || ! std::isfinite (lfo.depth) || ! std::isfinite (lfo.startT)
        || ! std::isfinite (lfo.endT))
        return result;

    if (lfo.cycles < kMinCycles || lfo.startT >= lfo.endT || lfo.depth < kMinDepth || lfo.shapePoints.empty())
        return result;

    const double span = lfo.endT - lfo.startT;
    const double baselineEnd = lfo.perpendicular ? lfo.startValue : lfo.endValue;

    const auto baselineAt = [&] (double time)
    {
        if (baseline)
            return baseline (time);

        const double fraction = span > 1e-12 ? (time - lfo.startT) / span : 0.0;
        return (baselineEnd - lfo.startValue) * fraction + lfo.startValue;
    };

    // Phase table: accumulated phase over the span, so that a speed envelope squeezes or
    // stretches the cycles along it.
    const int n = needsFineTable (lfo.speedPoints) ? kFineTableSize : kCoarseTableSize;
    const double step = 1.0 / n;
    std::vector<double> table ((size_t) n + 1, 0.0);

    for (int i = 0; i < n; ++i)
    {
        const double w = lfo.speedPoints.empty() ? 1.0 : clampSpeed (evalCurveBezierRaw (lfo.speedPoints, (i + 0.5) * step));
        table[(size_t) i + 1] = table[(size_t) i] + w * step;
    }

    // Scale to phase units: the table now ends at total x cycles. An envelope that averages
    // below 1 draws fewer cycles; one above 1 draws all cycles, ending before the span does.
    const double total = table[(size_t) n];
    for (auto& entry : table)
        entry *= lfo.cycles;

    const double drawnCycles = std::min (total * lfo.cycles, lfo.cycles);
    const double wholeCycles = std::floor (drawnCycles);
    const double fraction = drawnCycles - wholeCycles;
    const double maxCycles = std::floor (kMaxRenderedPoints / (double) lfo.shapePoints.size());
    const int whole = (int) std::min (wholeCycles, maxCycles);
    const int cycleCount = whole < maxCycles ? whole + (fraction > kPartialCycleMin ? 1 : 0) : whole;

    result.reserve ((size_t) cycleCount * lfo.shapePoints.size());

    for (int c = 0; c < cycleCount; ++c)
    {
        const bool partial = c == whole && fraction > kPartialCycleMin;

        for (size_t j = 0; j < lfo.shapePoints.size(); ++j)
        {
            const CurvePoint& shape = lfo.shapePoints[j];

            // The first point of a later cycle would repeat the last point of the one before.
            if (c > 0 && j == 0)
                continue;

            if (partial && shape.time > fraction + kPartialShapeSlack)
                continue;

            const double position = spanPositionAtPhase (table, c + shape.time);
            const double time = lfo.startT + position * span;
            const double base = baselineAt (time);
            const double depthFactor = lfo.depthPoints.empty()
                                         ? 1.0
                                         : std::min (1.0, std::max (0.0, evaluatePitchPointCurve (lfo.depthPoints, position)));
            const double speed = lfo.speedPoints.empty() ? 1.0 : clampSpeed (evalCurveBezierRaw (lfo.speedPoints, position));
            const double cycleLength = span / (speed * lfo.cycles);

            CurvePoint p (time, depthFactor * lfo.depth * shape.value + base);
            p.handleInX = cycleLength * shape.handleInX;
            p.handleOutX = cycleLength * shape.handleOutX;
            // Handles carry the baseline's own slope so that a wave over a sloped curve keeps its shape.
            p.handleInY = lfo.depth * shape.handleInY * depthFactor + (baselineAt (time + p.handleInX) - base);
            p.handleOutY = lfo.depth * shape.handleOutY * depthFactor + (baselineAt (time + p.handleOutX) - base);
            p.handlesBroken = shape.handlesBroken;
            result.push_back (p);
        }
    }

    if (lfo.perpendicular && span > kMinPerpendicularSpan)
        turnPerpendicular (result, lfo, span);

    // Under one cycle the cut-off tail usually falls back towards the baseline, which reads as a
    // spurious dip at the end of the wave: drop it.
    if (result.size() >= 3 && drawnCycles < 1.0)
    {
        const double last = std::abs (result[result.size() - 1].value - lfo.startValue);
        const double beforeLast = std::abs (result[result.size() - 2].value - lfo.startValue);

        if (beforeLast * 0.5 > last)
            result.pop_back();
    }

    if (result.size() > 2)
    {
        size_t kept = 1;

        for (size_t i = 1; i < result.size(); ++i)
            if (std::abs (result[i].time - result[kept - 1].time) > kDuplicateTime)
                result[kept++] = result[i];

        result.resize (kept);
    }

    return result;
}

CurveLfo toCurveLfo (const ExprLfo& lfo)
{
    CurveLfo curve;
    curve.startT = lfo.startT;
    curve.endT = lfo.endT;
    curve.startValue = lfo.startValue;
    curve.endValue = lfo.endValue;
    curve.startAnchor = lfo.startAnchor;
    curve.endAnchor = lfo.endAnchor;
    curve.cycles = lfo.cycles;
    curve.depth = lfo.depth;
    curve.tied = lfo.tied;
    curve.perpendicular = lfo.perpendicular;
    curve.shapePoints = lfo.shapePoints;
    curve.depthPoints = lfo.depthPoints;
    curve.speedPoints = lfo.speedPoints;
    curve.generatedPoints = lfo.generatedPoints;
    return curve;
}

int CurveLfoAnchorFinder::indexAtTime (const CurvePointList& pitchPoints, double time) noexcept
{
    int best = -1;
    double bestDistance = kMaxDistance;

    for (size_t i = 0; i < pitchPoints.size(); ++i)
    {
        const double distance = std::abs (pitchPoints[i].time - time);

        if (distance < bestDistance)
        {
            best = (int) i;
            bestDistance = distance;
        }
    }

    return best;
}

int ChopAnchorFinder::indexAtTime (const CurvePointList& pitchPoints, int oldIndex, double time) noexcept
{
    for (size_t i = 0; i < pitchPoints.size(); ++i)
        if (std::abs (pitchPoints[i].time - time) <= kTimeTolerance)
            return (int) i;

    return oldIndex >= 0 && (size_t) oldIndex < pitchPoints.size() ? oldIndex : -1;
}

void setNotePitchPoints (Note& note, CurvePointList points)
{
    const size_t oldCount = note.pitchPoints.size();
    note.pitchPoints = std::move (points);
    note.sortPitchPoints();

    if (note.pitchPoints.size() != oldCount)
        note.reanchorLfos();

    note.refitLfosToAnchors();
}
