#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>

/** The metronome click that the processor adds to its output while the transport plays: an
    accented click on the first beat of each bar and a plain click on the other beats.

    Two sounds are available: two short recorded clicks embedded in the program, played sample by
    sample at the host's rate, or two synthesized sine blips rebuilt for every sample rate. The
    processor calls prepare() inside prepareToPlay (under its lock, so the audio thread never reads
    a click while it is rebuilt) and processBlock() after the effect chain and the level meters, so
    the click is neither processed by the effects nor metered. */
class Metronome
{
public:
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr double kAccentFrequencyHz = 659.26;
    static constexpr double kBeatFrequencyHz = 440.0;
    static constexpr double kSynthClickSeconds = 0.15;
    static constexpr double kSynthAttackSeconds = 0.003;
    static constexpr double kSynthReleaseSeconds = 0.03;
    static constexpr float kSynthClickPeak = 0.55f;
    /** Gain applied on top of metroVol when a click is mixed. */
    static constexpr float kClickGain = 1.5f;
    /** metroSound value that selects the synthesized pair; any other value plays the recorded clicks. */
    static constexpr int kSynthesizedSound = 1;

    /** Builds the synthesized clicks for 44,100 Hz, then decodes the two embedded recorded clicks. */
    Metronome();

    /** Rebuilds the synthesized clicks for the sample rate (44,100 Hz when it is 0 or less).
        Call only where the audio thread cannot be mixing (prepareToPlay, under the processor lock). */
    void prepare (double sampleRate);

    /** Schedules a click when a beat starts inside the block and mixes the clicks that are sounding.

        startPpq and endPpq are the block's position range in quarter notes; numerator and
        denominator the sketch's time signature. A click that begins near the end of a block goes on
        sounding in the following blocks, also after the metronome is switched off.
        audio thread: no allocation, no waiting */
    void processBlock (juce::AudioBuffer<float>& buffer, double startPpq, double endPpq, bool playing,
                       int numerator, int denominator) noexcept;

    /** Fills the buffer with one synthesized click: a sine at the frequency with a linear attack of
        3 ms and a linear release over the last 30 ms of its 150 ms, peaking at 0.55. */
    static void buildSynthClick (juce::AudioBuffer<float>& click, double sampleRate, double frequencyHz);

    /** Decodes a WAV file held in memory into the buffer. A file that does not decode leaves the
        buffer unchanged and returns false. */
    static bool loadRecordedClick (juce::AudioBuffer<float>& click, const void* wavData, std::size_t numBytes);

    //==============================================================================================
    /** Clicks are scheduled while set; toggled from the editor's toolbar. */
    std::atomic<bool> metronomeOn { false };
    /** Click volume; saved with the document as "metroVol". */
    std::atomic<float> metroVol { 1.0f };
    /** kSynthesizedSound for the synthesized clicks, anything else for the recorded ones; saved
        with the document as "metroSound". */
    std::atomic<int> metroSound { 0 };

    const juce::AudioBuffer<float>& getSampleAccentClick() const noexcept { return sampleAccentClick; }
    const juce::AudioBuffer<float>& getSampleBeatClick() const noexcept { return sampleBeatClick; }
    const juce::AudioBuffer<float>& getSynthAccentClick() const noexcept { return synthAccentClick; }
    const juce::AudioBuffer<float>& getSynthBeatClick() const noexcept { return synthBeatClick; }

    /** Asks for one click at the start of the next block, whether or not the transport plays: the
        roll's count-in clicks before playback starts. Message thread. */
    void requestClick (bool accented) noexcept
    {
        (accented ? accentClickRequested : beatClickRequested).store (true, std::memory_order_release);
    }

    /** Takes a pending request (tests and the audio block); true when one was pending. */
    bool takeClickRequest (bool accented) noexcept
    {
        return (accented ? accentClickRequested : beatClickRequested).exchange (false, std::memory_order_acq_rel);
    }

    /** Beat index of the last click started, -1 when none (audio thread's view). */
    int getLastClickBeat() const noexcept { return lastClickBeat; }

private:
    // audio thread: no allocation, no waiting
    static void mixClick (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& click,
                          int& position, int& offset, float gain) noexcept;

    int accentClickOffset = 0;
    int beatClickOffset = 0;
    juce::AudioBuffer<float> sampleAccentClick, sampleBeatClick;
    juce::AudioBuffer<float> synthAccentClick, synthBeatClick;
    int accentClickPos = -1;
    int beatClickPos = -1;
    int lastClickBeat = -1;
    std::atomic<bool> accentClickRequested { false };
    std::atomic<bool> beatClickRequested { false };

    JUCE_DECLARE_NON_COPYABLE (Metronome)
};
