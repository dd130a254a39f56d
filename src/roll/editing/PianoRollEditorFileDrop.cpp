#include "roll/view/PianoRollEditor.h"

// Files dragged onto the roll: MIDI, .mpe, audio and images. Until their import is wired, the roll
// declines every drag.

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void PianoRollEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void PianoRollEditor::fileDragMove (const juce::StringArray&, int, int) {}
void PianoRollEditor::fileDragExit (const juce::StringArray&) {}
void PianoRollEditor::filesDropped (const juce::StringArray&, int, int) {}
