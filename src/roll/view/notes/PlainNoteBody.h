#pragma once

#include "roll/view/notes/NoteBodyGeometry.h"
#include "roll/view/notes/NoteBodyScratch.h"
#include "roll/view/notes/RibbonShaping.h"

#include <juce_graphics/juce_graphics.h>

struct Note;

/** The rounded rectangle of a note without pitch points: its row less 2 px at the top and the
    bottom. When the roll divides the octave into other than 12 steps and one step is lower than
    that, the body is one step high (less 2 px, at least 2 px), centred in the row, so neighbouring
    steps do not overlap. */
juce::Rectangle<float> plainNoteBodyRect (const NoteBodyGeometry& geometry) noexcept;

/** The body of a flat note whose width source is active: a band along the note whose thickness
    follows the width source, from 2 % of the row height at a value of 0 to 1.5 x (row height - 4)
    at 1 (values outside 0..1 go beyond), with the numbers that decided it. */
struct FlatWidthRibbon
{
    static constexpr int kMinSegments = 8;
    static constexpr int kMaxSegments = 600;

    /** The closed band. */
    juce::Path path;
    int segments = 0;
    int smoothingRadius = 0;
    /** Thickness at a width value of 0 and of 1. */
    float minP = 0.0f;
    float maxP = 0.0f;

    /** The thickness at a width value: not held to 0..1. */
    float thicknessAt (double value) const noexcept { return minP + (maxP - minP) * (float) value; }
};

/** Builds the flat width ribbon over the note's whole width. The note painter uses it only for
    notes wider than 8 px (chooseNoteBodyKind). */
FlatWidthRibbon buildFlatWidthRibbon (const Note& note, const NoteBodyGeometry& geometry,
                                      const WidthSource& widthSource, NoteBodyScratch& scratch);

/** An open path along the top (upper) or bottom edge of `count` ribbon points: straight to the
    midpoint of the first two, quadratic curves through the midpoints with each inner point as
    control, straight to the last point; straight lines through all points with 2 or fewer
    segments. */
juce::Path buildHalfEdgePath (const RibbonPoint* points, int count, bool upper);
