// The file drop overlay while a file is dragged over the roll (paint pass step 57) and the synth
// swap prompt (step 63).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintFileDropOverlay (juce::Graphics&) {}

void PianoRollEditor::paintSynthSwapPrompt (juce::Graphics&) {}
