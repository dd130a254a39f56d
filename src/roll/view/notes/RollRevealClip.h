#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** Reveal mode for the layers over the notes: while the sketch plays, only the part of the grid
    left of the play head is drawn, as the note layer draws its notes. */
namespace RollRevealClip
{
enum class Result
{
    /** Reveal mode is off, the sketch stands still or the play head is before beat 0. */
    notInReveal,
    /** The clip now ends at the play head. */
    clipped,
    /** Reveal mode plays, but the play head is at or left of the grid's left edge. */
    nothingRevealed
};

/** Narrows the clip to the grid (x, y and height rounded to whole pixels) up to the play head
    while reveal mode plays; leaves the clip alone otherwise, and when nothing is revealed yet. */
Result clipOverlaysToRevealedArea (juce::Graphics& g, const RollGeometry& geometry, bool revealMode, bool isPlaying,
                                   double playheadBeat);
} // namespace RollRevealClip
