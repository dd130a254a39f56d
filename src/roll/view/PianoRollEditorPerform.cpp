#include "roll/view/PianoRollEditor.h"

bool PianoRollEditor::stepPerformRecording()
{
    // The start of an armed take and its sampling come with the Perform take; while a take records
    // with the Perform tool on a playing roll, the tick repaints and ends here.
    if (perform.performRecording && tools.currentTool == RollToolState::performTool && timeline.isPlaying)
    {
        repaintRoll();
        return true;
    }

    return false;
}
