#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"
#include "voice/panel/routes/RouteRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A MIDI Learn sweep sent from the message thread while the voice analysis thread sends its own
// live MIDI and the audio thread plays blocks: the sweep's values go through the message thread's
// own lane, so neither producer's messages are lost or torn. Plain (no panel, no editor), so the
// ThreadSanitizer build can run it beside the processor's own thread tests.

namespace RouteSweepLaneTest
{
constexpr int kVoiceMessages = 4000, kSweepTicks = 216, kGrowl = 6, kSweptCc = 16;
constexpr juce::uint8 kVoiceStatus = 0xE2;

/** What one producer's messages looked like in the blocks, in the order they came. */
struct Received
{
    std::vector<int> voice;
    std::vector<std::array<juce::uint8, 3>> sweep;
};

/** The sweep's values as the panel's tick makes them: a triangle 0..1..0 over 72 ticks. */
std::vector<float> sweepValues()
{
    std::vector<float> values;
    float phase = 0.0f;

    for (int tick = 0; tick < kSweepTicks; ++tick)
    {
        phase += 1.0f / 36.0f;

        if (phase >= 2.0f)
            phase -= 2.0f;

        values.push_back (phase <= 1.0f ? phase : 2.0f - phase);
    }

    return values;
}

TEST (RouteSweepLane, ASweepWhileAThreadPushesVoiceMidiReachesTheBlocksWhole)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    driver.run (2);

    auto& engine = processor.voiceEngine;
    engine.routes[kGrowl].target.store (kSweptCc);
    engine.routeCcScope[kGrowl].store (0);

    std::atomic<bool> voiceDone { false }, sweepDone { false };
    std::atomic<size_t> allocations { 0 }, waits { 0 };
    Received received;
    received.voice.reserve (kVoiceMessages);
    received.sweep.reserve (2 * kSweepTicks);

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, nvtest::kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (16384);

        for (bool last = false; ! last;)
        {
            // Both producers finished before this block began: it takes their last messages.
            last = voiceDone.load() && sweepDone.load();
            midi.clear();
            {
                nvtest::AllocationCounter blockAllocations;
                nvtest::LockWaitCounter blockWaits;
                processor.processBlock (buffer, midi);
                allocations += blockAllocations.count();
                waits += blockWaits.count();
            }

            for (const auto metadata : midi)
            {
                const auto* data = metadata.data;

                if (metadata.numBytes == 3 && data[0] == kVoiceStatus)
                    received.voice.push_back (data[1] | (data[2] << 7));
                else if (metadata.numBytes == 3 && (data[0] & 0xF0) == 0xB0 && data[1] == kSweptCc)
                    received.sweep.push_back ({ data[0], data[1], data[2] });
            }

            std::this_thread::yield();
        }
    });

    // The analysis thread: a numbered pitch bend per message, each sent once there is room.
    std::thread analysis ([&] {
        for (int i = 0; i < kVoiceMessages; ++i)
        {
            while (processor.liveMidiRing.getNumWaiting() >= processor.liveMidiRing.kCapacity - 2)
                std::this_thread::yield();

            processor.pushLiveMidi (juce::MidiMessage (kVoiceStatus, i & 0x7f, (i >> 7) & 0x7f));
        }

        voiceDone = true;
    });

    // The message thread: three rises and falls of the sweep, each tick's two messages sent once
    // the lane has room for them, as a 30 Hz tick always finds it.
    const auto values = sweepValues();

    for (const float value : values)
    {
        while (processor.interfaceLiveMidiRing.getNumWaiting() > processor.interfaceLiveMidiRing.kCapacity - 4)
            std::this_thread::yield();

        EXPECT_EQ (routerules::sendRouteTestValue (processor, kGrowl, value), 2);
    }

    sweepDone = true;
    analysis.join();
    audio.join();

    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (waits.load(), 0u);

    ASSERT_EQ (received.voice.size(), (size_t) kVoiceMessages);

    for (int i = 0; i < kVoiceMessages; ++i)
        ASSERT_EQ (received.voice[(size_t) i], i) << "in order";

    ASSERT_EQ (received.sweep.size(), 2 * values.size());

    for (size_t tick = 0; tick < values.size(); ++tick)
    {
        const auto v = (juce::uint8) juce::roundToInt (values[tick] * 127.0f);
        EXPECT_EQ (received.sweep[2 * tick], (std::array<juce::uint8, 3> { 0xB0, kSweptCc, v })) << "tick " << tick + 1;
        EXPECT_EQ (received.sweep[2 * tick + 1], (std::array<juce::uint8, 3> { 0xBF, kSweptCc, v })) << "tick " << tick + 1;
    }
}
} // namespace RouteSweepLaneTest
