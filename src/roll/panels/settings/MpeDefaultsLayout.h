#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the MPE Expression Defaults card's parts lie, centred in the roll: its width follows its
    widest text (at least 340 px at 100 %), its rows the fonts' heights, every measure the UI
    scale. The painter draws from it and the press code hit-tests the same rectangles. */
struct MpeDefaultsLayout
{
    static constexpr int kRows = 3;

    juce::Rectangle<float> card, title, modeLabel, autoMode, manualMode, description;
    juce::Rectangle<float> valuesLabel, close;
    float firstSeparatorY = 0.0f, secondSeparatorY = 0.0f;
    /** Per row (pressure, slide, pan): its label and value line, its track, and the track's hit
        area (16 px high from 6 px above the track). */
    std::array<juce::Rectangle<float>, kRows> rowLabels, tracks, sliders;
    float scale = 1.0f;

    static MpeDefaultsLayout make (juce::Rectangle<float> roll, float uiScale);

    /** The labels of the three rows, in order. */
    static const std::array<juce::String, kRows>& rowNames();
};
