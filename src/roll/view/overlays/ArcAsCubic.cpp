#include "roll/view/overlays/ArcAsCubic.h"

#include <cmath>

void addArcAsCubic (juce::Path& path, juce::Point<float> start, juce::Point<float> end, float radius, bool sweep)
{
    const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y, r = radius;
    const double hx = (x1 - x2) * 0.5, hy = (y1 - y2) * 0.5;
    const double l = hx * hx + hy * hy;

    // No chord, no arc: the centre would be found by dividing by its length.
    if (! (l > 0.0) || ! std::isfinite (l) || ! std::isfinite (r))
        return;

    double k = std::sqrt (std::max ((std::max (l, r * r) - l) / l, 0.0));

    if (! sweep)
        k = -k;

    const double cx = (x1 + x2) * 0.5 + k * hy;
    const double cy = (y1 + y2) * 0.5 - k * hx;
    const double a1 = std::atan2 (y1 - cy, x1 - cx);
    const double a2 = std::atan2 (y2 - cy, x2 - cx);
    double d = a2 - a1;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    if (sweep && d < 0.0)
        d += twoPi;
    else if (! sweep && d > 0.0)
        d -= twoPi;

    // The drawn radius: a radius shorter than half the chord becomes half the chord.
    const double drawnR = std::sqrt (std::max (l, r * r));
    const double t = 4.0 / 3.0 * std::tan (d / 4.0) * drawnR;

    if (path.isEmpty())
        path.startNewSubPath (start);

    path.cubicTo ((float) (x1 - t * std::sin (a1)), (float) (y1 + t * std::cos (a1)),
                  (float) (x2 + t * std::sin (a2)), (float) (y2 - t * std::cos (a2)), end.x, end.y);
}
