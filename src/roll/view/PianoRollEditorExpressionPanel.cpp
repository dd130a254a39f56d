// The bottom EXPRESSION panel (paint pass step 41, the "paint.expr" section): its header strip,
// ruler, velocity, expression and CC lanes.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintExpressionPanel (juce::Graphics&) {}
