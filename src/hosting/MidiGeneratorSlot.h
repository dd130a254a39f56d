#pragma once

#include "hosting/SlotSpinLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The hosted MIDI-generator slot before the instrument: the plug-in rewrites the block's MIDI
    in place. Changed on the message thread under slotLock; the audio thread tries it once. */
class MidiGeneratorSlot
{
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int kDefaultBlockSize = 512;
    static constexpr int kScratchChannels = 2;

    MidiGeneratorSlot();
    ~MidiGeneratorSlot();

    // audio thread: no allocation, no waiting
    /** Runs the generator on a silent scratch block of numSamples when the slot is free, holds a
        plug-in and 0 < numSamples <= the prepared block size; otherwise the MIDI passes unchanged. */
    void processMidi (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples) noexcept;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double sampleRate = kDefaultSampleRate;
    int blockSize = kDefaultBlockSize;
    juce::AudioBuffer<float> scratch;
    SlotSpinLock slotLock;
    bool prepared = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiGeneratorSlot)
};
