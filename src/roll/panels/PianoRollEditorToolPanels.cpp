// The tools' previews still to be drawn: the pulsing note ghosts (paint pass step 24).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPulsingNoteGhosts (juce::Graphics&) {}
