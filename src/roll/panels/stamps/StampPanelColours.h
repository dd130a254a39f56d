#pragma once

#include <juce_graphics/juce_graphics.h>

namespace StampPanelColours
{
/** The chips' fill and border, and the panel's grey and bright text. */
inline const juce::Colour chipFill { 0xff0f0f14 }, chipBorder { 0xff252530 };
inline const juce::Colour greyText { 0xff94a3b8 }, brightText { 0xffe2e8f0 };

/** The colour with each of red, green and blue brought towards white: 255 - (255 - c) * 0.769,
    its alpha unchanged. Selected chips and lit buttons write their labels in the accent so
    lightened. */
inline juce::Colour lightened (juce::Colour c)
{
    const auto lift = [] (juce::uint8 v) {
        return static_cast<juce::uint8> (juce::roundToInt (255.0f - (255.0f - static_cast<float> (v)) * 0.769f));
    };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace StampPanelColours
