// The shortcuts overlay (paint pass step 56): the key-binding list with its search, categories and
// customize view.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintShortcutsOverlay (juce::Graphics&) {}
