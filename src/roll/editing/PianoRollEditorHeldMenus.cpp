#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

// Gestures timed by how long a button stays down. In "Quick Delete" a right press on a note or a
// pitch point erases it when released quickly and opens its menu after 250 ms; the editor
// window's tick and the roll's own both poll the hold, and whichever sees it first opens the one
// menu. A curved note's body held still for 1300 ms stops bending its segment: the note goes back
// to how it was at the press and the drag moves the whole note.

void PianoRollEditor::openHeldContextMenus()
{
    const auto now = clocks.getWallClockMs();
    const auto safeThis = juce::Component::SafePointer<PianoRollEditor> (this);

    if (gestures.heldMenuPending && gestures.heldMenuNoteId >= 0 && now - gestures.heldMenuPressMs >= kHeldMenuMs)
    {
        const int noteId = gestures.heldMenuNoteId;
        gestures.heldMenuPending = false;
        gestures.heldMenuNoteId = -1;
        noteMenuRequest = { noteId, gestures.heldMenuPressX, true, false };

        // The menu never opens inside a tick, and not at all once the roll is gone.
        postAsync ([safeThis]
                   {
                       if (safeThis != nullptr)
                           safeThis->showNoteContextMenu();
                   });
    }

    auto& g = aroundGrid;

    if (g.heldPointMenuPending && g.heldPointNoteId >= 0 && now - g.heldPointPressMs >= kHeldMenuMs)
    {
        const int noteId = g.heldPointNoteId;
        const int index = g.heldPointIndex;
        const float x = g.heldPointX;
        const float y = g.heldPointY;
        g.heldPointMenuPending = false;
        g.heldPointNoteId = -1;

        postAsync ([safeThis, noteId, index, x, y]
                   {
                       if (safeThis != nullptr)
                           safeThis->showPointContextMenu (noteId, index, x, y);
                   });
    }
}

void PianoRollEditor::handleLongPress()
{
    auto& g = noteGestures;

    if (! g.holdArmed)
        return;

    if (clocks.getMillisecondCounter() - g.segmentPressMs >= kLongPressMs)
    {
        gestures.highlightSelecting = true;

        // The segment drag is taken back on the pressed note alone, from its copy at the press:
        // undoing the whole sketch would also undo what arrived meanwhile (a recorded take) and
        // clear the redo list. The press's undo entry covers the move that follows.
        noteStore->replaceNote (g.segmentNoteId, g.segmentPressNote);
        syncNoteCache();

        g.holdArmed = false;
        g.segmentDragActive = false;
        g.segmentNoteId = -1;
        g.segmentPointA = -1;
        g.segmentPointB = -1;
        setMouseCursor (cursors.pointCursor);
    }

    repaintRoll();
}

bool PianoRollEditor::releaseContextMenus (const RollPress&)
{
    auto& g = aroundGrid;
    const auto elapsed = clocks.getWallClockMs();
    bool heldNoteMenuDue = false;

    if (gestures.heldMenuPending)
    {
        const int noteId = gestures.heldMenuNoteId;
        gestures.heldMenuPending = false;
        gestures.heldMenuNoteId = -1;

        if (noteId >= 0 && elapsed - gestures.heldMenuPressMs < kHeldMenuMs)
        {
            // A quick click erases the note.
            noteStore->pushUndo();
            noteStore->removeNote (noteId);

            if (selection.focusNoteId == noteId)
                selection.focusNoteId = -1;

            selection.selectedNoteIds.erase (noteId);
            syncNoteCache();
            repaintRoll();
            return true;
        }

        // Held long enough, but no tick has opened the menu yet: the release opens it.
        if (noteId >= 0)
        {
            noteMenuRequest = { noteId, gestures.heldMenuPressX, true, false };
            heldNoteMenuDue = true;
        }
    }

    if (g.heldPointMenuPending)
    {
        g.heldPointMenuPending = false;
        const int noteId = g.heldPointNoteId;
        const int index = g.heldPointIndex;
        g.heldPointNoteId = -1;

        if (noteId >= 0 && elapsed - g.heldPointPressMs < kHeldMenuMs)
        {
            noteStore->pushUndo();
            syncNoteCache();
            noteStore->deletePitchPoint (noteId, index);
            reanchorNoteLfos (noteId);

            // The note's later points moved down one index: the point selection would be stale.
            selection.selectedPoints.clear();
            syncNoteCache();
            repaintRoll();
            return true;
        }

        if (noteId >= 0)
        {
            g.pointMenuPending = true;
            g.pointMenuNoteId = noteId;
            g.pointMenuPointIndex = index;
            g.pointMenuX = g.heldPointX;
            g.pointMenuY = g.heldPointY;
        }
    }

    if (g.pointMenuPending)
    {
        g.pointMenuPending = false;
        showPointContextMenu (g.pointMenuNoteId, g.pointMenuPointIndex, g.pointMenuX, g.pointMenuY);
        return true;
    }

    // A menu the tick opened after a hold (its posted call may still be on its way) is not opened
    // again.
    if (heldNoteMenuDue || (noteMenuRequest.noteId >= 0 && ! noteMenuRequest.open && ! noteMenuRequest.openedByHold))
    {
        showNoteContextMenu();
        return true;
    }

    return false;
}
