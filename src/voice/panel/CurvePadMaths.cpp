/*
 * Computes everything a curve pad needs from a plain list of points, keeping no state of its own.
 * evaluate finds the segment under x and bends it with shape; inputForOutput and sampleCurve are
 * built on evaluate, so the inverse and the published table agree with it. PlotGeometry converts
 * between values and pixels, and the hit tests measure distances in those pixels. The edits change
 * the caller's list in place and rely on points in ascending x, an order that sanitised
 * establishes for stored lists.
 */
#include "voice/panel/CurvePadMaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace CurvePadMaths
{
namespace
{
constexpr float kStraightBend = 0.001f;
constexpr float kMinSpan = 0.0001f;
constexpr int kInverseSteps = 128;
/** The meter strip below the plot, the left caption margin and the bottom caption strip. */
constexpr float kMeterStrip = 9.0f, kLabelMarginLeft = 12.0f, kLabelStripBottom = 11.0f;
/** The SNAP/FREE box, measured from the plot's bottom right corner. */
constexpr float kSnapBoxLeft = 34.0f, kSnapBoxRight = 2.0f, kSnapBoxTop = 14.0f, kSnapBoxBottom = 2.0f;

float finiteOr (float v, float fallback) noexcept
{
    // Must run before clamp01: a NaN fails both comparisons inside jlimit and would come out
    // unchanged.
    return std::isfinite (v) ? v : fallback;
}

float clamp01 (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}

float distanceSquared (PadPixel a, PadPixel b) noexcept
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

//==================================================================================================
float shape (float t, float bend) noexcept
{
    const float a = std::abs (bend);

    // The negated test sends a NaN bend down the straight path as well as a tiny one.
    if (! (a >= kStraightBend))
        return t;

    // The exponent runs from 1 to 4. At t = 0.5 a bend of 1 gives 0.5^4 = 0.0625 and a bend of -1
    // gives 0.9375, while t = 0 and t = 1 stay fixed, so neighbouring segments still meet at their
    // points.
    const float p = 1.0f + 3.0f * juce::jmin (a, 1.0f);
    return bend > 0.0f ? std::pow (t, p) : 1.0f - std::pow (1.0f - t, p);
}

float evaluate (const PadCurve& points, float x) noexcept
{
    const int n = (int) points.size();

    if (n < 2)
        return x;

    x = clamp01 (x);
    // The last segment is the fallback for an x beyond the last point, where t clamps to 1 and the
    // curve holds that point's y. An x before the first point likewise holds the first y.
    int j = n - 2;

    for (int i = 0; i < n - 1; ++i)
        if (x <= points[(size_t) i + 1].x)
        {
            j = i;
            break;
        }

    const auto& a = points[(size_t) j];
    const auto& b = points[(size_t) j + 1];
    // kMinSpan prevents a division by zero when two points share an x. Between (0.125, 0) and
    // (0.5, 0.58) an x of 0.3125 gives t = 0.1875 / 0.375 = 0.5, hence 0.29 without a bend.
    const float t = clamp01 ((x - a.x) / juce::jmax (b.x - a.x, kMinSpan));
    return a.y + shape (t, a.bend) * (b.y - a.y);
}

float inputForOutput (const PadCurve& points, float v) noexcept
{
    float prev = evaluate (points, 0.0f);

    if (prev >= v)
        return 0.0f;

    // Walks upwards and stops at the first crossing, so a curve that rises, falls and rises again
    // reports its earliest input.
    for (int i = 1; i <= kInverseSteps; ++i)
    {
        const float cur = evaluate (points, (float) i / kInverseSteps);

        if (cur >= v)
        {
            // Interpolates inside the step that crossed v. On the diagonal, v = 0.3 crosses at i =
            // 39 with prev = 0.296875, so f = 0.4 and the result is 38.4 / 128 = 0.3. The
            // threshold avoids dividing by a vanishing rise.
            const float f = cur - prev > 0.000001f ? (v - prev) / (cur - prev) : 0.0f;
            return ((float) (i - 1) + f) / kInverseSteps;
        }

        prev = cur;
    }

    return 1.0f;
}

CurveSamples sampleCurve (const PadCurve& points) noexcept
{
    CurveSamples samples {};

    for (int i = 0; i < kCurveSamples; ++i)
    {
        // Dividing by 32 rather than 33 makes the last sample fall exactly on x = 1.
        const float x = (float) i / (kCurveSamples - 1);
        // The engine's tables must never see a NaN: a damaged point list reads as the identity.
        samples[(size_t) i] = finiteOr (points.size() < 2 ? x : evaluate (points, x), x);
    }

    return samples;
}

//==================================================================================================
PadCurve defaultCurve()
{
    return curveFromFive ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f });
}

PadCurve curveFromFive (const std::array<float, 5>& xs, const std::array<float, 5>& ys)
{
    PadCurve curve;
    curve.reserve (xs.size());

    // Values are taken as given, neither clamped nor sorted, so xs must already ascend.
    for (size_t i = 0; i < xs.size(); ++i)
        curve.push_back ({ xs[i], ys[i], 0.0f });

    return curve;
}

PadCurve sanitised (const PadCurve& points)
{
    PadCurve safe;
    safe.reserve (points.size());

    // Cleaning comes before sorting because a NaN would break the ordering that stable_sort
    // requires.
    for (const auto& p : points)
        safe.push_back ({ clamp01 (finiteOr (p.x, 0.0f)), clamp01 (finiteOr (p.y, 0.0f)),
                          juce::jlimit (-1.0f, 1.0f, finiteOr (p.bend, 0.0f)) });

    std::stable_sort (safe.begin(), safe.end(), [] (const PadPoint& a, const PadPoint& b) { return a.x < b.x; });

    // Cutting after the sort drops the points with the largest x.
    if (safe.size() > (size_t) kMaxPoints)
        safe.resize ((size_t) kMaxPoints);

    if (safe.size() < 2)
        return defaultCurve();

    return safe;
}

//==================================================================================================
PlotGeometry PlotGeometry::forPad (int width, int height, bool axisLabels) noexcept
{
    PlotGeometry g;
    g.pw = (float) juce::jmax (0, width);
    float h = (float) juce::jmax (0, height);
    // Each strip takes at most what is left, so no size goes negative. A 200 x 120 pad with labels
    // gets px = 12, pw = 188 and ph = 120 - 9 - 11 = 100.
    h -= juce::jmin (h, kMeterStrip);

    if (axisLabels)
    {
        const float left = juce::jmin (g.pw, kLabelMarginLeft);
        g.px += left;
        g.pw -= left;
        h -= juce::jmin (h, kLabelStripBottom);
    }

    g.ph = h;
    return g;
}

bool PlotGeometry::acceptsPresses() const noexcept
{
    return pw > 2.0f * kPlotInset && ph > 2.0f * kPlotInset;
}

PadPixel PlotGeometry::toPixel (float x, float y) const noexcept
{
    // Pixel y grows downwards, so the output is subtracted from the bottom. On that 188 x 100 plot
    // (0, 0) maps to (18, 94) and (1, 1) to (194, 6).
    return { px + kPlotInset + (pw - 2.0f * kPlotInset) * x, py + ph - kPlotInset - (ph - 2.0f * kPlotInset) * y };
}

float PlotGeometry::xFromPixel (float u) const noexcept
{
    if (! acceptsPresses())
        return 0.0f;

    // Exact inverse of toPixel inside the insets: on the same plot u = 106 gives 88 / 176 = 0.5.
    // Pixels in the inset or beyond clamp to the nearest edge value.
    return clamp01 (finiteOr ((u - px - kPlotInset) / (pw - 2.0f * kPlotInset), 0.0f));
}

float PlotGeometry::yFromPixel (float v) const noexcept
{
    if (! acceptsPresses())
        return 0.0f;

    return clamp01 (finiteOr ((py + ph - kPlotInset - v) / (ph - 2.0f * kPlotInset), 0.0f));
}

bool PlotGeometry::inSnapBox (PadPixel p) const noexcept
{
    // These edges must match the rectangle that CurvePad::paint draws, or clicks and picture drift
    // apart.
    return p.x >= right() - kSnapBoxLeft && p.x < right() - kSnapBoxRight
        && p.y >= bottom() - kSnapBoxTop && p.y < bottom() - kSnapBoxBottom;
}

int findPointNear (const PadCurve& points, const PlotGeometry& plot, PadPixel pos, float radius) noexcept
{
    int best = -1;
    // Starting from the squared radius lets one comparison serve as both the radius limit and the
    // search for the nearest, with no square root.
    float bestDistance = radius * radius;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const float d = distanceSquared (plot.toPixel (points[i].x, points[i].y), pos);

        if (d < bestDistance)
        {
            best = (int) i;
            bestDistance = d;
        }
    }

    return best;
}

PadPixel bendHandlePosition (const PadCurve& points, const PlotGeometry& plot, int segment) noexcept
{
    if (segment < 0 || segment + 1 >= (int) points.size())
        return {};

    const auto& a = points[(size_t) segment];
    const auto& b = points[(size_t) segment + 1];
    // The handle rides on the drawn curve: from y 0.2 to 0.8 with bend 1 it sits at 0.2 + 0.0625 *
    // 0.6 = 0.2375.
    return plot.toPixel ((a.x + b.x) * 0.5f, a.y + shape (0.5f, a.bend) * (b.y - a.y));
}

int findBendHandleNear (const PadCurve& points, const PlotGeometry& plot, PadPixel pos, float radius) noexcept
{
    int best = -1;
    float bestDistance = radius * radius;

    // Adding 1 to j, instead of subtracting 1 from the unsigned size, keeps an empty list from
    // wrapping round.
    for (int j = 0; j + 1 < (int) points.size(); ++j)
    {
        const float d = distanceSquared (bendHandlePosition (points, plot, j), pos);

        if (d < bestDistance)
        {
            best = j;
            bestDistance = d;
        }
    }

    return best;
}

//==================================================================================================
bool movePoint (PadCurve& points, int index, float x, float y, bool snapX) noexcept
{
    const int n = (int) points.size();

    if (index < 0 || index >= n)
        return false;

    auto& p = points[(size_t) index];
    // The output is stored before x is considered, so it follows the pointer even where x is
    // pinned. A non-finite y leaves the old value.
    p.y = clamp01 (finiteOr (y, p.y));

    if (index > 0 && index < n - 1)
    {
        x = clamp01 (finiteOr (x, p.x));

        // Snapping precedes the neighbour limit, so the gap wins over the grid: between neighbours
        // at 0.25 and 0.5 an x of 0.27 snaps to 0.25 and is then pushed back to 0.27.
        if (snapX)
            x = std::round (x / kSnapStep) * kSnapStep;

        const float lo = points[(size_t) index - 1].x + kMinPointGap;
        const float hi = points[(size_t) index + 1].x - kMinPointGap;

        // Neighbours less than two gaps apart leave no valid range, and jlimit needs lo <= hi.
        if (lo <= hi)
            p.x = juce::jlimit (lo, hi, x);
    }

    return true;
}

float bendAfterDrag (const PadCurve& points, int segment, float bendAtStart, float dy) noexcept
{
    if (segment < 0 || segment + 1 >= (int) points.size())
        return bendAtStart;

    // Rising, a positive bend sags the middle; falling, a negative one does.
    const float sign = points[(size_t) segment + 1].y >= points[(size_t) segment].y ? 1.0f : -1.0f;
    // dy is the whole travel since the press, not the last step, because it is added to the bend
    // at the start. Dragging down 35 px from 0 gives 0.5 on a rising segment and -0.5 on a falling
    // one.
    return juce::jlimit (-1.0f, 1.0f, bendAtStart + finiteOr (dy, 0.0f) * sign / kBendDragPixels);
}

bool removePoint (PadCurve& points, int index)
{
    if (index <= 0 || index >= (int) points.size() - 1)
        return false;

    // The removed point's bend goes with it; the merged segment takes the bend of the point
    // before.
    points.erase (points.begin() + index);
    return true;
}

bool straightenSegment (PadCurve& points, int segment) noexcept
{
    if (segment < 0 || segment + 1 >= (int) points.size())
        return false;

    points[(size_t) segment].bend = 0.0f;
    return true;
}

bool resetPointToDiagonal (PadCurve& points, int index) noexcept
{
    if (index < 0 || index >= (int) points.size())
        return false;

    auto& p = points[(size_t) index];
    p.y = p.x;
    // Only the segment starting here is straightened; the one arriving keeps its own bend.
    p.bend = 0.0f;
    return true;
}

int insertPoint (PadCurve& points, float x, float y)
{
    const int n = (int) points.size();

    if (n >= kMaxPoints)
        return -1;

    x = clamp01 (finiteOr (x, 0.0f));
    y = clamp01 (finiteOr (y, 0.0f));
    int at = juce::jmax (0, n - 1);

    for (int i = 0; i + 1 < n; ++i)
        if (points[(size_t) i].x < x && x < points[(size_t) i + 1].x)
        {
            at = i + 1;
            break;
        }

    // On the default diagonal x = 0.3 lands at index 2. The left part of the split segment keeps
    // its old bend and the right part starts straight.
    points.insert (points.begin() + at, PadPoint { x, y, 0.0f });
    return at;
}

//==================================================================================================
const std::array<PadDynPreset, kNumPadDynPresets> kPadDynPresets { {
    { "Linear (off)", { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } },
    { "Voice - gate & punch", { 0.0f, 0.125f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f } },
    { "S-Curve - punch", { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f } },
    { "Soft Compress", { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.38f, 0.6f, 0.78f, 0.92f } },
    { "Hard Compress", { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.52f, 0.72f, 0.85f, 0.94f } },
    { "Expander / de-noise", { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.04f, 0.3f, 0.72f, 1.0f } },
} };

int padDynPresetRow (int itemId) noexcept
{
    // Ids start at 1 and rows at 0. An id of 0, which a JUCE combo box reports when nothing is
    // selected, falls on the first row.
    return juce::jlimit (0, kNumPadDynPresets - 1, itemId - 1);
}
} // namespace CurvePadMaths
