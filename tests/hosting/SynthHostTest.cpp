#include "hosting/SynthHost.h"

#include "support/AllocationCounter.h"
#include "support/HostedInstances.h"
#include "support/LockWaitCounter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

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
    explicit ScopedMidiLog (const juce::File& f) : file (f) { ::setenv ("FIXSYNTH_MIDI_LOG", f.getFullPathName().toRawUTF8(), 1); }
    ~ScopedMidiLog() { ::unsetenv ("FIXSYNTH_MIDI_LOG"); }

    juce::StringArray lines() const { return juce::StringArray::fromLines (file.loadFileAsString().trimEnd()); }

    juce::File file;
};

/** An instance that keeps every block's MIDI as "sample: bytes" lines, to see exactly what the
    host hands over. */
class RecordingInstance final : public juce::AudioPluginInstance
{
public:
    RecordingInstance() : AudioPluginInstance (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())) {}

    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = "Recorder"; }
    const juce::String getName() const override { return "Recorder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override
    {
        auto& lines = blocks.emplace_back();

        for (const auto event : midi)
            lines.add (juce::String (event.samplePosition) + ": "
                       + juce::String::toHexString (event.data, event.numBytes).toUpperCase());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::vector<juce::StringArray> blocks;
};

juce::StringArray configurationThen (int memberChannels, const juce::String& note)
{
    return { "0: B0 65 00", "0: B0 64 06", "0: B0 06 " + juce::String::toHexString (memberChannels).paddedLeft ('0', 2).toUpperCase(),
             "0: B0 65 7F", "0: B0 64 7F", note };
}

/** Eight MPE notes on member channels 2..9, each with a bend, at the start of the block. */
juce::MidiBuffer eightMpeNotes()
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int i = 0; i < 8; ++i)
    {
        midi.addEvent (juce::MidiMessage::pitchWheel (2 + i, 8192 + 100 * i), 0);
        midi.addEvent (juce::MidiMessage::noteOn (2 + i, 60 + 3 * i, (juce::uint8) 100), 0);
    }

    return midi;
}
} // namespace

TEST (SynthHost, AFreshFixSynthIsMutedForTwoSecondsAndDropsThatMidi)
{
    nvtest::TempFolder temp;
    ScopedMidiLog log (temp.file ("midi.log"));
    const std::atomic<int> outputMode { 0 };
    SynthHost host;
    host.outputModeSource = &outputMode;
    host.prepareToPlay (kRate, kBlock);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynthBundle()));
    EXPECT_EQ (host.muteSamplesRemaining.load(), 96000);
    EXPECT_EQ (host.pendingMpeMemberChannels.load(), 15);

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 10);

    // 188 blocks cover the 96,000 muted samples: silent whatever the MIDI.
    for (int block = 0; block < 188; ++block)
    {
        host.processBlock (audio, notes);
        ASSERT_EQ (peakOf (audio), 0.0f) << "block " << block;
    }

    EXPECT_EQ (host.pendingMpeMemberChannels.load(), 15) << "kept for the first audible block";

    for (int block = 0; block < 3; ++block)
    {
        host.processBlock (audio, notes);
        EXPECT_GT (peakOf (audio), 0.0f);
    }

    EXPECT_EQ (host.pendingMpeMemberChannels.load(), -1);
    host.unloadPlugin(); // FixSynth writes its log as it goes

    // Only the three audible blocks' notes reached the instance, at their sample.
    const auto lines = log.lines();
    juce::StringArray noteLines;

    for (const auto& line : lines)
        if (line.endsWith ("91 45 64"))
            noteLines.add (line);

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
        auto& recorder = *owned;
        ASSERT_TRUE (nvtest::insertInstance (host, std::move (owned), "Recorder", "/plugins/Recorder.vst3"));

        juce::AudioBuffer<float> audio (2, kBlock);
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);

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

        EXPECT_EQ (recorder.blocks[2], juce::StringArray ("0: 91 45 64")) << c.what;
    }
}

TEST (SynthHost, ExtraOutputPairsFoldOntoTheStereoOutput)
{
    SynthHost host;
    host.prepareToPlay (kRate, kBlock);
    ASSERT_TRUE (nvtest::insertBundle (host, nvtest::fixSynth6Bundle()));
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
        EXPECT_NEAR (audio.getSample (0, length - 1), 0.01f + 0.03f + 0.05f, 1e-6f) << length;
        EXPECT_NEAR (audio.getSample (1, 0), 0.02f + 0.04f + 0.06f, 1e-6f) << length;
    }

    struct Case
    {
        const char* what;
        std::function<void()> before;
        int length;
    };

    const Case silentCases[] = {
        { "longer than prepared", [] {}, 600 },
        { "released", [&host] { host.releaseResources(); }, kBlock },
        { "no instance", [&host] { host.prepareToPlay (kRate, kBlock); host.unloadPlugin(); }, kBlock },
    };

    for (const auto& c : silentCases)
    {
        c.before();
        juce::AudioBuffer<float> audio (2, c.length);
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
    EXPECT_EQ (host.graph.getConnections().size(), 3u);
}

TEST (SynthHost, RendersWithoutWaitingOrAllocatingWhileInsertedRemovedAndAutomated)
{
    SynthHost host;
    host.prepareToPlay (kRate, kBlock);
    const auto description = nvtest::describeBundle (host, nvtest::fixSynthBundle());
    const auto midi = eightMpeNotes();

    // What FixSynth itself costs for a block of those notes plus a configuration message: the
    // host may add nothing to it.
    std::size_t baselineWaits = 0;
    int cutoffIndex = -1;

    {
        auto alone = nvtest::createFromBundle (host, description);
        ASSERT_NE (alone, nullptr);
        alone->prepareToPlay (kRate, kBlock);
        cutoffIndex = alone->getParameters().indexOf (nvtest::findParameterNamed (*alone, "Cutoff"));
        ASSERT_GE (cutoffIndex, 0);

        juce::MidiBuffer withConfiguration;
        withConfiguration.ensureSize (4096);
        juce::AudioBuffer<float> audio (2, kBlock);

        for (int i = 0; i < 3; ++i)
        {
            withConfiguration.clear();

            for (int k = 0; k < 5; ++k)
                withConfiguration.addEvent (juce::MidiMessage::controllerEvent (1, 100, 0), 0);

            withConfiguration.addEvents (midi, 0, kBlock, 0);
            nvtest::LockWaitCounter waits;
            alone->processBlock (audio, withConfiguration);
            baselineWaits = juce::jmax (baselineWaits, waits.count());
        }
    }

    std::atomic<bool> done { false };
    std::atomic<int> blocksRendered { 0 };
    std::size_t allocations = 0, frees = 0, worstWaits = 0;
    int audibleBlocks = 0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer blockMidi = midi;
        blockMidi.ensureSize (4096);
        nvtest::AllocationCounter counter;

        while (! done.load())
        {
            nvtest::LockWaitCounter waits;
            // audio thread: no allocation, no waiting
            host.processBlock (buffer, blockMidi);
            worstWaits = juce::jmax (worstWaits, waits.count());
            audibleBlocks += peakOf (buffer) > 0.0f ? 1 : 0;
            ++blocksRendered;
        }

        allocations = counter.count();
        frees = counter.frees();
    });

    std::thread automation ([&]
    {
        for (int i = 0; ! done.load(); ++i)
            host.trySetPluginParameter (cutoffIndex, (float) (i % 100) / 100.0f);
    });

    for (int round = 0; round < 200; ++round)
    {
        auto instance = nvtest::createFromBundle (host, description);

        if (! host.insertCreatedInstance (description, std::move (instance)))
        {
            ADD_FAILURE() << "round " << round;
            break;
        }

        // JUCE's VST3 adapter grows its event list at an instance's first notes. While the
        // instance is still muted the audio thread does not call it, so it is warmed here.
        {
            juce::AudioBuffer<float> warm (2, kBlock);
            auto warmMidi = midi;
            host.getHostedInstance()->processBlock (warm, warmMidi);
        }

        host.muteSamplesRemaining = 0;

        // Let the audio thread take at least two whole blocks from this instance.
        for (const int start = blocksRendered.load(); blocksRendered.load() < start + 3;)
            std::this_thread::yield();

        host.unloadPlugin();
        EXPECT_EQ (host.audioInUse.load(), nullptr);
    }

    done = true;
    audio.join();
    automation.join();

    EXPECT_GT (audibleBlocks, 0);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (frees, 0u);
    EXPECT_LE (worstWaits, baselineWaits) << "the host itself never waits";
}
