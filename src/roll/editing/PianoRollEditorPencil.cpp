#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

// The Pencil's press, which is also the shared note press of the other note tools: its tests in
// order, the first that applies ends the press. A press on empty grid draws a note that follows
// the pointer until the release; a press on a note, a point, a handle or a segment picks the
// matching edit gesture.


void PianoRollEditor::pressNote (const RollPress& press)
{
    for (auto step : { &PianoRollEditor::pressPitchLfoMenu, &PianoRollEditor::pressAddLfoButton,
                       &PianoRollEditor::pressLfoBadgeOrEnvelope, &PianoRollEditor::pressBezierHandle,
                       &PianoRollEditor::pressAltOnPointOrSegment, &PianoRollEditor::pressCurveSegmentWithPencil,
                       &PianoRollEditor::pressPitchPointWithPencil, &PianoRollEditor::pressPointToolGroup,
                       &PianoRollEditor::pressNoteEdges, &PianoRollEditor::pressEmptyGrid })
        if ((this->*step) (press))
            return;

    const int noteId = findNoteAt (press.x, press.y, false, false);

    if (noteId >= 0)
        pressOnNote (press, noteId);
}

bool PianoRollEditor::pressEmptyGrid (const RollPress& press)
{
    if (findNoteAt (press.x, press.y, false, false) >= 0)
        return false;

    if (press.left() && KeyBindings::get().isGestureModifierDown (KeyBindings::highlightSelect, press.mods))
    {
        pressBoxSelectOnEmptyGrid (press);
        return true;
    }

    selection.focusNoteId = -1;
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    const double beat = std::max (0.0, snapTime (xToBeat (press.x), press.alt()));
    const double pitch = isPitchDivisionActive() ? snapPitchToDivision (yToPitchCentred (press.y))
                                                 : snapPitchToScale (yToPitch (press.y));
    const int row = juce::jlimit (0, 127, static_cast<int> (std::llround (pitch)));

    // A note already sounds here, for example the tail of a bent curve.
    if (isPitchOccupiedAt (pitch, beat))
        return true;

    if (press.alt() && pressBrokenHandle (press))
        return true;

    if (pressPitchLfoBody (press))
        return true;

    drawNewNote (press, beat, pitch, row);
    return true;
}

void PianoRollEditor::drawNewNote (const RollPress& press, double beat, double pitch, int row)
{
    noteStore->pushUndo();

    const double length = press.alt() ? kShortestDrawnNote : std::max (kShortestDrawnNote, tools.noteLength);
    const int id = noteStore->createNote (row, beat, length);

    if (isPitchDivisionActive())
        noteStore->setMicroPitch (id, pitch - row);

    applyExpressionDefaultsToNote (id);
    applyNoteDesign (id);
    colourNoteFromLane (id, row);
    snapNoteToTuningIfActive (id);
    syncNoteCache();

    selection.focusNoteId = id;
    selection.selectedNoteIds = { id };
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    noteGestures.newNoteDragActive = true;
    noteGestures.newNoteId = id;
    noteGestures.newNotePressX = press.x;
    noteGestures.newNotePressY = press.y;
    noteGestures.newNoteLengthSet = false;
    setMouseCursor (cursors.moveCursor);

    startPressAudition (row, pitch - row, -1, 0.0);
}

//==================================================================================================
bool PianoRollEditor::dragNewNote (const RollPress& press)
{
    if (! noteGestures.newNoteDragActive)
        return false;

    const auto* drawn = findCachedNote (noteGestures.newNoteId);

    // Undone or deleted meanwhile: nothing left to follow the pointer.
    if (drawn == nullptr)
        return true;

    const int id = drawn->id;

    // "Shift+Drag: Set length": the note stays and its end follows the pointer.
    if (press.shift())
    {
        const double beat = snapTime (xToBeat (press.x), press.alt());
        const double span = beat - drawn->startBeat;
        const double length = press.alt() ? std::max (kShortestDrawnNote, span)
                                          : snapToGridDivision (std::max (snapToGridDivision (0.25), span));

        noteStore->setLengthKeepingCurveTimes (id, std::max (kShortestDrawnNote, length));
        noteGestures.newNoteLengthSet = true;
        syncNoteCache();
        autoScrollNearEdges (press.x, press.y, false);
        repaintRoll();
        return true;
    }

    const double beat = std::max (0.0, snapTime (xToBeat (press.x), press.alt()));
    const double pitch = isPitchDivisionActive() ? snapPitchToDivision (yToPitchCentred (press.y))
                                                 : snapPitchToScale (yToPitch (press.y));
    const int row = juce::jlimit (0, 127, static_cast<int> (std::llround (pitch)));
    const int oldRow = drawn->noteNumber;
    const double oldMicroPitch = drawn->microPitch;

    noteStore->moveNote (id, row, beat);

    if (isPitchDivisionActive())
        noteStore->setMicroPitch (id, pitch - row);

    syncNoteCache();

    if (row != oldRow)
        startPressAudition (row, pitch - row, -1, 0.0);
    else if (isPitchDivisionActive() && std::abs ((pitch - row) - oldMicroPitch) > 1e-9)
        sendAuditionBend (pitch - row);

    autoScrollNearEdges (press.x, press.y, false);
    repaintRoll();
    return true;
}

void PianoRollEditor::releaseNewNote()
{
    // A length set by a Shift drag becomes the Pencil's length for the next notes.
    if (noteGestures.newNoteDragActive && noteGestures.newNoteLengthSet)
        if (const auto* drawn = findCachedNote (noteGestures.newNoteId))
            tools.noteLength = std::max (kShortestDrawnNote, drawn->lengthBeats);

    noteGestures.newNoteDragActive = false;
    noteGestures.newNoteId = -1;
    noteGestures.newNoteLengthSet = false;
}
