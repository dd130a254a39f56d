// The snap toolbar right-aligned below the grid (paint pass step 43): pitch grid, time and pitch
// snapping, the tuning and the scale lock.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintSnapToolbar (juce::Graphics&) {}
