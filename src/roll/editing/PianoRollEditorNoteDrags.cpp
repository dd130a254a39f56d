#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"

#include <cmath>
#include <set>

// A press on a note's body and the drags of whole notes: the pressed note (or the selection)
// follows the pointer in time and pitch, keeping the notes' offsets to each other. The press
// records the undo step, so a whole drag undoes at once.

namespace
{
/** Holding a curved note's body this long without moving selects all of its points. */
constexpr juce::uint32 kBodyHoldSelectsPointsMs = 250;

/** The pointer may wander this far during a hold or a click. */
constexpr float kHoldWanderPx = 3.0f;
constexpr float kClickPx = 4.0f;

/** Shift+drag copies once the pointer is this far from the press. */
constexpr float kDuplicateDistancePx = 5.0f;

/** How close, in note time, a dragged curve segment may come to the points beside it. */
constexpr double kSegmentNeighbourGap = 0.001;

/** A Ctrl move's fraction of a row smaller than this is not worth a curve edit. */
constexpr double kResidueEpsilon = 0.0001;

/** The note time under x, 0..1. */
double noteTimeAt (const Note& note, double beat) noexcept
{
    return note.lengthBeats > 0.0 ? juce::jlimit (0.0, 1.0, (beat - note.startBeat) / note.lengthBeats) : 0.0;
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

    if (! pressResizeFromBody (press, note))
        startNoteMove (press, note);

    // After the gesture's undo entry: the notes the pen's design recolours get their colours back
    // with the press's undo. A resize starts each event from its notes at the press, which now
    // carry those colours.
    if (adoptNoteDesign (noteId))
        for (auto& [id, atPress] : noteGestures.resizePressNotes)
            if (const auto* recoloured = findCachedNote (id))
                atPress = *recoloured;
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

bool PianoRollEditor::pressShiftOnNote (const RollPress& press, int noteId)
{
    const auto* found = findCachedNote (noteId);

    if (found == nullptr)
        return true;

    const Note note = *found;

    // Shift adds the note to the selection, the focused note with it.
    if (! isNoteSelected (noteId) && selection.focusNoteId >= 0)
        selection.selectedNoteIds.insert (selection.focusNoteId);

    selection.selectedNoteIds.insert (noteId);
    selection.focusNoteId = noteId;

    beginNoteMove (press, note);

    // The copies are made once the drag has gone far enough.
    auto& g = noteGestures;
    g.duplicatePending = true;
    g.duplicateSourceId = noteId;
    g.moveCopies = false;
    g.copyIds.clear();

    g.movePressNotes.clear();
    g.copyPressNotes.clear();

    for (const auto& n : noteCache)
        if (isNoteSelected (n.id))
            g.copyPressNotes[n.id] = { n.noteNumber, n.startBeat, n.microPitch };

    if (selection.countSelectedNotes() < 2)
    {
        const double t = noteTimeAt (note, xToBeat (press.x));
        const double curve = note.pitchPoints.empty() ? 0.0 : evalPitchCurve (note.pitchPoints, t);
        startPressAudition (note.noteNumber, note.microPitch + curve, note.id, t);
    }

    return true;
}

void PianoRollEditor::prepareCurvedBodyDrag (const RollPress& press, const Note& note)
{
    auto& g = noteGestures;
    const auto& points = note.pitchPoints;
    const double t = noteTimeAt (note, xToBeat (press.x));

    // The segment under the press; the first one when the press lies outside the curve.
    int a = 0;

    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i].time <= t && t <= points[i + 1].time)
        {
            a = static_cast<int> (i);
            break;
        }

    g.transformBoxShown = false;
    g.segmentNoteId = note.id;
    g.segmentPressX = press.x;
    g.segmentPressY = press.y;
    g.segmentPressMs = g.pressMs;

    // A second step: a long hold takes back the segment drag to this point and moves the note.
    noteStore->pushUndo();

    g.holdArmed = true;
    g.segmentDragActive = true;
    startTick();

    g.segmentPointA = a;
    g.segmentPointB = a + 1;
    g.segmentValueA = points[(size_t) a].value;
    g.segmentValueB = points[(size_t) a + 1].value;
    g.segmentTimeA = points[(size_t) a].time;
    g.segmentTimeB = points[(size_t) a + 1].time;
    g.segmentNoteStart = note.startBeat;
    g.segmentNoteLength = note.lengthBeats;
    g.segmentPressPoints.clear();
    g.segmentPressNote = note;

    for (const auto& p : points)
        g.segmentPressPoints.emplace_back (note.startBeat + note.lengthBeats * p.time, p.value);

    setMouseCursor (juce::MouseCursor::CrosshairCursor);

    selection.selectedPoints.clear();
    selection.selectedPoints.insert (note.id, a);
    selection.selectedPoints.insert (note.id, a + 1);
    selection.selectedSegments.clear();

    sendAuditionBend (note.noteNumber + g.segmentValueA - g.auditionNote);
}

void PianoRollEditor::beginNoteMove (const RollPress& press, const Note& note)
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
    setEditGesture (RollGestureState::kNoteMoveDrag);
}

void PianoRollEditor::startNoteMove (const RollPress& press, const Note& note)
{
    beginNoteMove (press, note);

    // Alt with a single click inserts a pitch point at the release instead of moving.
    noteGestures.pointClickNoteId = press.alt() && press.clicks == 1 ? note.id : -1;
    noteGestures.pointClickX = press.x;
    noteGestures.pointClickY = press.y;

    const bool single = selection.countSelectedNotes() < 2;

    // What was touched last, for Auto.
    if (single)
        tools.followExpressionOf (note);

    if (processor != nullptr && single)
    {
        const double t = noteTimeAt (note, xToBeat (press.x));
        startPressAudition (note.noteNumber, note.microPitch + pressBendFromPoints (note, t), note.id, t);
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
    auto& g = noteGestures;

    if (! g.noteMoveActive)
        return false;

    const float dx = press.x - gestures.dragStartX;
    const float dy = press.y - gestures.dragStartY;

    // Once the pointer has moved, holding still no longer grabs the whole note.
    if (std::abs (dx) > kHoldWanderPx || std::abs (dy) > kHoldWanderPx)
        g.holdArmed = false;

    if (dragCurvedBody (press) || dragDuplicate (press, dx, dy))
        return true;

    if (findCachedNote (g.movingNoteId) == nullptr)
        return true;

    const double pressStart = gestures.dragOriginStartBeat;
    double deltaBeats = dx / getPixelsPerBeat();

    if (! press.alt())
        deltaBeats = snapTime (pressStart + deltaBeats, false) - pressStart;

    const double deltaSemis = pixelsToPitchDelta (dy);
    const bool fine = press.ctrl();
    const int whole = static_cast<int> (fine ? std::floor (deltaSemis + 0.5) : std::round (deltaSemis));
    const bool onDivision = isPitchDivisionActive() && ! fine;

    // Which notes move, each from where it was at the press: the copies, the selection, or the
    // pressed note.
    const bool copies = g.moveCopies && ! g.copyIds.empty();
    std::vector<std::pair<int, RollPressState::PressedNote>> moved;

    if (copies)
    {
        for (const auto& [source, copy] : g.copyIds)
            if (const auto at = g.copyPressNotes.find (source); at != g.copyPressNotes.end())
                moved.push_back ({ copy, at->second });
    }
    else if (selection.countSelectedNotes() < 2 || g.movePressNotes.empty())
    {
        moved.push_back ({ g.movingNoteId, { gestures.dragOriginNoteNumber, pressStart, g.moveOriginMicroPitch } });
    }
    else
    {
        for (const auto& [id, at] : g.movePressNotes)
            if (isNoteSelected (id))
                moved.push_back ({ id, at });
    }

    // The group stops as a whole when its earliest note reaches beat 0, so it keeps its shape.
    for (const auto& [id, at] : moved)
        deltaBeats = std::max (deltaBeats, -at.startBeat);

    noteStore->beginBatch();

    for (const auto& [id, at] : moved)
    {
        const double start = std::max (0.0, at.startBeat + deltaBeats);

        if (onDivision)
            moveNoteToPitch (id, at.noteNumber, at.microPitch, start, deltaSemis);
        else
            noteStore->moveNote (id, snapPitchToScale (juce::jlimit (0, 127, at.noteNumber + whole)), start);
    }

    // Ctrl puts the fraction of a row into the curves; without it the curves get it back. The
    // copies keep their sources' curves.
    if (! copies)
    {
        if (fine)
        {
            const double fraction = deltaSemis - whole;
            const double shift = fraction - g.fineResidue;

            if (std::abs (shift) > kResidueEpsilon)
            {
                for (const auto& [id, at] : moved)
                    applyFineResidue (id, shift, true);

                g.fineResidue = fraction;
            }
        }
        else if (std::abs (g.fineResidue) > kResidueEpsilon)
        {
            for (const auto& [id, at] : moved)
                removeFineResidue (id);

            g.fineResidue = 0.0;
        }
    }

    noteStore->endBatch();

    if (copies)
    {
        // Copies are new notes: tuning, audition and lane points stay with the sources, and the
        // view scrolls under them without carrying the press point along.
        syncNoteCache();
        autoScrollNearEdges (press.x, press.y, false);
        repaintRoll();
        return true;
    }

    // The moved notes retune together: one publication for the whole move.
    if (moved.size() == 1)
        snapNoteIdToTuning (g.movingNoteId);
    else
        snapNoteToTuning (selection.selectedNoteIds);

    syncNoteCache();

    // The audition follows a single moved note, its first pitch point included.
    if (const auto* note = findCachedNote (g.movingNoteId); note != nullptr && moved.size() == 1 && g.auditionNote >= 0)
    {
        const double firstValue = note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value;
        const int pitch = note->noteNumber + static_cast<int> (std::round (firstValue));
        sendAuditionBend (pitch - g.auditionNote);
    }

    std::vector<std::pair<int, double>> pressStarts;

    for (const auto& [id, at] : moved)
        pressStarts.emplace_back (id, at.startBeat);

    dragCcLaneLock (pressStarts, deltaBeats);
    autoScrollKeepingPressPoint (press);
    repaintRoll();
    return true;
}

void PianoRollEditor::autoScrollKeepingPressPoint (const RollPress& press)
{
    // The view follows the pointer near the edges; the press point moves with the view so the
    // dragged note stays under the pointer.
    const float scrollXBefore = view.scrollX;
    const float scrollYBefore = view.scrollY;
    autoScrollNearEdges (press.x, press.y, false);

    const float shiftX = (view.scrollX - scrollXBefore) * getPixelsPerBeat();
    const float shiftY = (view.scrollY - scrollYBefore) * getRowHeight();
    gestures.dragStartX -= shiftX;
    gestures.dragStartY -= shiftY;
    noteGestures.segmentPressX -= shiftX;
    noteGestures.segmentPressY -= shiftY;
}

bool PianoRollEditor::dragDuplicate (const RollPress&, float dx, float dy)
{
    auto& g = noteGestures;

    if (! g.duplicatePending)
        return false;

    // A Shift click and a small wobble copy nothing.
    if (std::hypot (dx, dy) < kDuplicateDistancePx)
        return true;

    noteStore->pushUndo();

    const auto sources = noteCache;
    NoteIdSet copies;
    noteStore->beginBatch();

    for (const auto& source : sources)
    {
        if (! isNoteSelected (source.id))
            continue;

        const int copyId = noteStore->addNoteWithData (source);
        g.copyIds[source.id] = copyId;
        copies.insert (copyId);

        if (source.id == g.duplicateSourceId)
        {
            g.movingNoteId = copyId;
            selection.focusNoteId = copyId;
        }
    }

    noteStore->endBatch();

    selection.selectedNoteIds = copies;
    g.duplicatePending = false;
    g.moveCopies = true;
    syncNoteCache();

    // The same event moves the copies.
    return false;
}

bool PianoRollEditor::dragCurvedBody (const RollPress& press)
{
    auto& g = noteGestures;

    if (! g.segmentDragActive)
        return false;

    const auto* found = findCachedNote (g.segmentNoteId);
    const int count = static_cast<int> (g.segmentPressPoints.size());
    const int a = g.segmentPointA;
    const int b = g.segmentPointB;

    // The note went, or its curve changed under the drag: nothing to place.
    if (found == nullptr || static_cast<int> (found->pitchPoints.size()) != count || a < 0 || b >= count)
        return true;

    const Note note = *found;

    double deltaSemis = pixelsToPitchDelta (press.y - g.segmentPressY);
    double deltaBeats = (press.x - g.segmentPressX) / getPixelsPerBeat();

    if (! press.ctrl())
        deltaSemis = std::round (deltaSemis);

    if (! press.alt())
        deltaBeats = snapToGridDivision (deltaBeats);

    const double pressEnd = g.segmentNoteStart + g.segmentNoteLength;
    const double beatA = g.segmentNoteStart + g.segmentNoteLength * g.segmentTimeA;
    const double beatB = g.segmentNoteStart + g.segmentNoteLength * g.segmentTimeB;

    // The segment stops just short of the points around it, so every point keeps its place in the
    // curve and its own handles and anchors, however far the pointer goes.
    const double gap = kSegmentNeighbourGap * g.segmentNoteLength;
    double lowest = -1.0e9;
    double highest = 1.0e9;

    if (a > 0)
        lowest = g.segmentPressPoints[(size_t) a - 1].first + gap - beatA;

    if (b < count - 1)
        highest = g.segmentPressPoints[(size_t) b + 1].first - gap - beatB;

    deltaBeats = juce::jlimit (std::min (lowest, 0.0), std::max (highest, 0.0), deltaBeats);

    const double newBeatA = std::max (0.0, beatA + deltaBeats);
    const double newBeatB = std::max (0.0, beatB + deltaBeats);

    // The segment stays within MIDI's pitches as a whole, keeping its shape; then each end stays
    // within what the output can play.
    const double lowestNote = -static_cast<double> (note.noteNumber);
    const double highestNote = 127.0 - static_cast<double> (note.noteNumber);
    deltaSemis = std::max (deltaSemis, lowestNote - std::min (g.segmentValueA, g.segmentValueB));
    deltaSemis = std::min (deltaSemis, highestNote - std::max (g.segmentValueA, g.segmentValueB));

    const double range = getOutputBendRange();
    const double wantedA = juce::jlimit (lowestNote, highestNote, g.segmentValueA + deltaSemis);
    const double wantedB = juce::jlimit (lowestNote, highestNote, g.segmentValueB + deltaSemis);
    double valueA = juce::jlimit (-range, range, wantedA);
    double valueB = juce::jlimit (-range, range, wantedB);

    hints.toolHoverHintText = valueA != wantedA || valueB != wantedB
                                ? "Max pitch bend range reached (+/-" + juce::String (static_cast<int> (range)) + "st)"
                                : juce::String();

    if (scale.scaleHighlight && scale.scaleLock && ! isPitchDivisionActive() && ! press.ctrl())
    {
        const auto onScale = [this, &note] (double v)
        {
            return static_cast<double> (snapPitchToScale (note.noteNumber + static_cast<int> (std::round (v))) - note.noteNumber);
        };

        valueA = onScale (valueA);
        valueB = onScale (valueB);
    }

    // The note's span grows to hold every point; a moved first or last point carries its end.
    double spanStart = std::min ({ a == 0 ? newBeatA : g.segmentNoteStart, newBeatA, newBeatB });
    double spanEnd = std::max ({ b == count - 1 ? newBeatB : pressEnd, newBeatA, newBeatB });

    for (int i = 0; i < count; ++i)
    {
        if (i == a || i == b)
            continue;

        spanStart = std::min (spanStart, g.segmentPressPoints[(size_t) i].first);
        spanEnd = std::max (spanEnd, g.segmentPressPoints[(size_t) i].first);
    }

    spanStart = std::max (0.0, spanStart);
    const double spanLength = std::max (NoteStore::kMinNoteLength, spanEnd - spanStart);

    // An LFO dialog on the note owns the other points while it previews on them.
    const bool dialogOwnsOthers = getLfoDialogOpenOn (note.id) != nullptr;

    std::vector<NoteStore::PitchPointMove> moves;

    for (int i = 0; i < count; ++i)
    {
        const bool isA = i == a;
        const bool isB = i == b;
        NoteStore::PitchPointMove move;
        move.index = i;

        if (dialogOwnsOthers && ! isA && ! isB)
        {
            move.time = note.pitchPoints[(size_t) i].time;
            move.value = note.pitchPoints[(size_t) i].value;
        }
        else
        {
            const double beat = isA ? newBeatA : isB ? newBeatB : g.segmentPressPoints[(size_t) i].first;
            move.time = juce::jlimit (0.0, 1.0, (beat - spanStart) / spanLength);
            move.value = isA ? valueA : isB ? valueB : g.segmentPressPoints[(size_t) i].second;
        }

        moves.push_back (move);
    }

    // One publication: the audio thread never plays a curve half placed.
    noteStore->beginBatch();
    noteStore->setNoteSpan (note.id, spanStart, spanLength);
    noteStore->movePitchPoints (note.id, moves);
    noteStore->endBatch();

    sendAuditionBend (note.noteNumber + valueA - g.auditionNote);
    autoScrollKeepingPressPoint (press);

    if (dialogOwnsOthers)
        updateLfoPreview();
    else
        reanchorNoteLfos (note.id);

    syncNoteCache();
    repaintRoll();
    return true;
}

void PianoRollEditor::dragCcLaneLock (const std::vector<std::pair<int, double>>& movedPressStarts, double deltaBeats)
{
    auto& g = noteGestures;
    const int laneId = view.expressionLaneIndex;

    if (! view.ccPointsFollowNotes || view.expressionLaneKind != 4 || laneId < 0 || movedPressStarts.empty())
        return;

    // The points under the notes at the press; notes moved later pick up nothing new.
    if (! g.ccFollowCollected)
    {
        g.ccFollowCollected = true;

        for (const auto& [id, start] : movedPressStarts)
            collectLanePointsUnderNote (id, start);
    }

    double earliest = movedPressStarts.front().second;

    for (const auto& [id, start] : movedPressStarts)
        earliest = std::min (earliest, start);

    // The points stop where the earliest note stops, at beat 0.
    const double delta = std::max (deltaBeats, -earliest);

    if (g.ccFollowPoints.empty() || delta == g.ccFollowDelta)
        return;

    std::vector<CcLanePointSelection> points;

    for (const auto& [index, time] : g.ccFollowPoints)
        points.push_back ({ index, time });

    noteStore->moveCcLanePoints (laneId, points, g.ccFollowDelta, delta);
    g.ccFollowDelta = delta;
    syncCcLanes();
}

void PianoRollEditor::releaseNoteMove()
{
    if (! noteGestures.noteMoveActive)
        return;

    if (selection.selectedNoteIds.empty())
        snapNoteIdToTuning (noteGestures.movingNoteId);
    else
        snapNoteToTuning (selection.selectedNoteIds);

    syncNoteCache();
}

void PianoRollEditor::releaseCurvedBodyPress (const RollPress& press)
{
    auto& g = noteGestures;

    // A curved body held still for a moment selects the whole curve for editing.
    if (g.holdArmed && clocks.getMillisecondCounter() - g.segmentPressMs >= kBodyHoldSelectsPointsMs
        && std::hypot (press.x - g.pressX, press.y - g.pressY) < kClickPx)
    {
        if (const auto* note = findCachedNote (g.segmentNoteId))
        {
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();

            for (int i = 0; i < static_cast<int> (note->pitchPoints.size()); ++i)
                selection.selectedPoints.insert (note->id, i);

            gestures.highlightSelecting = true;
        }
    }

    resetCurvedBodyAndCopies();
}

void PianoRollEditor::resetCurvedBodyAndCopies()
{
    auto& g = noteGestures;
    g.holdArmed = false;
    g.segmentDragActive = false;
    g.segmentNoteId = -1;
    g.segmentPointA = -1;
    g.segmentPointB = -1;
    g.segmentPressPoints.clear();

    g.duplicatePending = false;
    g.duplicateSourceId = -1;
    g.moveCopies = false;
    g.copyIds.clear();
    g.copyPressNotes.clear();

    g.ccFollowCollected = false;
    g.ccFollowPoints.clear();
    g.ccFollowDelta = 0.0;
}
