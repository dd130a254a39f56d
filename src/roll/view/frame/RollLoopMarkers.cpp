/*
 * Turns the loop's two beats into pixel positions and derives from them the dimmed parts of the
 * grid and the look of both markers. The dimming and the start marker are laid out only while the
 * loop is not ghosted; the end marker is laid out either way. What a branch leaves alone keeps its
 * default in Layout, which means hidden or empty, so nothing has to be cleared.
 */
#include "roll/view/frame/RollLoopMarkers.h"

#include <algorithm>

namespace
{
/** A ghosted end marker keeps its place but fades to this much. */
constexpr float kGhostedStrength = 0.2f;
} // namespace

RollLoopMarkers::Layout RollLoopMarkers::compute (const Inputs& in)
{
    const auto& geometry = in.geometry;
    const auto grid = geometry.getGridArea();
    const float left = geometry.keyboardWidth;
    const float width = geometry.width;

    Layout layout;
    layout.bandTop = grid.getY();
    layout.bandBottom = grid.getBottom();
    const float bandHeight = grid.getHeight();

    const float xEnd = geometry.beatToX (in.endBeat);
    const float xStart = geometry.beatToX (in.wrapStartBeat);

    if (! in.ghosted)
    {
        if (xEnd < width)
        {
            // An end scrolled behind the keyboard dims the grid from the keyboard's edge, not the
            // keys.
            const float from = std::max (left, xEnd);
            layout.dimmedAfterEnd = { from, layout.bandTop, width - from, bandHeight };
        }

        // A wrap start at or past the end dims nothing: there is no loop before it to leave out.
        if (in.wrapStartBeat > 0.001 && xStart <= xEnd - 1.0f)
        {
            // With the keyboard ending at 46 and a width of 800, a start at 900 dims up to 800,
            // and one at 30 gives 46, so nothing is dimmed.
            const float to = std::min (std::max (xStart, left), width);
            if (to > left)
                layout.dimmedBeforeStart = { left, layout.bandTop, to - left, bandHeight };
        }

        if (xStart >= left - 1.0f && xStart <= width)
        {
            auto& m = layout.start;
            m.shown = true;
            m.x = xStart;
            m.lineAlpha = in.startDragging ? 0.8f : 0.5f;
            m.pennantAlpha = 1.0f;
            m.highlighted = in.startDragging;
        }
    }

    if (xEnd >= left && xEnd <= width)
    {
        const float r = in.ghosted ? kGhostedStrength : 1.0f;
        // Ghosted counts as full weight here, or the pennant would fade twice, to 0.1 instead of
        // 0.2.
        const float w = (in.manualEnd || in.ghosted || in.endDragging || in.endHover) ? 1.0f : 0.5f;

        auto& m = layout.end;
        m.shown = true;
        m.x = xEnd;
        m.lineAlpha = (in.endDragging ? 0.8f : 0.5f) * r;
        m.pennantAlpha = w * r;
        m.highlighted = in.endDragging;

        if (in.ghosted)
        {
            m.outlineColour = kGhostedOutline;
            m.outlineWidth = 1.0f;
        }
        else if (! in.manualEnd)
        {
            // At rest an automatic end gets 0.85 * 0.5 = 0.425, under the mouse 0.85, while
            // dragged 1.
            m.outlineColour = juce::Colours::white.withAlpha ((in.endDragging ? 1.0f : 0.85f) * w);
            m.outlineWidth = 1.6f;
        }
    }

    return layout;
}

float RollLoopMarkers::pennantTop (float gridTop, float rulerHeight) noexcept
{
    return (gridTop - rulerHeight) + (rulerHeight - 14.0f) / 2.0f - 1.0f;
}
