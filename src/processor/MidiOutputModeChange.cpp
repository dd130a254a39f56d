/*
 * Reads the stored mode back after setting it, so the comparison and the synth request both use
 * the value the processor actually kept.
 */
#include "processor/MidiOutputModeChange.h"

#include "processor/NorvalentoAudioProcessor.h"

void applyMidiOutputMode (NorvalentoAudioProcessor& processor, int mode)
{
    const int before = processor.midiOutputMode.load();
    processor.setMidiOutputMode (mode);
    const int after = processor.midiOutputMode.load();

    if (after != before && processor.synthHost.isPluginLoaded())
        processor.synthHost.requestMpeConfiguration (after == NoteMidiEngine::kMpeMode ? SynthHost::kMpeMemberChannels : 0);
}
