// The roll's small fixed elements: the audio scan's progress and failure boxes (paint pass step 35),
// the voice-pitch and sounding-pitch markers at the keyboard edge (39), the link and help buttons
// (45), the shortcuts button (46), the disabled overlay (51), the banner (52), the computer-keyboard
// warning (55) and the REC ARMED badge (65), with their hit rectangles.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintScanStatus (juce::Graphics&) {}

void PianoRollEditor::paintPitchMarkers (juce::Graphics&) {}

void PianoRollEditor::paintLinkAndHelpButtons (juce::Graphics&) {}

void PianoRollEditor::paintShortcutsButton (juce::Graphics&) {}

void PianoRollEditor::paintDisabledOverlay (juce::Graphics&) {}

void PianoRollEditor::paintBanner (juce::Graphics&) {}

void PianoRollEditor::paintComputerKeyboardWarning (juce::Graphics&) {}

bool PianoRollEditor::paintRecArmedBadge (juce::Graphics&)
{
    // Not drawn yet: its capture panel does not follow.
    return false;
}
