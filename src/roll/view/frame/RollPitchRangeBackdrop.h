#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** The areas outside the playable space, as plain numbers: below pitch 0, above pitch 127 and
    before beat 0. PianoRollEditor::paintPitchRangeBackdrop shades them. */
namespace RollPitchRangeBackdrop
{
/** The pre-roll before beat 0 is dimmed with black at this alpha. */
constexpr juce::uint8 kPreRollAlpha = 115;
/** Where a soft shadow starts at the boundary; it fades to transparent over `depth`. */
inline const juce::Colour kShadow { 0x46000000 };

struct Areas
{
    float rowHeight = 0.0f;
    /** The shadow's depth: two rows, at most 28 px. */
    float depth = 0.0f;
    /** The bottom edge of pitch 0's row and the top edge of pitch 127's. */
    float yLow = 0.0f, yHigh = 0.0f;
    /** The x of beat 0. */
    float x0 = 0.0f;

    bool belowShown = false, aboveShown = false, preRollShown = false;
    /** The pre-roll's width right of the keyboard. */
    float preRollWidth = 0.0f;
};

Areas compute (const RollGeometry& geometry) noexcept;

/** The edge line: the background half-way to black on a bright skin (to white on a dark one), at
    alpha 41/255. */
juce::Colour edgeColour (juce::Colour background) noexcept;
} // namespace RollPitchRangeBackdrop
