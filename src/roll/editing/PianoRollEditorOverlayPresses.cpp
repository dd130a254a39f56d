#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// Presses on the in-canvas panels and overlays, in the press frame's order. Each takes a press
// only while its panel is open and the press falls in the rectangles its painter stored in the
// last frame; an area answers passed for every press it does not take.

//==================================================================================================
// Painted controls whose actions are not wired yet take the presses on them and do nothing, so a
// press on a button never falls through to the tool and draws a note hidden under it.

PianoRollEditor::PressOutcome PianoRollEditor::pressKeyboardChip (const RollPress& press)
{
    return notices.keyboardWarningRect.contains (press.x, press.y) ? PressOutcome::handledQuietly : PressOutcome::passed;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressHighlightSelectRightButton (const RollPress& press)
{
    // Over the grid, in the pitch layer and with no pitch LFO's handles shown, the right button
    // with the highlight-select modifier boxes pitch points, whatever the tool.
    if (! press.right() || ! KeyBindings::get().isGestureModifierDown (KeyBindings::highlightSelect, press.mods)
        || lfoEdit.lfoEditNoteId >= 0 || tools.toolSubState != kPitchLayer
        || press.x <= static_cast<float> (view.keyboardWidth) || press.y <= static_cast<float> (view.gridTop))
        return PressOutcome::passed;

    // Shift adds to the points there are.
    if (! press.shift())
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    noteGestures.transformBoxShown = false;
    startBoxSelection (press, true);
    setMouseCursor (cursors.selectCursor);
    return PressOutcome::handled;
}
