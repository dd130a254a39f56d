// The tools' panels and previews still to be drawn: the pulsing note ghosts (paint pass step 24),
// and the Save as Pattern card (31).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPulsingNoteGhosts (juce::Graphics&) {}

void PianoRollEditor::paintSaveAsPatternPanel (juce::Graphics&) {}


