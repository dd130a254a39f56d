// The cards whose work belongs to concerns not built yet (the Recording settings' own panel, the
// Scan Audio dialog's import), which open and close here and count what they were asked.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::showRecordingSettings()
{
    ++commandRequests.recordingSettings;
    panels.recordingPanelOpen = true;
    repaintRoll();
}

void PianoRollEditor::hideRecordingSettings()
{
    panels.recordingPanelOpen = false;
    recordingPanel.simplifySliderDrag = -1;
    recordingPanel.recordingPanelMove = false;
    repaintRoll();
}

void PianoRollEditor::closeScanAudioDialog (bool accept)
{
    // The import behind "Scan" belongs to the audio scan; the choice is counted until it comes.
    if (accept)
        ++commandRequests.scanAccepted;

    panels.scanAudioPanelOpen = false;
    repaintRoll();
}
