#pragma once

#include <juce_graphics/juce_graphics.h>

/** A colour with its red, green and blue multiplied by factor (held to 0..255) and its alpha
    kept: the settings cards' buttons darken or brighten the accent this way. */
inline juce::Colour scaledChannels (juce::Colour c, float factor)
{
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
