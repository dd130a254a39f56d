#include "model/PointReduction.h"

#include "model/RdpWalk.h"

#include <algorithm>
#include <cmath>

namespace
{
// A chord shorter than this (squared) is a point: samples are measured to it directly.
constexpr double kDegenerateChordLengthSquared = 1e-12;

constexpr int kToleranceSearchSteps = 50;
constexpr double kToleranceGrowth = 1.1;

// Plain curves (expression and lane values 0..1) and pitch curves (semitones) need different
// search ranges and smallest growth steps.
constexpr double kPlainCurveCeiling = 1.0;
constexpr double kPlainCurveFloor = 0.0001;
constexpr double kPitchCeiling = 24.0;
constexpr double kPitchFloor = 0.001;

constexpr int kNoteSampleIntervals = 500;
constexpr int kSpanSampleIntervals = 300;

// A stretch whose pitch moves less than this is held level: its handles are suppressed so the
// fitted curve does not bulge over or under a sustained note.
constexpr double kFlatSpanSemitones = 0.08;

bool isKept (const RdpKeptFlags& kept, int index) noexcept
{
    return (kept[(size_t) index >> 5] >> (index & 31)) & 1u;
}

void setKept (RdpKeptFlags& kept, int index) noexcept
{
    kept[(size_t) index >> 5] |= 1u << (index & 31);
}

RdpKeptFlags markAll (const std::vector<RdpSample>& samples, double epsilon)
{
    const int last = (int) samples.size() - 1;
    RdpKeptFlags kept (((size_t) samples.size() + 31) / 32, 0u);
    setKept (kept, 0);
    setKept (kept, last);
    rdpMarkKept (samples, 0, last, epsilon, kept);
    return kept;
}

/** The distance of a sample from the segment first..last: to the segment, not to the infinite
    line, so a sample beyond an end is measured to that end. */
auto distanceFromSegment (const std::vector<RdpSample>& samples, int first, int last) noexcept
{
    const auto a = samples[(size_t) first];
    const auto b = samples[(size_t) last];
    const double chordX = b.x - a.x;
    const double chordY = b.y - a.y;
    const double chordLengthSquared = chordX * chordX + chordY * chordY;
    const bool chordIsPoint = chordLengthSquared < kDegenerateChordLengthSquared;

    return [&samples, a, chordX, chordY, chordLengthSquared, chordIsPoint] (int i) noexcept
    {
        const auto p = samples[(size_t) i];
        double offX = p.x - a.x;
        double offY = p.y - a.y;

        if (! chordIsPoint)
        {
            const double along = std::clamp ((offX * chordX + offY * chordY) / chordLengthSquared, 0.0, 1.0);
            offX -= along * chordX;
            offY -= along * chordY;
        }

        return std::sqrt (offX * offX + offY * offY);
    };
}

/** The tolerance whose reduction keeps no more than target samples, found by bisection between 0
    and the ceiling; 0 when no tolerance tried kept few enough. */
double searchTolerance (const std::vector<RdpSample>& samples, int target, double ceiling)
{
    double lo = 0.0;
    double hi = ceiling;
    double best = 0.0;

    for (int step = 0; step < kToleranceSearchSteps; ++step)
    {
        const double mid = (lo + hi) / 2.0;
        const int kept = rdpCountKept (samples, mid);

        if (kept > target)
        {
            lo = mid;
            continue;
        }

        best = mid;
        if (kept == target)
            break;
        hi = mid;
    }

    return best;
}

/** The search, then (for the whole-curve reductions) a growth of the tolerance in 10 % steps for
    the case where even the ceiling's midpoints kept too many samples. */
std::vector<int> keptForTarget (const std::vector<RdpSample>& samples, int target, double ceiling,
                                bool grow, double floor)
{
    double tolerance = searchTolerance (samples, target, ceiling);
    auto kept = rdpSimplify (samples, tolerance);

    while (grow && (int) kept.size() > target && tolerance < ceiling)
    {
        tolerance = std::max (floor, tolerance * kToleranceGrowth);
        kept = rdpSimplify (samples, tolerance);
    }

    return kept;
}

/** The note's sounding pitch offset (LFO waves included) at evenly spaced positions of a span of
    its normalised time. */
std::vector<RdpSample> samplePitch (const Note& note, double spanStart, double spanLength, int intervals)
{
    std::vector<RdpSample> samples ((size_t) intervals + 1);

    for (int i = 0; i <= intervals; ++i)
    {
        auto& s = samples[(size_t) i];
        s.x = (double) i / (double) intervals;
        s.y = note.lengthBeats < Note::kMinCurveLength
                  ? 0.0
                  : note.pitchOffsetAt (note.startBeat + note.lengthBeats * (spanStart + spanLength * s.x));
    }

    return samples;
}

bool isFlatSpan (const std::vector<RdpSample>& samples, int a, int b, double tolerance) noexcept
{
    if (a >= b)
        return true;

    double lowest = samples[(size_t) a].y;
    double highest = lowest;
    for (int i = a + 1; i <= b; ++i)
    {
        lowest = std::min (lowest, samples[(size_t) i].y);
        highest = std::max (highest, samples[(size_t) i].y);
    }

    return highest - lowest < tolerance;
}

/** Pitch points at the kept samples with Catmull-Rom tangents turned into Bezier handles (a third
    of the central difference), suppressed on the side of a flat stretch. */
CurvePointList fitHandles (const std::vector<RdpSample>& samples, const std::vector<int>& kept,
                           double spanStart, double spanLength, bool clampTime)
{
    CurvePointList points;
    points.reserve (kept.size());

    const int count = (int) kept.size();

    for (int j = 0; j < count; ++j)
    {
        const bool isFirst = j == 0;
        const bool isLast = j == count - 1;
        const int k = kept[(size_t) j];
        const int prev = isFirst ? k : kept[(size_t) j - 1];
        const int next = isLast ? k : kept[(size_t) j + 1];

        CurvePoint point;
        point.time = spanStart + spanLength * samples[(size_t) k].x;
        if (clampTime)
            point.time = std::clamp (point.time, 0.0, 1.0);
        point.value = samples[(size_t) k].y;

        const bool flatNext = ! isLast && isFlatSpan (samples, k, next, kFlatSpanSemitones);
        const bool flatPrev = ! isFirst && isFlatSpan (samples, prev, k, kFlatSpanSemitones);

        const double dx = (samples[(size_t) next].x - samples[(size_t) prev].x) / 2.0 * spanLength;
        const double dy = (samples[(size_t) next].y - samples[(size_t) prev].y) / 2.0;

        if (! (flatNext || isLast))
        {
            point.handleOutX = dx / 3.0;
            point.handleOutY = dy / 3.0;
        }

        if (! (flatPrev || isFirst))
        {
            point.handleInX = -dx / 3.0;
            point.handleInY = -dy / 3.0;
        }

        point.handlesBroken = ! isFirst && ! isLast && (flatNext != flatPrev);
        points.push_back (point);
    }

    return points;
}
} // namespace

void rdpMarkKept (const std::vector<RdpSample>& samples, int first, int last, double epsilon, RdpKeptFlags& kept)
{
    if (first < 0 || last >= (int) samples.size() || (size_t) last >= kept.size() * 32)
        return;

    walkRdpSplits (first, last, epsilon,
                   [&samples] (int a, int b) { return distanceFromSegment (samples, a, b); },
                   [&kept] (int index) { setKept (kept, index); });
}

std::vector<int> rdpSimplify (const std::vector<RdpSample>& samples, double epsilon)
{
    if (samples.size() < 2)
        return samples.empty() ? std::vector<int>() : std::vector<int> { 0 };

    const auto kept = markAll (samples, epsilon);

    std::vector<int> indices;
    for (int i = 0; i < (int) samples.size(); ++i)
        if (isKept (kept, i))
            indices.push_back (i);

    return indices;
}

int rdpCountKept (const std::vector<RdpSample>& samples, double epsilon)
{
    if (samples.size() < 2)
        return (int) samples.size();

    int count = 0;
    for (auto word : markAll (samples, epsilon))
        count += juce::countNumberOfBits ((juce::uint32) word);

    return count;
}

CurvePointList simplifyPointsToCount (const CurvePointList& points, int target)
{
    if (target >= (int) points.size())
        return points;

    std::vector<RdpSample> samples;
    samples.reserve (points.size());
    for (const auto& p : points)
        samples.push_back ({ p.time, p.value });

    CurvePointList result;
    for (int index : keptForTarget (samples, std::max (target, 2), kPlainCurveCeiling, true, kPlainCurveFloor))
        result.emplace_back (points[(size_t) index].time, points[(size_t) index].value);

    return result;
}

CurvePointList simplifyNotePitchToCount (const Note& note, int target)
{
    if (target >= (int) note.pitchPoints.size())
        return note.pitchPoints;

    const auto samples = samplePitch (note, 0.0, 1.0, kNoteSampleIntervals);
    const auto kept = keptForTarget (samples, std::max (target, 2), kPitchCeiling, true, kPitchFloor);
    return fitHandles (samples, kept, 0.0, 1.0, true);
}

CurvePointList simplifyPitchSpanToCount (const Note& note, double spanStart, double spanLength, int target)
{
    const auto samples = samplePitch (note, spanStart, spanLength, kSpanSampleIntervals);
    const auto kept = keptForTarget (samples, target, kPitchCeiling, false, 0.0);
    return fitHandles (samples, kept, spanStart, spanLength, false);
}
