/*
 * Turns stick readings into a cursor position on the roll and draws it as a pulsing cross with a
 * cell box and a label. update moves the fractional beat and pitch, derives pitchRow and advances
 * the pulse; paint only reads that state. paint places everything at snappedBeat, which update
 * does not write, so the caller has to set it from beat between the two calls.
 */
#include "roll/view/overlays/GamepadCursor.h"

#include "roll/view/RollScale.h"

#include <algorithm>
#include <cmath>

namespace
{
// Squaring loses the sign, so it is put back: 0.5 gives 0.25, -0.5 gives -0.25, and full
// deflection stays at 1.
double signedSquare (float v) noexcept
{
    const double d = v;
    return (d > 0.0 ? 1.0 : (d < 0.0 ? -1.0 : 0.0)) * d * d;
}
} // namespace

void GamepadCursor::update (const GamepadStick& stick, double leftBeat, double rightBeat, int topPitch,
                            int bottomPitch, float gain, juce::int64 nowMs) noexcept
{
    if (std::abs (stick.x) > 0.01f || std::abs (stick.y) > 0.01f)
    {
        lastMoveMs = nowMs;

        if (! active)
        {
            active = true;
            beat = (leftBeat + rightBeat) * 0.5;
            pitch = (topPitch + bottomPitch) * 0.5;
        }
    }

    if (active && nowMs - lastMoveMs > kIdleHideMs)
        active = false;

    if (active && stick.connected)
    {
        // The step is per call, not per elapsed time: at gain 1 full deflection adds 0.05 beat and
        // half deflection 0.0125. Only the lower end is limited.
        beat = std::max (0.0, beat + signedSquare (stick.x) * 0.05 * gain);
        // A positive y lowers the pitch. It stays fractional so that steps far smaller than a row
        // add up.
        pitch = juce::jlimit (0.0, 127.0, pitch - signedSquare (stick.y) * 0.08 * gain);
        pitchRow = juce::jlimit (0, 127, static_cast<int> (std::lround (pitch)));
        phase += 0.02f;

        if (phase > 1.0f)
            phase -= 1.0f;
    }
}

namespace
{
constexpr float kArmLength = 18.0f;
constexpr float kArmGapPerRow = 0.6f;
constexpr float kLabelWidth = 80.0f;
constexpr float kLabelHeight = 16.0f;
constexpr float kMinBoxWidth = 8.0f;
} // namespace

float GamepadCursor::pulseAlpha (float phase) noexcept
{
    return 0.65f + 0.35f * std::sin (juce::MathConstants<float>::twoPi * phase);
}

juce::String GamepadCursor::labelText (int row, double beat)
{
    return RollScale::getMidiNoteName (juce::jlimit (0, 127, row)) + " | " + juce::String (beat, 1) + "b";
}

void GamepadCursor::paint (juce::Graphics& g, const std::function<float (double)>& beatToX,
                           const std::function<float (int)>& rowToTop, float rowHeight, juce::Colour colour) const
{
    if (! active || ! beatToX || ! rowToTop)
        return;

    const float o = pulseAlpha (phase);
    const float x = beatToX (snappedBeat);
    const float top = rowToTop (pitchRow);
    const float y = top + rowHeight * 0.5f;
    // The gap grows with the row: at a height of 20 it is 12, so each arm runs from 12 to 30
    // pixels off the centre.
    const float u = kArmGapPerRow * rowHeight;

    g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, o)));
    g.drawLine (x - kArmLength - u, y, x - u, y, 2.0f);
    g.drawLine (x + u, y, x + kArmLength + u, y, 2.0f);
    g.drawLine (x, y - kArmLength - u, x, y - u, 2.0f);
    g.drawLine (x, y + u, x, y + kArmLength + u, 2.0f);

    // The cell the next note would take: one beat wide.
    const float boxWidth = std::max (kMinBoxWidth, beatToX (snappedBeat + 1.0) - x);
    const juce::Rectangle<float> box (x, top + 1.0f, boxWidth, rowHeight - 2.0f);
    g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.15f * o)));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.5f * o)));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    const float upperArmTop = y - kArmLength - u;
    g.setColour (colour);
    g.setFont (juce::Font (12.0f));
    g.drawText (labelText (pitchRow, snappedBeat),
                juce::Rectangle<float> (x - kLabelWidth * 0.5f, upperArmTop - 18.0f - kLabelHeight, kLabelWidth, kLabelHeight),
                juce::Justification::centred, false);
}
