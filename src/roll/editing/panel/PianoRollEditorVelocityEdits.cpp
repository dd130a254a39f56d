// The EXPRESSION panel's velocity lane: a press sets the velocity of the stick under it from the
// pointer's height, and a drag paints every stick it passes, all in one undo step. In Release
// mode the same gestures set release velocities.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

PianoRollEditor::PressOutcome PianoRollEditor::pressVelocityLane (const RollPress& press)
{
    auto& ex = expressionPanel;
    ex.velocityUndoPushed = false;
    ex.velocityPressedNoteId = -1;

    int noteId = findExpressionBarAt (press.x);

    if (noteId < 0)
        noteId = findVelocityStickAt (press.x, press.y);

    if (noteId >= 0)
        paintVelocityAt (noteId, press.y);

    // A press between the sticks still starts the stroke: the drag paints what it meets.
    ex.velocityStickPressed = true;
    setEditGesture (7);
    return PressOutcome::handled;
}

void PianoRollEditor::dragVelocityLane (const RollPress& press)
{
    if (const int noteId = findExpressionBarAt (press.x); noteId >= 0)
    {
        paintVelocityAt (noteId, press.y);
        repaintRoll();
    }
}

void PianoRollEditor::paintVelocityAt (int noteId, float y)
{
    auto& ex = expressionPanel;

    // One undo step for the stroke, before its first change, wherever the stroke began.
    if (! ex.velocityUndoPushed)
    {
        noteStore->pushUndo();
        ex.velocityUndoPushed = true;
    }

    const int velocity = expressionYToVelocity (y, getExpressionPanelArea());

    if (ex.velocityEditMode == 1)
        noteStore->setReleaseVelocity (noteId, velocity);
    else
        noteStore->setVelocity (noteId, velocity);

    ex.velocityPressedNoteId = noteId;
    syncNoteCache();
}
