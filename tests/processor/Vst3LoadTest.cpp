#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// The built bundle loaded the way a host loads it: through JUCE's own VST3 hosting.
namespace
{
juce::File builtBundle()
{
    // The binary lives at Norvalento.vst3/Contents/<arch>/Norvalento.so.
    return juce::File (NV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // JUCE adds thousands of MIDI-CC stand-in parameters to a hosted VST3, so look by id.
    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == id)
                return p;
    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());

    if (found.isEmpty())
        return nullptr;

    description = *found.getFirst();
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 256, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
} // namespace

TEST (Vst3Load, DescribesItselfAsMpeInstrument)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr) << "bundle: " << builtBundle().getFullPathName();

    EXPECT_EQ (description.name, "Norvalento");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
}

TEST (Vst3Load, RunsBlocksAndRoundTripsItsState)
{
    juce::PluginDescription description;
    auto plugin = loadBuiltPlugin (description);
    ASSERT_NE (plugin, nullptr);

    constexpr int blockSize = 256;
    plugin->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (juce::jmax (2, plugin->getTotalNumInputChannels(),
                                                plugin->getTotalNumOutputChannels()),
                                    blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        audio.clear();
        midi.clear();
        if (block == 1)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
        }
        plugin->processBlock (audio, midi);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
    }

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (state, again);

    plugin->releaseResources();
    juce::ignoreUnused (findParameter);
}
