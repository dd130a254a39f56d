// Links between instances: the other instances' ghost notes over the grid (paint pass step 4), the
// Link panel (step 62) and the row dragged while merging another instance's notes (step 64).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintLinkOriginal (juce::Graphics&) {}

void PianoRollEditor::paintLinkPanel (juce::Graphics&) {}

void PianoRollEditor::paintLinkMergeRow (juce::Graphics&) {}
