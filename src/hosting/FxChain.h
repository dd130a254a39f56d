#pragma once

#include "hosting/SlotChannelFold.h"
#include "hosting/SlotSpinLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The four hosted effect slots after the instrument.

    Signal path of a block: × generatorGain → slot 0 → slot 1 → slot 2 → slot 3 → × masterGain;
    each slot processes in place, is blended with its own dry copy by its mix and scaled by its gain.

    Two locks keep the audio running: stateMutex serialises everything outside the audio thread
    (loads, unloads, swaps, saves, restores, preparing), and slotLock is held only for the moment a
    plug-in pointer is exchanged. The audio thread tries slotLock once per block and lets the audio
    through with only the two gains when it is busy. */
class FxChain
{
public:
    static constexpr int kNumSlots = 4;
    static constexpr int kMinBlockSize = 16;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int kDefaultBlockSize = 512;
    static constexpr float kFullyWetMix = 0.999f;
    static constexpr int kScratchChannels = 2;
    static constexpr int kMidiReserveBytes = 98312;
    static constexpr int kLearnCodeSlotFactor = 100000;

    using LoadDone = std::function<void (bool ok, const juce::String& message)>;

    /** One effect slot. The flags and levels are single atomic words that the mixer writes and
        the audio thread reads without a lock. */
    struct FxSlot
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        SlotChannelFold fold;       // changes hands with the plug-in, under slotLock
        juce::String name;
        juce::String file;
        juce::String pluginClass;   // which class of the file (PluginDescriber::classIdOf)
        std::atomic<bool> bypass { false };
        std::atomic<bool> recvMidi { false };
        std::atomic<float> mix { 1.0f };
        std::atomic<float> gain { 1.0f };
        bool missing = false;       // restored without its file, or its load failed: kept so the next save keeps it
        bool pending = false;       // restored, its load still on its way: saved as the document had it
        juce::String savedState;    // the missing or pending plug-in's state text
    };

    /** Listens to one slot's plug-in while Learn runs and catches the first parameter touched. */
    struct FxLearnGesture final : public juce::AudioProcessorListener
    {
        std::atomic<int>* target = nullptr;
        int slot = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    };

    FxChain();
    ~FxChain();

    void prepareToPlay (double newSampleRate, int newBlockSize);
    void releaseResources();

    // audio thread: no allocation, no waiting
    void processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead, juce::MidiBuffer* midi) noexcept;

    // audio thread: no allocation, no waiting
    /** True when a slot that is not bypassed receives MIDI, whether or not it holds a plug-in. */
    bool anySlotReceivesMidi() const noexcept;

    /** Loads the plug-in in the file into slot 0..3, asynchronously. Its description comes from
        the description cache or the scan child, never from loading the plug-in here. Only the
        newest request per slot installs; a superseded one never calls done. */
    void loadSlotPlugin (int slot, const juce::String& path, juce::AudioPluginFormatManager& formats, LoadDone done,
                         const juce::String& pluginClass = {});

    /** The end of a load: gives the instance the best layout it accepts (stereo, else mono folded
        onto both channels, else its own), prepares it and installs it in the slot with default
        levels. */
    void installSlotInstance (int slot, std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& path,
                              const LoadDone& done);

    void unloadSlot (int slot);

    /** Exchanges two slots whole: plug-in, name, file, levels, MIDI flag, missing mark and the
        Learn listener, so a moved effect keeps everything it had. */
    void swapSlots (int a, int b);

    /** The "FxChain" element; missing slots and restored slots whose load has not landed are
        written back with their kept state. */
    std::unique_ptr<juce::XmlElement> getState();

    /** Empties every slot, then loads or marks missing each "Slot" child. Until its load lands a
        restored slot keeps its file and state for the next save; a load that fails leaves it
        missing, reported through onSlotMissing. onRestored runs after each restored load. */
    void restoreState (const juce::XmlElement& element, juce::AudioPluginFormatManager& formats,
                       std::function<void()> onRestored);

    /** Detaches every Learn listener and forgets the caught parameter. */
    void endLearn();

    /** Sum of the reported latencies of the loaded, active slots. Caller holds slotLock. */
    int sumActiveLatencySamples() const;

    std::atomic<float> masterGain { 1.0f };
    std::atomic<float> generatorGain { 1.0f };
    std::atomic<int> generation { 0 };
    std::function<void (int slot)> onSlotWillChange;
    std::function<void (int slot, const juce::String& name)> onSlotMissing;
    std::array<FxSlot, kNumSlots> slots;
    std::shared_ptr<bool> aliveToken;
    std::array<std::atomic<std::uint64_t>, kNumSlots> loadTickets {};
    SlotSpinLock slotLock;
    std::recursive_mutex stateMutex;
    juce::AudioBuffer<float> scratchBuffer;
    juce::MidiBuffer scratchMidi;
    double sampleRate = kDefaultSampleRate;
    int blockSize = kDefaultBlockSize;
    bool prepared = false;

    bool learning = false;
    std::atomic<int> learnedParameterCode { -1 };
    std::array<FxLearnGesture, kNumSlots> learnGestures;
    std::array<juce::AudioPluginInstance*, kNumSlots> learnTargets {};
    int learnPollCount = 0;
    std::array<std::vector<float>, kNumSlots> learnSnapshots;
    std::array<std::vector<bool>, kNumSlots> learnJitterMasks;

private:
    void detachLearn (int slot);
    /** The restored slot keeps its file, name and state as missing, and the owner hears of it. */
    void markMissing (int slot);
    std::unique_ptr<juce::AudioPluginInstance> takeSlotPlugin (int slot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxChain)
};
