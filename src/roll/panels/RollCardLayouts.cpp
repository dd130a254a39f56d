/*
 * Places the Camera Settings card and its controls, and turns a pointer into a slider value and a
 * value into its shown text. The controls are offset from the card's top left corner, so they move
 * with it as the roll changes size.
 */
#include "roll/panels/RollCardLayouts.h"

#include <algorithm>

namespace RollCardLayouts
{
namespace
{
using Rect = juce::Rectangle<float>;

/** A card of the size, centred in the roll and kept inside it. */
Rect centredCard (Rect roll, float width, float height) noexcept
{
    // The size is cut to the roll before centring, because the position is worked out from half
    // the final size.
    width = std::min (width, roll.getWidth());
    height = std::min (height, roll.getHeight());
    return { roll.getCentreX() - width * 0.5f, roll.getCentreY() - height * 0.5f, width, height };
}
} // namespace

CameraSettings cameraSettings (Rect roll) noexcept
{
    CameraSettings card;
    card.card = centredCard (roll, 360.0f, 340.0f);
    const auto& c = card.card;
    card.close = { c.getX() + 316.0f, c.getY() + 20.0f, 28.0f, 28.0f };
    card.followToggle = { c.getX() + 28.0f, c.getY() + 62.0f, 304.0f, 17.0f };
    card.smoothSlider = { c.getX() + 20.0f, c.getY() + 130.0f, 320.0f, 20.0f };
    card.shakeSlider = { c.getX() + 20.0f, c.getY() + 188.0f, 320.0f, 20.0f };
    return card;
}

juce::String CameraSettings::percentText (float value)
{
    return juce::String ((int) (value * 100.0f)) + "%";
}

float CameraSettings::sliderValue (float x, Rect slider) noexcept
{
    constexpr float margin = 8.0f;
    // A 320 px slider has a 304 px track, so a pointer 160 px in gives 152 / 304 = 0.5. The floor
    // of 1 avoids dividing by zero on a 16 px slider.
    return std::clamp ((x - (slider.getX() + margin)) / std::max (1.0f, slider.getWidth() - 2.0f * margin), 0.0f, 1.0f);
}

} // namespace RollCardLayouts
