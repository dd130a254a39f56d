#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

// A press on a note's body and the drags of whole notes: the pressed note (or the selection)
// follows the pointer in time and pitch, keeping the notes' offsets to each other. The press
// records the undo step, so a whole drag undoes at once.

namespace
{

int countSelectedNotes (const RollSelectionState& s) noexcept
{
    const bool focusCounted = s.focusNoteId >= 0 && s.selectedNoteIds.count (s.focusNoteId) == 0;
    return static_cast<int> (s.selectedNoteIds.size()) + (focusCounted ? 1 : 0);
}
} // namespace

void PianoRollEditor::pressOnNote (const RollPress& press, int noteId)
{
    const auto* found = findCachedNote (noteId);

    if (found == nullptr)
        return;

    // A copy: the steps below resync the cache.
    const Note note = *found;

    if (KeyBindings::get().isGestureModifierDown (KeyBindings::addPitchPoints, press.mods) && ! press.ctrl()
        && pressAddPitchPointsOnNote (press, noteId))
        return;

    if (press.shift())
    {
        pressShiftOnNote (press, noteId);
        return;
    }

    const bool wasSelected = isNoteSelected (noteId);
    selection.focusNoteId = noteId;

    if (! wasSelected)
        selection.selectedNoteIds = { noteId };

    if (noteGestures.pendingSegmentNoteId != noteId)
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    // The Pencil draws its next notes like the note last pressed.
    tools.noteLength = std::max (kShortestDrawnNote, note.lengthBeats);
    adoptNoteDesign (noteId);

    if (pressResizeFromBody (press, note))
        return;

    startNoteMove (press, note);
}

bool PianoRollEditor::pressAddPitchPointsOnNote (const RollPress& press, int noteId)
{
    // A click inserts a pitch point at the release; a drag from here bends the segment under it.
    noteGestures.pointClickNoteId = noteId;
    noteGestures.pointClickX = press.x;
    noteGestures.pointClickY = press.y;

    for (const auto& note : noteCache)
    {
        if (note.id != noteId || note.pitchPoints.size() < 2)
            continue;

        const double t = note.lengthBeats > 0.0 ? (xToBeat (press.x) - note.startBeat) / note.lengthBeats : 0.0;
        int segment = static_cast<int> (note.pitchPoints.size()) - 2;

        for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
            if (t >= note.pitchPoints[i].time - 1e-9 && t <= note.pitchPoints[i + 1].time + 1e-9)
            {
                segment = static_cast<int> (i);
                break;
            }

        noteGestures.pendingSegmentNoteId = noteId;
        noteGestures.pendingSegmentIndex = segment;
        noteGestures.pendingSegmentPressX = press.x;
        noteGestures.pendingSegmentPressY = press.y;
    }

    return ! press.shift();
}

bool PianoRollEditor::pressShiftOnNote (const RollPress&, int) { return false; }
void PianoRollEditor::prepareCurvedBodyDrag (const RollPress&, const Note&) {}

void PianoRollEditor::startNoteMove (const RollPress& press, const Note& note)
{
    noteStore->pushUndo();

    noteGestures.noteMoveActive = true;
    noteGestures.movingNoteId = note.id;
    gestures.dragStartX = press.x;
    gestures.dragStartY = press.y;
    gestures.dragOriginNoteNumber = note.noteNumber;
    gestures.dragOriginStartBeat = note.startBeat;
    noteGestures.moveOriginMicroPitch = note.microPitch;
    setMouseCursor (cursors.moveCursor);
    setEditGesture (4);

    // Alt with a single click inserts a pitch point at the release instead of moving.
    noteGestures.pointClickNoteId = press.alt() && press.clicks == 1 ? note.id : -1;
    noteGestures.pointClickX = press.x;
    noteGestures.pointClickY = press.y;

    const bool single = countSelectedNotes (selection) < 2;

    if (processor != nullptr && single)
    {
        const double t = note.lengthBeats > 0.0
                       ? juce::jlimit (0.0, 1.0, (xToBeat (press.x) - note.startBeat) / note.lengthBeats)
                       : 0.0;

        startPressAudition (note.noteNumber, note.microPitch + pressBendFromPoints (note, t), note.id, t);

        const auto first = [] (const CurvePointList& points, double fallback)
        {
            return points.empty() ? fallback : points.front().value;
        };
        noteGestures.auditionExpression = { first (note.pressurePoints, Note::kDefaultPressure),
                                            first (note.slidePoints, Note::kDefaultSlide),
                                            first (note.panPoints, Note::kDefaultPan) };
    }

    if (note.pitchPoints.size() >= 2 && single)
        prepareCurvedBodyDrag (press, note);

    noteGestures.movePressNotes.clear();

    for (const auto& n : noteCache)
        if (isNoteSelected (n.id))
            noteGestures.movePressNotes[n.id] = { n.noteNumber, n.startBeat, n.microPitch };
}

//==================================================================================================
bool PianoRollEditor::dragNoteMove (const RollPress& press)
{
    if (! noteGestures.noteMoveActive)
        return false;

    const float dx = press.x - gestures.dragStartX;
    const float dy = press.y - gestures.dragStartY;

    // Once the pointer has moved, holding still no longer grabs the whole note.
    if (std::abs (dx) > 3.0f || std::abs (dy) > 3.0f)
        gestures.longPressActive = false;

    if (dragCurvedBody (press) || dragDuplicate (press, dx, dy))
        return true;

    if (findCachedNote (noteGestures.movingNoteId) == nullptr)
        return true;

    const double pressStart = gestures.dragOriginStartBeat;
    double deltaBeats = dx / getPixelsPerBeat();

    if (! press.alt())
        deltaBeats = snapTime (pressStart + deltaBeats, false) - pressStart;

    const double deltaSemis = pixelsToPitchDelta (dy);
    const bool fine = press.ctrl();
    const int whole = static_cast<int> (fine ? std::floor (deltaSemis + 0.5) : std::round (deltaSemis));
    const bool onDivision = isPitchDivisionActive() && ! fine;

    // Which notes move: the selection, each from where it was at the press, or the pressed note.
    std::vector<std::pair<int, RollPressState::PressedNote>> moved;

    if (countSelectedNotes (selection) < 2 || noteGestures.movePressNotes.empty())
        moved.push_back ({ noteGestures.movingNoteId, { gestures.dragOriginNoteNumber, pressStart, noteGestures.moveOriginMicroPitch } });
    else
        for (const auto& [id, at] : noteGestures.movePressNotes)
            if (isNoteSelected (id))
                moved.push_back ({ id, at });

    noteStore->beginBatch();

    for (const auto& [id, at] : moved)
    {
        const double start = std::max (0.0, at.startBeat + deltaBeats);

        if (onDivision)
        {
            const double exact = snapPitchToDivision (at.noteNumber + at.microPitch + deltaSemis);
            const int row = juce::jlimit (0, 127, static_cast<int> (std::llround (exact)));
            noteStore->moveNote (id, row, start);
            noteStore->setMicroPitch (id, exact - row);
        }
        else
        {
            noteStore->moveNote (id, snapPitchToScale (juce::jlimit (0, 127, at.noteNumber + whole)), start);
        }
    }

    // Ctrl puts the fraction of a row into the curves; without it the curves get it back.
    const double fraction = fine ? deltaSemis - whole : 0.0;
    const double shift = fraction - noteGestures.fineResidue;

    if (std::abs (shift) > 0.0001)
    {
        for (const auto& [id, at] : moved)
            noteStore->transposePitchCurve (id, shift);

        noteGestures.fineResidue = fraction;
    }

    noteStore->endBatch();

    for (const auto& [id, at] : moved)
        snapNoteToTuningIfActive (id);

    syncNoteCache();

    // The audition follows a single moved note, its first pitch point included.
    if (const auto* note = findCachedNote (noteGestures.movingNoteId); note != nullptr && moved.size() == 1
                                                                          && noteGestures.auditionNote >= 0)
    {
        const double firstValue = note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value;
        const int pitch = note->noteNumber + static_cast<int> (std::round (firstValue));
        sendAuditionBend (pitch - noteGestures.auditionNote);
    }

    dragCcLaneLock (deltaBeats);

    // The view follows the pointer near the edges; the press point moves with the view so the
    // note stays under the pointer.
    const float scrollXBefore = view.scrollX;
    const float scrollYBefore = view.scrollY;
    autoScrollNearEdges (press.x, press.y, false);
    gestures.dragStartX -= (view.scrollX - scrollXBefore) * getPixelsPerBeat();
    gestures.dragStartY -= (view.scrollY - scrollYBefore) * getRowHeight();

    repaintRoll();
    return true;
}

bool PianoRollEditor::dragDuplicate (const RollPress&, float, float) { return false; }
bool PianoRollEditor::dragCurvedBody (const RollPress&)              { return false; }
void PianoRollEditor::dragCcLaneLock (double)                        {}

void PianoRollEditor::releaseNoteMove()
{
    if (! noteGestures.noteMoveActive)
        return;

    if (selection.selectedNoteIds.empty())
        snapNoteToTuningIfActive (noteGestures.movingNoteId);
    else
        for (const int id : selection.selectedNoteIds)
            snapNoteToTuningIfActive (id);

    syncNoteCache();
}

void PianoRollEditor::releaseCurvedBodyPress (const RollPress&) {}
