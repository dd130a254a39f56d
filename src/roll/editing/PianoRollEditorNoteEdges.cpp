#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <cmath>
#include <set>

// The edges of notes: trimming a start, resizing an end (with the end-point bend of a curved
// note), the end grip beside a selected curved note, and the click in its extension zone that
// draws a following note.

namespace
{
/** Neither a trim nor a resize leaves a note shorter than this. */
constexpr double kShortestResizedNote = NoteStore::kMinNoteLength;

/** Edges of two notes closer than this are one shared edge: the press picks a side. */
constexpr float kSharedEdgePx = 3.0f;

/** A drag from an end grip farther than this resizes; a release nearer draws a note. */
constexpr float kGripClickPx = 4.0f;

/** How far left and right of a plain note's end a press still grabs it. */
float endReachPx (float pixelLength) noexcept
{
    return juce::jlimit (3.0f, 6.0f, 0.15f * pixelLength);
}

bool hasGeneratedPitchLfo (const Note& note) noexcept
{
    return std::any_of (note.pitchLfos.begin(), note.pitchLfos.end(),
                        [] (const CurveLfo& lfo) { return ! lfo.generatedPoints.empty(); });
}

float distanceBetween (float x0, float y0, float x1, float y1) noexcept
{
    return std::hypot (x1 - x0, y1 - y0);
}
} // namespace

//==================================================================================================
int PianoRollEditor::findNoteEndAt (float x, float y) const noexcept
{
    const float rowHeight = getRowHeight();

    for (const auto& note : noteCache)
    {
        // A curved note's end is its curve's: it is resized from its grip or its body instead.
        if (! note.pitchPoints.empty() || hasGeneratedPitchLfo (note))
            continue;

        const float pixelLength = static_cast<float> (note.lengthBeats) * getPixelsPerBeat();
        const float endX = beatToX (note.startBeat) + pixelLength;
        const float rowTop = pitchToYFractional (note.getExactPitch());

        if (std::abs (x - endX) <= endReachPx (pixelLength) && rowTop <= y && y <= rowTop + rowHeight)
            return note.id;
    }

    return -1;
}

bool PianoRollEditor::pressNoteEdges (const RollPress& press)
{
    const int end = findNoteEndAt (press.x, press.y);
    const int head = findNoteStartAt (press.x, press.y);

    bool endWins = end >= 0;
    bool headChosen = head >= 0;

    // Two notes touching end to start: the side of the shared edge the press lies on decides.
    if (endWins && headChosen && end != head)
    {
        const auto* endNote = findCachedNote (end);
        const auto* headNote = findCachedNote (head);
        const float endX = beatToX (endNote->getEndBeat());
        const float headX = beatToX (headNote->startBeat);

        if (std::abs (endX - headX) < kSharedEdgePx)
        {
            endWins = press.x < (endX + headX) * 0.5f;
            headChosen = ! endWins;
        }
    }

    // A head trims when nothing else is selected, or when it belongs to the selection.
    const bool nothingSelected = selection.focusNoteId < 0 && selection.selectedNoteIds.empty();

    if (headChosen && (nothingSelected || isNoteSelected (head)))
    {
        startResize (head, true);
        return true;
    }

    if (pressEndGripForExtension (press))
        return true;

    if (endWins)
    {
        startResize (end, false);
        return true;
    }

    return false;
}

bool PianoRollEditor::pressResizeFromBody (const RollPress& press, const Note& note)
{
    const float startX = beatToX (note.startBeat);
    const float pixelLength = static_cast<float> (note.lengthBeats) * getPixelsPerBeat();

    if (! note.pitchPoints.empty())
    {
        // Right of where the curve ends there is nothing to bend: the press lengthens the note.
        double lastTime = 0.0;

        for (const auto& p : note.pitchPoints)
            lastTime = std::max (lastTime, p.time);

        if (pixelLength <= 0.0f || (press.x - startX) / pixelLength <= lastTime + 0.02 || lastTime >= 0.95)
            return false;
    }
    else if (press.x < startX + pixelLength - endReachPx (pixelLength))
    {
        return false;
    }

    startResize (note.id, false);
    return true;
}

bool PianoRollEditor::pressEndGripForExtension (const RollPress& press)
{
    const int noteId = findNoteEndGripAt (press.x, press.y);

    if (noteId < 0)
        return false;

    noteGestures.pendingExtensionNoteId = noteId;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

void PianoRollEditor::startResize (int noteId, bool trimStart)
{
    // Several selected notes change together when the pressed one is among them.
    const bool together = selection.countSelectedNotes() >= 2 && isNoteSelected (noteId);
    selection.focusNoteId = noteId;

    if (! together)
        selection.selectedNoteIds = { noteId };

    noteStore->pushUndo();

    auto& g = noteGestures;
    g.resizeActive = true;
    g.resizeStart = trimStart;
    g.resizeNoteId = noteId;
    g.resizePressNotes.clear();
    g.resizeEndOffsets.clear();

    for (const auto& note : noteCache)
    {
        if (together ? ! isNoteSelected (note.id) : note.id != noteId)
            continue;

        g.resizePressNotes[note.id] = note;

        // An end resize bends each curve's end from where it sat before the note changed.
        if (! trimStart && ! note.pitchPoints.empty())
            g.resizeEndOffsets[note.id] = note.pitchOffsetAt (note.getEndBeat());
    }

    setMouseCursor (cursors.resizeCursor);
    setEditGesture (RollGestureState::kNoteResizeDrag);
}

//==================================================================================================
bool PianoRollEditor::dragResize (const RollPress& press)
{
    if (dragEndGripIntoResize (press))
        return true;

    if (! noteGestures.resizeActive)
        return false;

    // The pressed note was deleted meanwhile: nothing to resize.
    if (findCachedNote (noteGestures.resizeNoteId) == nullptr)
        return true;

    const double beat = snapTime (xToBeat (press.x), press.alt());

    if (noteGestures.resizeStart)
        dragStartTrim (beat);
    else
        dragEndResize (press, beat);

    syncNoteCache();
    repaintRoll();
    return true;
}

bool PianoRollEditor::dragEndGripIntoResize (const RollPress& press)
{
    const int noteId = noteGestures.pendingExtensionNoteId;

    if (noteId < 0)
        return false;

    // Until the pointer leaves the grip's click radius, the press may still be a click.
    if (distanceBetween (press.x, press.y, noteGestures.pressX, noteGestures.pressY) <= kGripClickPx)
        return true;

    noteGestures.pendingExtensionNoteId = -1;

    if (findCachedNote (noteId) == nullptr)
        return true;

    // The same event then runs the resize.
    startResize (noteId, false);
    return false;
}

void PianoRollEditor::dragStartTrim (double beat)
{
    const auto& g = noteGestures;
    const auto pressed = g.resizePressNotes.find (g.resizeNoteId);

    if (pressed == g.resizePressNotes.end())
        return;

    // The end stays where it is; the start stops a 1/64 beat before it.
    const double pressStart = pressed->second.startBeat;
    const double latest = pressed->second.getEndBeat() - kShortestResizedNote;
    const double delta = juce::jlimit (0.0, std::max (0.0, latest), beat) - pressStart;

    noteStore->beginBatch();

    for (const auto& [id, atPress] : g.resizePressNotes)
    {
        const double newStart = std::max (0.0, atPress.startBeat + delta);

        // Trimming clips the curves: every event trims the note as it was at the press, so a
        // trim dragged back out gives the clipped part back.
        noteStore->replaceNote (id, atPress);
        noteStore->setNoteSpan (id, newStart, std::max (kShortestResizedNote, atPress.getEndBeat() - newStart));
    }

    noteStore->endBatch();
}

void PianoRollEditor::dragEndResize (const RollPress& press, double beat)
{
    const auto& g = noteGestures;
    const auto pressed = g.resizePressNotes.find (g.resizeNoteId);

    if (pressed == g.resizePressNotes.end())
        return;

    const double delta = std::max (kShortestResizedNote, beat - pressed->second.startBeat) - pressed->second.lengthBeats;

    // An LFO dialog open on one of the notes takes its pending change first; it may touch the
    // selection, which the resize keeps.
    for (const auto& [id, atPress] : g.resizePressNotes)
    {
        auto* dialog = getLfoDialogOpenOn (id);

        if (dialog == nullptr || ! dialog->hasChangeCallback())
            continue;

        const auto savedSelection = selection.selectedNoteIds;
        const int savedFocus = selection.focusNoteId;
        dialog->notifyChange();
        selection.selectedNoteIds = savedSelection;
        selection.focusNoteId = savedFocus;
        break;
    }

    noteStore->beginBatch();

    // Shortening clips the curves: every event resizes the note as it was at the press, so a
    // resize dragged back out gives the clipped points back.
    for (const auto& [id, atPress] : g.resizePressNotes)
    {
        noteStore->replaceNote (id, atPress);
        noteStore->setLengthKeepingCurveTimes (id, std::max (kShortestResizedNote, atPress.lengthBeats + delta));
    }

    noteStore->endBatch();

    for (const auto& [id, atPress] : g.resizePressNotes)
    {
        rescaleLfoDialogForNote (id, std::max (kShortestResizedNote, atPress.lengthBeats + delta));
        reanchorNoteLfos (id);
    }

    bendResizedEnds (press);
}

double PianoRollEditor::resizeEndOffsetAtPointer (const Note& note, float y, bool ctrl) const noexcept
{
    const float centreLine = pitchToYFractional (note.getExactPitch()) + getRowHeight() * 0.5f;
    const double offset = pixelsToPitchDelta (y - centreLine);

    return timeline.pitchSnapEnabled && ! ctrl ? snapPitchDeltaToDivision (note.getExactPitch(), offset) : offset;
}

void PianoRollEditor::bendResizedEnds (const RollPress& press)
{
    syncNoteCache();

    const auto* pressed = findCachedNote (noteGestures.resizeNoteId);

    // A plain note's end only moves; a curved one bends towards the pointer as it goes.
    if (pressed == nullptr || pressed->pitchPoints.empty())
        return;

    auto& g = noteGestures;
    const bool snap = timeline.pitchSnapEnabled && ! press.ctrl();
    const double offset = resizeEndOffsetAtPointer (*pressed, press.y, press.ctrl());
    const double pressedEndOffset = g.resizeEndOffsets.count (pressed->id) > 0 ? g.resizeEndOffsets[pressed->id] : 0.0;
    const double range = getOutputBendRange();

    // Copies: the cache is refreshed once every note has been bent.
    std::vector<Note> resized;

    for (const auto& [id, atPress] : g.resizePressNotes)
        if (const auto* note = findCachedNote (id); note != nullptr && ! note->pitchPoints.empty())
            resized.push_back (*note);

    noteStore->beginBatch();

    for (const auto& note : resized)
    {
        double value = offset;

        // The other notes keep their own end pitch and follow the pressed one's change.
        if (note.id != pressed->id)
        {
            const auto recorded = g.resizeEndOffsets.find (note.id);
            value = (recorded != g.resizeEndOffsets.end() ? recorded->second : 0.0) + offset - pressedEndOffset;

            if (snap)
                value = snapPitchDeltaToDivision (note.getExactPitch(), value);
        }

        value = juce::jlimit (static_cast<double> (-note.noteNumber), static_cast<double> (127 - note.noteNumber), value);
        value = juce::jlimit (-range, range, value);

        // The note is as the press left it, resized: a point already at the end becomes the
        // bent one; else one is added there.
        const int last = static_cast<int> (note.pitchPoints.size()) - 1;

        if (std::abs (note.pitchPoints.back().time - 1.0) > 0.001)
        {
            noteStore->insertPitchPoint (note.id, 1.0, value);
            continue;
        }

        noteStore->clearPitchPointOrigin (note.id, last);

        if (canFollowPreviousPoint (note, last))
            noteStore->movePitchPointBounded (note.id, last, 1.0, value);
    }

    noteStore->endBatch();
}

//==================================================================================================
void PianoRollEditor::releaseResize (const RollPress& press)
{
    auto& g = noteGestures;

    if (! g.resizeActive)
        return;

    std::set<int> ids { g.resizeNoteId };

    for (const auto& [id, atPress] : g.resizePressNotes)
        ids.insert (id);

    // A curve that stops short of its note's end gets an end point, so the end sounds as drawn.
    const bool pressedAlone = ! g.resizeStart && g.resizePressNotes.size() <= 1;
    bool inserted = false;

    noteStore->beginBatch();

    for (const int id : ids)
    {
        const auto* note = findCachedNote (id);

        if (note == nullptr || note->pitchPoints.empty() || 1.0 - note->pitchPoints.back().time <= 0.01)
            continue;

        double value = note->pitchOffsetAt (note->getEndBeat());

        if (pressedAlone && id == g.resizeNoteId)
        {
            const double range = getOutputBendRange();
            value = resizeEndOffsetAtPointer (*note, press.y, press.ctrl());
            value = juce::jlimit (static_cast<double> (-note->noteNumber), static_cast<double> (127 - note->noteNumber), value);
            value = juce::jlimit (-range, range, value);
        }

        noteStore->insertPitchPoint (id, 1.0, value);
        inserted = true;
    }

    noteStore->endBatch();

    if (inserted)
        syncNoteCache();

    // The Pencil draws its next notes as long as the note just resized.
    if (const auto* pressed = findCachedNote (g.resizeNoteId))
        tools.noteLength = std::max (kShortestDrawnNote, pressed->lengthBeats);

    for (const int id : ids)
        if (const auto* note = findCachedNote (id); note != nullptr && ! note->pitchLfos.empty())
            reanchorNoteLfos (id);

    g.resizePressNotes.clear();
    g.resizeEndOffsets.clear();
    syncNoteCache();
}

void PianoRollEditor::releaseExtensionClick (const RollPress& press)
{
    const int noteId = noteGestures.pendingExtensionNoteId;
    noteGestures.pendingExtensionNoteId = -1;

    if (noteId < 0 || distanceBetween (press.x, press.y, noteGestures.pressX, noteGestures.pressY) >= kGripClickPx)
        return;

    // A click beside a note's end draws the next note there, as long as the zoom makes it
    // comfortable to see and grab.
    const float pixelsPerBeat = getPixelsPerBeat();
    const double length = pixelsPerBeat > 50.0f ? 0.25 : pixelsPerBeat >= 15.0f ? 1.0 : 4.0;
    const double beat = std::max (0.0, snapTime (xToBeat (press.x), press.alt()));

    noteStore->pushUndo();
    const int id = noteStore->createNote (yToPitch (press.y), beat, length);
    applyExpressionDefaultsToNote (id);
    applyNoteDesign (id);
    snapNoteToTuningIfActive (id);
    syncNoteCache();

    selection.focusNoteId = id;
    selection.selectedNoteIds = { id };
}
