#pragma once

#include <juce_graphics/juce_graphics.h>

// The smoothing and edge tracing that the curve ribbon and the flat width ribbon share.

/** One sample across a flat ribbon: its x and the y of its top and bottom edges. */
struct RibbonPoint
{
    float x = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

/** The Gaussian smoothing radius, in samples, for width samples `spacing` pixels apart: enough to
    cover about 10 px, 1 to 6 samples; 0 (no smoothing) when they are 10 px or more apart. A zero
    (or negative) spacing also gives 0: samples of a curve without length have nothing to smooth,
    and 10 / 0 has no radius. */
int smoothingRadiusForSpacing (double spacing) noexcept;

/** out[i] = the mean of in[i - radius .. i + radius] (indices held to 0 .. count - 1) weighted by
    exp(-0.5 j^2 / radius^2) for offset j. `weights` receives the 2 radius + 1 weights. in and out
    must not overlap. */
void smoothGaussian (const float* in, float* out, int count, int radius, float* weights) noexcept;

/** How an edge joins the path it is appended to. */
enum class EdgeStart
{
    newSubPath,     // begins a new sub-path at the first point
    lineTo,         // a straight line from the current position to the first point
    atCurrentPoint  // the path already ends at the first point
};

/** Appends a smooth edge through `count` points (pointAt (i) gives point i): straight to the midpoint
    of the first two, quadratic curves with each inner point as control ending at the midpoint of it
    and the next, straight to the last point. With 2 or fewer segments, straight lines through all
    the points. The curve passes near, not through, the inner points, which keeps a sampled edge
    free of corners. */
template <typename PointAt>
void appendMidpointEdge (juce::Path& path, int count, PointAt pointAt, EdgeStart start)
{
    if (count <= 0)
        return;

    const auto first = pointAt (0);

    if (start == EdgeStart::newSubPath)
        path.startNewSubPath (first);
    else if (start == EdgeStart::lineTo)
        path.lineTo (first);

    const int segments = count - 1;

    if (segments <= 2)
    {
        for (int i = 1; i < count; ++i)
            path.lineTo (pointAt (i));
        return;
    }

    const auto midpoint = [&pointAt] (int a, int b) { return (pointAt (a) + pointAt (b)) * 0.5f; };

    path.lineTo (midpoint (0, 1));

    for (int i = 1; i < segments; ++i)
        path.quadraticTo (pointAt (i), midpoint (i, i + 1));

    path.lineTo (pointAt (segments));
}
