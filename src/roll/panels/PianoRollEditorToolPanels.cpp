// The tools' panels and previews still to be drawn: the pulsing note ghosts (paint pass step 24)
// and the Perform panel (32).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPulsingNoteGhosts (juce::Graphics&) {}

void PianoRollEditor::paintPerformPanel (juce::Graphics&) {}
