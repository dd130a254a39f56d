// The tools' panels and previews still to be drawn: the stroke path and pulsing note ghosts (paint
// pass step 24), the brush panel (28), the Save as Pattern card (31) and the Perform panel (32).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintStrokePath (juce::Graphics&) {}

void PianoRollEditor::paintPulsingNoteGhosts (juce::Graphics&) {}

void PianoRollEditor::paintBrushPanel (juce::Graphics&) {}

void PianoRollEditor::paintSaveAsPatternPanel (juce::Graphics&) {}

void PianoRollEditor::paintPerformPanel (juce::Graphics&) {}
