/*
 * Finds where the playable space ends on screen and picks the colour of its edge line.
 */
#include "roll/view/frame/RollPitchRangeBackdrop.h"

#include <algorithm>
#include <cmath>

RollPitchRangeBackdrop::Areas RollPitchRangeBackdrop::compute (const RollGeometry& geometry) noexcept
{
    Areas a;
    a.rowHeight = geometry.getRowHeight();
    a.depth = std::min (2.0f * a.rowHeight, 28.0f);
    // Pitch 0 is row 127, and one more row height reaches its bottom edge: with scrollY 100, rows
    // of 20 and the grid at 100, that is 660.
    a.yLow = (127.0f - geometry.scrollY) * a.rowHeight + geometry.gridTop + a.rowHeight;
    a.yHigh = (0.0f - geometry.scrollY) * a.rowHeight + geometry.gridTop;
    a.x0 = geometry.beatToX (0.0);

    a.belowShown = a.yLow < geometry.height;
    a.aboveShown = a.yHigh > geometry.gridTop;
    // Capped at the window's edge when beat 0 lies further right.
    a.preRollWidth = std::min (geometry.width, a.x0) - geometry.keyboardWidth;
    a.preRollShown = geometry.keyboardWidth < a.x0 && a.preRollWidth > 0.0f;
    return a;
}

juce::Colour RollPitchRangeBackdrop::edgeColour (juce::Colour background) noexcept
{
    const float r = background.getFloatRed(), g = background.getFloatGreen(), b = background.getFloatBlue();
    // The weights add up to 1, so a grey of 0.6 gives 0.6 and is drawn towards black.
    const float perceived = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    const auto towards = perceived >= 0.5f ? juce::Colours::black : juce::Colours::white;
    return background.overlaidWith (towards.withAlpha (0.5f)).withAlpha ((juce::uint8) 41);
}
