#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the Playback Settings card's parts lie in a roll of the given size: a card of 320 x 260
    in the middle. Pixels, not scaled by the UI scale. The painter draws from it and moves the two
    fields onto their slots; the press code hit-tests the same rectangles. */
struct PlaybackSettingsLayout
{
    juce::Rectangle<float> card, title, close;
    juce::Rectangle<float> startBarLabel, startBarHint, startBarField;
    juce::Rectangle<float> loopCountLabel, loopCountHint, loopCountField;
    juce::Rectangle<float> cancel, apply;

    static PlaybackSettingsLayout make (juce::Rectangle<float> roll) noexcept;
};
