#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where the Link panel's controls stand: the painter draws them here and the presses test them
    here, so a control answers exactly where it is seen. Plain roll pixels (the panel is not
    scaled; only its text follows the UI scale). The panel holds its title, this instance's YOU
    card, then one row per other instance. */
struct LinkPanelLayout
{
    static constexpr float kWidth = 300.0f;
    static constexpr float kTitleHeight = 40.0f;
    static constexpr float kFirstRowOffset = 80.0f;
    static constexpr float kRowPitch = 60.0f;

    struct Row
    {
        juce::Rectangle<float> card, eye, dot, name, count, midiButton, synthButton, preview;
        /** The press areas: the row's upper part shows or hides it; the preview starts a merge. */
        juce::Rectangle<float> toggleArea, mergeArea;
    };

    juce::Rectangle<float> panel, title, closeButton, youCard;
    /** This instance's eye: only while it shows another instance's notes. */
    juce::Rectangle<float> youEye;
    std::vector<Row> rows;
    /** "No other instances open." */
    juce::Rectangle<float> emptyText;
    juce::Rectangle<float> toast;

    /** The panel in a roll of this size, its grid's top at gridTop, moved by offset from where it
        stands by default and kept on the roll; with `otherInstances` rows. youFollows: this
        instance shows another's notes (its card gets an eye). */
    static LinkPanelLayout compute (juce::Rectangle<float> roll, float gridTop, float s, juce::Point<float> offset,
                                    int otherInstances, bool youFollows);
};
