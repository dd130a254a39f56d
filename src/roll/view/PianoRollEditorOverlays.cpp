// The editing overlays drawn inline by the paint pass: the marquee (step 20), the note and point
// selection boxes (21, 22), the cut line (23), the game-controller cursor (34), the crosshair guide
// lines (37), the long-press ring (53) and the pitch point highlight (54). Each draws only while
// its gesture is on.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintMarquee (juce::Graphics&) {}

void PianoRollEditor::paintNoteSelectionBox (juce::Graphics&) {}

void PianoRollEditor::paintPointSelectionBox (juce::Graphics&) {}

void PianoRollEditor::paintCutLine (juce::Graphics&) {}

void PianoRollEditor::paintGamepadOverlay (juce::Graphics&) {}

void PianoRollEditor::paintGuideLines (juce::Graphics&) {}

void PianoRollEditor::paintLongPressRing (juce::Graphics&) {}

void PianoRollEditor::paintPointHighlight (juce::Graphics&) {}
