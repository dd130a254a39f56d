#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace nvtest
{
/** A hosted plug-in that does nothing, for slots that must hold one (effects, generators). Counts
    the instances alive, so a test sees that an unloaded slot deleted its plug-in. */
class FakePluginInstance final : public juce::AudioPluginInstance
{
public:
    explicit FakePluginInstance (const juce::String& nameToUse = "Fake Effect")
        : AudioPluginInstance (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                .withOutput ("Out", juce::AudioChannelSet::stereo())),
          name (nameToUse)
    {
        ++alive();
    }

    ~FakePluginInstance() override { --alive(); }

    static std::atomic<int>& alive()
    {
        static std::atomic<int> count { 0 };
        return count;
    }

    void fillInPluginDescription (juce::PluginDescription& description) const override
    {
        description.name = name;
        description.pluginFormatName = "Fake";
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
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

    /** What the plug-in gives as its state. */
    juce::MemoryBlock state;

private:
    juce::String name;
};
} // namespace nvtest
