// The game-controller cursor over the roll: a crosshair on the cursor's cell that pulses, so it
// can be found at a glance among the notes.

#include "roll/view/PianoRollEditor.h"

#include <cmath>

namespace
{
constexpr float kArmLength = 18.0f;
constexpr float kRingRadius = 6.0f;
constexpr float kLineWidth = 1.5f;
} // namespace

float PianoRollEditor::gamepadCursorAlpha (float phase) noexcept
{
    return 0.65f + 0.35f * std::sin (juce::MathConstants<float>::twoPi * phase);
}

void PianoRollEditor::paintGamepadCursor (const GamepadCursor& cursor, juce::Graphics& g,
                                          const std::function<float (int)>& pitchToRowTop,
                                          const std::function<float (double)>& beatToXOf, float rowHeight,
                                          juce::Colour accent)
{
    if (! cursor.active || ! pitchToRowTop || ! beatToXOf)
        return;

    const float x = beatToXOf (cursor.snappedBeat);
    const float y = pitchToRowTop (cursor.pitchRow) + rowHeight * 0.5f;
    const float alpha = gamepadCursorAlpha (cursor.phase);
    const float armY = std::max (kArmLength, rowHeight);

    const auto drawCross = [&] (juce::Colour colour, float offset)
    {
        g.setColour (colour);
        g.drawLine (x - kArmLength + offset, y + offset, x - kRingRadius + offset, y + offset, kLineWidth);
        g.drawLine (x + kRingRadius + offset, y + offset, x + kArmLength + offset, y + offset, kLineWidth);
        g.drawLine (x + offset, y - armY + offset, x + offset, y - kRingRadius + offset, kLineWidth);
        g.drawLine (x + offset, y + kRingRadius + offset, x + offset, y + armY + offset, kLineWidth);
        g.drawEllipse (x - kRingRadius + offset, y - kRingRadius + offset, kRingRadius * 2.0f, kRingRadius * 2.0f,
                       kLineWidth);
    };

    // A dark copy a pixel down and right keeps the cross readable over bright notes.
    drawCross (juce::Colours::black.withAlpha (0.45f * alpha), 1.0f);
    drawCross (accent.withMultipliedAlpha (alpha), 0.0f);

    g.setColour (accent.withMultipliedAlpha (alpha));
    g.fillEllipse (x - 1.5f, y - 1.5f, 3.0f, 3.0f);
}
