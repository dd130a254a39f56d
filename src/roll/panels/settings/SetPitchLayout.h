#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the Set Pitch card's parts lie in a roll of the given size at the UI scale s: a square
    card of side 340 s in the middle of the roll. The painter draws from it, places the three text
    fields on it, and the press and hover code hit-test the same rectangles. */
struct SetPitchLayout
{
    juce::Rectangle<float> card, title, close;
    juce::Rectangle<float> currentLabel, currentBox;
    juce::Rectangle<float> modeLabel, noteMode, frequencyMode;
    /** The target label, the field of the chosen mode (both fields share the place) and its hint. */
    juce::Rectangle<float> targetLabel, targetField, hint;
    juce::Rectangle<float> referenceLabel, referenceField, referenceUnit;
    juce::Rectangle<float> cancel, apply;

    /** A control a press acts on holds the point (the pointing hand shows there). */
    bool isOnControl (juce::Point<float> p) const noexcept
    {
        return close.contains (p) || noteMode.contains (p) || frequencyMode.contains (p) || cancel.contains (p)
            || apply.contains (p);
    }

    static SetPitchLayout make (juce::Rectangle<float> roll, float s) noexcept;
};
