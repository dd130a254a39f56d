#pragma once

#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "model/NoteListView.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The velocity lane's decisions: which sticks stand where with which value, and which note a
    press or a paint stroke in the lane finds. PianoRollEditor::paintVelocityLane draws the sticks;
    PianoRollEditor::findVelocityStickAt and findExpressionBarAt answer the mouse code with these. */
namespace ExpressionVelocityLane
{
struct Inputs
{
    RollGeometry geometry;
    /** The panel body (PianoRollEditor::getExpressionPanelArea). */
    juce::Rectangle<float> body;
    /** Release mode: sticks show release velocities. */
    bool releaseMode = false;
    int focusNoteId = -1;
    const NoteIdSet* selectedNoteIds = nullptr;

    bool isSelected (int noteId) const noexcept;
};

/** One stick: where it stands, the value it shows and whose it is. */
struct Stick
{
    float x = 0.0f;
    int value = 0;
    int noteId = -1;
    bool selected = false;
    /** One slice of a chopped note. */
    bool slice = false;
};

/** A reference line across the lane and its label in the keyboard column. */
struct ReferenceLine
{
    int velocity = 0;
    juce::String label;
};

/** The lines at a quarter, half, three quarters and all of 127: 31, 63, 95 and 127. */
std::array<ReferenceLine, 4> referenceLines();

/** A stick may stand this far outside the grid's columns, so one just left of the keyboard
    edge still shows its head. */
constexpr float kStickSlack = 5.0f;

/** The sticks in drawing order. A chopped note shows one stick per slice, where and as loud as
    playback plays it; any other note one stick at its start, and of several notes starting on
    the same beat only the first in the list unless the others are selected. */
std::vector<Stick> sticks (NoteListView notes, const Inputs& in);

/** The same over the notes at the given list indices (in list order) only: those that can stand
    in view, found by the roll's note index, so that the lane does not walk the sketch. */
std::vector<Stick> sticks (NoteListView notes, const std::vector<int>& indices, const Inputs& in);

/** The note whose stick head lies at (x, y): selected notes first within 12 x 16 px, then any
    note within 8 x 12 px (skipping hidden duplicates as the painter does); -1 when none. Notes
    starting outside the grid's columns and chop slices are not found. */
int findStickAt (NoteListView notes, const Inputs& in, float x, float y);

/** The first visible note (only selected ones while a selection exists) whose start lies less
    than 10 px from x; -1 when none. */
int findBarAt (NoteListView notes, const Inputs& in, float x);
} // namespace ExpressionVelocityLane
