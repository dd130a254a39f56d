/*
 * Completes a new pitch curve around its first point, keeps linked notes level with the focused
 * one, and answers small questions about tuning, cursor and selection. Edits go to the note store
 * first, and the linked-copy sync then refreshes the roll's note cache. That sync remembers the
 * store version it last handled, so calling it again without an edit costs next to nothing.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "ui/foundation/Settings.h"

// Small edits the press, drag and release handlers share.

void PianoRollEditor::insertPitchPoint (int noteId, double t, double value)
{
    const Note* before = noteStore->findNote (noteId);

    if (before == nullptr)
        return;

    // Read before the insertion, which would make the curve look as if it had had points all
    // along.
    const bool hadPoints = ! before->pitchPoints.empty();

    // One publication for the whole insertion: the audio thread never plays a half-built curve.
    noteStore->beginBatch();
    noteStore->insertPitchPoint (noteId, t, value);

    // A curve starts at 0 and ends in an origin point that repeats its last value; a new first
    // point at either end takes that end's place.
    if (! hadPoints)
    {
        // A first point at 0.4 gets both ends added; one at 0.005 serves as the start itself, and
        // one at 0.995 as the end.
        if (t > 0.01)
            noteStore->insertPitchPoint (noteId, 0.0, 0.0);

        if (t < 0.99)
            noteStore->ensurePitchEndpoints (noteId);
    }

    noteStore->endBatch();
}

void PianoRollEditor::snapNoteToTuningIfActive (int noteId)
{
    snapNoteIdToTuning (noteId);
}

int PianoRollEditor::getTuningRootOverride() const noexcept
{
    return Settings::get().jiRootSource == 1 ? scale.scaleRoot : -1;
}

juce::MouseCursor PianoRollEditor::getToolCursor() const
{
    switch (tools.currentTool)
    {
        case RollToolState::pointTool:   return cursors.pointCursor;
        case RollToolState::selectTool:  return cursors.selectCursor;
        case RollToolState::cutTool:     return cursors.cutCursor;
        case RollToolState::brushTool:   return cursors.brushCursor;
        case RollToolState::stampTool:   return cursors.listCursor;
        case RollToolState::performTool: return cursors.handCursor;
        case RollToolState::cameraTool:  return juce::MouseCursor::CrosshairCursor;
        default:                         return cursors.pencilCursor;
    }
}

bool PianoRollEditor::isPointOnSelectedSegment (int noteId, int pointIndex) const noexcept
{
    // A segment carries the index of its left point, so point 3 touches segments 3 and 2.
    return isSegmentSelected (noteId, pointIndex) || isSegmentSelected (noteId, pointIndex - 1);
}

void PianoRollEditor::syncLinkedCopies()
{
    const auto version = noteStore->getVersion();

    if (selection.focusNoteId < 0 || version == noteGestures.linkSyncVersion)
        return;

    if (const auto* focused = findCachedNote (selection.focusNoteId); focused != nullptr && focused->linkGroup > 0)
    {
        // Rebasing comes before propagating, so the copies receive the rebased curve.
        noteStore->rebasePitchOnFirstPoint (selection.focusNoteId);
        noteStore->propagateToLinkGroup (selection.focusNoteId);
        syncNoteCache();
        repaintRoll();
    }

    // Read again because the sync itself edits the store; keeping the earlier number would make
    // the next call repeat the work.
    noteGestures.linkSyncVersion = noteStore->getVersion();
}

void PianoRollEditor::conformToDivisionAnswer (juce::Component::SafePointer<PianoRollEditor> roll, bool conform)
{
    // The pointer turns null if the editor was deleted before the answer came.
    if (roll == nullptr)
        return;

    if (conform)
        roll->conformNotesToPitchDivision();

    roll->dismissConfirmDialog();
}
