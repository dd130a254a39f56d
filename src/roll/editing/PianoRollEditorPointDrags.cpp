#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"

#include <cmath>

// Pitch points: the press that grabs one, its drag (one point, or the selected points as a
// group), the click that inserts one, and the end of the drag.

int PianoRollEditor::getOutputBendRange() const noexcept
{
    if (processor == nullptr)
        return 48;

    return processor->isMonoBendOutput() ? processor->monoBendRange.load() : processor->mpePitchBendRange.load();
}

double PianoRollEditor::pointTimeFromPointer (const Note& note, float x, bool unsnapped) const noexcept
{
    const double beat = snapTime (xToBeat (x), unsnapped);
    return juce::jlimit (0.0, 1.0, (beat - note.startBeat) / std::max (note.lengthBeats, 1e-9));
}

double PianoRollEditor::pointValueFromPointer (const Note& note, float y, bool ctrl) const noexcept
{
    const float centreLine = pitchToYFractional (note.getExactPitch()) + getRowHeight() * 0.5f;
    double value = pixelsToPitchDelta (y - centreLine);

    if (timeline.pitchSnapEnabled && ! ctrl)
        value = snapPitchDeltaToDivision (note.getExactPitch(), value);

    if (scale.scaleHighlight && scale.scaleLock && ! isPitchDivisionActive() && ! ctrl)
        value = snapPitchToScale (static_cast<int> (std::round (value)) + note.noteNumber) - note.noteNumber;

    return value;
}

void PianoRollEditor::insertPitchPointAtPointer (const RollPress& press, int noteId)
{
    const auto* note = findCachedNote (noteId);

    if (note == nullptr)
        return;

    const double t = pointTimeFromPointer (*note, press.x, press.shift());
    const double value = pointValueFromPointer (*note, press.y, press.ctrl());

    noteStore->pushUndo();
    insertPitchPoint (noteId, t, value);
    snapNoteToTuningIfActive (noteId);
    syncNoteCache();
}

//==================================================================================================
bool PianoRollEditor::pressPitchPointWithPencil (const RollPress&) { return false; }
bool PianoRollEditor::pressPointToolGroup (const RollPress&)       { return false; }

void PianoRollEditor::startPointDrag (const RollPress& press, NoteIndexHit point, bool keepSelection)
{
    selection.focusNoteId = point.noteId;

    if (! keepSelection && ! selection.selectedPoints.contains (point.noteId, point.index))
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    selection.selectedPoints.insert (point.noteId, point.index);
    noteStore->pushUndo();

    gestures.pointDragActive = true;
    gestures.dragPointIndex = point.index;
    noteGestures.pointPressX = press.x;
    noteGestures.pointPressY = press.y;
    noteGestures.pointDragDuringPlayback = false;
    setMouseCursor (cursors.pointCursor);
    setEditGesture (2);

    // An origin point follows the curve; once grabbed it holds the value it showed.
    bool wroteOrigin = false;

    for (const auto& [noteId, index] : selection.selectedPoints)
        if (const auto* note = findCachedNote (noteId); note != nullptr && index >= 0
            && index < static_cast<int> (note->pitchPoints.size()) && note->pitchPoints[(size_t) index].isOrigin)
        {
            noteStore->setPitchPointValue (noteId, index, evalPitchCurve (note->pitchPoints, note->pitchPoints[(size_t) index].time));
            wroteOrigin = true;
        }

    if (wroteOrigin)
        syncNoteCache();

    const auto* note = findCachedNote (point.noteId);

    if (note == nullptr || point.index >= static_cast<int> (note->pitchPoints.size()))
        return;

    const auto& pressed = note->pitchPoints[(size_t) point.index];
    noteGestures.pointPressTime = pressed.time;
    noteGestures.pointPressValue = pressed.value;

    startPressAudition (note->noteNumber, pressed.value + note->microPitch, note->id, pressed.time);
    recordGroupPress();
}

void PianoRollEditor::recordGroupPress()
{
    noteGestures.groupPressNotes.clear();
    noteGestures.groupPressPoints.clear();

    for (const auto& [noteId, index] : selection.selectedPoints)
    {
        const auto* note = findCachedNote (noteId);

        if (note == nullptr)
            continue;

        noteGestures.groupPressNotes[noteId] = { note->startBeat, note->lengthBeats };

        if (index >= 0 && index < static_cast<int> (note->pitchPoints.size()))
            noteGestures.groupPressPoints[{ noteId, index }] = { note->pitchPoints[(size_t) index].time,
                                                                 note->pitchPoints[(size_t) index].value };
    }
}

//==================================================================================================
bool PianoRollEditor::dragPitchPoint (const RollPress& press)
{
    if (! gestures.pointDragActive)
        return false;

    const auto* found = findCachedNote (selection.focusNoteId);

    if (found == nullptr)
        return true;

    // A copy: the edits below resync the cache.
    const Note note = *found;
    const double length = std::max (note.lengthBeats, Note::kMinCurveLength);

    double t = (press.x - beatToX (note.startBeat)) / (getPixelsPerBeat() * length);

    if (! press.alt())
        t = (snapTime (note.startBeat + t * length, false) - note.startBeat) / length;

    double value = noteGestures.pointPressValue + pixelsToPitchDelta (press.y - noteGestures.pointPressY);

    if (timeline.pitchSnapEnabled && ! press.ctrl())
        value = snapPitchDeltaToDivision (note.getExactPitch(), value);

    // The curve stays within MIDI's pitches, then within what the bend range can play.
    value = juce::jlimit (static_cast<double> (-note.noteNumber), static_cast<double> (127 - note.noteNumber), value);

    const int range = getOutputBendRange();
    const double inRange = juce::jlimit (static_cast<double> (-range), static_cast<double> (range), value);
    noteGestures.statusHint = inRange != value ? "Max pitch bend range reached (+/-" + juce::String (range) + "st)"
                                               : juce::String();
    value = inRange;

    if (scale.scaleHighlight && scale.scaleLock && ! isPitchDivisionActive() && ! press.ctrl())
        value = snapPitchToScale (note.noteNumber + static_cast<int> (value)) - note.noteNumber;

    if (noteGestures.pointTimeOnly)
        value = noteGestures.pointPressValue;

    const int count = static_cast<int> (note.pitchPoints.size());
    const int index = gestures.dragPointIndex;
    const bool noteTool = tools.currentTool == RollToolState::pencilTool || tools.currentTool == RollToolState::pointTool;
    const int selectedCount = selection.selectedPoints.size();
    const bool group = noteTool && selectedCount > 1 && ! noteGestures.pointTimeOnly
                    && (selectedCount > 2 || noteGestures.pointGroupPress) && index < count;

    if (group)
        dragPointGroup (press, note, value);
    else if (index == 0 || index == count - 1)
        dragCurveEndPoint (press, note, index, t, value);
    else if (index > 0 && index < count - 1)
        dragMiddlePoint (press, note, index, t, value);

    // Common end of a point drag.
    snapNoteToTuningIfActive (note.id);

    if (noteGestures.auditionNote >= 0)
    {
        sendAuditionBend (note.noteNumber + value - noteGestures.auditionNote);
        previewNoteExpressionAt (note.id, t);
    }

    if (processor != nullptr && processor->effectivePlaying.load())
        noteGestures.pointDragDuringPlayback = true;

    const float scrollYBefore = view.scrollY;
    autoScrollNearEdges (press.x, press.y, false);
    noteGestures.pointPressY -= (view.scrollY - scrollYBefore) * getRowHeight();

    reanchorNoteLfos (note.id);
    syncNoteCache();
    repaintRoll();
    return true;
}

void PianoRollEditor::dragMiddlePoint (const RollPress& press, const Note& note, int index, double t, double value)
{
    // Without Alt a point stops just short of its neighbours; with Alt it may pass them.
    if (! press.alt())
        t = juce::jlimit (note.pitchPoints[(size_t) index - 1].time + 0.0001,
                          note.pitchPoints[(size_t) index + 1].time - 0.0001, t);

    const int newIndex = noteStore->movePitchPoint (note.id, index, t, value);

    if (newIndex >= 0 && newIndex != index)
    {
        gestures.dragPointIndex = newIndex;

        if (selection.selectedPoints.size() == 1)
        {
            selection.selectedPoints.clear();
            selection.selectedPoints.insert (note.id, newIndex);
            selection.selectedSegments.clear();
        }
    }
}

void PianoRollEditor::dragCurveEndPoint (const RollPress&, const Note&, int, double, double) {}
void PianoRollEditor::dragPointGroup (const RollPress&, const Note&, double) {}

//==================================================================================================
void PianoRollEditor::releasePointClick (const RollPress& press)
{
    const int noteId = noteGestures.pointClickNoteId;
    noteGestures.pointClickNoteId = -1;
    noteGestures.pendingSegmentNoteId = -1;
    noteGestures.pendingSegmentIndex = -1;

    const auto* note = findCachedNote (noteId);

    if (note == nullptr || std::abs (press.x - noteGestures.pointClickX) >= 4.0f
        || std::abs (press.y - noteGestures.pointClickY) >= 4.0f)
        return;

    const double t = pointTimeFromPointer (*note, noteGestures.pointClickX, press.shift());
    const double value = pointValueFromPointer (*note, noteGestures.pointClickY, press.ctrl());

    // A move press already took the undo step for this gesture; a plain click did not.
    if (! noteGestures.noteMoveActive)
        noteStore->pushUndo();

    insertPitchPoint (noteId, t, value);
    snapNoteToTuningIfActive (noteId);
    syncNoteCache();

    if (press.shift())
    {
        if (const auto* updated = findCachedNote (noteId); updated != nullptr && ! updated->pitchPoints.empty())
        {
            size_t nearest = 0;

            for (size_t i = 1; i < updated->pitchPoints.size(); ++i)
                if (std::abs (updated->pitchPoints[i].time - t) < std::abs (updated->pitchPoints[nearest].time - t))
                    nearest = i;

            selection.selectedPoints.insert (noteId, static_cast<int> (nearest));
        }
    }
    else
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    repaintRoll();
}

void PianoRollEditor::releasePointDrag()
{
    if (! gestures.pointDragActive)
        return;

    const int focused = selection.focusNoteId;
    reanchorNoteLfos (focused);
    snapNoteToTuningIfActive (focused);
    syncNoteCache();

    // A group drag may have carried a curve's start by whole semitones: they go into the note.
    if (selection.selectedPoints.size() > 1)
    {
        std::vector<int> rebased;

        for (const auto& [noteId, index] : selection.selectedPoints)
            if (index == 0)
                rebased.push_back (noteId);

        for (const int id : rebased)
            noteStore->rebasePitchOnCurveStart (id);

        if (! rebased.empty())
            syncNoteCache();
    }
}
