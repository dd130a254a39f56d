/*
 * Turns the chop controls into cut positions over 0..1 of the chop range, by summing the clamped
 * speed curve into a running area and asking where that area reaches given targets. "Slices"
 * spaces the targets evenly; "Rhythm" takes them from the pattern's hits, with the rate multiplied
 * into the speed so that one unit of area is one repetition. The boundaries in "Rhythm" are built
 * from the same ranges that assembleChopBlock stores beside them, so both describe the same cuts.
 */
#include "transforms/ChopSlicing.h"

#include "model/CurveEval.h"
#include "transforms/ChopSpeedTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// These floors keep the speed above zero, so the area rises at every step and a curve of zero
// still gives equal slices.
constexpr double kSliceSpeedMin = 0.05;
constexpr double kRhythmSpeedMin = 0.01;
constexpr double kSpeedMax = 4.0;
constexpr double kSlowestRate = 0.1;
/** Below this area the range holds no slice at all. */
constexpr double kNoArea = 0.001;
constexpr double kShortestRange = 0.001;
constexpr double kShortestPattern = 0.001;
/** Hits processed before a repetition may start; a repetition once begun is finished. */
constexpr int kMostHits = 500;
constexpr double kDefaultRhythmLength = 4.0;
} // namespace

std::vector<ChopSettings::RhythmRange> chopRhythmRanges (const ChopSlicingInput& in)
{
    const auto* rhythm = in.rhythm;

    if (in.mode != 1 || rhythm == nullptr || rhythm->hits.empty() || rhythm->lengthBeats < kShortestPattern)
        return {};

    const double rate = std::max (kSlowestRate, in.rate);
    const auto& speed = in.speedPoints;
    const ChopSpeedTable table ([&speed, rate] (double t)
                                { return std::clamp (evaluatePitchPointCurve (speed, t), kRhythmSpeedMin, kSpeedMax) * rate; });
    const double total = table.total();

    if (total < kNoArea)
        return {};

    std::vector<ChopSettings::RhythmRange> ranges;
    int processed = 0;
    // A total of 2.5 gives three repetitions; the checks against total cut the third one half way.
    const int repetitions = static_cast<int> (std::ceil (total));

    for (int j = 0; j < repetitions && processed < kMostHits; ++j)
    {
        for (const auto& [s, e] : rhythm->hits)
        {
            // A hit at beat 3 of a 4 beat pattern falls at 0.75 + 1 = 1.75 in the second
            // repetition.
            const double m = s / rhythm->lengthBeats + j;

            // Leaving the loop here relies on hits sorted by start: a later hit with an earlier
            // start would be dropped too.
            if (m >= total)
                break;

            const double m2 = std::min (total, e / rhythm->lengthBeats + j);
            const double a = std::clamp (table.positionOf (m), 0.0, 1.0);
            const double b = std::clamp (table.positionOf (m2), 0.0, 1.0);

            if (b > a + kShortestRange)
                ranges.push_back ({ a, b });

            // Hits whose range was too short to keep count as well.
            ++processed;
        }
    }

    return ranges;
}

std::vector<double> chopSliceBoundaries (const ChopSlicingInput& in)
{
    if (in.mode == 1)
    {
        const auto ranges = chopRhythmRanges (in);

        if (ranges.empty())
            return {};

        std::vector<double> boundaries { 0.0 };

        for (const auto& range : ranges)
        {
            boundaries.push_back (range.start);
            boundaries.push_back (range.end);
        }

        // Gaps between hits become slices of their own: ranges 0.1..0.3 and 0.5..0.8 give 0, 0.1,
        // 0.3, 0.5, 0.8, 1.
        if (boundaries.back() < 1.0)
            boundaries.push_back (1.0);

        return boundaries;
    }

    const int count = in.sliceCount;

    if (count < 2)
        return {};

    const auto& speed = in.speedPoints;
    const ChopSpeedTable table ([&speed] (double t)
                                { return std::clamp (evaluatePitchPointCurve (speed, t), kSliceSpeedMin, kSpeedMax); });

    if (table.total() < kNoArea)
        return {};

    std::vector<double> boundaries;
    boundaries.reserve ((size_t) count + 1);

    // With a constant speed and 4 slices the targets are 0, 1/4, 1/2, 3/4 and all of the area,
    // which land at about the same fractions of the range.
    for (int c = 0; c <= count; ++c)
        boundaries.push_back (table.positionOf (table.total() * c / count));

    return boundaries;
}

ChopSettings assembleChopBlock (const ChopSlicingInput& in, const ChopShape& shape, const ChopSpan& span)
{
    ChopSettings c;
    c.mode = in.mode;
    c.sliceCount = in.sliceCount;
    c.gap = shape.gap;
    c.followCurve = shape.followCurve;
    c.shapePoints = in.speedPoints;
    c.velocityPoints = shape.velocityPoints;
    c.gapPoints = shape.gapPoints;
    c.slicePositions = chopSliceBoundaries (in);
    c.rangeStart = span.start;
    c.rangeEnd = span.end;
    c.rangeStartAnchor = span.startAnchor;
    c.rangeEndAnchor = span.endAnchor;

    if (in.mode >= 1)
    {
        c.rhythmRanges = chopRhythmRanges (in);
        // The pattern can be null even in mode 1, so it is tested before its length is read.
        c.rhythmLength = in.mode == 1 && in.rhythm != nullptr ? in.rhythm->lengthBeats : kDefaultRhythmLength;
        c.rhythmRate = in.rate;
    }

    return c;
}
