#include "processor/MidiOutputModeChange.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/FakePluginInstance.h"
#include "support/HostedInstances.h"

#include <gtest/gtest.h>

// Applying the MIDI Settings panel's output mode tells a hosted synth to read MPE or not, and only
// when the mode changed.
TEST (MidiOutputModeChange, AHostedSynthIsToldOnlyOfARealChange)
{
    NorvalentoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // No synth hosted: the mode is stored, nothing is asked of the host.
    applyMidiOutputMode (processor, NoteMidiEngine::kMonoBendMode);
    EXPECT_EQ (processor.midiOutputMode.load(), NoteMidiEngine::kMonoBendMode);
    EXPECT_EQ (processor.synthHost.pendingMpeMemberChannels.load(), -1);

    ASSERT_TRUE (nvtest::insertInstance (processor.synthHost, std::make_unique<nvtest::FakePluginInstance> ("Synth"), "Synth",
                                         "/plugins/Synth.vst3"));
    processor.synthHost.pendingMpeMemberChannels = -1; // the insertion's own request, already sent

    struct Step
    {
        int mode, expectedRequest;
    };

    for (const auto& step : { Step { NoteMidiEngine::kMonoBendMode, -1 }, // unchanged
                              Step { NoteMidiEngine::kMpeMode, 15 },
                              Step { NoteMidiEngine::kMonoBendMode, 0 },
                              Step { 7, -1 } }) // clamped to pitch wheel: unchanged
    {
        processor.synthHost.pendingMpeMemberChannels = -1;
        applyMidiOutputMode (processor, step.mode);
        EXPECT_EQ (processor.synthHost.pendingMpeMemberChannels.load(), step.expectedRequest) << "mode " << step.mode;
    }

    processor.releaseResources();
}
