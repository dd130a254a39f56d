// The quick bar (paint pass step 19): its buttons, tab and flyouts with their hit rectangles.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintQuickBar (juce::Graphics&) {}
