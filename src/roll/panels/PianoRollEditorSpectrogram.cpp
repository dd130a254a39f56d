// The scanned audio: its spectrogram under or over the notes (paint pass steps 5 and 16, timed as
// "paint.spectro") and the Scan Audio dialog (step 60); the Scan panel paints in
// scan/ScanPanelPaint.cpp.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/PaintTimer.h"

void PianoRollEditor::paintSpectrogram (juce::Graphics&)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::spectroSection], isPerfHudEnabled(), clocks);
}

void PianoRollEditor::paintScanAudioDialog (juce::Graphics&) {}
