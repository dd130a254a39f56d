#include "roll/view/overlays/GamepadCursor.h"

#include <algorithm>
#include <cmath>

namespace
{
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
        beat = std::max (0.0, beat + signedSquare (stick.x) * 0.05 * gain);
        pitch = juce::jlimit (0.0, 127.0, pitch - signedSquare (stick.y) * 0.08 * gain);
        pitchRow = juce::jlimit (0, 127, static_cast<int> (std::lround (pitch)));
        phase += 0.02f;

        if (phase > 1.0f)
            phase -= 1.0f;
    }
}
