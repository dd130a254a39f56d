/*
 * Checks how live voice notes reach the MIDI output of processBlock from two threads. The analysis
 * thread and the message thread each push into a ring of their own, and the audio callback drains
 * both in one block. The first test covers the order of the merged messages, the second that
 * draining neither allocates nor waits.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int kHop = 128;

PitchTracker::Frame sung (float pitch)
{
    PitchTracker::Frame frame;
    frame.pitch = pitch;
    frame.confidence = 0.9f;
    frame.rms = 0.2f;
    frame.peak = 0.4f;
    frame.brightness = 0.5f;
    return frame;
}

/** The voice channel's messages of the output, in order. */
std::vector<juce::MidiMessage> voiceChannel (const std::vector<nvtest::TimedMidi>& output)
{
    std::vector<juce::MidiMessage> messages;

    for (const auto& timed : output)
        if (timed.message.getChannel() == VoiceEngine::kVoiceChannel)
            messages.push_back (timed.message);

    return messages;
}
} // namespace

TEST (LiveVoiceMidi, AFlushFromTheMessageThreadFollowsTheAnalysisThreadsNoteInOneBlock)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    // Two blocks run first and their output is dropped, so the checks see only what the voice
    // engine adds.
    driver.run (2);
    driver.clearOutput();

    auto& engine = processor.voiceEngine;
    engine.setMidiSink (nvtest::kRate, kHop, 48.0, [&processor] (const juce::MidiMessage& m) { processor.pushLiveMidi (m); });

    std::thread analysis ([&engine] {
        for (int i = 0; i < 12; ++i)
            engine.processFrame (sung (62.0f));
    });
    // Joining before the flush ensures that no frame is still being processed when the held note
    // is ended.
    analysis.join();
    ASSERT_EQ (engine.getHeldNote(), 62);

    // The frames have stopped: the message thread ends the note through its own lane.
    engine.flushHeldNote (1024, [&processor] (const juce::MidiMessage& m) { processor.pushInterfaceLiveMidi (m); });
    // One block has to drain the analysis lane before the interface lane. The other way round, the
    // note-off would precede its note-on and the note would hang.
    driver.run (1);

    const auto messages = voiceChannel (driver.output());
    ASSERT_GE (messages.size(), 3u);
    const auto on = std::find_if (messages.begin(), messages.end(), [] (const auto& m) { return m.isNoteOn(); });
    const auto off = std::find_if (messages.begin(), messages.end(), [] (const auto& m) { return m.isNoteOff(); });
    ASSERT_NE (on, messages.end());
    ASSERT_NE (off, messages.end());
    EXPECT_LT (on, off);
    EXPECT_EQ (off->getNoteNumber(), 62);
    EXPECT_EQ (messages.back().getPitchWheelValue(), 8192) << "the centred bend closes the block";
}

TEST (LiveVoiceMidi, BothLiveRingsDrainWithoutAllocatingOrWaiting)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    driver.run (2);

    juce::AudioBuffer<float> audio (2, nvtest::kBlock);
    juce::MidiBuffer midi;
    // Space is reserved up front so that adding messages inside processBlock need not grow the
    // buffer.
    midi.ensureSize (4096);

    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 40; ++i)
            processor.pushLiveMidi (juce::MidiMessage (0xBF, 74, i));

        // The low nibble F is channel 16. In the bend below, 64 * 128 + 0 = 8192 is the centre.
        processor.pushLiveMidi (juce::MidiMessage (0x9F, 60, 100));
        processor.pushInterfaceLiveMidi (juce::MidiMessage (0x8F, 60, 0));
        processor.pushInterfaceLiveMidi (juce::MidiMessage (0xEF, 0, 64));

        midi.clear();
        // The counters are created after the pushes, so only processBlock is measured.
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;
        processor.processBlock (audio, midi);
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (waits.count(), 0u);
        EXPECT_EQ (processor.liveMidiRing.getNumWaiting(), 0);
        EXPECT_EQ (processor.interfaceLiveMidiRing.getNumWaiting(), 0);
    }
}
