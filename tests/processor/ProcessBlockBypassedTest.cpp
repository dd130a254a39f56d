/*
 * Checks that a bypassed block clears the audio, leaves the host's MIDI alone, allocates nothing
 * and raises pluginDisabled, and that the next processed block lowers the flag again.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

TEST (ProcessBlockBypassed, TheHostsBypassSilencesAndRaisesTheDisabledFlagUntilTheNextBlock)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor, 48000.0, 256);
    driver.run (2);
    EXPECT_FALSE (processor.pluginDisabled.load());

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    // A new JUCE buffer holds undefined samples, so it is zeroed before one known peak per channel
    // gives the bypass something to silence.
    audio.applyGain (0.0f);
    for (int channel = 0; channel < 2; ++channel)
        audio.setSample (channel, 10, 0.5f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);

    {
        nvtest::AllocationCounter allocations;
        processor.processBlockBypassed (audio, midi);
        EXPECT_EQ (allocations.count(), 0u);
    }

    EXPECT_TRUE (processor.pluginDisabled.load());
    EXPECT_EQ (audio.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (midi.getNumEvents(), 1) << "the host's MIDI passes as it came";

    driver.run (1);
    EXPECT_FALSE (processor.pluginDisabled.load()) << "processing again";
}
