/*
 * Saves the state over and over on one thread while another renders a tone without pause. The
 * instance's output cannot be zero, so a silent block can only come from the host. The audio
 * thread keeps its own tallies and hands them over when it is joined.
 */
#include "hosting/SynthHost.h"

#include "support/AllocationCounter.h"
#include "support/HostedInstances.h"
#include "support/LockWaitCounter.h"
#include "support/PluginInstanceStub.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
constexpr int kRenderBlock = 256;

/** A steady tone with a state of its own: any silent block while it plays is the host's doing. */
class ToneWithState final : public nvtest::PluginInstanceStub
{
public:
    ToneWithState() : PluginInstanceStub ("Tone") { state.replaceAll ("tone state", 10); }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            phase += 0.05f;
            // Stays between 0.05 and 0.15, so no sample of the tone is zero at any phase.
            const float sample = 0.1f + 0.05f * std::sin (phase);

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                audio.setSample (ch, i, sample);
        }
    }

private:
    float phase = 0.0f;
};
} // namespace

// Autosaves and state dumps read the instance while it plays: the audio thread never goes silent
// for them, and takes no allocation and no lock wait meanwhile.
TEST (SynthHostSaveWhileRendering, SavesNeitherSilenceNorStallTheAudioThread)
{
    const nvtest::TempUserFolder home;
    SynthHost host;
    host.prepareToPlay (48000.0, kRenderBlock);
    ASSERT_TRUE (nvtest::insertInstance (host, std::make_unique<ToneWithState>(), "Tone", "/tone.vst3"));
    host.muteSamplesRemaining = 0;

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    int silentBlocks = 0;
    std::size_t allocations = 0, waits = 0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kRenderBlock);
        juce::MidiBuffer midi;
        // Created after the buffers, so that setting those up does not count as an allocation made
        // while rendering.
        nvtest::AllocationCounter allocationCounter;
        nvtest::LockWaitCounter waitCounter;

        while (! done.load())
        {
            host.processBlock (buffer, midi);
            silentBlocks += buffer.getMagnitude (0, 0, kRenderBlock) > 0.0f ? 0 : 1;
            ++blocks;
        }

        // Plain variables are enough here: this thread writes them, and the test reads them only
        // after join().
        allocations = allocationCounter.count();
        waits = waitCounter.count();
    });

    const auto dump = home.home().getChildFile ("dump.bin");

    for (int round = 0; round < 200; ++round)
    {
        const auto state = host.getState();
        ASSERT_NE (state->getChildByName ("PluginState"), nullptr);

        // Rounds 0, 20 and so on up to 180: ten dumps among the 200 saves.
        if (round % 20 == 0)
        {
            EXPECT_TRUE (host.writePluginStateToFile (dump));
        }

        // Waits until one more block is finished, so the saves are spread over the rendering
        // instead of all being over before it gets going.
        for (const int start = blocks.load(); blocks.load() < start + 1;)
            std::this_thread::yield();
    }

    done = true;
    audio.join();

    EXPECT_EQ (silentBlocks, 0);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (waits, 0u);
}
