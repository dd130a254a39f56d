/*
 * Tests the whole plug-in processor as a host and its editor would use it: buses, parameters,
 * preparation, state, latency and lifetime. Most tests build their own processor and read its
 * members directly, while those that need audio let a ProcessorDriver run blocks through it. Edits
 * made to the cues reach the audio side through commitTriggerChanges, and results from the audio
 * side come back through serviceAudioEvents. The final test checks that a playing block neither
 * allocates nor waits for a lock.
 */
#include "processor/InstanceRegistry.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>


// The sidechain bus exists but is off by default, so a host can load the plug-in as a plain
// instrument and turn the input on later.
TEST (NorvalentoAudioProcessor, DeclaresStereoOutputAndDisabledVoiceSidechain)
{
    NorvalentoAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Norvalento");
    ASSERT_EQ (processor.getBusCount (false), 1);
    ASSERT_EQ (processor.getBusCount (true), 1);

    auto* output = processor.getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());

    auto* sidechain = processor.getBus (true, 0);
    EXPECT_EQ (sidechain->getName(), "Voice Sidechain");
    EXPECT_FALSE (sidechain->isEnabled());
}

TEST (NorvalentoAudioProcessor, AcceptsMonoOrStereoSidechainOnly)
{
    NorvalentoAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set input, output; bool supported; };
    // The sidechain may be off, mono or stereo, but the output has to be stereo. Each refused case
    // breaks one of these two rules.
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::create5point1(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::mono(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // JUCE's checkBusesLayoutSupported turns down a wrong number of buses before it asks the
    // processor. Calling isBusesLayoutSupported directly makes the processor itself handle a
    // layout without an output.
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (noOutput));
}

TEST (NorvalentoAudioProcessor, IsAnMpeInstrumentWithATenSecondTail)
{
    NorvalentoAudioProcessor processor;

    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_TRUE (processor.supportsMPE());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 10.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default"); // a nameless program fails VST3 validation
}

TEST (NorvalentoAudioProcessor, OffersTheHost130ParametersInOrder)
{
    NorvalentoAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 130);

    // IDs count from 0 but names count from 1, so index 0 is "mappedParam0" with the name "Param
    // 1". Saved sessions and host automation can refer to these positions and IDs, so changing
    // either would break them.
    for (int i = 0; i < 128; ++i)
    {
        auto* mapped = dynamic_cast<MappableParameter*> (parameters[i]);
        ASSERT_NE (mapped, nullptr) << i;
        EXPECT_EQ (mapped->getParameterID(), "mappedParam" + juce::String (i));
        EXPECT_EQ (mapped->getName (64), "Param " + juce::String (i + 1));
        EXPECT_EQ (mapped->getIndex(), i);
        EXPECT_EQ (processor.mappedParams[(size_t) i], mapped);
        EXPECT_EQ (processor.getMappedParameter (i), mapped);
    }

    // An index outside 0..127 gives null, so the two fixed parameters at 128 and 129 can't be
    // reached this way.
    EXPECT_EQ (processor.getMappedParameter (-1), nullptr);
    EXPECT_EQ (processor.getMappedParameter (128), nullptr);

    struct Fixed { const char* id; const char* name; int versionHint; float defaultValue; juce::AudioParameterFloat* held; };
    const Fixed fixed[] = {
        { "_undo_guard", "_internal", 0, 0.5f, processor.undoGuardParam },
        { "play_trigger", "Play Trigger", 0, 0.0f, processor.playTriggerParam },
    };

    for (int k = 0; k < 2; ++k)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[128 + k]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p, fixed[k].held);
        EXPECT_EQ (p->getParameterID(), fixed[k].id);
        EXPECT_EQ (p->getName (64), fixed[k].name);
        EXPECT_EQ (p->getVersionHint(), fixed[k].versionHint);
        // AudioParameterFloat makes getDefaultValue private, so the call goes through the base
        // class. It returns the normalised value, which equals the plain one because the range is
        // 0..1.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue(), fixed[k].defaultValue);
        EXPECT_EQ (p->get(), fixed[k].defaultValue);
        EXPECT_EQ (p->range.start, 0.0f);
        EXPECT_EQ (p->range.end, 1.0f);
    }
}

TEST (NorvalentoAudioProcessor, PrepareSizesScratchForSmallAndLargeBlocks)
{
    NorvalentoAudioProcessor processor;

    struct Case { int blockSize, voiceBusSamples, generatorSamples; };
    // Small blocks are raised to a minimum: a block of 8 still gives the generator 16 samples and
    // the voice bus 512. The repeated block of 100 checks that sizes follow the current block and
    // don't stay at the largest one seen.
    const Case cases[] = {
        { 8, 512, 16 },
        { 100, 512, 100 },
        { 1024, 4096, 1024 },
        { 100, 512, 100 }, // shrinking again after a large block
    };

    for (const auto& c : cases)
    {
        processor.prepareToPlay (48000.0, c.blockSize);
        EXPECT_EQ (processor.currentBlockSize, c.blockSize);
        EXPECT_EQ (processor.getVoiceBusScratch().getNumChannels(), 1);
        EXPECT_EQ (processor.getVoiceBusScratch().getNumSamples(), c.voiceBusSamples) << c.blockSize;
        EXPECT_EQ (processor.midiGenerator.blockSize, c.generatorSamples);
        EXPECT_EQ (processor.midiGenerator.scratchBuffer.getNumChannels(), 2);
        EXPECT_EQ (processor.midiGenerator.scratchBuffer.getNumSamples(), c.generatorSamples);
        EXPECT_TRUE (processor.midiGenerator.prepared);
        EXPECT_TRUE (processor.fxChain.prepared);
        EXPECT_TRUE (processor.synthHost.isGraphPrepared());
        // Preparing also clears the trigger state, where -1 means no held cue and no voice for a
        // key.
        EXPECT_EQ (processor.triggerPlayback.heldCue[0], -1);
        EXPECT_EQ (processor.triggerPlayback.voiceOfKey[127], -1);
        processor.releaseResources();
    }

    // Releasing clears the prepared flags but keeps the last sample rate.
    EXPECT_EQ (processor.currentSampleRate, 48000.0);
    EXPECT_FALSE (processor.midiGenerator.prepared);
    EXPECT_FALSE (processor.fxChain.prepared);
    EXPECT_FALSE (processor.synthHost.isGraphPrepared());
}

TEST (NorvalentoAudioProcessor, CueLearnsItsNoteFromTheNextKeyPlayed)
{
    NorvalentoAudioProcessor processor;
    // Both cues start at note 60. Setting anyKey on cue 1 lets the test see that learning a note
    // turns it off.
    processor.triggerCues.resize (2);
    processor.triggerCues[1].anyKey = true;
    // The edits have to be committed before the driver runs, or the audio side would still work
    // with the earlier cue list.
    processor.commitTriggerChanges();
    nvtest::ProcessorDriver driver (processor);

    const auto key = [] (int channel, int note) {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
        return midi;
    };

    Note out;
    NorvalentoAudioProcessor::RecordedEvent event;

    // A learn ended by a state load before the editor applied the note is discarded.
    processor.triggerSnapshots.startCueLearn (1);
    driver.run (1, key (1, 72));
    // The key has been caught by the audio side, but the reset comes before serviceAudioEvents
    // could write it to the cue. The cue therefore keeps note 60 and learning ends.
    processor.resetTriggerPlayState();
    EXPECT_FALSE (processor.serviceAudioEvents (out));
    EXPECT_EQ (processor.triggerCues[1].note, 60);
    EXPECT_EQ (processor.learnCueIndex.load(), -1);

    // With no key in the block, a pending preview is learnt and still sounds.
    processor.triggerSnapshots.startCueLearn (1);
    processor.pushPreviewMidi (juce::MidiMessage::noteOn (16, 74, (juce::uint8) 90));
    // Old output is dropped so that the search below sees just the block with the preview note.
    driver.clearOutput();
    driver.run (1);
    EXPECT_TRUE (std::any_of (driver.output().begin(), driver.output().end(), [] (const nvtest::TimedMidi& m) {
        return m.message.isNoteOn() && m.message.getChannel() == 16 && m.message.getNoteNumber() == 74;
    }));

    // This call writes the learnt note into the cue. It still returns false, because learning a
    // key does not produce a recorded note.
    EXPECT_FALSE (processor.serviceAudioEvents (out));
    EXPECT_EQ (processor.triggerCues[1].note, 74);
    EXPECT_FALSE (processor.triggerCues[1].anyKey);
    EXPECT_EQ (processor.triggerCues[0].note, 60);
    EXPECT_EQ (processor.learnCueIndex.load(), -1);

    // The learnt note reached the audio thread: in trigger mode it starts cue 1.
    processor.playbackMode = 1;
    // Cue 0 still has note 60, so 74 can match cue 1 alone. This works without another commit by
    // the test, so servicing the events must have passed the new note on.
    driver.run (1, key (1, 74));
    EXPECT_EQ (processor.triggerPlayback.lastCueIndex, 1);

    EXPECT_FALSE (processor.popRecordedEvent (event));
}

TEST (NorvalentoAudioProcessor, ReportsLatencyOnlyWhenItChanges)
{
    NorvalentoAudioProcessor processor;
    // The starting value of -1 is no possible latency, so the first refresh counts as a change
    // even when the result is 0.
    EXPECT_EQ (processor.reportedLatencySamples, -1);

    processor.refreshReportedLatency();
    EXPECT_EQ (processor.reportedLatencySamples, 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // A busy effect-slot lock keeps the stored effect latency instead of waiting.
    processor.fxLatencySamples = 64;
    // The refresh runs on the thread that holds the lock, so it must not wait for it. The stored
    // 64 is used instead, and updateLatency later replaces it with the true value of 0.
    processor.fxChain.slotLock.lock();
    processor.refreshReportedLatency();
    processor.fxChain.slotLock.unlock();
    EXPECT_EQ (processor.reportedLatencySamples, 64);
    EXPECT_EQ (processor.getLatencySamples(), 64);

    processor.updateLatency(); // no slot holds a plug-in
    EXPECT_EQ (processor.fxLatencySamples, 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (NorvalentoAudioProcessor, StartsWithTheDocumentDefaults)
{
    NorvalentoAudioProcessor processor;

    EXPECT_EQ (processor.editorW, 1400);
    EXPECT_EQ (processor.editorH, 850);
    // Both numbers of the signature share one atomic integer, 16 bits each, so a reader can't see
    // one changed without the other.
    EXPECT_EQ (processor.timeSignature.load(), (4 << 16) | 4);
    EXPECT_EQ (processor.mpePitchBendRange, 48);
    EXPECT_EQ (processor.monoBendRange, 12);
    EXPECT_EQ (processor.mpeManagerBendRange, 2);
    EXPECT_EQ (processor.midiOutputMode, 0);
    EXPECT_TRUE (processor.useBuiltInSynth);
    EXPECT_FALSE (processor.useSamplerMode);
    EXPECT_EQ (processor.playheadColor, 0xfffbbf24u);
    EXPECT_FLOAT_EQ (processor.viewZoomY, 5.12f);
    EXPECT_EQ (processor.monitoring.padAuditionRequest.load(), -1);
    EXPECT_EQ (processor.monitoring.padVoices[7].pad.load(), -1);
    EXPECT_FALSE (processor.voiceBus.isOpen());
    EXPECT_EQ (processor.voiceBus.getBusIndex(), -1);
    // The reader ID has its lowest bit set, so it is odd and can't be 0.
    EXPECT_EQ (processor.voiceBus.getReaderId() & 1u, 1u);
    EXPECT_FALSE (processor.recorder.isHostInputMode()); // nothing is started before prepareToPlay
    // Repeated calls must return the same scanner, not build a new one.
    EXPECT_EQ (processor.getPluginScanner(), processor.getPluginScanner());
}

namespace
{
// Linux lists each thread of a process as a directory here. Where this path doesn't exist the
// count is 0 both times, and the comparison below still holds.
int threadsInThisProcess()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}
} // namespace

TEST (NorvalentoAudioProcessor, ConstructionStartsNoThread)
{
    const int before = threadsInThisProcess();
    auto processor = std::make_unique<NorvalentoAudioProcessor>();
    // The test allows a lower count, since an unrelated thread may end in the meantime.
    EXPECT_LE (threadsInThisProcess(), before);
    EXPECT_EQ (processor->voiceBus.isOpen(), false);
    EXPECT_FALSE (processor->hardwareMidiIn.midiInputActive.load());
    EXPECT_FALSE (processor->midiBridge.isThreadRunning());
}

TEST (NorvalentoAudioProcessor, OnlyAValidStateRootCountsAsRestored)
{
    NorvalentoAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // JUCE puts 8 bytes in front of the XML, a four-byte marker that reads "VC2!" and a length, so
    // a longer block must hold some content.
    ASSERT_GT (state.getSize(), 8u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (state.getData()), 4), "VC2!");

    // Each load gets a new processor, so a flag set by an earlier state can't carry over.
    const auto load = [] (const juce::MemoryBlock& bytes) {
        NorvalentoAudioProcessor fresh;
        fresh.setStateInformation (bytes.getData(), (int) bytes.getSize());
        return fresh.stateRestored.load();
    };

    juce::MemoryBlock legacy, wrongRoot;
    // The older root name has to stay accepted, or sessions saved under it would no longer load.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Kalvirel"), legacy);
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other"), wrongRoot);
    // The 18 bytes leave out the closing zero. They are longer than the 8-byte header, so the data
    // is refused for its content and not for being too short.
    const juce::MemoryBlock garbage ("not a state at all", 18);

    EXPECT_TRUE (load (state));
    EXPECT_TRUE (load (legacy));
    EXPECT_FALSE (load (wrongRoot));
    EXPECT_FALSE (load (garbage));
    EXPECT_FALSE (load (juce::MemoryBlock()));
}

TEST (NorvalentoAudioProcessor, AliveTokenExpiresWithTheProcessor)
{
    // A weak pointer doesn't keep the token alive, so it expires once the processor, its owner, is
    // gone. Code that runs later can check it before touching the processor.
    std::weak_ptr<float> token;
    {
        NorvalentoAudioProcessor processor;
        token = processor.getAliveToken();
        EXPECT_FALSE (token.expired());
    }
    EXPECT_TRUE (token.expired());
}

//==================================================================================================
// The lifecycle group also runs under valgrind (see tests/CMakeLists.txt): keep it quick.
TEST (NorvalentoAudioProcessorLifecycle, TwentyInARow)
{
    // Each round builds, prepares, runs and destroys a processor, so anything left behind by one
    // meets the next.
    for (int i = 0; i < 20; ++i)
    {
        NorvalentoAudioProcessor processor;
        nvtest::ProcessorDriver driver (processor, 48000.0, 128);
        driver.run (1);
    }
}

TEST (NorvalentoAudioProcessorLifecycle, EightAtOnce)
{
    std::vector<std::unique_ptr<NorvalentoAudioProcessor>> processors;

    for (int i = 0; i < 8; ++i)
    {
        processors.push_back (std::make_unique<NorvalentoAudioProcessor>());
        processors.back()->prepareToPlay (44100.0, 64);
    }

    EXPECT_EQ (InstanceRegistry::get().countOtherInstances (processors[0].get()), 7);

    // Close them out of order, each one unlinking the others that point at it.
    for (size_t i = 1; i < processors.size(); ++i)
        processors[i]->linkNotesFrom (processors[i - 1].get());

    // The order covers both ends of a link: closing 3 first takes the source away from 4, while 7
    // closes before its own source 6. No releaseResources call comes first, so the destructor has
    // to cope with a prepared processor.
    for (size_t i : { 3u, 0u, 7u, 5u, 1u, 6u, 2u, 4u })
        processors[i].reset();

    for (auto& p : processors)
        EXPECT_EQ (p, nullptr);
}


TEST (NorvalentoAudioProcessor, ProcessBlockAllocatesNothingAndNeverWaits)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    driver.playHead.playing = true;
    driver.run (2); // warm-up blocks may size lazily created host-side buffers

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // Room is reserved in advance, so events that processBlock adds don't make the buffer grow and
    // count as an allocation.
    midi.ensureSize (1024);

    // The counters are created last, after the buffers and the warm-up, so they cover the one
    // processBlock call.
    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;
    processor.processBlock (audio, midi);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
}
