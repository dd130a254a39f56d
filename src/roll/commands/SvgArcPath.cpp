/*
 * Appends a circular arc to a path as one cubic curve. The centre follows from the chord and the
 * radius, the angles of both ends are taken about it, and the control points lie on the tangents
 * there. The path must already stand at the start point, since the curve continues from it.
 */
#include "roll/commands/SvgArcPath.h"

#include <cmath>

void addSvgArcToPath (juce::Path& path, float startX, float startY, float endX, float endY, float radius, bool sweep)
{
    const double hx = (startX - endX) * 0.5;
    const double hy = (startY - endY) * 0.5;
    const double halfChordSquared = hx * hx + hy * hy;

    if (halfChordSquared <= 0.0)
        return;

    // A radius too short to span the chord is raised to half of it, which gives a half circle.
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

    // The difference of two angles can run the wrong way round: from 170 to -170 degrees it is
    // -340, which a positive sweep turns into 20.
    if (sweep && sweepAngle < 0.0)
        sweepAngle += juce::MathConstants<double>::twoPi;
    else if (! sweep && sweepAngle > 0.0)
        sweepAngle -= juce::MathConstants<double>::twoPi;

    const double handle = 4.0 / 3.0 * std::tan (sweepAngle / 4.0) * r;
    const double c1x = startX - handle * std::sin (startAngle);
    const double c1y = startY + handle * std::cos (startAngle);
    const double c2x = endX + handle * std::sin (endAngle);
    const double c2y = endY - handle * std::cos (endAngle);
    path.cubicTo ((float) c1x, (float) c1y, (float) c2x, (float) c2y, endX, endY);
}
