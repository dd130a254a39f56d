#pragma once

#include "transforms/lfo_groove_tuning/Tuning.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where the Tuning Snap card's parts lie in a roll of the given size: the painter draws from it
    and the press and wheel code hit-test the same rectangles. Pixels, not scaled by the UI scale.

    The list holds the built-in tunings, grouped under a header wherever the category changes,
    then the custom ones under "CUSTOM"; it scrolls when it is taller than its window. */
struct TuningSnapLayout
{
    static constexpr float kWidth = 380.0f;
    static constexpr float kInset = 24.0f;
    static constexpr float kContentWidth = 332.0f;
    static constexpr float kHeaderHeight = 24.0f;
    static constexpr float kRowHeight = 28.0f;
    /** The pitch-division note's extra height. */
    static constexpr float kDivisionNoteHeight = 20.0f;

    /** One group header of the list, at its scrolled place. */
    struct Header
    {
        juce::String text;
        juce::Rectangle<float> area;
    };

    /** One tuning of the list: its index in the combined list, its scrolled place, and the part
        of it inside the list's window (empty when it is scrolled out of view). */
    struct Row
    {
        int index = 0;
        juce::Rectangle<float> area, visible;
    };

    juce::Rectangle<float> card, title, enableRow;
    /** Empty unless a pitch division other than 12 owns the tuning. */
    juce::Rectangle<float> divisionNote;
    juce::Rectangle<float> rootLabel, bassRoot, scaleKeyRoot;
    /** The list's window: (card x, list top, 380, list height). */
    juce::Rectangle<float> list;
    std::vector<Header> headers;
    std::vector<Row> rows;
    juce::Rectangle<float> reference, close;

    /** Height of the list's content, headers included. */
    float contentHeight = 0.0f;
    /** The scroll as the card uses it: kept within 0..maxScroll. */
    float scroll = 0.0f;
    float maxScroll = 0.0f;

    /** Rows lie above or below the window: its top or bottom edge fades. */
    bool fadeTop() const noexcept    { return scroll > 0.0f; }
    bool fadeBottom() const noexcept { return scroll < maxScroll; }

    /** The row whose visible part holds the point; -1 when none does. */
    int rowAt (juce::Point<float> p) const noexcept;

    /** Whether the pitch division leaves tuning to the snap: 12-TET, or no division below 2. */
    static bool snapOwnsTuning (int pitchDivisions) noexcept { return pitchDivisions < 2 || pitchDivisions == 12; }

    /** The line under the list: the reference of A with one decimal. */
    static juce::String referenceText (double tuneSnapHz);

    static TuningSnapLayout make (juce::Rectangle<float> roll, const std::vector<Tuning>& tunings, int pitchDivisions,
                                  float scroll);
};
