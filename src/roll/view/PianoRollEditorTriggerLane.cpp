// The trigger-cue lane (paint pass step 9): the cues of the MIDI triggers over the timeline.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintTriggerLane (juce::Graphics&) {}
