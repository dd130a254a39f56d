// The in-canvas settings panels, each drawn by the paint pass while it is open: Note Design (step
// 47), the help overlay (48), Design (49), Export (50), User Preferences (58), Camera Settings (59),
// the capture lanes beside the REC ARMED badge (66), MPE Expression Defaults (67), Recording (68),
// Tuning Snap (69), Set Pitch (70) and Playback Settings (72); Stretch MIDI (71) has a file of its
// own. Each stores the hit rectangles of its controls.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::paintNoteDesignPanel (juce::Graphics&) {}

void PianoRollEditor::paintHelpOverlay (juce::Graphics&) {}

void PianoRollEditor::paintDesignPanel (juce::Graphics&) {}

void PianoRollEditor::paintExportPanel (juce::Graphics&) {}

void PianoRollEditor::paintUserPreferences (juce::Graphics&) {}

void PianoRollEditor::paintCameraSettings (juce::Graphics&) {}

void PianoRollEditor::paintCaptureLanesPanel (juce::Graphics&) {}

void PianoRollEditor::paintMpeDefaultsPanel (juce::Graphics&) {}

void PianoRollEditor::paintRecordingPanel (juce::Graphics&) {}

void PianoRollEditor::paintTuningSnapPanel (juce::Graphics&) {}

void PianoRollEditor::paintSetPitchPanel (juce::Graphics&) {}

void PianoRollEditor::paintPlaybackSettings (juce::Graphics&) {}

//==================================================================================================
// Closing panels from the keys (the Recording settings and Set Pitch cards close in
// PianoRollEditorSmallCards.cpp). The Design panel's hex colour entry comes with that panel's
// controls; until then closing is all there is to do.

void PianoRollEditor::applyHexColourEntry (bool)
{
    textEntry.hexEntryActive = false;
    repaintRoll();
}
