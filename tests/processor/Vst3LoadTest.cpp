/*
 * Loads the built VST3 through JUCE's plug-in hosting and checks what a host gets from it:
 * description, buses, program list, parameters, audio, MIDI and state. Each test loads an instance
 * of its own and stops at a null one before using it. The tests that run audio call prepareToPlay,
 * then processBlock with one buffer for input and output, then releaseResources. The last test
 * also makes a NorvalentoAudioProcessor directly, puts its state inside the hosted plug-in's
 * state, and reads back the MIDI that processBlock leaves in the buffer.
 */
#include "processor/BuildVersion.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/BuiltPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The built bundle loaded the way a host loads it: through JUCE's own VST3 hosting.
namespace
{
// The VST3 wrapper turns each parameter's string id into a number: its hash with the top bit
// cleared. A host sees that number as the parameter's id.
juce::String hostedIdFor (const juce::String& parameterId)
{
    // The hash is a signed int, so it becomes unsigned before the mask and prints without a minus
    // sign. A hash of -1 is 0xffffffff, masked to 0x7fffffff, which gives the text "2147483647".
    return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu);
}

// The result belongs to the plug-in and must not outlive it. It is null when no parameter carries
// the id, so callers check it first.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& parameterId)
{
    // JUCE adds thousands of MIDI-CC stand-in parameters to a hosted VST3, so look by id.
    const auto id = hostedIdFor (parameterId);

    // Parameters of another class have no id to compare, so the cast skips them.
    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == id)
                return p;
    return nullptr;
}

// An error text fails the test but does not stop it, and the instance may still be null. Callers
// therefore need their own ASSERT_NE before the first dereference.
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (juce::PluginDescription& description)
{
    juce::String error;
    // The namespace has to be spelled out, because the plain name would find this one-argument
    // function instead.
    auto instance = nvtest::loadBuiltPlugin (description, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** A buffer wide enough for every bus of the plug-in. */
juce::AudioBuffer<float> makeBlockBuffer (const juce::AudioPluginInstance& plugin, int blockSize)
{
    // Input and output share the buffer, so the larger side decides its width. The floor of 2 lets
    // a test read channel 1 without checking the count: no active input and a stereo output give
    // max (2, 0, 2) = 2.
    return juce::AudioBuffer<float> (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     blockSize);
}
} // namespace

TEST (Vst3Load, DescribesItselfAsMpeInstrument)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr) << "bundle: " << nvtest::builtBundle().getFullPathName();

    EXPECT_EQ (description.name, "Norvalento");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.version, kBuildVersion) << "hosts read the version the window and the state show";
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    // In these calls false means the output side and true the input side. The counts are asserted
    // because getBus gives null for an index that does not exist.
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    ASSERT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Voice Sidechain");
    EXPECT_FALSE (plugin->getBus (true, 0)->isEnabled());

}

TEST (Vst3Load, ItsOneProgramHasAName)
{
    // A host reads the program list through the component's unit info; a nameless program fails
    // VST3 validation. (JUCE's own host lists programs only from two on, so ask the unit info.)
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr);

    // getExtensions calls the visit method that matches the plug-in's format. If that is not the
    // VST3 one, component stays null and the assertion below stops the test.
    struct FindComponent : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);

    // FUnknownPtr asks the component for the interface and is null if it has none. It gives its
    // reference back when it goes out of scope, which is before the plug-in is destroyed because
    // it was declared later.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (component);
    ASSERT_TRUE (units);
    ASSERT_EQ (units->getProgramListCount(), 1);

    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    // The SDK's 16-bit character type and JUCE's differ in name, not in width, hence the cast. The
    // zeroed array keeps the text terminated.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))), "Default");
}

TEST (Vst3Load, ShowsThe130ParametersInOrder)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr);

    struct Expected { juce::String id, name; float defaultValue; };
    std::vector<Expected> expected;
    // Ids count from 0 and names from 1: i = 0 gives "mappedParam0" with "Param 1", and i = 127
    // gives "mappedParam127" with "Param 128". With the two entries after the loop that makes 130.
    for (int i = 0; i < 128; ++i)
        expected.push_back ({ "mappedParam" + juce::String (i), "Param " + juce::String (i + 1), 0.0f });
    expected.push_back ({ "_undo_guard", "_internal", 0.5f });
    expected.push_back ({ "play_trigger", "Play Trigger", 0.0f });

    // Starting at -1 lets the first parameter have index 0.
    int previousIndex = -1;

    for (const auto& e : expected)
    {
        auto* p = findParameter (*plugin, e.id);
        ASSERT_NE (p, nullptr) << e.id;
        EXPECT_EQ (p->getName (128), e.name);
        EXPECT_FLOAT_EQ (p->getDefaultValue(), e.defaultValue) << e.id;
        EXPECT_TRUE (p->isAutomatable()) << e.id;
        // Strictly greater, not one greater: other parameters may lie in between, but the order
        // must hold and two ids may not lead to the same parameter.
        EXPECT_GT (p->getParameterIndex(), previousIndex) << e.id;
        previousIndex = p->getParameterIndex();
    }
}

TEST (Vst3Load, RunsBlocksAndRoundTripsItsState)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr);

    constexpr int blockSize = 256;
    plugin->prepareToPlay (48000.0, blockSize);

    auto audio = makeBlockBuffer (*plugin, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        // Both buffers carry the last block's output after processBlock, so without clearing them
        // it would be fed back in as input.
        audio.clear();
        midi.clear();
        if (block == 1)
        {
            // Both offsets lie inside the 256-sample block, so the note starts and ends within one
            // call, after one block without any MIDI.
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
        }
        plugin->processBlock (audio, midi);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
    }

    // Saving, loading and saving again must give the same bytes, so the plug-in may not write
    // anything that changes from one save to the next.
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (state, again);

    plugin->releaseResources();

    // Prepared again after a release, it still runs.
    plugin->prepareToPlay (44100.0, 64);
    // The second run has another sample rate and a smaller block, so it needs a buffer of 64
    // samples with the same channel count.
    juce::AudioBuffer<float> small (audio.getNumChannels(), 64);
    small.clear();
    midi.clear();
    plugin->processBlock (small, midi);
    plugin->releaseResources();
}

TEST (Vst3Load, SoundsThroughTheBuiltInSynth)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr);

    constexpr int blockSize = 256;
    plugin->prepareToPlay (48000.0, blockSize);
    auto audio = makeBlockBuffer (*plugin, blockSize);
    juce::MidiBuffer midi;
    float before = 0.0f, left = 0.0f, right = 0.0f;

    // Blocks 0 to 3 measure the silence before the note. The other 12 blocks are 3072 samples, or
    // 64 ms at 48 kHz, and the note has to pass a peak of 0.05 within them.
    for (int block = 0; block < 16; ++block)
    {
        audio.clear();
        midi.clear();

        if (block == 4)
            midi.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100), 0);

        plugin->processBlock (audio, midi);

        if (block < 4)
            before = juce::jmax (before, audio.getMagnitude (0, 0, blockSize));
        else
        {
            left = juce::jmax (left, audio.getMagnitude (0, 0, blockSize));
            right = juce::jmax (right, audio.getMagnitude (1, 0, blockSize));
        }
    }

    plugin->releaseResources();
    // Exactly zero: even a tiny noise floor before the first note fails.
    EXPECT_EQ (before, 0.0f);
    EXPECT_GT (left, 0.05f);
    EXPECT_GT (right, 0.05f);
    EXPECT_LE (left, 1.0f);
}

TEST (Vst3Load, ATriggerKeyFromAnotherWritersFilePlaysTheCueAndIsNeverSentOn)
{
    // The sketch: four notes on beats 0..3 and one cue on key 50, in TRIGGER mode. It reaches the
    // plug-in as a host would hand it back, in the hosted component's state.
    NorvalentoAudioProcessor sketch;
    // Pitches 60 to 63 on beats 0, 1, 2 and 3, each half a beat long.
    int pitch = 60;
    for (double beat = 0.0; beat < 4.0; beat += 1.0)
        sketch.noteStore.createNote (pitch++, beat, 0.5);
    TriggerCue cue;
    cue.note = 50;
    sketch.triggerCues.push_back (cue);
    sketch.triggerEnabled = true;
    sketch.commitTriggerChanges();
    juce::MemoryBlock sketchState;
    sketch.getStateInformation (sketchState);

    juce::PluginDescription description;
    constexpr int blockSize = 512;
    juce::String error;
    // Called directly and not through the helper above, since this test also passes its block
    // size.
    auto plugin = nvtest::loadBuiltPlugin (description, error, blockSize);
    ASSERT_NE (plugin, nullptr) << error;

    // JUCE's host keeps a VST3's state as XML with the component's own bytes as base64 text in
    // "IComponent". Saving first gives a valid wrapper, in which just that text is exchanged.
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    // The old text has to go first, because addTextElement appends and the two would be read as
    // one.
    component->deleteAllTextElements();
    component->addTextElement (sketchState.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*xml, hostState);
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

    // The keys, from a file python3-mido wrote: 50 down at beat 0 and up at 1.25, a channel-16
    // note in between.
    juce::MidiFile file;
    juce::FileInputStream in (juce::File (NV_TEST_FIXTURES_DIR).getChildFile ("triggers/trigger_keys.mid"));
    ASSERT_TRUE (in.openedOk());
    ASSERT_TRUE (file.readFrom (in));
    // Must come before the loop below, which multiplies the time stamps by 48000 and so needs
    // seconds, not ticks.
    file.convertTimestampTicksToSeconds();
    juce::MidiBuffer keys;
    for (const auto* event : *file.getTrack (0))
        if (! event->message.isMetaEvent())
            keys.addEvent (event->message, juce::roundToInt (event->message.getTimeStamp() * 48000.0));

    constexpr int releaseSample = 30000;
    // 30000 / 512 = 58, so the key goes up in block 58, at offset 30000 - 29696 = 304.
    constexpr int releaseBlock = releaseSample / blockSize;
    plugin->prepareToPlay (48000.0, blockSize);
    auto audio = makeBlockBuffer (*plugin, blockSize);
    juce::MidiBuffer midi;
    std::vector<std::pair<int, juce::MidiMessage>> out;

    for (int block = 0; block < releaseBlock + 8; ++block)
    {
        audio.clear();
        midi.clear();
        // Takes the events of this block's 512 samples and shifts them to block offsets: the
        // release at 30000 arrives at 304 in block 58.
        midi.addEvents (keys, block * blockSize, blockSize, -block * blockSize);
        plugin->processBlock (audio, midi);

        // After processBlock the buffer holds what the plug-in sends. Adding the block's start
        // turns each offset back into a position in the whole run.
        for (const auto m : midi)
            out.emplace_back (block * blockSize + m.samplePosition, m.getMessage());
    }

    plugin->releaseResources();

    std::vector<int> noteOns;
    int sounding = 0, offsetAfterRelease = 0, channel16 = 0;

    for (const auto& [sample, m] : out)
    {
        EXPECT_FALSE (m.isNoteOnOrOff() && m.getNoteNumber() == 50 && m.getChannel() != 16) << "the trigger key left at " << sample;

        // These events are checked here and then skipped, so that they don't count among the cue's
        // notes.
        if (m.getChannel() == 16)
        {
            ++channel16;
            EXPECT_EQ (m.getNoteNumber(), 70);
            EXPECT_TRUE (m.isNoteOff() || m.getVelocity() == 90);
            continue;
        }

        if (m.isNoteOn())
        {
            noteOns.push_back (sample);
            ++sounding;
        }
        else if (m.isNoteOff())
        {
            --sounding;
            // The limit is the first sample after the release block, 59 * 512 = 30208. A note-off
            // from there on came too late.
            if (sample >= (releaseBlock + 1) * blockSize)
                ++offsetAfterRelease;
        }
    }

    // The press starts beat 0 at once; a note at a block's first sample sounds one sample in, after
    // its expression, so the synth starts it already bent.
    ASSERT_EQ (noteOns.size(), 2u);
    EXPECT_LE (noteOns[0], 1);
    // Beat 1 at 24000 samples a beat. Beat 2 would come at 48000, after the release at 30000, so
    // no third note starts.
    EXPECT_EQ (noteOns[1], 24000);
    // The second note would last until 36000 by itself, but the run ends at 66 * 512 = 33792, so
    // its note-off has to come from the key's release.
    EXPECT_EQ (sounding, 0) << "every note the cue started is off";
    EXPECT_EQ (offsetAfterRelease, 0) << "the last ones in the release block";
    EXPECT_EQ (channel16, 2) << "the channel-16 note passes through, on and off";
}
