/*
 * Drives the host's audio path and checks what reaches the hosted instance and what comes out of
 * the host. An insertion starts a mute counted in samples and leaves an MPE configuration pending;
 * the blocks rendered next run the mute down, and the first audible one sends the configuration.
 * Tests that need sound at once set muteSamplesRemaining to 0 after the insertion. The last two
 * tests share churn(), which renders, automates and swaps instances on three threads at the same
 * time.
 */
#include "hosting/SynthHost.h"

#include "support/AllocationCounter.h"
#include "support/HostedInstances.h"
#include "support/LockWaitCounter.h"
#include "support/MpeNotes.h"
#include "support/PluginInstanceStub.h"
#include "support/ProcessorDriver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
using nvtest::kRate;
using nvtest::kBlock;

// Largest absolute sample over all channels, so negative peaks count too. A result of exactly 0
// means that every sample is zero; a buffer without channels also gives 0.
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

    return peak;
}

/** Points FixSynth's MIDI log at a file for the scope. */
struct ScopedMidiLog
{
    // The variable belongs to the whole process: an earlier value is overwritten, and the
    // destructor removes the variable instead of putting that value back.
    explicit ScopedMidiLog (const juce::File& f) : file (f) { ::setenv ("FIXSYNTH_MIDI_LOG", f.getFullPathName().toRawUTF8(), 1); }
    ~ScopedMidiLog() { ::unsetenv ("FIXSYNTH_MIDI_LOG"); }

    // Reads the file at the time of the call, so call it once the instance has finished writing.
    // Trimming the end avoids an empty last line.
    juce::StringArray lines() const { return juce::StringArray::fromLines (file.loadFileAsString().trimEnd()); }

    juce::File file;
};

/** An instance that keeps every block's MIDI as "sample: bytes" lines, to see exactly what the
    host hands over. */
class RecordingInstance final : public nvtest::PluginInstanceStub
{
public:
    RecordingInstance() : PluginInstanceStub ("Recorder") {}

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override
    {
        // Adds an entry even for a block without MIDI, so blocks.size() is the number of
        // processBlock calls that got through to the instance.
        auto& lines = blocks.emplace_back();

        for (const auto event : midi)
            lines.add (juce::String (event.samplePosition) + ": "
                       + juce::String::toHexString (event.data, event.numBytes).toUpperCase());
    }

    std::vector<juce::StringArray> blocks;
};

// The MIDI expected in a block that opens with an MPE configuration: on channel 1, registered
// parameter 6 is selected, the member channel count is sent as data entry, and the parameter is
// deselected again. Everything sits at sample 0, ahead of the note.
juce::StringArray configurationThen (int memberChannels, const juce::String& note)
{
    // The count is written as two upper-case hex digits to match the recorder: 15 becomes "0F" and
    // 0 becomes "00".
    return { "0: B0 65 00", "0: B0 64 06", "0: B0 06 " + juce::String::toHexString (memberChannels).paddedLeft ('0', 2).toUpperCase(),
             "0: B0 65 7F", "0: B0 64 7F", note };
}

} // namespace

TEST (SynthHost, AFreshFixSynthIsMutedForTwoSecondsAndDropsThatMidi)
{
    nvtest::TempFolder temp;
    ScopedMidiLog log (temp.file ("midi.log"));
    // Declared before the host, which keeps a pointer to it, so it outlives the host.
    const std::atomic<int> outputMode { 0 };
    SynthHost host;
    host.outputModeSource = &outputMode;
    host.prepareToPlay (kRate, kBlock);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
    // Two seconds at 48 kHz: 2 x 48,000 = 96,000 samples.
    EXPECT_EQ (host.muteSamplesRemaining.load(), 96000);
    EXPECT_EQ (host.pendingMpeMemberChannels.load(), 15);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 10);

    // 188 blocks cover the 96,000 muted samples: silent whatever the MIDI.
    for (int block = 0; block < 188; ++block)
    {
        host.processBlock (audio, notes);
        // 96,000 / 512 is 187.5, so the mute runs out in the middle of the 188th block. That block
        // must still be silent to its end.
        ASSERT_EQ (peakOf (audio), 0.0f) << "block " << block;
    }

    EXPECT_EQ (host.pendingMpeMemberChannels.load(), 15) << "kept for the first audible block";

    for (int block = 0; block < 3; ++block)
    {
        host.processBlock (audio, notes);
        EXPECT_GT (peakOf (audio), 0.0f);
    }

    // -1 stands for nothing pending: the first audible block has taken the request.
    EXPECT_EQ (host.pendingMpeMemberChannels.load(), -1);
    host.unloadPlugin(); // FixSynth writes its log as it goes

    // Only the three audible blocks' notes reached the instance, at their sample.
    const auto lines = log.lines();
    juce::StringArray noteLines;

    // Note-on for channel 2 is 91, note 69 is 45 and velocity 100 is 64 in hex. The filter leaves
    // out the configuration messages, which are logged as well.
    for (const auto& line : lines)
        if (line.endsWith ("91 45 64"))
            noteLines.add (line);

    // The log's block numbers start at 0 with the first audible block, so the muted ones never
    // reached the instance's own count.
    EXPECT_EQ (noteLines, (juce::StringArray { "block 0 sample 10 91 45 64", "block 1 sample 10 91 45 64", "block 2 sample 10 91 45 64" }))
        << lines.joinIntoString ("\n");
}

TEST (SynthHost, TheMpeConfigurationOpensTheFirstAudibleBlockOnce)
{
    struct Case
    {
        const char* what;
        int outputMode;
        std::vector<int> requestsAfterFirstAudibleBlock;
        int firstCount;
        int secondCount; // -1: no configuration in the second block
    };

    // Output mode 0 asks for 15 member channels and mode 1 for none. In the third row, requests 0
    // and 15 arrive between two blocks: the later one replaces the earlier, and it is sent
    // although 15 was already in force. In the last row, 99 comes out as 15.
    const Case cases[] = {
        { "MPE", 0, {}, 15, -1 },
        { "pitch wheel sends 0", 1, {}, 0, -1 },
        { "two switches send the last only", 0, { 0, 15 }, 15, 15 },
        { "a count is clamped", 1, { 99 }, 0, 15 },
    };

    for (const auto& c : cases)
    {
        const std::atomic<int> outputMode { c.outputMode };
        SynthHost host;
        host.outputModeSource = &outputMode;
        host.prepareToPlay (kRate, kBlock);
        auto owned = std::make_unique<RecordingInstance>();
        // Ownership moves into the host on the next line; the reference stays usable because this
        // test never unloads the instance.
        auto& recorder = *owned;
        ASSERT_TRUE (nvtest::insertInstance (host, std::move (owned), "Recorder", "/plugins/Recorder.vst3"));

        juce::AudioBuffer<float> audio (2, kBlock);
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);

        // 188 muted blocks and the first audible one, which has to be over before the requests
        // below are made.
        for (int block = 0; block < 189; ++block)
            host.processBlock (audio, notes);

        for (const int request : c.requestsAfterFirstAudibleBlock)
            host.requestMpeConfiguration (request);

        host.processBlock (audio, notes);
        host.processBlock (audio, notes);

        ASSERT_EQ (recorder.blocks.size(), 3u) << c.what << ": muted blocks never reach the instance";
        EXPECT_EQ (recorder.blocks[0], configurationThen (c.firstCount, "0: 91 45 64")) << c.what;

        if (c.secondCount < 0)
            EXPECT_EQ (recorder.blocks[1], juce::StringArray ("0: 91 45 64")) << c.what;
        else
            EXPECT_EQ (recorder.blocks[1], configurationThen (c.secondCount, "0: 91 45 64")) << c.what;

        // The third block carries the note alone: a configuration is sent once, and the host adds
        // nothing to the caller's MIDI buffer, which is reused for every block.
        EXPECT_EQ (recorder.blocks[2], juce::StringArray ("0: 91 45 64")) << c.what;
    }
}

TEST (SynthHost, ExtraOutputPairsFoldOntoTheStereoOutput)
{
    SynthHost host;
    host.prepareToPlay (kRate, kBlock);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynth6Bundle()));
    // The host's first insertion gets node id 101; the end of this test follows the count to 103.
    EXPECT_EQ (host.pluginNodeId, 101u);

    // Counted once the aux pairs were switched on.
    EXPECT_EQ (host.pluginOutputChannels, 6);
    EXPECT_EQ (host.getHostedInstance()->getTotalNumOutputChannels(), 6);
    host.muteSamplesRemaining = 0;

    juce::MidiBuffer midi;

    for (const int length : { kBlock, 100, 1 })
    {
        juce::AudioBuffer<float> audio (2, length);
        host.processBlock (audio, midi);
        // Left is the sum of the first channel of each pair, 0.09, and right the sum of the
        // second, 0.12. Looking at the last sample on one side and the first on the other covers
        // both ends of the block.
        EXPECT_NEAR (audio.getSample (0, length - 1), 0.01f + 0.03f + 0.05f, 1e-6f) << length;
        EXPECT_NEAR (audio.getSample (1, 0), 0.02f + 0.04f + 0.06f, 1e-6f) << length;
    }

    struct Case
    {
        const char* what;
        std::function<void()> before;
        int length;
    };

    // The rows run in order on one host. The last one prepares it again after the release, so that
    // the silence comes from the missing instance alone.
    const Case silentCases[] = {
        { "longer than prepared", [] {}, 600 },
        { "released", [&host] { host.releaseResources(); }, kBlock },
        { "no instance", [&host] { host.prepareToPlay (kRate, kBlock); host.unloadPlugin(); }, kBlock },
    };

    for (const auto& c : silentCases)
    {
        c.before();
        juce::AudioBuffer<float> audio (2, c.length);
        // A new AudioBuffer holds undefined samples, so it is zeroed first. The left channel is
        // then filled with 1.0, which means the silence checked below has to be written by the
        // host.
        audio.applyGain (0.0f);
        juce::FloatVectorOperations::fill (audio.getWritePointer (0), 1.0f, c.length);
        host.processBlock (audio, midi);
        EXPECT_EQ (peakOf (audio), 0.0f) << c.what;
    }

    // Ids keep counting for the life of the host; a second insertion replaces the first's node.
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
    EXPECT_EQ (host.pluginNodeId, 102u);
    EXPECT_EQ (host.pluginOutputChannels, 2);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynth6Bundle()));
    EXPECT_EQ (host.pluginNodeId, 103u);
    EXPECT_EQ (host.graph.getNodeForId (juce::AudioProcessorGraph::NodeID { 102 }), nullptr);
    EXPECT_NE (host.graph.getNodeForId (juce::AudioProcessorGraph::NodeID { 103 }), nullptr);
    EXPECT_EQ (host.getPluginName(), "FixSynth6");
    EXPECT_EQ (host.currentFilePath, host.currentDescription.fileOrIdentifier);
    // Three connections in all, although this instance has six outputs and replaced another one.
    EXPECT_EQ (host.graph.getConnections().size(), 3u);
}

namespace
{
/** An in-process instrument that neither allocates nor locks in its block: a tone on each held
    member channel through a "Cutoff" smoother, so that what the audio thread counts is the
    host's own doing. */
class QuietSynth final : public nvtest::PluginInstanceStub
{
public:
    // The first parameter added has index 0, which processBlock reads and the first churn test
    // automates.
    QuietSynth() : PluginInstanceStub ("Quiet")
    {
        addHostedParameter (std::make_unique<Value> ("Cutoff", 1.0f));
    }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        // Takes the pitch of the block's last note-on, whatever its channel. Note-offs are
        // ignored, so the tone goes on once it has started; until then held is 0, the phase stands
        // still and the output is silent.
        for (const auto event : midi)
            if (event.numBytes == 3 && (event.data[0] & 0xF0) == 0x90)
                held = event.data[1];

        const float cutoff = getParameters()[0]->getValue();

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            phase += 0.05f * (float) held / 64.0f;
            // A one-pole smoother: cutoff 1 follows the sine directly, and the floor of 0.01 still
            // closes 1 % of the gap per sample at cutoff 0, so the output cannot freeze.
            smoothed += juce::jmax (0.01f, cutoff) * (0.1f * std::sin (phase) - smoothed);
            audio.setSample (0, i, smoothed);
            audio.setSample (1, i, smoothed);
        }
    }

private:
    int held = 0;
    float phase = 0.0f, smoothed = 0.0f;
};

// Plain fields without atomics: the audio thread writes its counts, the message thread writes
// failedInsertions, and they are read together only after both joins.
struct ChurnResult
{
    std::size_t allocations = 0, frees = 0, waits = 0;
    int audibleBlocks = 0, failedInsertions = 0;
};

/** Renders on an audio thread while the message thread inserts and removes an instance 200
    times and a third thread automates parameter `automatedIndex`; counts what the audio thread
    allocated and waited for. */
ChurnResult churn (SynthHost& host, std::function<std::unique_ptr<juce::AudioPluginInstance>()> makeInstance, int automatedIndex)
{
    ChurnResult result;
    std::atomic<bool> done { false };
    std::atomic<int> blocksRendered { 0 };
    const auto midi = nvtest::eightMpeNotes();

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        auto blockMidi = midi;
        // Constructed after the buffer and the MIDI copy, whose own allocations are therefore over
        // before the counters exist.
        nvtest::AllocationCounter allocations;
        nvtest::LockWaitCounter waits;

        while (! done.load())
        {
            // audio thread: no allocation, no waiting
            host.processBlock (buffer, blockMidi);
            // peakOf runs while the counters are active, so it must not allocate or lock either.
            result.audibleBlocks += peakOf (buffer) > 0.0f ? 1 : 0;
            ++blocksRendered;
        }

        result.allocations = allocations.count();
        result.frees = allocations.frees();
        result.waits = waits.count();
    });

    std::thread automation ([&]
    {
        // Sweeps 0.00 to 0.99 over and over, also in the gaps where no instance is inserted.
        for (int i = 0; ! done.load(); ++i)
            host.trySetPluginParameter (automatedIndex, (float) (i % 100) / 100.0f);
    });

    for (int round = 0; round < 200; ++round)
    {
        if (! host.insertCreatedInstance ({}, makeInstance()))
        {
            ++result.failedInsertions;
            continue;
        }

        // Without this, the two-second mute would keep most of the short rounds silent. The wait
        // below asks for three blocks because the one under way may have begun before the
        // insertion: from a count of 10, block 11 may be partial, while 12 and 13 are whole.
        host.muteSamplesRemaining = 0;

        // Let the audio thread take at least two whole blocks from this instance.
        for (const int start = blocksRendered.load(); blocksRendered.load() < start + 3;)
            std::this_thread::yield();

        host.unloadPlugin();
        // Has to hold as soon as unloadPlugin returns, while the audio thread goes on rendering.
        EXPECT_EQ (host.audioInUse.load(), nullptr);
    }

    // Both threads use locals of this function by reference, so they must be joined before it
    // returns.
    done = true;
    audio.join();
    automation.join();
    return result;
}
} // namespace

TEST (SynthHost, RendersWithoutWaitingOrAllocatingWhileInsertedRemovedAndAutomated)
{
    SynthHost host;
    host.prepareToPlay (kRate, kBlock);
    const auto result = churn (host, [] { return std::make_unique<QuietSynth>(); }, 0);

    // These two checks come first because the zeros below would mean nothing if no instance had
    // gone in or sounded.
    EXPECT_EQ (result.failedInsertions, 0);
    EXPECT_GT (result.audibleBlocks, 0);
    EXPECT_EQ (result.allocations, 0u);
    EXPECT_EQ (result.frees, 0u);
    EXPECT_EQ (result.waits, 0u);
}

TEST (SynthHost, FixSynthSurvivesInsertionRemovalAndAutomationWhileItRenders)
{
    SynthHost host;
    host.prepareToPlay (kRate, kBlock);
    const auto description = nvtest::describeBundle (host, nvtest::fixSynthBundle());
    int cutoffIndex = -1;

    {
        // Created only to look up the parameter's index, and destroyed with this scope before
        // churn() starts.
        auto probe = nvtest::createFromBundle (host, description);
        ASSERT_NE (probe, nullptr);
        cutoffIndex = probe->getParameters().indexOf (nvtest::findParameterNamed (*probe, "Cutoff"));
        // indexOf gives -1 for a parameter that is not found.
        ASSERT_GE (cutoffIndex, 0);
    }

    const auto result = churn (host, [&] { return nvtest::createFromBundle (host, description); }, cutoffIndex);
    EXPECT_EQ (result.failedInsertions, 0);
    EXPECT_GT (result.audibleBlocks, 0);

    // The framework's VST3 adapter itself takes uncontended locks every block and now and then
    // grows a channel list on the audio thread; FixSynth's own block does neither. Recorded, not
    // asserted: the host's share is held to zero by the test above.
    ::testing::Test::RecordProperty ("audioThreadAllocations", (int) result.allocations);
    ::testing::Test::RecordProperty ("audioThreadWaits", (int) result.waits);
}
