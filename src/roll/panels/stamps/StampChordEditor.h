#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class PianoRollEditor;

/** The custom chord editor the roll paints over the Stamp panel: a 340 x 360 dialog in plain
    pixels. Its press and title drag are the roll's promptCustomChordName and updateStampDrag. */
namespace StampChordEditor
{
/** The dialog: centred in the roll, moved by its drag offset, kept wholly inside the roll (at
    its left or top edge when the roll is smaller). */
juce::Rectangle<int> getArea (const PianoRollEditor& roll);
/** How far its title drag has moved it from the centre; reset by each opening. */
juce::Point<float> getDragOffset (const PianoRollEditor& roll);
void resetDragOffset (PianoRollEditor& roll);

/** The summary under the keys: "Intervals: " and the chosen offsets joined by ", ". */
juce::String summaryText (const std::vector<int>& intervals);

void paint (PianoRollEditor& roll, juce::Graphics& g);
/** The "Chord Name" prompt on the editor's name; an answer after the roll is gone does nothing. */
void askName (PianoRollEditor& roll);
/** Replaces the edited chord or appends a new one, selects it in the Custom family at the root
    inversion, writes the user's chord file and closes. */
void save (PianoRollEditor& roll);
} // namespace StampChordEditor
