#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the Perform tool's status pill, its settings button and the settings card lie: the pill
    centred at the top of the grid, the button beside it, the card hanging under the button and
    held inside the roll. Plain numbers of the grid and the pill's text width; the painter draws
    from here and stores the rectangles its presses test. */
struct PerformPanelLayout
{
    juce::Rectangle<float> pill, button;
    /** Empty while the card is closed. */
    juce::Rectangle<float> card, heading;
    /** "Musical", "Geometric", "Off". */
    std::array<juce::Rectangle<float>, 3> modes;
    juce::Rectangle<float> description, sliderLabel, sliderTrack, slider, sliderValue, lfoRow, lfoSwitch;

    /** The pill's text for the state. */
    static juce::String statusText (bool recording, bool playing);

    /** The readout at the pointer: the row's name and, from half a cent off its centre, the cents
        ("C5 +25¢"). */
    static juce::String readoutText (const juce::String& rowName, double cents);

    /** textWidth: the pill's text; recording leaves room for its red dot. */
    static PerformPanelLayout make (juce::Rectangle<float> grid, float rollWidth, float textWidth, bool recording, bool cardOpen);
};
