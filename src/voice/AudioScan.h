#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Imported audio shown behind the scan overlay, played along with the sketch and analysed into
    notes. Nothing is imported yet: it is never playable. */
class AudioScan
{
public:
    AudioScan();
    ~AudioScan();

    /** Imported audio is loaded and has at least one sample. */
    bool isPlayable() const noexcept;

    // audio thread: no allocation, no waiting
    /** Adds the imported audio lying at the given sketch beats to every channel of the buffer,
        scaled by the scan's gain; nothing when not playable. */
    void renderInto (juce::AudioBuffer<float>& buffer, double startBeat, double beatsPerSample) const noexcept;

    float gain = 1.0f;

private:
    juce::AudioBuffer<float> importedAudio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
