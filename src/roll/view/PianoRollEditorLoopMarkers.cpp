// The loop markers over the grid (paint pass step 11): the start bar and the end of the song.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintLoopMarkers (juce::Graphics&) {}
