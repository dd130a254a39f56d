#pragma once

#include "roll/editing/RollPress.h"
#include "roll/view/PianoRollEditor.h"

/** Whether the press belongs to the Pencil drawing pan, pressure or slide on the notes. It takes
    its presses before the other tools and reads the click count itself (a double click deletes a
    point or adds one), so the grid's double-click rule leaves its second press alone. */
inline bool pencilDrawsExpression (const RollToolState& tools, const RollPress& press)
{
    return tools.currentTool == RollToolState::pencilTool && tools.toolSubState != PianoRollEditor::kPitchLayer
        && ! press.right() && ! press.middle();
}
