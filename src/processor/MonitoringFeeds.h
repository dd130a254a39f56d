#pragma once

#include "hosting/SlotSpinLock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** One sounding trigger-pad sample. The audio thread starts voices before it tries the pad lock
    and the message thread frees the audition slot's voices while holding it, so the fields are
    atomics: neither side ever sees a half-written voice. */
struct PadVoice
{
    /** Slot being played; -1 = free. */
    std::atomic<juce::int32> pad { -1 };
    /** Next sample of the slot to play. */
    std::atomic<juce::int32> position { 0 };
    std::atomic<float> gain { 1.0f };
};

/** A note that the block's outgoing MIDI holds on one member channel, for the oscilloscope. */
struct VisualizerVoice
{
    bool active = false;
    juce::int32 note = 0;
    /** Semitones. */
    float bend = 0.0f;
};

/** The latest fired trigger pad as the voice engine reports it: it writes the slot, velocity and
    cut flag and then raises its fire counter. */
struct PadHitReport
{
    int fireCount = 0;
    int slot = 0;
    int velocity = 0;
    bool cutSelf = false;
};

/** The tail of the audio block: what it leaves for the interface to read (sounding notes and
    their display pitches, output levels, the editor's scope rings, the oscilloscope's sample rings
    and frequency readouts), the trigger-pad voices it mixes in, the output mute and the latency
    test's 1 kHz beep.

    The processor calls the audio-thread steps in the block's order: updateSoundingNotes,
    startRequestedPadVoices, mixPadVoices, (effect chain), measureOutput, (imported audio,
    metronome, recording display), finishBlock. The interface reads the atomics without locks. */
class MonitoringFeeds
{
public:
    static constexpr int kNumMidiChannels = 16;
    static constexpr int kNumPadSlots = 9;
    static constexpr int kNumKitPadSlots = 8;
    static constexpr int kAuditionSlot = 8;
    static constexpr int kNumPadVoices = 8;
    static constexpr float kAuditionGain = 0.9f;
    static constexpr int kScopeRingSize = 4096;
    static constexpr int kScopeStep = 16;
    static constexpr int kVisualizerRingSize = 16384;
    static constexpr int kFirstMemberChannel = 2;
    static constexpr int kLastMemberChannel = 15;
    static constexpr double kTestToneFrequencyHz = 1000.0;
    static constexpr double kTestToneSeconds = 0.2;
    static constexpr double kTestToneFadeSeconds = 0.002;
    static constexpr float kTestToneLevel = 0.5f;

    MonitoringFeeds() = default;

    //==============================================================================================
    // Audio thread, in the block's order.

    /** Sounding-note masks and per-channel display pitches from the keys forwarded to the
        instrument. soundingKeys iterates ints (channel x 256 + note) in ascending order;
        channelBend holds 16 bends in -1..1, channel 1 first; bendRange is in semitones.
        audio thread: no allocation, no waiting */
    template <typename KeySet>
    void updateSoundingNotes (const KeySet& soundingKeys, const float* channelBend, float bendRange) noexcept
    {
        std::uint64_t mask[2] = { 0, 0 };
        juce::int32 channelBits = 0;

        for (const int key : soundingKeys)
        {
            const int note = key & 127;
            mask[note >> 6] |= std::uint64_t { 1 } << (note & 63);

            const int channel = (key >> 8) & 0xFF;

            if (channel < 1 || channel > kNumMidiChannels || (channelBits & (1 << (channel - 1))) != 0)
                continue;

            // Keys ascend, so the first key of a channel is its lowest note.
            channelDisplayPitch[(size_t) channel - 1].store (bendRange * channelBend[channel - 1] + (float) note,
                                                             std::memory_order_relaxed);
            channelBits |= 1 << (channel - 1);
        }

        soundingNoteMask[0].store (mask[0], std::memory_order_relaxed);
        soundingNoteMask[1].store (mask[1], std::memory_order_relaxed);
        displayPitchChannels.store (channelBits, std::memory_order_relaxed);
    }

    /** Starts the audition the voice panel asked for, then the latest pad hit since the last
        block (however many hits the counter advanced by).
        audio thread: no allocation, no waiting */
    void startRequestedPadVoices (const PadHitReport& latestHit) noexcept;

    /** Starts one pad voice: with cut, the slot's earlier voices are freed first; then the first
        free voice is taken, or else the one that has played longest (the lower index on a tie).
        audio thread: no allocation, no waiting */
    void startPadVoice (int slot, float gain, bool cut) noexcept;

    /** Mixes the sounding pad voices into the block, when the pad lock is free (one attempt: a
        busy lock costs one block of pad audio, never a wait). Voices that reach their slot's end
        are freed.
        audio thread: no allocation, no waiting */
    void mixPadVoices (juce::AudioBuffer<float>& buffer) noexcept;

    /** Output peak levels and the editor's scope rings, from the block after the effect chain.
        audio thread: no allocation, no waiting */
    void measureOutput (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Adds voice-bus input samples to the input scope's running sum.
        audio thread: no allocation, no waiting */
    void addScopeInput (const float* samples, int numSamples) noexcept;

    /** The last steps of the block: the mute, the oscilloscope feed (while its window is open)
        from the audio and the MIDI handed to the host, then the test tone, which sounds even while
        the output is muted.
        audio thread: no allocation, no waiting */
    void finishBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi, int mpePitchBendRange,
                      double sampleRate) noexcept;

    // audio thread: no allocation, no waiting
    void feedVisualizer (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& hostMidi,
                         int mpePitchBendRange) noexcept;

    // audio thread: no allocation, no waiting
    void addTestTone (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept;

    //==============================================================================================
    // Message thread.

    /** Loads a voice trigger kit pad's sample (already at the processor's sample rate) into slot
        min(pad, 7) under the pad lock. Voices of other slots keep playing; a voice of this slot
        that is now past the end is freed at the next mix. Returns false for a negative pad. */
    bool loadPadSample (int pad, const juce::AudioBuffer<float>& sample);

    /** Auditions a sample: under the pad lock it becomes slot 8 and every voice playing slot 8 is
        freed; after the lock is released the audio thread is asked to start it once. */
    void auditionSample (const juce::AudioBuffer<float>& sample);

    /** Starts one 200 ms beep of the latency test. */
    void startTestTone (double sampleRate) noexcept;

    //==============================================================================================
    // Sounding notes: bit n of word 0 is note n (0..63), bit n - 64 of word 1 is note n (64..127).
    std::array<std::atomic<std::uint64_t>, 2> soundingNoteMask {};
    /** Pitch in semitones (note plus bend) of the lowest sounding note, channel 1 first. */
    std::array<std::atomic<float>, kNumMidiChannels> channelDisplayPitch {};
    /** Bit c - 1 set when channel c has a sounding note whose pitch was written this block. */
    std::atomic<juce::int32> displayPitchChannels { 0 };

    // Trigger pads: slots 0..7 are the kit's pads, slot 8 the audition sample.
    std::array<juce::AudioBuffer<float>, kNumPadSlots> padSamples;
    std::array<std::atomic<juce::int32>, kNumPadSlots> padSampleLengths {};
    SlotSpinLock padLock;
    std::atomic<juce::int32> padAuditionRequest { -1 };
    juce::int32 lastFireCount = 0;
    std::array<PadVoice, kNumPadVoices> padVoices;

    // Levels after the effect chain.
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> outputPeakLeft { 0.0f };
    std::atomic<float> outputPeakRight { 0.0f };

    // The editor's scope: one entry per 16 output samples, published by scopeWriteIndex.
    std::array<std::atomic<float>, kScopeRingSize> scopeInRing {};
    std::array<std::atomic<float>, kScopeRingSize> scopeOutRing {};
    std::atomic<juce::int32> scopeWriteIndex { 0 };
    juce::int32 scopeInCount = 0;
    juce::int32 scopeOutCount = 0;
    float scopeInSum = 0.0f;
    float scopeOutSum = 0.0f;

    /** A ring of output samples that the oscilloscope reads behind its write index. */
    struct VisualizerRing
    {
        std::array<std::atomic<float>, kVisualizerRingSize> samples {};
        std::atomic<juce::int32> writeIndex { 0 };

        void write (float sample) noexcept
        {
            const auto index = writeIndex.load (std::memory_order_relaxed);
            samples[(size_t) index].store (sample, std::memory_order_relaxed);
            writeIndex.store ((index + 1) % kVisualizerRingSize, std::memory_order_release);
        }
    };

    // Oscilloscope feed, written only while its window is open.
    std::atomic<bool> visualizerActive { false };
    VisualizerRing visualizerLeft;
    VisualizerRing visualizerRight;
    /** Indexed by MIDI channel number; member channels 2..15 are used. */
    std::array<VisualizerVoice, kNumMidiChannels> visualizerVoices {};
    std::atomic<float> lastNoteFrequency { 0.0f };
    std::atomic<float> lowestFrequency { 0.0f };
    std::atomic<float> highestFrequency { 0.0f };

    /** Set by the editor: the block's audio is cleared near its end. */
    std::atomic<bool> outputMuted { false };

    // Latency test beep.
    std::atomic<juce::int32> testToneRemaining { 0 };
    double testTonePhase = 0.0;

private:
    void freeVoicesOfSlot (int slot) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MonitoringFeeds)
};
