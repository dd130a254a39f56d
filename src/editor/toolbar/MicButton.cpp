/*
 * Draws a microphone from three stroked parts, all sized from one unit that follows the button's
 * smaller side. The colour comes from two state flags and the hover state. Releases inside go to a
 * left or right callback, which leaves the flags for the owner to change.
 */
#include "editor/toolbar/MicButton.h"

#include "editor/toolbar/ToolbarLook.h"

#include <algorithm>

juce::Colour MicButton::getIconColour() const noexcept
{
    // Armed is tested first, so red wins when both flags are set, and hover counts only when
    // neither is.
    if (armed)
        return juce::Colour (ToolbarLook::kRecordRed);

    if (active)
        return juce::Colour (0xFF22C55E);

    return isHovered() ? juce::Colours::white.withAlpha (0.9f) : juce::Colour (ToolbarLook::kIdleIcon);
}

void MicButton::paint (juce::Graphics& g)
{
    const float W = std::max ((float) getWidth() - 2.0f, 0.0f), H = std::max ((float) getHeight() - 2.0f, 0.0f);
    const float cx = W / 2.0f + 1.0f, cy = H / 2.0f + 1.0f;
    // At 40 x 32, W = 38 and H = 30, so u = 0.775 and the line is 1.55 wide. Below u = 0.6 the 1.2
    // minimum keeps the strokes readable.
    const float u = std::min (W, H) * 0.62f / 24.0f;
    const float line = std::max (2.0f * u, 1.2f);
    const juce::PathStrokeType roundStroke (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (getIconColour());

    // Capsule.
    g.drawRoundedRectangle (cx - 3.0f * u, cy - 10.0f * u, 6.0f * u, 13.0f * u, 3.0f * u, line);

    // Cradle: down the right side, round the bottom, up the left.
    juce::Path cradle;
    cradle.startNewSubPath (cx + 7.0f * u, cy - 2.0f * u);
    cradle.lineTo (cx + 7.0f * u, cy);
    // JUCE measures arc angles clockwise from the top, so this runs from the right through the
    // bottom to the left. The final false joins it to the line before it.
    cradle.addCentredArc (cx, cy, 7.0f * u, 7.0f * u, 0.0f, juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::pi * 1.5f, false);
    cradle.lineTo (cx - 7.0f * u, cy - 2.0f * u);
    g.strokePath (cradle, roundStroke);

    // Stand.
    juce::Path stand;
    stand.startNewSubPath (cx, cy + 7.0f * u);
    stand.lineTo (cx, cy + 10.0f * u);
    g.strokePath (stand, roundStroke);
}

void MicButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isInside (e))
        return;

    call (e.mods.isRightButtonDown() ? onRightClick : onClick);
}
