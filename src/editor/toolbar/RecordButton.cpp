/*
 * Draws the record button from the state the editor writes into it and turns a release inside into
 * one of two callbacks. The halo, the dot and the ring all take their size from getDotDiameter, so
 * a button too low for a dot stays blank.
 */
#include "editor/toolbar/RecordButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>
#include <cmath>

float RecordButton::getDotDiameter() const noexcept
{
    const float s = VoiceStyle::uiScale();
    const float H = std::max ((float) getHeight() - 2.0f, 0.0f);
    // At scale 1 a height of 30 gives min(14, 20) = 14, a height of 20 gives 10.
    return std::min (14.0f * s, H - 8.0f * s);
}

void RecordButton::paint (juce::Graphics& g)
{
    const float W = std::max ((float) getWidth() - 2.0f, 0.0f), H = std::max ((float) getHeight() - 2.0f, 0.0f);
    const juce::Point<float> centre (W / 2.0f + 1.0f, H / 2.0f + 1.0f);
    const float d = getDotDiameter();

    // Too low for a dot.
    if (d <= 0.0f)
        return;

    const float r = d / 2.0f;
    const auto circle = [&centre] (float radius)
    {
        return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    };

    if (recordingNow)
    {
        // The sine is mapped to 0..1, so alpha swings between 0.2 and 0.5 and the halo reaches 3
        // to 5 pixels beyond the dot.
        const float m = 0.5f + 0.5f * std::sin (pulsePhase);
        const float alpha = std::clamp (0.2f + 0.3f * m, 0.0f, 1.0f);
        g.setColour (juce::Colour (ToolbarLook::kRecordRed).withAlpha ((juce::uint8) (alpha * 255.0f)));
        g.fillEllipse (circle (r + 3.0f + 2.0f * m));
    }

    if (armed)
    {
        g.setColour (juce::Colour (ToolbarLook::kRecordRed));
        g.fillEllipse (circle (r));
    }
    else
    {
        g.setColour (juce::Colour (isHovered() ? ToolbarLook::kRecordRed : ToolbarLook::kIdleIcon));
        g.drawEllipse (circle (r), isHovered() ? 2.0f : 1.6f);
    }
}

void RecordButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isInside (e))
        return;

    call (e.mods.isRightButtonDown() ? onRightClick : onClick);
}
