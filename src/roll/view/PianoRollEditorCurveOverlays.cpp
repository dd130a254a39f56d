// Over the notes: the curve overlays with the pitch LFO editing controls (paint pass step 17,
// timed as "paint.lfo"), the reset of the LFO and Chop segment buttons (step 18) and the pitch point
// value badges (step 30).

#include "roll/view/PianoRollEditor.h"

#include "roll/view/PaintTimer.h"

void PianoRollEditor::paintCurveOverlays (juce::Graphics&)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::lfoSection], isPerfHudEnabled(), clocks);
}

void PianoRollEditor::clearSegmentButtons() {}

void PianoRollEditor::paintPointValueLabels (juce::Graphics&) {}
