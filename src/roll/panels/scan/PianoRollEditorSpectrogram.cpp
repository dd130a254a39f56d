// The scanned audio's spectrogram under or over the notes (paint pass steps 5 and 16, timed as
// "paint.spectro"): one transformed blit of the scan's image, every bin on its pitch row and every
// frame on its beat. The image is rendered by the scan only when a setting changes.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/PaintTimer.h"
#include "voice/AudioScan.h"

void PianoRollEditor::paintSpectrogram (juce::Graphics& g)
{
    PaintTimer timer (paintState.paintTimes[RollPaintState::spectroSection], isPerfHudEnabled(), clocks);
    tick.spectroRefreshPending = false;
    tick.spectroHoverPending = false;

    if (audioScan == nullptr)
        return;

    // Copied under the scan's lock and drawn after it is released.
    const auto scanned = audioScan->getImageView();
    if (! scanned.image.isValid())
        return;

    const float x0 = beatToX (scanned.startBeat);
    const float width = (float) ((scanned.endBeat - scanned.startBeat) * getPixelsPerBeat());
    if (width <= 1.0f)
        return;

    // Bin 347 is MIDI 107.75, a quarter row below the centre of row 108; bin 0 the centre of row 21.
    const float rowHeight = getRowHeight();
    const float top347 = pitchToY (108) + 0.75f * rowHeight;
    const float centre0 = pitchToY (21) + 0.5f * rowHeight;
    const float halfBin = (centre0 - top347) / (float) (AudioScan::kBins - 1) / 2.0f;
    const float top = top347 - halfBin;
    const float height = centre0 + halfBin - top;
    if (height <= 1.0f)
        return;

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (getGridArea().getSmallestIntegerContainer());
    g.setOpacity (juce::jlimit (0.0f, 1.0f, audioScan->opacity));
    g.drawImageTransformed (scanned.image,
                            juce::AffineTransform::scale (width / (float) scanned.image.getWidth(),
                                                          height / (float) scanned.image.getHeight())
                                .translated (x0, top));
}
