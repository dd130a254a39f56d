// The navigator: docked as a strip under the top strip (paint pass step 10) or floating as a panel
// over the roll (step 61), with its map of the whole sketch and its view window.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintNavigatorStrip (juce::Graphics&) {}

void PianoRollEditor::paintNavigator (juce::Graphics&) {}
