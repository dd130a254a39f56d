#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>

// Presses that work with most tools, tested before the tools' own: Alt breaks a Bezier handle
// free of its partner; the point-adding gesture off the notes adds a point to the focused note
// (or starts a tiny note to draw a curve on); the LFO and Chop buttons beside a pitch selection;
// the link badge of smart copies, which asks before setting them free; and Shift with the right
// button, which makes a smart copy of a note and drags it.

namespace
{
/** A tiny note a point-adding click starts when nothing is focused: a 1/32 beat. */
constexpr double kTinyNoteBeats = 0.03125;

/** An added point keeps its place unless the drag goes this far; then it grows handles. */
constexpr float kHandlePullPx = 8.0f;

/** A first click on an empty curve also pins the curve's ends unless it lies on them. */
constexpr double kNearCurveEnd = 0.01;
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressModifierPresses (const RollPress& press)
{
    for (auto step : { &PianoRollEditor::pressHandleBreak, &PianoRollEditor::pressAddPointChain })
        if ((this->*step) (press))
            return PressOutcome::handled;

    // The buttons open dialogs: nothing on the roll changes to repaint.
    if (pressSelectionButtons (press))
        return PressOutcome::handledQuietly;

    for (auto step : { &PianoRollEditor::pressLinkBadge, &PianoRollEditor::pressLinkedDuplicate })
        if ((this->*step) (press))
            return PressOutcome::handled;

    return PressOutcome::passed;
}

//==================================================================================================
bool PianoRollEditor::pressHandleBreak (const RollPress& press)
{
    const bool modifier = press.alt() || KeyBindings::get().isGestureModifierDown (KeyBindings::addPitchPoints, press.mods);

    if (! modifier || press.right() || press.middle() || tools.toolSubState != kPitchLayer)
        return false;

    bool isIn = false;
    const auto handle = findBezierHandleAt (press.x, press.y, isIn);

    if (! handle.isHit())
        return false;

    startHandleDrag (press, handle, isIn, false, true);
    syncNoteCache();
    return true;
}

bool PianoRollEditor::pressAddPointChain (const RollPress& press)
{
    const auto& bindings = KeyBindings::get();

    if (tools.currentTool != RollToolState::pencilTool || tools.toolSubState != kPitchLayer || press.right()
        || ! bindings.isGestureModifierDown (KeyBindings::addPitchPoints, press.mods)
        || bindings.isGestureModifierDown (KeyBindings::highlightSelect, press.mods)
        || findNoteAt (press.x, press.y, false, false) >= 0)
        return false;

    // On a point, a segment or a handle the Pencil's own presses decide.
    bool isIn = false;

    if (findPitchPointAt (press.x, press.y).isHit() || findAnySegmentAt (press.x, press.y).isHit()
        || findBezierHandleAt (press.x, press.y, isIn).isHit())
        return false;

    const double beat = snapTime (std::max (0.0, xToBeat (press.x)), press.shift());

    if (const auto* focused = findCachedNote (selection.focusNoteId))
        addPointToFocusedNote (press, *focused, beat);
    else
        addPointNoteAtPointer (press, beat);

    return true;
}

void PianoRollEditor::addPointNoteAtPointer (const RollPress& press, double beat)
{
    const double pitch = isPitchDivisionActive() ? snapPitchToDivision (yToPitchCentred (press.y))
                                                 : snapPitchToScale (yToPitch (press.y));
    const int row = juce::jlimit (0, 127, static_cast<int> (std::round (pitch)));

    noteStore->pushUndo();
    const int id = noteStore->createNote (row, beat, kTinyNoteBeats);

    if (isPitchDivisionActive())
        noteStore->setMicroPitch (id, pitch - row);

    applyExpressionDefaultsToNote (id);
    applyNoteDesign (id);
    colourNoteFromLane (id, row);
    snapNoteToTuningIfActive (id);

    // The curve starts here; the next clicks add to it.
    selection.focusNoteId = id;
    noteStore->insertPitchPoint (id, 0.0, 0.0);
    syncNoteCache();
}

void PianoRollEditor::addPointToFocusedNote (const RollPress& press, const Note& note, double beat)
{
    const int id = note.id;
    const double value = pointValueFromPointer (note, press.y, press.ctrl());
    const bool wasEmpty = note.pitchPoints.empty();
    const double start = note.startBeat;

    noteStore->pushUndo();

    // A click past the note's end draws the note out to it, the curve keeping its beats.
    double length = note.lengthBeats;

    if (beat > start + length)
    {
        length = beat - start;
        noteStore->setLengthKeepingCurveTimes (id, length);
    }

    const double t = length > 0.0 ? juce::jlimit (0.0, 1.0, (beat - start) / length) : 0.0;
    noteStore->insertPitchPoint (id, t, value);

    if (wasEmpty)
    {
        if (t > kNearCurveEnd)
            noteStore->insertPitchPoint (id, 0.0, 0.0);

        if (t < 1.0 - kNearCurveEnd)
            noteStore->insertPitchPoint (id, 1.0, value);
    }

    snapNoteToTuningIfActive (id);
    syncNoteCache();

    // The new point alone is selected, ready to pull handles out of.
    int index = -1;

    if (const auto* edited = findCachedNote (id))
    {
        double nearest = 2.0;

        for (int i = 0; i < static_cast<int> (edited->pitchPoints.size()); ++i)
            if (const double d = std::abs (edited->pitchPoints[(size_t) i].time - t); d < nearest)
            {
                nearest = d;
                index = i;
            }
    }

    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    if (index >= 0)
        selection.selectedPoints.insert (id, index);

    auto& s = selectionEdit;
    s.addedPointPending = true;
    s.addedPointNoteId = id;
    s.addedPointTime = t;
    s.addedPointIndex = index;
    s.addedPointPressX = press.x;
    s.addedPointPressY = press.y;
}

bool PianoRollEditor::dragAddedPoint (const RollPress& press)
{
    auto& s = selectionEdit;

    if (! s.addedPointPending)
        return false;

    if (std::hypot (press.x - s.addedPointPressX, press.y - s.addedPointPressY) < kHandlePullPx)
        return true;

    s.addedPointPending = false;
    const auto* note = findCachedNote (s.addedPointNoteId);

    if (note == nullptr || s.addedPointIndex < 0 || s.addedPointIndex >= static_cast<int> (note->pitchPoints.size()))
        return true;

    // The click's undo step covers the handles too.
    auto& g = noteGestures;
    g.handleDragActive = true;
    g.handleNoteId = note->id;
    g.handlePointIndex = s.addedPointIndex;
    g.handleIsIn = false;
    g.handleSideOpen = true;
    g.handlePressX = s.addedPointPressX;
    g.handlePressY = s.addedPointPressY;
    setEditGesture (5);
    return dragBezierHandle (press);
}

//==================================================================================================
bool PianoRollEditor::pressSelectionButtons (const RollPress& press)
{
    const auto& segments = selection.selectedSegments;
    const auto* focused = findCachedNote (selection.focusNoteId);

    if (curveOverlays.lfoSegmentButton.contains (press.x, press.y))
    {
        if (! segments.empty())
        {
            const auto [noteId, index] = *segments.begin();
            openLfoDialog (noteId, index, index + 1);
        }
        else if (focused != nullptr)
        {
            const int id = focused->id;
            giveNoteLfoEndpoints (id);
            noteStore->ensurePitchEndpoints (id);
            syncNoteCache();
            openLfoDialog (id, 0, 1);
        }

        return true;
    }

    if (! curveOverlays.chopSegmentButton.contains (press.x, press.y))
        return false;

    if (! segments.empty())
    {
        const auto [noteId, index] = *segments.begin();

        if (const auto* note = findCachedNote (noteId); note != nullptr && index + 1 < static_cast<int> (note->pitchPoints.size()))
        {
            selection.focusNoteId = noteId;
            selection.selectedNoteIds = { noteId };
            openChopDialog (index, index + 1);
        }
    }
    else if (focused != nullptr)
    {
        selection.selectedNoteIds = { focused->id };
        const int count = static_cast<int> (focused->pitchPoints.size());

        if (count >= 2)
            openChopDialog (0, count - 1);
        else
            openChopDialog (-1, -1);
    }

    return true;
}

//==================================================================================================
bool PianoRollEditor::pressLinkBadge (const RollPress& press)
{
    if (press.right() || press.middle() || press.shift() || press.ctrl() || press.alt())
        return false;

    const int badgeNote = findLinkBadgeAt (press.x, press.y);

    if (badgeNote < 0)
        return false;

    // A badge of a selected note speaks for the whole selection.
    std::set<int> candidates { badgeNote };

    if (isNoteSelected (badgeNote))
    {
        candidates.insert (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

        if (selection.focusNoteId >= 0)
            candidates.insert (selection.focusNoteId);
    }

    std::vector<int> targets;

    for (const int id : candidates)
        if (const auto* note = findCachedNote (id); note != nullptr && note->linkGroup > 0)
            targets.push_back (id);

    if (targets.empty())
        return true;

    const int count = static_cast<int> (targets.size());
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Unlink Smart Copies")
                             .withMessage (juce::String (count)
                                           + (count == 1 ? " note will break free and become independent."
                                                         : " notes will break free and become independent."))
                             .withButton ("Unlink")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);

    // The answer comes later: it acts on the notes of this press, if the roll and they are still
    // there.
    auto answer = [safeThis = juce::Component::SafePointer<PianoRollEditor> (this), targets] (bool unlink)
    {
        if (safeThis != nullptr && unlink)
            safeThis->unlinkSmartCopies (targets);
    };

    if (askOkCancel)
        askOkCancel (options, std::move (answer));
    else
        juce::AlertWindow::showAsync (options, [answer = std::move (answer)] (int result) { answer (result == 1); });

    return true;
}

void PianoRollEditor::unlinkSmartCopies (const std::vector<int>& ids)
{
    std::vector<int> linked;

    for (const int id : ids)
        if (const auto* note = noteStore->findNote (id); note != nullptr && note->linkGroup > 0)
            linked.push_back (id);

    if (linked.empty())
        return;

    noteStore->pushUndo();
    noteStore->breakLinkGroups (linked);
    syncNoteCache();
    repaintRoll();
}

bool PianoRollEditor::pressLinkedDuplicate (const RollPress& press)
{
    if (! press.right() || ! press.shift())
        return false;

    const int sourceId = findNoteAt (press.x, press.y, false, false);

    if (sourceId < 0)
        return false;

    noteStore->pushUndo();
    noteStore->ensureLinkGroup (sourceId);

    const auto* source = noteStore->findNote (sourceId);

    if (source == nullptr)
        return true;

    const Note copy = *source;
    const int copyId = noteStore->addNoteWithData (copy);
    syncNoteCache();

    selection.focusNoteId = copyId;
    selection.selectedNoteIds = { copyId };

    // The copy follows the pointer as a note move; its group keeps the two in step.
    auto& g = noteGestures;
    g.noteMoveActive = true;
    g.movingNoteId = copyId;
    g.moveOriginMicroPitch = copy.microPitch;
    g.movePressNotes.clear();
    gestures.dragStartX = press.x;
    gestures.dragStartY = press.y;
    gestures.dragOriginNoteNumber = copy.noteNumber;
    gestures.dragOriginStartBeat = copy.startBeat;
    setEditGesture (RollGestureState::kNoteMoveDrag);
    setMouseCursor (cursors.moveCursor);
    return true;
}
