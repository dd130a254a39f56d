// The play heads (paint pass step 29) and the runner that follows the focus note's curve while
// playing (step 33).

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintPlayhead (juce::Graphics&) {}

void PianoRollEditor::paintPlayheadRunner (juce::Graphics&) {}
