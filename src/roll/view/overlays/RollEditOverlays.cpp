/*
 * Works out the shapes and labels shown over the roll while notes or points are edited: selection
 * boxes, their handles, the cut line's threshold, the long-press ring and short texts. The
 * selection boxes go from beats and pitches to pixels through the geometry, are cut to the view
 * and come back empty when nothing is left of them. The handles are then placed from a finished
 * box. No state is held here, so each result follows from the arguments.
 */
#include "roll/view/overlays/RollEditOverlays.h"

#include "roll/view/PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace RollEditOverlays
{
namespace
{
constexpr float kMinPointBoxSize = 12.0f;
constexpr float kMinCutLength = 3.0f;
/** The ring shows from this fraction of the hold and fades in over the next fadeIn of it. */
constexpr double kRingHiddenFraction = 0.12;
constexpr double kRingFadeInFraction = 0.23;

/** The top of a row at a fractional pitch. */
float rowTop (const RollGeometry& geometry, double pitch) noexcept
{
    // Row 0 is pitch 127 and y grows downwards, so a higher pitch gives a smaller y. scrollY
    // counts rows, not pixels, hence it is subtracted before the row height is applied.
    return static_cast<float> ((127.0 - pitch - geometry.scrollY) * geometry.getRowHeight()) + geometry.gridTop;
}

/** Widens a size below the minimum about its centre. */
void growAboutCentre (float& low, float& high, float minimum) noexcept
{
    if (high - low >= minimum)
        return;

    const float centre = (low + high) * 0.5f;
    low = centre - minimum * 0.5f;
    high = centre + minimum * 0.5f;
}
} // namespace

std::optional<juce::Rectangle<float>> noteSelectionBox (const RollGeometry& geometry, const Span& span)
{
    const auto grid = geometry.getGridArea();
    const float rowH = geometry.getRowHeight();
    const float left = std::max (grid.getX(), geometry.beatToX (span.minBeat));
    const float right = std::min (grid.getRight(), geometry.beatToX (span.maxBeat));
    // The highest pitch gives the top edge and the lowest the bottom. The box leaves out 15 % of
    // the outer rows: for a single pitch in 20 px rows it runs from 3 to 17 px.
    const float top = std::max (grid.getY(), rowTop (geometry, span.maxPitch) + 0.15f * rowH);
    const float bottom = std::min (grid.getBottom(), rowTop (geometry, span.minPitch) + 0.85f * rowH);

    // A span scrolled out of the grid ends up with its edges swapped or equal after the clamping,
    // which is how it is recognised.
    if (! (left < right && top < bottom))
        return std::nullopt;

    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

std::optional<juce::Rectangle<float>> pointSelectionBox (const RollGeometry& geometry, const Span& span,
                                                         float pitchPointSize)
{
    // Room for half a point and 4 px more, so a lone point of size 8 gets a 16 px box even though
    // its span is zero.
    const float margin = pitchPointSize * 0.5f + 4.0f;
    const float rowH = geometry.getRowHeight();
    float left = std::max (geometry.keyboardWidth, geometry.beatToX (span.minBeat) - margin);
    float right = std::min (geometry.width, geometry.beatToX (span.maxBeat) + margin);
    float top = std::max (geometry.gridTop, rowTop (geometry, span.maxPitch) + rowH * 0.5f - margin);
    float bottom = std::min (geometry.getGridArea().getBottom(), rowTop (geometry, span.minPitch) + rowH * 0.5f + margin);

    // Tested before the box is widened; otherwise a selection wholly out of view would be given a
    // box at the edge. Widening comes after the clipping, so a sliver cut to 5 px grows 3.5 px
    // each way and may reach past the edge.
    if (! (left < right && top < bottom))
        return std::nullopt;

    // Points that coincide still get a box that can be seen and grabbed.
    growAboutCentre (left, right, kMinPointBoxSize);
    growAboutCentre (top, bottom, kMinPointBoxSize);
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

// Corners and edge middles clockwise from the top left. Handles out of reach are left out, so an
// index does not identify a handle: with the left side out of reach, the first entry is the top
// middle.
std::vector<juce::Point<float>> boxHandles (juce::Rectangle<float> box, juce::Rectangle<float> grid, float margin)
{
    const float l = box.getX(), r = box.getRight(), t = box.getY(), b = box.getBottom();
    const float cx = box.getCentreX(), cy = box.getCentreY();
    const juce::Point<float> all[] = { { l, t }, { cx, t }, { r, t }, { r, cy }, { r, b }, { cx, b }, { l, b }, { l, cy } };
    // Compared by hand with both ends included, because a JUCE rectangle's contains leaves out its
    // right and bottom edges.
    const auto reach = grid.expanded (margin);

    std::vector<juce::Point<float>> handles;

    for (const auto& p : all)
        if (p.x >= reach.getX() && p.x <= reach.getRight() && p.y >= reach.getY() && p.y <= reach.getBottom())
            handles.push_back (p);

    return handles;
}

bool isCutLineShown (juce::Point<float> start, juce::Point<float> end) noexcept
{
    return start.getDistanceFrom (end) >= kMinCutLength;
}

std::optional<LongPressRing> longPressRing (juce::uint32 elapsedMs) noexcept
{
    // The cast to double keeps the fraction; the clamp holds the ring at full once the hold time
    // has passed.
    const double t = std::clamp (static_cast<double> (elapsedMs) / PianoRollEditor::kLongPressMs, 0.0, 1.0);

    if (t < kRingHiddenFraction)
        return std::nullopt;

    // Opacity runs from 0 at 12 % of the hold to 1 at 35 %, so 23.5 % gives one half. The ring's
    // progress stays the fraction of the whole hold and so is already at 0.12 when it first
    // appears.
    const double alpha = std::clamp ((t - kRingHiddenFraction) / kRingFadeInFraction, 0.0, 1.0);
    return LongPressRing { static_cast<float> (alpha), static_cast<float> (t) };
}

juce::String gamepadModeLabel (int editMode)
{
    if (editMode == 2)
        return "MOVE  (D-pad)";

    // The literal holds bytes outside ASCII, which a juce::String must be told to read as UTF-8.
    if (editMode == 1)
        return juce::String::fromUTF8 ("LENGTH  (D-pad \xe2\x86\x90\xe2\x86\x92)");

    // Other modes have no label, and the caller gets an empty string.
    return {};
}

juce::String selectedCountLabel (int count)
{
    return juce::String (count) + " selected";
}
} // namespace RollEditOverlays
