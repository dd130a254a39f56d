/*
 * Draws circular arcs, given by end points, radius and direction, as single cubic curves, and
 * strings twelve of them into a closed gear outline around a circle. Each curve continues from the
 * path's current point, so a caller must already stand at the start it passes.
 */
#include "hosting/scan/SvgArcPath.h"

#include <cmath>

void addSvgArcToPath (juce::Path& path, float startX, float startY, float endX, float endY, float radius, bool sweep)
{
    const double hx = (startX - endX) * 0.5;
    const double hy = (startY - endY) * 0.5;
    const double halfChordSquared = hx * hx + hy * hy;

    // Equal end points add nothing, which also keeps the division by halfChordSquared below from
    // dividing by zero.
    if (halfChordSquared <= 0.0)
        return;

    // A radius too short for the chord grows to half of it: chord 10 and radius 2 give r = 5, a
    // half circle.
    const double r = std::max (static_cast<double> (std::abs (radius)), std::sqrt (halfChordSquared));

    // The centre, from the chord's middle along its normal (the short arc: the large-arc flag is 0);
    // angles are measured about it, relative to the chord's middle.
    const double reach = std::sqrt (std::max (0.0, (r * r - halfChordSquared) / halfChordSquared));
    const double sign = sweep ? 1.0 : -1.0;
    const double cxPrime = sign * reach * hy;
    const double cyPrime = sign * reach * -hx;

    const double startAngle = std::atan2 ((hy - cyPrime) / r, (hx - cxPrime) / r);
    const double endAngle = std::atan2 ((-hy - cyPrime) / r, (-hx - cxPrime) / r);
    double sweepAngle = endAngle - startAngle;

    // atan2 jumps at half a turn, so the difference can run the wrong way round: from 170 to -170
    // degrees it is -340, corrected here to 20.
    if (sweep && sweepAngle < 0.0)
        sweepAngle += juce::MathConstants<double>::twoPi;
    else if (! sweep && sweepAngle > 0.0)
        sweepAngle -= juce::MathConstants<double>::twoPi;

    // A quarter turn gives about 0.552 r; a negative sweepAngle reverses the handle.
    const double handle = 4.0 / 3.0 * std::tan (sweepAngle / 4.0) * r;
    const double c1x = startX - handle * std::sin (startAngle);
    const double c1y = startY + handle * std::cos (startAngle);
    const double c2x = endX + handle * std::sin (endAngle);
    const double c2y = endY - handle * std::cos (endAngle);
    path.cubicTo ((float) c1x, (float) c1y, (float) c2x, (float) c2y, endX, endY);
}

juce::Path makeGearIconPath()
{
    static const juce::Point<float> arcEnds[] { { 14.33f, 4.136f },  { 17.649f, 6.051f }, { 19.979f, 10.084f },
                                                { 19.979f, 13.915f }, { 17.649f, 17.948f }, { 14.33f, 19.863f },
                                                { 9.671f, 19.863f },  { 6.351f, 17.948f },  { 4.021f, 13.915f },
                                                { 4.021f, 10.084f },  { 6.35f, 6.051f },    { 9.669f, 4.136f } };
    constexpr float toothRadius = 2.34f;

    juce::Path gear;
    juce::Point<float> from { 9.671f, 4.136f };
    gear.startNewSubPath (from);
    bool sweep = true;

    for (const auto& to : arcEnds)
    {
        addSvgArcToPath (gear, from.x, from.y, to.x, to.y, toothRadius, sweep);
        // Directions alternate, so the table's order matters; the last arc ends 0.002 short of the
        // start, and closeSubPath joins them.
        sweep = ! sweep;
        from = to;
    }

    gear.closeSubPath();
    gear.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    return gear;
}
