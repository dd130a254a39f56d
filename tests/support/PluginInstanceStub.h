#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace nvtest
{
/** A hosted instance made inside the test's own process. Everything a plug-in must answer is
    answered plainly (no editor, one program, the `state` bytes as its state), so that a test
    writes only what it is about: its block, its editor, its parameters. */
class PluginInstanceStub : public juce::AudioPluginInstance
{
public:
    /** An instrument by default: MIDI in, one stereo output. */
    explicit PluginInstanceStub (const juce::String& nameToUse, bool takesMidi = true,
                                 const BusesProperties& buses = BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
        : AudioPluginInstance (buses), name (nameToUse), midiIn (takesMidi)
    {
    }

    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.name = name;
        description.pluginFormatName = "Stub";
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return midiIn; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override { dest = state; }
    void setStateInformation (const void*, int) override {}

    /** What the instance gives as its state. */
    juce::MemoryBlock state;

    /** A plain 0..1 parameter with a name, safe to set from any thread. */
    class Value final : public juce::AudioPluginInstance::HostedParameter
    {
    public:
        Value (const juce::String& parameterName, float defaultValue)
            : label (parameterName), initial (defaultValue), value (defaultValue)
        {
        }

        float getValue() const override { return value.load(); }
        void setValue (float newValue) override { value = newValue; }
        float getDefaultValue() const override { return initial; }
        juce::String getName (int) const override { return label; }
        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
        juce::String getParameterID() const override { return label.toLowerCase(); }

    private:
        const juce::String label;
        const float initial;
        std::atomic<float> value;
    };

private:
    const juce::String name;
    const bool midiIn;
};
} // namespace nvtest
