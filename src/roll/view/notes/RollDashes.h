#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace RollDashes
{
/** A vertical dashed line from top to bottom: dashes `on` pixels long every on + off pixels,
    `width` wide and centred on x. The left edge is snapped to a whole pixel, so a line of whole
    width covers exactly that many columns. */
inline void vertical (juce::Graphics& g, float x, float top, float bottom, float on, float off, float width)
{
    if (on <= 0.0f || bottom <= top)
        return;

    const float left = std::round (x - width * 0.5f);
    const float period = on + std::max (0.0f, off);

    for (float y = top; y < bottom; y += period)
        g.fillRect (juce::Rectangle<float> (left, y, width, std::min (on, bottom - y)));
}
} // namespace RollDashes
