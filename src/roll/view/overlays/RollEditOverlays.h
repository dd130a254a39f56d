#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The numbers of the editing overlays (selection boxes, cut line, long-press ring, the
    game-controller labels), as plain functions of the view and the gesture of the moment. */
namespace RollEditOverlays
{
/** Beats and pitches a selection spans. */
struct Span
{
    double minBeat = 0.0;
    double maxBeat = 0.0;
    double minPitch = 0.0;
    double maxPitch = 0.0;
};

/** The box around selected notes: their beats and the rows their pitches reach (from 0.15 of the
    highest row to 0.85 of the lowest), clipped to the grid. None when nothing of it is left. */
std::optional<juce::Rectangle<float>> noteSelectionBox (const RollGeometry& geometry, const Span& span);

/** The box around selected pitch points: their beats and row centres widened by half a dot and
    4 px, clipped to the grid, at least 12 x 12 about its centre. None when nothing is left. */
std::optional<juce::Rectangle<float>> pointSelectionBox (const RollGeometry& geometry, const Span& span,
                                                         float pitchPointSize);

/** A box's eight handles (corners and edge midpoints, clockwise from the top-left) that lie within
    the grid widened by the margin. */
std::vector<juce::Point<float>> boxHandles (juce::Rectangle<float> box, juce::Rectangle<float> grid, float margin);

/** A Cut drag shows its line once it is 3 px long. */
bool isCutLineShown (juce::Point<float> start, juce::Point<float> end) noexcept;

/** The ring of a held press after elapsedMs: its opacity and how far round it has closed (0..1). */
struct LongPressRing
{
    float alpha = 0.0f;
    float progress = 0.0f;
};

/** The ring fills over the long press (1300 ms); it stays hidden for the first 12 % of it, so a
    plain click never flashes it, and fades in over the next 23 %. None while hidden. */
std::optional<LongPressRing> longPressRing (juce::uint32 elapsedMs) noexcept;

/** "MOVE  (D-pad)" in move mode (2), "LENGTH  (D-pad ←→)" in length mode (1), else empty. */
juce::String gamepadModeLabel (int editMode);

/** "3 selected". */
juce::String selectedCountLabel (int count);
} // namespace RollEditOverlays
