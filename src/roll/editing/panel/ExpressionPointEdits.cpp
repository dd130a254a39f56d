/*
 * Arithmetic and geometry behind point editing on curves and CC lanes. No state is kept between
 * calls, and the only caller objects written to are the CurvePoint references passed in. A drag
 * snaps its value with snapValue, then bounds its time with limitBetweenNeighbours for one point
 * or limitGroupShift for a block. Hit tests work on pixel positions the caller has laid out, so
 * entry i must stand for point i. handlePull returns pixels, which the caller converts to curve
 * units before setPulledHandle stores them.
 */
#include "roll/editing/panel/ExpressionPointEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ExpressionPointEdits
{
const CurvePointList* shownCurve (const Note& note, int laneKind) noexcept
{
    switch (laneKind)
    {
        case 1:  return &note.pressurePoints;
        case 2:  return &note.slidePoints;
        case 3:  return &note.panPoints;
        default: return nullptr;
    }
}

double valueSnapStep (float bodyHeight) noexcept
{
    if (bodyHeight >= 300.0f)
        return 0.05;

    return bodyHeight >= 180.0f ? 0.1 : 0.25;
}

double snapValue (double value, float bodyHeight) noexcept
{
    // At a body height of 200 px the step is 0.1, so 0.47 becomes 4.7 steps, rounds to 5 and gives
    // 0.5.
    const double step = valueSnapStep (bodyHeight);
    return std::clamp (std::round (value / step) * step, 0.0, 1.0);
}

double limitBetweenNeighbours (double time, std::optional<double> previousTime, std::optional<double> nextTime) noexcept
{
    // A missing neighbour leaves its side unbounded. Neighbours at 1.0 and 1.0015 give lo 1.001
    // and hi 1.0005, and std::clamp is undefined for lo above hi, hence the test before it.
    const double lo = previousTime ? *previousTime + kNeighbourGap : -std::numeric_limits<double>::infinity();
    const double hi = nextTime ? *nextTime - kNeighbourGap : std::numeric_limits<double>::infinity();

    return lo <= hi ? std::clamp (time, lo, hi) : time;
}

double limitGroupShift (double shift, const std::vector<double>& pressTimes, const std::set<int>& selected) noexcept
{
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    const int count = static_cast<int> (pressTimes.size());

    for (const int i : selected)
    {
        if (i < 0 || i >= count)
            continue;

        const double t = pressTimes[static_cast<size_t> (i)];

        // Only a selected point next to an unselected one sets a bound; neighbours inside the
        // block move along with it. With press times 1, 2 and 4 and only index 1 selected, the
        // shift may run from -0.999 to 1.999.
        if (i > 0 && selected.count (i - 1) == 0)
            lo = std::max (lo, pressTimes[static_cast<size_t> (i - 1)] + kNeighbourGap - t);

        if (i + 1 < count && selected.count (i + 1) == 0)
            hi = std::min (hi, pressTimes[static_cast<size_t> (i + 1)] - kNeighbourGap - t);
    }

    return lo <= hi ? std::clamp (shift, lo, hi) : shift;
}

int nearestWithin (const std::vector<juce::Point<float>>& positions, juce::Point<float> p, float radius) noexcept
{
    int best = -1;
    float bestDistance = radius;

    for (size_t i = 0; i < positions.size(); ++i)
    {
        const float d = positions[i].getDistanceFrom (p);

        if (d < bestDistance)
        {
            bestDistance = d;
            best = static_cast<int> (i);
        }
    }

    return best;
}

bool anyWithin (const std::vector<juce::Point<float>>& positions, juce::Point<float> p, float radius) noexcept
{
    return std::any_of (positions.begin(), positions.end(),
                        [p, radius] (juce::Point<float> q) { return q.getDistanceFrom (p) < radius; });
}

juce::Point<float> handlePull (juce::Point<float> point, juce::Point<float> pointer, bool largerAxisOnly) noexcept
{
    auto d = pointer - point;

    if (largerAxisOnly)
    {
        // Equal pulls on both axes keep x.
        if (std::abs (d.x) < std::abs (d.y))
            d.x = 0.0f;
        else
            d.y = 0.0f;
    }

    return d;
}

void setPulledHandle (CurvePoint& point, bool isIn, double hx, double hy) noexcept
{
    auto& dragX = isIn ? point.handleInX : point.handleOutX;
    auto& dragY = isIn ? point.handleInY : point.handleOutY;
    dragX = hx;
    dragY = hy;

    // While the pair is joined, storing (0.5, 0.2) on one side writes (-0.5, -0.2) to the other.
    if (point.handlesBroken)
        return;

    (isIn ? point.handleOutX : point.handleInX) = -hx;
    (isIn ? point.handleOutY : point.handleInY) = -hy;
}

void clearHandles (CurvePoint& point) noexcept
{
    point.handleInX = point.handleInY = point.handleOutX = point.handleOutY = 0.0;
    point.handlesBroken = false;
}

float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const auto ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;

    // Coinciding ends would make the division below a division by zero.
    if (lengthSquared <= 0.0f)
        return p.getDistanceFrom (a);

    const float t = std::clamp (((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f);
    return p.getDistanceFrom (a + ab * t);
}

std::set<int> indicesInside (const std::vector<juce::Point<float>>& positions, juce::Rectangle<float> box)
{
    std::set<int> inside;

    // Rectangle::contains leaves out the right and bottom edges, so the bounds are compared by
    // hand. A box without width still catches a point lying exactly on it.
    for (size_t i = 0; i < positions.size(); ++i)
        if (box.getX() <= positions[i].x && positions[i].x <= box.getRight() && box.getY() <= positions[i].y
            && positions[i].y <= box.getBottom())
            inside.insert (static_cast<int> (i));

    return inside;
}

juce::String pointCount (int count)
{
    return juce::String (count) + (count == 1 ? " point" : " points");
}
} // namespace ExpressionPointEdits
