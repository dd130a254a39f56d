#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPressRoutes.h"

// The press in the grid for the current tool, and the gestures of the tools other than the
// note tools' shared press: tool entry (notices, selection-box grips, gesture-modifier clicks),
// the right button, Select, Cut, Brush, Stamp, Perform, Camera.

PianoRollEditor::PressOutcome PianoRollEditor::pressTool (const RollPress& press)
{
    // Only the grid belongs to the tools; the strips and panels around it had their turn.
    if (! getGridArea().contains (press.x, press.y))
        return PressOutcome::passed;

    if (pencilDrawsExpression (tools, press))
        return pressExpressionLayer (press);

    for (auto step : { &PianoRollEditor::pressToolEntry, &PianoRollEditor::pressModifierPresses })
        if (const auto outcome = (this->*step) (press); outcome != PressOutcome::passed)
            return outcome;

    // The pattern browser's cells take the right button for their menu.
    if (press.right() && tools.currentTool == RollToolState::stampTool && stamp.stampPatternsTab
        && stamp.stampPanelRect.contains (press.x, press.y))
        return pressStampTool (press);

    if (press.right())
        return pressRightButtonInGrid (press);

    switch (tools.currentTool)
    {
        case RollToolState::pencilTool:
            pressNote (press);
            return PressOutcome::handled;

        case RollToolState::pointTool:
            pressPointTool (press);
            return PressOutcome::handled;

        case RollToolState::selectTool:
        case RollToolState::cutTool:
            return pressSelectOrCutTool (press);

        case RollToolState::brushTool:
        case RollToolState::performTool:
        {
            // What these tools' own handling passes on is an ordinary note press.
            const auto outcome = tools.currentTool == RollToolState::brushTool ? pressBrushTool (press)
                                                                               : pressPerformTool (press);
            if (outcome != PressOutcome::passed)
                return outcome;

            pressNote (press);
            return PressOutcome::handled;
        }

        case RollToolState::stampTool:
            return pressStampTool (press);

        case RollToolState::cameraTool:
            return pressCameraTool (press);

        default:
            return PressOutcome::passed;
    }
}
