#pragma once

#include "hosting/SlotChannelFold.h"
#include "hosting/SlotSpinLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** The hosted MIDI-generator slot before the instrument: the plug-in rewrites the block's MIDI
    in place and its audio is thrown away.

    stateMutex serialises everything outside the audio thread (loads, unloads, saves, restores,
    preparing); slotLock is held only while the plug-in pointer is exchanged, and the audio thread
    only tries it once. */
class MidiGeneratorSlot
{
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int kDefaultBlockSize = 512;
    static constexpr int kMinBlockSize = 16;
    static constexpr int kScratchChannels = 2;

    using LoadDone = std::function<void (bool ok, const juce::String& message)>;

    MidiGeneratorSlot();
    ~MidiGeneratorSlot();

    void prepareToPlay (double newSampleRate, int newBlockSize);
    void releaseResources();

    // audio thread: no allocation, no waiting
    /** Runs the generator on a silent scratch block of numSamples when it is not bypassed, the
        slot is free, holds a plug-in and 0 < numSamples <= the prepared block size; otherwise the
        MIDI passes unchanged. */
    void processMidi (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples) noexcept;

    /** Loads the plug-in in the file, asynchronously; the last completion to arrive wins. The
        description comes from the description cache or the scan child. */
    void loadPlugin (const juce::String& path, juce::AudioPluginFormatManager& formats, LoadDone done);

    /** The end of a load: the best layout the plug-in accepts, prepared, installed; bypass cleared. */
    void installInstance (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path, const LoadDone& done);

    void unloadPlugin();

    /** The "MidiGenerator" element: "bypass" always; file, name and state while a generator is
        loaded or kept missing. */
    std::unique_ptr<juce::XmlElement> getState();

    void restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                       std::function<void()> onRestored);

    std::function<void()> onWillReplace;
    std::atomic<bool> bypass { false };
    std::atomic<juce::uint32> lastProcessMs { 0 };
    std::atomic<int> generation { 0 };
    SlotSpinLock slotLock;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    SlotChannelFold fold;       // changes hands with the plug-in, under slotLock
    juce::String name;
    juce::String file;
    bool missing = false;       // restored without its file: kept so the next save keeps it
    juce::String savedState;    // the missing generator's state text
    juce::AudioBuffer<float> scratchBuffer;
    double sampleRate = kDefaultSampleRate;
    int blockSize = kDefaultBlockSize;
    bool prepared = false;
    std::shared_ptr<bool> aliveToken;
    std::recursive_mutex stateMutex;

private:
    std::unique_ptr<juce::AudioPluginInstance> takePlugin();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiGeneratorSlot)
};
