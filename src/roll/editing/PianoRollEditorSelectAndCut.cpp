#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

#include <cmath>

// The Select and Cut tools. Select scales the selection by its box's grips, moves (or with Shift
// copies) it from a press on a selected note, and otherwise draws a box that selects. Cut draws a
// straight line from the press, on the time grid unless Alt and on row centres with Shift; the
// release slices every note the line crosses, in one undo step.

namespace
{
/** A Cut line this short or shorter is a click: it slices nothing. */
constexpr float kShortestCutLinePx = 5.0f;
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressSelectOrCutTool (const RollPress& press)
{
    if (tools.currentTool == RollToolState::cutTool)
    {
        const auto at = cutLinePointAt (press);
        gestures.cutDragActive = true;
        gestures.cutStart = at;
        gestures.cutEnd = at;
        return PressOutcome::handled;
    }

    if (const int grip = hitTestNoteSelectionBox (press.x, press.y); grip != noGrip)
    {
        startSelectionBoxTransform (press, grip);
        return PressOutcome::handled;
    }

    if (const int pressed = findNoteAt (press.x, press.y, false, false);
        pressed >= 0 && selection.countSelectedNotes() > 0 && isNoteSelected (pressed))
    {
        // The move sounds the selected notes under the press as it starts.
        startGroupMove (press, pressed, press.shift());
        return PressOutcome::handled;
    }

    // A box; with Shift it adds to what is selected.
    if (! press.shift())
    {
        selection.selectedNoteIds.clear();
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        selection.focusNoteId = -1;
    }

    startBoxSelection (press, false);
    return PressOutcome::handled;
}

juce::Point<float> PianoRollEditor::cutLinePointAt (const RollPress& press) const
{
    const float x = press.alt() ? press.x : beatToX (snapTime (xToBeat (press.x), false));
    const float y = press.shift() ? pitchToY (yToPitch (press.y)) + getRowHeight() * 0.5f : press.y;
    return { x, y };
}

bool PianoRollEditor::dragCutLine (const RollPress& press)
{
    if (! gestures.cutDragActive)
        return false;

    gestures.cutEnd = cutLinePointAt (press);
    repaintRoll();
    return true;
}

bool PianoRollEditor::releaseCutLine (const RollPress&)
{
    if (! gestures.cutDragActive)
        return false;

    gestures.cutDragActive = false;

    if (gestures.cutStart.getDistanceFrom (gestures.cutEnd) > kShortestCutLinePx)
    {
        noteStore->pushUndo();
        cutNotesAlongLine (gestures.cutStart.x, gestures.cutStart.y, gestures.cutEnd.x, gestures.cutEnd.y);
    }

    repaintRoll();
    return true;
}
