#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <cmath>
#include <map>
#include <vector>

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
// Presses that grab points.

bool PianoRollEditor::pressPitchPointWithPencil (const RollPress& press)
{
    // Several selected notes are moved as notes: a point of one of them is not singled out.
    if (tools.toolSubState != kPitchLayer || press.shift() || selection.countSelectedNotes() > 1
        || noteGestures.transformBoxShown)
        return false;

    const auto point = findPitchPointAt (press.x, press.y);

    if (! point.isHit())
        return false;

    // The Pencil starts a new point choice unless the point is already chosen; the other note
    // tools add to the choice.
    startPointDrag (press, point, tools.currentTool != RollToolState::pencilTool);
    return true;
}

bool PianoRollEditor::pressPointToolGroup (const RollPress& press)
{
    // A press on a note that owns selected points drags them all, led by its first one.
    if (tools.currentTool != RollToolState::pointTool || tools.toolSubState != kPitchLayer
        || selection.selectedPoints.empty())
        return false;

    const int noteId = findNoteAt (press.x, press.y, false, false);

    if (noteId < 0)
        return false;

    for (const auto& [selectedId, index] : selection.selectedPoints)
    {
        if (selectedId == noteId)
        {
            startSelectedPointsDrag (press, noteId, index);
            return true;
        }
    }

    return false;
}

void PianoRollEditor::startPointDrag (const RollPress& press, NoteIndexHit point, bool keepSelection)
{
    selection.focusNoteId = point.noteId;
    const bool wasSelected = selection.selectedPoints.contains (point.noteId, point.index);

    if (! keepSelection && ! wasSelected)
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    selection.selectedPoints.insert (point.noteId, point.index);
    beginPointDrag (press, point.noteId, point.index, wasSelected && ! press.shift(), false);
}

void PianoRollEditor::startSelectedPointsDrag (const RollPress& press, int noteId, int pointIndex)
{
    selection.focusNoteId = noteId;
    beginPointDrag (press, noteId, pointIndex, true, true);
}

void PianoRollEditor::beginPointDrag (const RollPress& press, int noteId, int pointIndex, bool groupPress,
                                      bool expressionDefaultsFirst)
{
    noteStore->pushUndo();

    gestures.pointDragActive = true;
    gestures.dragPointIndex = pointIndex;
    noteGestures.pointGroupPress = groupPress;
    noteGestures.pointPressX = press.x;
    noteGestures.pointPressY = press.y;
    noteGestures.pointDragDuringPlayback = false;
    setMouseCursor (cursors.pointCursor);
    setEditGesture (2);

    // An origin point follows the curve; once grabbed it holds the value it showed.
    pinSelectedOriginPoints();

    recordGroupPress();

    const auto* note = findCachedNote (noteId);

    if (note == nullptr || pointIndex < 0 || pointIndex >= static_cast<int> (note->pitchPoints.size()))
        return;

    const auto& pressed = note->pitchPoints[(size_t) pointIndex];
    noteGestures.pointPressTime = pressed.time;
    noteGestures.pointPressValue = pressed.value;

    if (expressionDefaultsFirst && processor != nullptr)
        sendExpressionDefaultsChannel16();

    startPressAudition (note->noteNumber, pressed.value + note->microPitch, note->id, pressed.time);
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
// The drag.

namespace
{
/** A note's curve rebuilt around a dragged end point: the note's new span and its points. */
struct RebuiltCurve
{
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    CurvePointList points;
};

/** Handle x is a fraction of the note's length: kept in beats when the length changes. */
double handleScaleFor (double oldLength, double newLength) noexcept
{
    return oldLength > Note::kMinCurveLength ? oldLength / newLength : 1.0;
}

void scaleHandleX (CurvePoint& p, double scale) noexcept
{
    p.handleInX *= scale;
    p.handleOutX *= scale;
}

/** The last point dragged to note time t (past 1 beyond the end): the note's end follows it and
    every other point stays at the beat it sounds at; points left beyond the new end go. */
RebuiltCurve rebuildForLastPoint (const Note& note, double t, double value)
{
    const double start = note.startBeat;
    const double length = note.lengthBeats;
    RebuiltCurve out;
    out.startBeat = start;
    out.lengthBeats = t > 1.0 ? std::max (start + NoteStore::kMinNoteLength, start + length * t) - start
                              : std::max (NoteStore::kMinNoteLength, length * t);

    const double scale = handleScaleFor (length, out.lengthBeats);
    const auto& points = note.pitchPoints;

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        CurvePoint p = points[i];
        const double time = p.time * length / out.lengthBeats;

        if (t <= 1.0 && time > 0.999)
            continue;

        p.time = juce::jlimit (0.0, 0.999, time);
        scaleHandleX (p, scale);
        out.points.push_back (p);
    }

    CurvePoint end = points.back();
    end.time = 1.0;
    end.value = value;
    end.isOrigin = false;
    scaleHandleX (end, scale);
    out.points.push_back (end);
    return out;
}

/** The first point dragged to note time t: the note's start follows it, its end stays, and every
    other point stays at the beat it sounds at; points the start passed go. */
RebuiltCurve rebuildForFirstPoint (const Note& note, double t, double value)
{
    const double start = note.startBeat;
    const double length = note.lengthBeats;
    const double end = start + length;
    RebuiltCurve out;

    if (t < 0.0)
    {
        out.startBeat = std::max (0.0, start + length * t);
        out.lengthBeats = std::max (NoteStore::kMinNoteLength, end - out.startBeat);
    }
    else
    {
        out.lengthBeats = std::max (NoteStore::kMinNoteLength, end - (start + length * t));
        out.startBeat = end - out.lengthBeats;
    }

    const double scale = handleScaleFor (length, out.lengthBeats);
    const auto& points = note.pitchPoints;

    CurvePoint first = points.front();
    first.time = 0.0;
    first.value = value;

    // Lengthened at the front, the first point's handles keep their beats too.
    if (t < 0.0)
        scaleHandleX (first, scale);

    out.points.push_back (first);

    for (size_t i = 1; i < points.size(); ++i)
    {
        CurvePoint p = points[i];
        const double time = (start + length * p.time - out.startBeat) / out.lengthBeats;
        const bool isLast = i + 1 == points.size();

        if ((t < 0.0 && time > 0.999 && ! isLast) || (t >= 0.0 && time < 0.001))
            continue;

        p.time = juce::jlimit (0.001, 1.0, time);
        scaleHandleX (p, scale);
        out.points.push_back (p);
    }

    return out;
}

bool sameSpan (const Note& note, double startBeat, double lengthBeats) noexcept
{
    return std::abs (note.startBeat - startBeat) < 1e-12 && std::abs (note.lengthBeats - lengthBeats) < 1e-12;
}
} // namespace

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

    // Not clamped: past either end the note's edge follows an end point.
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
    hints.toolHoverHintText = inRange != value ? "Max pitch bend range reached (+/-" + juce::String (range) + "st)"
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
                    && (selectedCount > 2 || noteGestures.pointGroupPress) && index >= 0 && index < count;

    if (group)
    {
        dragPointGroup (press, note, value);
    }
    else
    {
        if (index < 0 || index >= count)
            return true;

        if (index == 0 || index == count - 1)
            dragCurveEndPoint (press, note, index, t, value);
        else
            dragMiddlePoint (press, note, index, t, value);

        // Whole semitones at the curve's start belong to the note: the drag goes on from the
        // rebased curve.
        if (index == 0 && ! press.ctrl() && noteStore->rebasePitchOnCurveStart (note.id))
            noteGestures.pointPressValue -= std::round (value);
    }

    // Common end of a point drag.
    snapNoteToTuningIfActive (note.id);
    syncNoteCache();

    if (noteGestures.auditionNote >= 0)
    {
        sendAuditionBend (note.noteNumber + value - noteGestures.auditionNote);
        previewNoteExpressionAt (note.id, juce::jlimit (0.0, 1.0, t));
    }

    if (processor != nullptr && processor->effectivePlaying.load())
        noteGestures.pointDragDuringPlayback = true;

    const float scrollYBefore = view.scrollY;
    autoScrollNearEdges (press.x, press.y, false);
    noteGestures.pointPressY -= (view.scrollY - scrollYBefore) * getRowHeight();

    followPointDragWithLfos (note.id, gestures.dragPointIndex);
    syncNoteCache();
    repaintRoll();
    return true;
}

void PianoRollEditor::dragMiddlePoint (const RollPress& press, const Note& note, int index, double t, double value)
{
    // A point the LFO dialog's range hangs on keeps its place among the points.
    if (auto* dialog = getLfoDialogOpenOn (note.id); dialog != nullptr && lfoDialogRangeEndOf (*dialog, note, index) >= 0)
    {
        noteStore->movePitchPointBounded (note.id, index, t, value);
        return;
    }

    // Without Alt a point stops just short of its neighbours; with Alt it may pass them.
    if (! press.alt())
        t = juce::jlimit (note.pitchPoints[(size_t) index - 1].time + 0.0001,
                          note.pitchPoints[(size_t) index + 1].time - 0.0001, t);

    const int newIndex = noteStore->movePitchPoint (note.id, index, t, value);

    if (newIndex >= 0 && newIndex != index)
        followDraggedPointIndex (note.id, index, newIndex);
}

void PianoRollEditor::dragCurveEndPoint (const RollPress&, const Note& note, int index, double t, double value)
{
    // The first point moves the note's start (a note's only point included); the last its end.
    if (index == 0)
    {
        const auto rebuilt = rebuildForFirstPoint (note, t, value);
        noteStore->beginBatch();
        noteStore->setNoteSpan (note.id, rebuilt.startBeat, rebuilt.lengthBeats);
        noteStore->setPitchPoints (note.id, rebuilt.points);
        noteStore->endBatch();
        syncNoteCache();
        updateLfoPreview();
        return;
    }

    const auto rebuilt = rebuildForLastPoint (note, t, value);
    noteStore->beginBatch();
    noteStore->setLengthKeepingCurveTimes (note.id, rebuilt.lengthBeats);
    noteStore->setPitchPoints (note.id, rebuilt.points);
    noteStore->endBatch();

    if (const int newIndex = static_cast<int> (rebuilt.points.size()) - 1; newIndex != index)
        followDraggedPointIndex (note.id, index, newIndex);
}

void PianoRollEditor::followDraggedPointIndex (int noteId, int, int newIndex)
{
    gestures.dragPointIndex = newIndex;

    if (selection.selectedPoints.size() == 1)
    {
        selection.selectedPoints.clear();
        selection.selectedPoints.insert (noteId, newIndex);
        selection.selectedSegments.clear();
    }
}

void PianoRollEditor::dragPointGroup (const RollPress& press, const Note& pressedNote, double value)
{
    const auto& g = noteGestures;

    // The pressed point lands on the time grid; the others keep their distance to it.
    double deltaBeats = (press.x - g.pointPressX) / getPixelsPerBeat();

    if (const auto span = g.groupPressNotes.find (pressedNote.id); ! press.alt() && span != g.groupPressNotes.end())
    {
        const double pressBeat = span->second.startBeat + span->second.lengthBeats * g.pointPressTime;
        deltaBeats = snapTime (pressBeat + deltaBeats, false) - pressBeat;
    }

    double deltaValue = value - g.pointPressValue;
    const double step = getPitchStepSemitones();

    if (timeline.pitchSnapEnabled && ! press.ctrl() && step > 1e-9)
        deltaValue = std::round (pixelsToPitchDelta (press.y - g.pointPressY) / step) * step;

    const double range = static_cast<double> (getOutputBendRange());
    const bool toScale = scale.scaleHighlight && scale.scaleLock && ! isPitchDivisionActive() && ! press.ctrl();
    const bool timeMoves = std::abs (deltaBeats) > 0.001;

    std::map<int, std::vector<int>> indicesByNote;

    for (const auto& [noteId, index] : selection.selectedPoints)
        indicesByNote[noteId].push_back (index);

    noteStore->beginBatch();

    for (const auto& [noteId, indices] : indicesByNote)
    {
        const auto span = g.groupPressNotes.find (noteId);
        const auto* cached = findCachedNote (noteId);

        if (span == g.groupPressNotes.end() || cached == nullptr)
            continue;

        const double pressStart = span->second.startBeat;
        const double pressLength = std::max (span->second.lengthBeats, Note::kMinCurveLength);
        const int count = static_cast<int> (cached->pitchPoints.size());
        const bool firstSelected = selection.selectedPoints.contains (noteId, 0);
        const bool lastSelected = selection.selectedPoints.contains (noteId, count - 1);

        // Which ends are selected decides what the time change does to the note.
        enum class Move { points, wholeNote, start, end };
        const Move move = ! timeMoves                      ? Move::points
                        : firstSelected && lastSelected    ? Move::wholeNote
                        : firstSelected                    ? Move::start
                        : lastSelected                     ? Move::end
                                                           : Move::points;

        double start = pressStart;
        double length = pressLength;

        if (move == Move::wholeNote)
        {
            start = std::max (0.0, pressStart + deltaBeats);
        }
        else if (move == Move::start)
        {
            start = std::max (0.0, pressStart + deltaBeats);
            length = std::max (NoteStore::kMinNoteLength, pressLength + pressStart - start);
        }
        else if (move == Move::end)
        {
            length = std::max (pressStart + NoteStore::kMinNoteLength, pressStart + pressLength + deltaBeats) - pressStart;
        }

        std::vector<NoteStore::PitchPointMove> moves;

        for (const int index : indices)
        {
            const auto at = g.groupPressPoints.find ({ noteId, index });

            if (at == g.groupPressPoints.end() || index < 0 || index >= count)
                continue;

            double v = juce::jlimit (-range, range, at->second.value + deltaValue);

            if (toScale)
                v = snapPitchToScale (cached->noteNumber + static_cast<int> (std::round (v))) - cached->noteNumber;

            const double pressBeat = pressStart + pressLength * at->second.time;
            double time = at->second.time;

            if (move == Move::start)
                time = index == 0 ? 0.0 : (pressBeat + deltaBeats - start) / length;
            else if (move == Move::end)
                time = (pressLength * at->second.time + deltaBeats) / length;
            else if (move == Move::points)
                time = at->second.time + deltaBeats / pressLength;

            moves.push_back ({ v, juce::jlimit (0.0, 1.0, time), index });
        }

        // The span first, keeping every point at its beat; then only the selected points move,
        // stopping short of the unselected ones, so the points keep their order and the indices
        // the selection and the press records hold stay true for the next event.
        if (! sameSpan (*cached, start, length))
            noteStore->setNoteSpan (noteId, start, length);

        noteStore->movePitchPoints (noteId, moves);
    }

    noteStore->endBatch();
    syncNoteCache();
    updateLfoPreview();
}

//==================================================================================================
// The open LFO dialog during a point drag.

void PianoRollEditor::followPointDragWithLfos (int noteId, int pointIndex)
{
    auto* dialog = getLfoDialogOpenOn (noteId);

    if (dialog == nullptr)
    {
        reanchorNoteLfos (noteId);
        return;
    }

    syncNoteCache();
    const auto* note = findCachedNote (noteId);

    if (note == nullptr)
        return;

    syncLfoDialogCurve (*note);
    updateLfoPreview();

    // A dragged end of the dialog's range takes the range's end with it.
    const int end = lfoDialogRangeEndOf (*dialog, *note, pointIndex);

    if (end < 0 || pointIndex < 0 || pointIndex >= static_cast<int> (note->pitchPoints.size()))
        return;

    const auto& p = note->pitchPoints[(size_t) pointIndex];

    if (end == 0)
        dialog->setRange (p.time, p.value, dialog->t1, dialog->p1);
    else
        dialog->setRange (dialog->t0, dialog->p0, p.time, p.value);

    dialog->setOnChange (makeLfoDialogChangeCallback (noteId));
}

int PianoRollEditor::lfoDialogRangeEndOf (const LFODialog& dialog, const Note& note, int pointIndex) noexcept
{
    constexpr double kSameTime = 0.005;
    const int count = static_cast<int> (note.pitchPoints.size());
    const int shift = count - static_cast<int> (dialog.workingCurve.size());
    const bool valid = pointIndex >= 0 && pointIndex < count;
    const double time = valid ? note.pitchPoints[(size_t) pointIndex].time : -1.0;

    if (pointIndex == dialog.firstPoint || (valid && std::abs (time - dialog.t0) < kSameTime))
        return 0;

    // Points inserted inside the range shift its end anchor by the difference in counts.
    if (pointIndex == dialog.lastPoint || pointIndex == dialog.lastPoint + shift
        || (valid && std::abs (time - dialog.t1) < kSameTime))
        return 1;

    return -1;
}

std::function<void()> PianoRollEditor::makeLfoDialogChangeCallback (int noteId)
{
    juce::Component::SafePointer<PianoRollEditor> roll (this);

    return [roll, noteId]
    {
        if (roll != nullptr && roll->getLfoDialogOpenOn (noteId) != nullptr)
            roll->updateLfoPreview();
    };
}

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

    // A move or bend press already took the undo step for this gesture; a plain click did not.
    if (! noteGestures.noteMoveActive && ! gestures.segmentBendActive)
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

void PianoRollEditor::pinSelectedOriginPoints()
{
    bool wroteOrigin = false;

    for (const auto& [id, index] : selection.selectedPoints)
        if (const auto* note = findCachedNote (id); note != nullptr && index >= 0
            && index < static_cast<int> (note->pitchPoints.size()) && note->pitchPoints[(size_t) index].isOrigin)
        {
            noteStore->setPitchPointValue (id, index, evalPitchCurve (note->pitchPoints, note->pitchPoints[(size_t) index].time));
            wroteOrigin = true;
        }

    if (wroteOrigin)
        syncNoteCache();
}
