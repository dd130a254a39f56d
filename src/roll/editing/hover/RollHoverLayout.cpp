/*
 * Derives control rectangles from the sizes passed in and tests points against them, keeping no
 * state between calls.
 */
#include "roll/editing/hover/RollHoverLayout.h"

namespace RollHoverLayout
{
namespace
{
bool containsWithEnds (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    // juce::Rectangle::contains leaves out the right and bottom edges, hence the explicit <= here.
    return p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom();
}
} // namespace

juce::Rectangle<float> laneButton (int width, int gridTop, float s, int index) noexcept
{
    const float right = static_cast<float> (width) - 1.0f;
    // The 2 px gap does not scale: with gridTop 100 the tops are 104, 126, 148 and 170 at s = 1.
    // The gap also keeps the closed edges of neighbours from overlapping.
    const float top = static_cast<float> (gridTop) + 4.0f + static_cast<float> (index) * (20.0f * s + 2.0f);
    return { right - 50.0f * s, top, 50.0f * s, 20.0f * s };
}

int laneButtonAt (juce::Point<float> point, int width, int gridTop, float s) noexcept
{
    for (int j = 0; j < 4; ++j)
        if (containsWithEnds (laneButton (width, gridTop, s, j), point))
            return j;

    return -1;
}

bool isOnToolButton (juce::Rectangle<float> button, juce::Point<float> point) noexcept
{
    return containsWithEnds (button, point);
}

juce::Rectangle<float> exportPanel (int width, int height) noexcept
{
    return juce::Rectangle<float> (460.0f, 430.0f)
        .withCentre ({ static_cast<float> (width) / 2.0f, static_cast<float> (height) / 2.0f });
}

juce::Rectangle<float> exportDragStrip (int width, int height) noexcept
{
    const auto panel = exportPanel (width, height);
    // For a 1000 x 800 roll the panel starts at (270, 185), which puts the strip at (290, 513),
    // 420 wide.
    return { panel.getX() + 20.0f, panel.getBottom() - 102.0f, panel.getWidth() - 40.0f, 38.0f };
}
} // namespace RollHoverLayout
