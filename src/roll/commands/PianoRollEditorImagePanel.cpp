// The IMAGE panel that places the picture under the grid (paint pass step 44).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintImagePanel (juce::Graphics&) {}
