// The traced pitch samples of the voice drawn over the grid (paint pass step 42).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPitchTrace (juce::Graphics&) {}
