#include "hosting/HostedCallSeam.h"
#include "hosting/PluginScanJob.h"
#include "hosting/SynthHost.h"

#include "support/AllocationCounter.h"
#include "support/HostedInstances.h"
#include "support/LockWaitCounter.h"
#include "support/MessageQueue.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
constexpr int kRealTimeBlock = 256;

// What the hosted instance's own processBlock does is the hosted plug-in's share: the framework's
// VST3 adapter allocates and locks in there on its behalf, and the plug-in may do as it likes.
// The seam around that call arms a second pair of counters on the audio thread, nested inside
// the pair that covers the whole block; the host's own share is the outer count minus the inner.
thread_local std::optional<nvtest::AllocationCounter> hostedAllocations;
thread_local std::optional<nvtest::LockWaitCounter> hostedWaits;
thread_local std::size_t hostedAllocationTotal = 0;
thread_local std::size_t hostedWaitTotal = 0;
thread_local int hostedCalls = 0;

void enteringInstance() noexcept
{
    hostedAllocations.emplace();
    hostedWaits.emplace();
}

void leftInstance() noexcept
{
    hostedAllocationTotal += hostedAllocations->count();
    hostedWaitTotal += hostedWaits->count();
    hostedAllocations.reset();
    hostedWaits.reset();
    ++hostedCalls;
}

} // namespace

// FixSynth is loaded (scanned in the child, then from the cache), saved, restored and unloaded
// while a thread renders it block after block: the host's own code on that thread allocates
// nothing and waits on no lock, and no block goes silent while the state is read for a save.
TEST (SynthHostRealTime, LoadsRestoresUnloadsAndSavesLeaveTheAudioThreadAlone)
{
    if (nvtest::fixSynthBundle().isEmpty())
        GTEST_SKIP() << "this build makes no fixture bundles";

    const nvtest::TempUserFolder home;
    PluginScanJob::scanTimeoutMs = 6000;
    SynthHost host;
    host.prepareToPlay (48000.0, kRealTimeBlock);
    HostedCallSeam::setForTests (enteringInstance, leftInstance);

    std::atomic<bool> done { false }, saving { false };
    std::atomic<int> blocks { 0 };
    int silentWhileSaving = 0, calls = 0;
    std::size_t ownAllocations = 0, ownWaits = 0, pluginAllocations = 0, pluginWaits = 0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kRealTimeBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (64);
        const auto noteOn = juce::MidiMessage::noteOn (1, 60, 0.8f);
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        while (! done.load())
        {
            // A note struck anew each block: whatever instance plays sounds at once.
            midi.clear();
            midi.addEvent (noteOn, 0);
            const bool whileSaving = saving.load();
            host.processBlock (buffer, midi);

            if (whileSaving && saving.load() && buffer.getMagnitude (0, 0, kRealTimeBlock) == 0.0f)
                ++silentWhileSaving;

            ++blocks;
        }

        ownAllocations = allocations.count() - hostedAllocationTotal;
        ownWaits = waits.count() - hostedWaitTotal;
        pluginAllocations = hostedAllocationTotal;
        pluginWaits = hostedWaitTotal;
        calls = hostedCalls;
    });

    auto waitBlocks = [&] (int count)
    {
        for (const int start = blocks.load(); blocks.load() < start + count;)
            std::this_thread::yield();
    };

    auto load = [&]
    {
        bool ok = false;
        host.loadPluginFromFile (nvtest::fixSynthBundle(), [&ok] (bool wasOk, const juce::String&) { ok = wasOk; });
        nvtest::settleLoads (host);
        EXPECT_TRUE (ok);
        host.muteSamplesRemaining = 0;
        waitBlocks (4);
    };

    load();  // scanned in the child process

    saving = true;
    std::unique_ptr<juce::XmlElement> saved;
    const auto dump = home.home().getChildFile ("dump.bin");

    for (int round = 0; round < 50; ++round)
    {
        saved = host.getState();
        EXPECT_TRUE (host.writePluginStateToFile (dump));
        waitBlocks (1);
    }

    saving = false;
    ASSERT_NE (saved->getChildByName ("PluginState"), nullptr);

    host.restoreState (*saved);
    nvtest::settleLoads (host);
    EXPECT_TRUE (host.isPluginLoaded());
    waitBlocks (4);

    host.unloadPlugin();
    waitBlocks (4);
    load();  // from the cached description
    host.unloadPlugin();
    waitBlocks (4);

    done = true;
    audio.join();
    HostedCallSeam::setForTests (nullptr, nullptr);
    PluginScanJob::scanTimeoutMs = ScanChild::kTimeoutMs;

    ASSERT_GT (calls, 0) << "the instance never played";
    EXPECT_EQ (ownAllocations, 0u);
    EXPECT_EQ (ownWaits, 0u);
    EXPECT_EQ (silentWhileSaving, 0);
    RecordProperty ("hosted_calls", calls);
    RecordProperty ("hosted_allocations", static_cast<int> (pluginAllocations));
    RecordProperty ("hosted_lock_waits", static_cast<int> (pluginWaits));
}
