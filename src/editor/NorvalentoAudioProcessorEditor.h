#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class NorvalentoAudioProcessor;

/** The editor window: exists only while the host shows it. */
class NorvalentoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kDefaultWidth = 1400;
    static constexpr int kDefaultHeight = 850;

    explicit NorvalentoAudioProcessorEditor (NorvalentoAudioProcessor& processor);
    ~NorvalentoAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    NorvalentoAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvalentoAudioProcessorEditor)
};
