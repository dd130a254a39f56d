// The Scan Audio dialog's close.

#include "roll/view/PianoRollEditor.h"

void PianoRollEditor::closeScanAudioDialog (bool accept)
{
    // The import behind "Scan" belongs to the audio scan; the choice is counted until it comes.
    if (accept)
        ++commandRequests.scanAccepted;

    panels.scanAudioPanelOpen = false;
    repaintRoll();
}
