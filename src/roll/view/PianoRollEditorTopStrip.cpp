// The top status strip (paint pass step 8) and its tool buttons (step 12): start bar, loop count,
// space mode, grid, playback mode, snap, groove and scale fields with their hit rectangles.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintTopStrip (juce::Graphics&) {}

void PianoRollEditor::paintToolButtons (juce::Graphics&) {}
