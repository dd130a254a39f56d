#pragma once

#include "voice/panel/VoicePanelState.h"

#include <array>

/** The curve pads' maths, free of the GUI so that the engine side, the tests and the benchmarks use
    it without a display: the shape of a bent segment, the curve's value and inverse, the pad's
    plot geometry and hit tests in pixels, the edits a mouse gesture makes, and the input dynamics
    presets.

    A pad's curve maps a voice feature 0..1 (input, x) to an output 0..1 (y) through up to twelve
    points in ascending x; the bend of a point shapes the segment that starts at it. */
namespace CurvePadMaths
{
using PadPoint = VoicePanelState::PadPoint;
using PadCurve = VoicePanelState::PadCurve;

/** A pad never holds more points than this; editing refuses the thirteenth. */
constexpr int kMaxPoints = 12;
/** The engine's tables take the curve sampled at i / 32. */
constexpr int kCurveSamples = 33;
using CurveSamples = std::array<float, kCurveSamples>;
/** Dragged interior points keep this far from their neighbours in x. */
constexpr float kMinPointGap = 0.02f;
/** SNAP puts dragged interior points on eighths. */
constexpr float kSnapStep = 0.125f;
/** Values map into the plot with this inset on every side, in pixels. */
constexpr float kPlotInset = 6.0f;
/** Vertical travel in pixels that changes a segment's bend by 1. */
constexpr float kBendDragPixels = 70.0f;

/** A position in the pad's own pixels. */
struct PadPixel
{
    float x = 0.0f, y = 0.0f;
};

//==================================================================================================
// Curve values

/** The segment's shape at t 0..1: t itself for a straight segment, t^p for a positive bend, the
    mirrored 1 - (1 - t)^p for a negative one, with p = 1 + 3 |bend|. */
float shape (float t, float bend) noexcept;

/** The curve's value at x (clamped to 0..1); x itself for fewer than two points. */
float evaluate (const PadCurve& points, float x) noexcept;

/** The smallest input at which the curve reaches v, found on 128 steps: 0 when the curve starts at
    or above v, 1 when it never reaches it. */
float inputForOutput (const PadCurve& points, float v) noexcept;

/** The curve at i / 32 for i = 0..32 (the identity for fewer than two points); every value
    finite, whatever the points hold. */
CurveSamples sampleCurve (const PadCurve& points) noexcept;

//==================================================================================================
// Point lists

/** The five diagonal points 0, 0.25 .. 1 of a fresh pad. */
PadCurve defaultCurve();

/** Five points (xs[i], ys[i]) with no bend. */
PadCurve curveFromFive (const std::array<float, 5>& xs, const std::array<float, 5>& ys);

/** A stored list made safe to edit and publish: non-finite values become 0, x and y are clamped to
    0..1 and bends to -1..1, the points sorted by x (equal x keep their order) and cut to twelve.
    A list that still has fewer than two points becomes the default diagonal. */
PadCurve sanitised (const PadCurve& points);

//==================================================================================================
// Plot geometry, in the pad's pixels

struct PlotGeometry
{
    float px = 0.0f, py = 0.0f, pw = 0.0f, ph = 0.0f;

    /** The plot of a pad of width x height: less the meter strip below it and, with axis labels,
        a margin on the left and another strip at the bottom. */
    static PlotGeometry forPad (int width, int height, bool axisLabels) noexcept;

    /** Whether values can be read from pixels here: a plot of 12 px or less in either direction
        has no room inside its insets, and a press there would divide by zero or less. */
    bool acceptsPresses() const noexcept;

    float right() const noexcept { return px + pw; }
    float bottom() const noexcept { return py + ph; }

    PadPixel toPixel (float x, float y) const noexcept;
    /** Both clamped to 0..1, and 0 on a plot that takes no presses (never a NaN). */
    float xFromPixel (float u) const noexcept;
    float yFromPixel (float v) const noexcept;

    /** Whether the pixel lies in the SNAP/FREE box at the plot's bottom right (left and top edges
        inclusive). */
    bool inSnapBox (PadPixel p) const noexcept;
};

/** The point nearest to pos whose pixel lies strictly within radius, the lower index on a tie;
    -1 when none does. */
int findPointNear (const PadCurve& points, const PlotGeometry& plot, PadPixel pos, float radius) noexcept;

/** Where segment j's bend handle sits: over the middle of its x span, on the curve's value at the
    segment's half time. */
PadPixel bendHandlePosition (const PadCurve& points, const PlotGeometry& plot, int segment) noexcept;

/** The segment whose handle lies nearest within radius, else -1 (also for fewer than two points). */
int findBendHandleNear (const PadCurve& points, const PlotGeometry& plot, PadPixel pos, float radius) noexcept;

//==================================================================================================
// Edits; each returns whether it changed the list

/** Point index takes output y; an interior point also takes input x, snapped to eighths when
    snapX, kept kMinPointGap inside its neighbours (its x stays when they are too close for that).
    End points keep their x. False for an index that names no point. */
bool movePoint (PadCurve& points, int index, float x, float y, bool snapX) noexcept;

/** The bend of a segment dragged vertically by dy pixels from bendAtStart: 70 px per unit, signed
    so that dragging down lowers the segment's middle whichever way it runs, clamped to -1..1. */
float bendAfterDrag (const PadCurve& points, int segment, float bendAtStart, float dy) noexcept;

/** Removes an interior point; end points are never removed. */
bool removePoint (PadCurve& points, int index);

/** Straightens a segment (its start point's bend becomes 0). */
bool straightenSegment (PadCurve& points, int segment) noexcept;

/** Puts a point on the diagonal (y = x) with no bend. */
bool resetPointToDiagonal (PadCurve& points, int index) noexcept;

/** Inserts (x, y, bend 0) between the first neighbours whose x lie strictly around x, else before
    the last point. Returns the new index, or -1 when the pad already holds twelve points. */
int insertPoint (PadCurve& points, float x, float y);

//==================================================================================================
// The input dynamics presets: the items of the INPUT tab's response-curve box, ids 1..6

struct PadDynPreset
{
    const char* name;
    std::array<float, 5> xs, ys;
};

constexpr int kNumPadDynPresets = 6;
extern const std::array<PadDynPreset, kNumPadDynPresets> kPadDynPresets;

/** The preset row of a box item id: id - 1 kept within 0..5. */
int padDynPresetRow (int itemId) noexcept;
} // namespace CurvePadMaths
