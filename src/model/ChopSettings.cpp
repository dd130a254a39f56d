/*
 * Moves chop records and evaluates their gap and velocity curves at a position in the chop range.
 * Both readers hold the end values outside the curve, interpolate linearly between neighbouring
 * points and clamp the factor to 0..1 before scaling. They scan from the front, so points must be
 * in ascending time order. The move constructor delegates to move assignment, and rescaleRange
 * changes only the two range ends.
 */
#include "model/ChopSettings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Guards the division by a segment's duration: two points at almost the same time form a step, not
// a slope.
constexpr double kMinSegmentLength = 0.0001;
}

ChopSettings::ChopSettings (ChopSettings&& other) noexcept
{
    *this = std::move (other);
}

ChopSettings& ChopSettings::operator= (ChopSettings&& other) noexcept
{
    // Without this test, a self-move would clear the record's own lists below.
    if (this != &other)
    {
        mode = other.mode;
        sliceCount = other.sliceCount;
        gap = other.gap;
        followCurve = other.followCurve;
        // the explicit clear keeps "a moved-from record has empty lists" true on every library
        shapePoints = std::move (other.shapePoints);
        other.shapePoints.clear();
        velocityPoints = std::move (other.velocityPoints);
        other.velocityPoints.clear();
        gapPoints = std::move (other.gapPoints);
        other.gapPoints.clear();
        slicePositions = std::move (other.slicePositions);
        other.slicePositions.clear();
        rhythmRanges = std::move (other.rhythmRanges);
        other.rhythmRanges.clear();
        rhythmLength = other.rhythmLength;
        rhythmRate = other.rhythmRate;
        rangeStart = other.rangeStart;
        rangeEnd = other.rangeEnd;
        rangeStartAnchor = other.rangeStartAnchor;
        rangeEndAnchor = other.rangeEndAnchor;
    }

    return *this;
}

double ChopSettings::gapAt (double position) const noexcept
{
    // One point does not make a gap curve, so it is ignored; sliceVelocityAt, by contrast, applies
    // a single point everywhere.
    if (gapPoints.size() < 2)
        return gap;

    // A position that compares false everywhere (NaN) falls through with the neutral factor.
    double factor = 1.0;

    if (position <= gapPoints.front().time)
    {
        factor = gapPoints.front().value;
    }
    else if (position >= gapPoints.back().time)
    {
        factor = gapPoints.back().value;
    }
    else
    {
        for (size_t i = 1; i < gapPoints.size(); ++i)
        {
            const auto& p0 = gapPoints[i - 1];
            const auto& p1 = gapPoints[i];

            // At a step the earlier segment wins, because both ends are inclusive and the loop
            // stops at the first match.
            if (p0.time <= position && position <= p1.time)
            {
                const double d = p1.time - p0.time;
                factor = d < kMinSegmentLength ? p0.value
                                               : p0.value + (p1.value - p0.value) * (position - p0.time) / d;
                break;
            }
        }
    }

    // With gap 0.1 and points (0, 1) and (1, 0.5), position 0.5 gives factor 0.75 and a result of
    // 0.075.
    return std::min (1.0, std::max (0.0, factor)) * gap;
}

int ChopSettings::sliceVelocityAt (int sourceVelocity, double position) const noexcept
{
    if (velocityPoints.empty())
        return sourceVelocity;

    double factor = 1.0;

    if (position <= velocityPoints.front().time)
    {
        factor = velocityPoints.front().value;
    }
    else if (position >= velocityPoints.back().time)
    {
        factor = velocityPoints.back().value;
    }
    else
    {
        for (size_t i = 1; i < velocityPoints.size(); ++i)
        {
            const auto& p0 = velocityPoints[i - 1];
            const auto& p1 = velocityPoints[i];

            if (p0.time <= position && position <= p1.time)
            {
                const double d = p1.time - p0.time;
                factor = d <= kMinSegmentLength ? p0.value
                                                : p0.value + (p1.value - p0.value) * (position - p0.time) / d;
                break;
            }
        }
    }

    const double v = std::min (1.0, std::max (0.0, factor));
    // Source velocity 100 with factor 0.004 rounds to 0 and is raised to 1.
    return std::clamp ((int) std::round ((double) sourceVelocity * v), 1, 127);
}

void ChopSettings::rescaleRange (double offset, double scale) noexcept
{
    // One pinned end is enough to leave both ends alone.
    if (rangeStartAnchor >= 0 || rangeEndAnchor >= 0)
        return;

    // With offset 0.25 and scale 2, a range of 0.25..0.75 becomes 0..1.
    const auto map = [offset, scale] (double t) { return std::min (1.0, std::max (0.0, (t - offset) * scale)); };
    rangeStart = map (rangeStart);
    rangeEnd = map (rangeEnd);
}
