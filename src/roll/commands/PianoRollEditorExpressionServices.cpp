// What the EXPRESSION panel asks of the roll's commands: the simplify of a lane or of the notes'
// shown curve, and the catch-up after a curve edit.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::openCcLaneSimplify()
{
    if (const auto opening = getLiveSimplify().startCcLaneSimplify (view.expressionLaneIndex))
        openSimplifyPanel (*opening);
}

void PianoRollEditor::openExpressionSimplify()
{
    std::vector<int> ids (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

    if (selection.focusNoteId >= 0 && selection.selectedNoteIds.count (selection.focusNoteId) == 0)
        ids.push_back (selection.focusNoteId);

    if (const auto opening = getLiveSimplify().startExpressionSimplify (ids))
        openSimplifyPanel (*opening);
}
