// The tools' panels and previews: the pulsing note ghosts (paint pass step 24), the stamp previews
// and panel (25 to 27), the Save as Pattern card (31) and the Perform panel (32).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPulsingNoteGhosts (juce::Graphics&) {}

void PianoRollEditor::paintStampPreview (juce::Graphics&) {}

void PianoRollEditor::paintPatternStampPreview (juce::Graphics&) {}

void PianoRollEditor::paintStampPanel (juce::Graphics&) {}

void PianoRollEditor::paintSaveAsPatternPanel (juce::Graphics&) {}

void PianoRollEditor::paintPerformPanel (juce::Graphics&) {}
