#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where the Link panel's controls stand: the painter draws them here and the press tests them
    here, so a control answers exactly where it is seen. Plain roll pixels (the panel is not
    scaled). The panel lists this instance's "YOU" row, then one card per other instance. */
struct LinkPanelLayout
{
    static constexpr float kWidth = 320.0f;
    static constexpr float kTitleHeight = 40.0f;
    static constexpr float kFirstCardOffset = 80.0f;
    static constexpr float kCardPitch = 60.0f;
    static constexpr float kCardHeight = 56.0f;
    static constexpr float kBottomPad = 8.0f;

    struct Card
    {
        juce::Rectangle<float> card, nameArea, mergeButton, midiButton, synthButton;
    };

    juce::Rectangle<float> panel, title, closeButton, selfRow, selfToggle;
    std::vector<Card> cards;

    /** The panel with its top-left corner at `position` and a card for each of `otherInstances`. */
    static LinkPanelLayout compute (juce::Point<float> position, int otherInstances);
};

/** The small card that asks before this instance plays through another instance's synth,
    centred in the roll. */
struct SynthShareCardLayout
{
    juce::Rectangle<float> card, confirmButton, cancelButton;

    static SynthShareCardLayout compute (juce::Rectangle<float> roll);
};
