/*
 * Places the Perform tool's controls as a chain: the pill is centred on the grid, the button is
 * set off the pill's right edge and the card off the button. The caller measures the status text
 * first, because its width decides where the button and the card end up. The two text helpers are
 * independent of the geometry.
 */
#include "roll/panels/strokes/PerformPanelLayout.h"

#include <algorithm>
#include <cmath>

PerformPanelLayout PerformPanelLayout::make (juce::Rectangle<float> grid, float rollWidth, float textWidth, bool recording,
                                             bool cardOpen)
{
    PerformPanelLayout l;
    const float pillWidth = textWidth + 20.0f + (recording ? 12.0f : 0.0f);
    l.pill = { grid.getCentreX() - pillWidth / 2.0f, grid.getY() + 6.0f, pillWidth, 22.0f };
    l.button = { l.pill.getRight() + 6.0f, l.pill.getY(), 22.0f, 22.0f };

    if (! cardOpen)
        return l;

    constexpr float width = 300.0f, height = 138.0f;
    // The outer max lets the left bound win when both cannot hold: with a roll 250 wide and a grid
    // starting at 60, the right bound gives -54 and the card starts at 64.
    const float x = std::max (grid.getX() + 4.0f, std::min (l.button.getRight() - width, rollWidth - width - 4.0f));
    l.card = { x, l.button.getBottom() + 6.0f, width, height };

    const float left = l.card.getX() + 14.0f, top = l.card.getY();
    constexpr float contentWidth = 272.0f;
    l.heading = { left, top + 10.0f, contentWidth, 16.0f };

    for (size_t i = 0; i < l.modes.size(); ++i)
        l.modes[i] = { left + static_cast<float> (i) * contentWidth / 3.0f, top + 34.0f, contentWidth / 3.0f, 26.0f };

    l.description = { left, top + 66.0f, contentWidth, 12.0f };
    l.sliderLabel = { left, top + 83.0f, 80.0f, 16.0f };
    l.slider = { left + 80.0f, top + 83.0f, 154.0f, 16.0f };
    l.sliderTrack = { l.slider.getX(), l.slider.getCentreY() - 2.5f, 154.0f, 5.0f };
    l.sliderValue = { l.slider.getRight() + 6.0f, top + 83.0f, contentWidth - 80.0f - 154.0f - 6.0f, 16.0f };
    l.lfoRow = { left, top + 107.0f, contentWidth, 20.0f };
    l.lfoSwitch = { l.lfoRow.getRight() - 32.0f, l.lfoRow.getCentreY() - 8.0f, 32.0f, 16.0f };
    return l;
}

juce::String PerformPanelLayout::statusText (bool recording, bool playing)
{
    return recording ? "REC - Painting pitch at playhead"
         : playing   ? "Click+drag to paint pitch at the playhead"
                     : "Press Space, then click+drag to paint pitch live";
}

juce::String PerformPanelLayout::readoutText (const juce::String& rowName, double cents)
{
    // Half a cent already rounds to one, so a readout never shows zero cents. A negative number
    // brings its own minus sign.
    if (std::abs (cents) < 0.5)
        return rowName;

    return rowName + (cents > 0.0 ? " +" : " ") + juce::String ((int) std::round (cents)) + juce::String::charToString (0x00A2);
}
