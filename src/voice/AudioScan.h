#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** Imported audio shown behind the scan overlay, played along with the sketch and analysed into
    notes. The import and its analysis are not built yet; setImportedAudio is where the import
    will hand its audio over. */
class AudioScan
{
public:
    AudioScan();
    ~AudioScan();

    /** Imported audio is loaded and has at least one sample. */
    bool isPlayable() const noexcept;

    /** Takes imported audio (message thread, while the audio thread does not render the scan). */
    void setImportedAudio (juce::AudioBuffer<float> audio);

    // audio thread: no allocation, no waiting
    /** Adds the imported audio lying at the given sketch beats to every channel of the buffer,
        scaled by the scan's gain; nothing when not playable. */
    void renderInto (juce::AudioBuffer<float>& buffer, double startBeat, double beatsPerSample) const noexcept;

    float gain = 1.0f;

    /** Scan solo: while the scan plays, the block's own audio is silenced so that only the
        imported audio is heard. */
    std::atomic<bool> scanSolo { false };

private:
    juce::AudioBuffer<float> importedAudio;
    std::atomic<bool> playable { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioScan)
};
