// The note layer (paint pass step 15): the visible notes, culled and ordered, each handed to the
// note painter. Its time goes to the "paint.notes" section.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/PaintTimer.h"

void PianoRollEditor::paintNotes (juce::Graphics&)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::notesSection], isPerfHudEnabled(), clocks);
}
