#include "roll/view/panel/ExpressionLaneMaps.h"

#include <cmath>

namespace
{
/** The floor band below value 0 is a tenth of the value range: the scale spans -0.1 .. 1. */
constexpr double kValueSpan = 1.1;
constexpr double kFloor = 0.1;

double clamp01 (double v) noexcept { return juce::jlimit (0.0, 1.0, v); }
} // namespace

float ExpressionLaneMaps::expressionValueToY (double value, juce::Rectangle<float> body) noexcept
{
    return body.getBottom() - static_cast<float> (clamp01 ((value + kFloor) / kValueSpan)) * body.getHeight();
}

double ExpressionLaneMaps::expressionYToValue (float y, juce::Rectangle<float> body) noexcept
{
    // A collapsed body has no scale: everything sits on the floor.
    if (body.getHeight() <= 0.0f)
        return 0.0;

    return clamp01 (static_cast<double> (body.getBottom() - y) / body.getHeight() * kValueSpan - kFloor);
}

float ExpressionLaneMaps::expressionValueToHeight (double valueDifference, juce::Rectangle<float> body) noexcept
{
    return static_cast<float> (body.getHeight() * valueDifference / kValueSpan);
}

double ExpressionLaneMaps::expressionPixelsToValue (float pixelDifference, juce::Rectangle<float> body) noexcept
{
    if (body.getHeight() <= 0.0f)
        return 0.0;

    return static_cast<double> (pixelDifference) * kValueSpan / body.getHeight();
}

float ExpressionLaneMaps::velocityToY (int velocity, juce::Rectangle<float> body) noexcept
{
    return body.getBottom() - static_cast<float> (velocity - 1) / 126.0f * body.getHeight();
}

int ExpressionLaneMaps::expressionYToVelocity (float y, juce::Rectangle<float> body) noexcept
{
    if (body.getHeight() <= 0.0f)
        return 1;

    // roundf rounds halves away from zero.
    const float v = std::round ((body.getBottom() - y) / body.getHeight() * 126.0f + 1.0f);

    if (! (v > 1.0f))   // also a NaN position
        return 1;

    return v >= 127.0f ? 127 : static_cast<int> (v);
}
