/*
 * Builds scan results and counts coloured pixels for the browser and list tests.
 */
#pragma once

#include "hosting/scan/ScanResult.h"

#include <juce_graphics/juce_graphics.h>

namespace nvtest
{
// An empty path is replaced by one made from the name, "/plugins/Pad.vst3" for "Pad", whatever the
// format. A blank such as " " is not empty and is kept.
inline ScanResult scanRow (const juce::String& name, int tier, const juce::String& notes = {},
                           const juce::String& path = {}, int format = ScanResult::formatVst3)
{
    ScanResult r;
    r.name = name;
    r.tier = tier;
    r.notes = notes;
    r.path = path.isNotEmpty() ? path : "/plugins/" + name + ".vst3";
    r.format = format;
    return r;
}

/** How many pixels of the area are within tolerance of the colour in each channel. */
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    // Clipped, so that places outside the image are not counted.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // Alpha is not compared.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }

    return count;
}
} // namespace nvtest
