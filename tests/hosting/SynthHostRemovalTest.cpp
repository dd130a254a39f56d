/*
 * Checks with real threads that SynthHost takes an instance away without pulling it from under a
 * thread that is using it. HeldInstance parks the audio thread inside processBlock, and its
 * Signals let the test see that moment, end it, and learn when the deletion came. The first test
 * unloads while a block is held open; the second sends parameter changes before, during and after
 * a removal.
 */
#include "hosting/SynthHost.h"

#include "support/HostedInstances.h"
#include "support/PluginInstanceStub.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** An instrument whose block can be held open: it says when the audio thread is inside it and
    stays there until released, and it notes whether it was deleted while still in use. */
class HeldInstance final : public nvtest::PluginInstanceStub
{
public:
    // Owned by the test and not by the instance, so the flags can still be read once the instance
    // is deleted. They are atomic because the audio thread and the test's thread share them.
    struct Signals
    {
        std::atomic<bool> inside { false };
        std::atomic<bool> release { false };
        std::atomic<bool> deleted { false };
        std::atomic<bool> deletedWhileInside { false };
    };

    explicit HeldInstance (Signals& s)
        : PluginInstanceStub ("Held"), signals (s) {}

    ~HeldInstance() override
    {
        signals.deletedWhileInside = signals.inside.load();
        signals.deleted = true;
    }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        signals.inside = true;

        while (! signals.release.load())
            std::this_thread::yield();

        audio.clear();
        // Cleared last, so a deletion at any earlier point of the block is recorded by the
        // destructor.
        signals.inside = false;
    }

    Signals& signals;
};
} // namespace

TEST (SynthHostRemoval, RunsTheBeforeCallbackFirstAndReturnsOnceTheAudioThreadLeft)
{
    SynthHost host;
    host.prepareToPlay (48000.0, 256);
    HeldInstance::Signals signals;
    ASSERT_TRUE (nvtest::insertInstance (host, std::make_unique<HeldInstance> (signals), "Held", "/plugins/Held.vst3"));
    host.muteSamplesRemaining = 0;

    std::thread audio ([&host]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        host.processBlock (buffer, midi);
    });

    // The unload must not start before the audio thread is inside, or there would be nothing to
    // wait for.
    while (! signals.inside.load())
        std::this_thread::yield();

    bool loadedAtCallback = false, instanceAliveAtCallback = false, audioInsideAtCallback = false;
    int callbacks = 0;

    host.onBeforePluginRemoved = [&]
    {
        ++callbacks;
        loadedAtCallback = host.isPluginLoaded();
        instanceAliveAtCallback = ! signals.deleted.load() && host.getHostedInstance() != nullptr;
        audioInsideAtCallback = host.audioInUse.load() != nullptr;

        // The audio thread may leave only now: the removal must wait for it.
        signals.release = true;
    };

    // Only the callback releases the block, so a removal that waited for the audio thread before
    // calling it would hang here.
    host.unloadPlugin();
    audio.join();

    EXPECT_EQ (callbacks, 1);
    EXPECT_TRUE (loadedAtCallback);
    EXPECT_TRUE (instanceAliveAtCallback);
    EXPECT_TRUE (audioInsideAtCallback);
    EXPECT_EQ (host.audioInUse.load(), nullptr);
    EXPECT_TRUE (signals.deleted.load());
    EXPECT_FALSE (signals.deletedWhileInside.load());
    EXPECT_FALSE (host.isPluginLoaded());
    EXPECT_EQ (host.getPluginName(), "");
    EXPECT_EQ (host.currentFilePath, "");
}

TEST (SynthHostRemoval, AutomationIsDroppedWhileTheInstanceIsWithdrawn)
{
    SynthHost host;
    EXPECT_FALSE (host.trySetPluginParameter (0, 0.5f)) << "no instance";

    host.prepareToPlay (48000.0, 256);
    HeldInstance::Signals signals;
    // Released from the start: a block would pass straight through.
    signals.release = true;
    auto owned = std::make_unique<HeldInstance> (signals);
    // The instance takes ownership; this pointer is for reading the value and is good only until
    // the unload.
    auto* parameter = new nvtest::PluginInstanceStub::Value ("P", 0.0f);
    owned->addHostedParameter (std::unique_ptr<nvtest::PluginInstanceStub::Value> (parameter));
    ASSERT_TRUE (nvtest::insertInstance (host, std::move (owned), "Held", "/plugins/Held.vst3"));

    EXPECT_TRUE (host.trySetPluginParameter (0, 0.25f));
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.25f);
    // The result tells whether there is an instance, not whether a value was set: true here and
    // while withdrawn, false with none.
    EXPECT_TRUE (host.trySetPluginParameter (7, 0.5f)) << "out of range: ignored";

    host.releaseResources();
    EXPECT_TRUE (host.trySetPluginParameter (0, 0.75f));
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.25f) << "withdrawn: dropped";

    // An unload on another thread while automation runs: every call finds the instance whole or
    // finds none.
    host.prepareToPlay (48000.0, 256);
    std::atomic<bool> stop { false };
    std::thread automation ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
            host.trySetPluginParameter (0, (float) (i % 10) / 10.0f);
    });

    host.unloadPlugin();
    // Set only after the unload has returned, so the automation loop is not stopped before the
    // removal is complete.
    stop = true;
    automation.join();
    EXPECT_TRUE (signals.deleted.load());
    EXPECT_FALSE (host.trySetPluginParameter (0, 0.5f));
}
