#pragma once

#include "voice/PitchTracker.h"
#include "voice/calibration/VoiceProfile.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

/** The quick voice calibration: listens to the analysis frames and measures a fresh VoiceProfile
    in six steps, the room's noise floor and then the vowels OO, OH, AH, EH and EE, each held four
    times (twice on a low note, twice on a high one).

    The message thread starts and cancels a run, paints the texts and the progress and takes the
    result; the analysis thread feeds the frames. The two meet in one atomic word, the run word,
    which holds the step and a run number. start and cancel only store a new run word; the
    measurements belong to the analysis thread alone, which resets them itself at the first frame
    of a new run, so it never sees them half reset. A step the analysis thread reaches is taken
    with a compare-and-swap against the word it read: a start or cancel in between wins. */
class VoiceCalibrator
{
public:
    enum Step { idle = 0, noiseFloor = 1, vowels = 2, done = 3 };

    static constexpr int kNumSteps = 6;
    static constexpr int kTakesPerVowel = 4;
    /** The frames' rms kept for the noise floor: 1.2 s at up to 64 kHz. */
    static constexpr int kMaxNoiseSamples = 768;
    /** Values kept per take and measure: a vowel held far longer than asked keeps its first
        values, so nothing grows on the analysis thread. */
    static constexpr int kMaxTakeValues = 512;
    static constexpr int kMaxTakes = 8;

    /** Begins a run with a fresh profile at the noise floor. message thread */
    void start() noexcept;

    /** Back to idle from any step; a result not taken is dropped. message thread */
    void cancel() noexcept;

    /** One analysis frame, analysed at sampleRate with a hop of 128 samples. Nothing happens while
        idle or done.
        analysis thread: no allocation, no waiting */
    void processFrame (const PitchTracker::Frame& frame, double sampleRate) noexcept;

    Step getStep() const noexcept { return stepOf (runWord.load (std::memory_order_acquire)); }
    bool isActive() const noexcept;
    /** The result waits from the end of the fifth vowel until the next start or cancel. */
    bool isResultReady() const noexcept { return getStep() == done; }

    /** The measured profile while the result is ready; nothing otherwise. message thread */
    std::optional<VoiceProfile> getResult() const;

    /** The panel's caption, "Step n of 6" and what to do, and its instruction line. */
    juce::String getStepText() const;
    juce::String getInstructionText() const;

    //==============================================================================================
    // Published for the panel: each value whole, possibly a frame apart from the others.
    std::atomic<int> currentVowel { 0 };
    std::atomic<int> takesDone { 0 };
    std::atomic<float> stepProgress { 0.0f };
    std::atomic<bool> tooNoisy { false };
    /** On while the current frame is being captured. */
    std::atomic<bool> voiceActive { false };
    std::atomic<int> framesSeen { 0 };
    /** The latest frame's rms, for a meter. */
    std::atomic<float> meterLevel { 0.0f };

private:
    /** Up to Capacity values of one measure; more are dropped. */
    template <int Capacity>
    struct ValueList
    {
        std::array<float, (size_t) Capacity> values {};
        int count = 0;

        void add (float value) noexcept;
        void clear() noexcept { count = 0; }
        bool isEmpty() const noexcept { return count == 0; }
        /** The element at index in sorted order (clamped into the list); 0 for an empty list. */
        float sortedAt (int index) const noexcept;
        float median() const noexcept { return sortedAt (count / 2); }
        /** Largest minus smallest; 0 for fewer than two values. */
        float range() const noexcept;
    };

    /** One vowel held once: its measures and the frames that make it. */
    struct Take
    {
        ValueList<kMaxTakeValues> f1, f2, brightness, reso, f0;
        std::array<double, VoiceProfile::kShapeBands> shapeSums {};
        int shapeFrames = 0;
        int voicedFrames = 0;
        int silentFrames = 0;

        void clear() noexcept;
    };

    /** The medians of the counted takes of the current vowel. */
    struct TakeMedians
    {
        ValueList<kMaxTakes> f1, f2, brightness, reso, f0;

        void clear() noexcept;
    };

    static Step stepOf (std::uint32_t word) noexcept { return (Step) (word & 3u); }
    static std::uint32_t runOf (std::uint32_t word) noexcept { return word >> 2; }
    static std::uint32_t makeWord (std::uint32_t run, Step step) noexcept { return (run << 2) | (std::uint32_t) step; }

    /** A new run number with step, stored whatever the analysis thread does meanwhile. */
    void handOver (Step step) noexcept;
    /** The analysis thread's move to step; false when a start or cancel came first. */
    bool advance (std::uint32_t& word, Step step) noexcept;

    void beginRun() noexcept;
    void beginVowels() noexcept;
    void measureNoise (const PitchTracker::Frame& frame, std::uint32_t& word) noexcept;
    void measureVowel (const PitchTracker::Frame& frame, std::uint32_t& word) noexcept;
    void addToTake (const PitchTracker::Frame& frame) noexcept;
    void endTake() noexcept;
    void finishVowel (std::uint32_t& word) noexcept;
    double elapsedMs (int frames) const noexcept;

    std::atomic<std::uint32_t> runWord { makeWord (0, idle) };

    // The analysis thread's, from the first frame of a run to its end; read by the message thread
    // only while the result is ready, when no frame writes them.
    std::uint32_t seenRun = 0;
    double inputRate = 48000.0;
    VoiceProfile profile;
    ValueList<kMaxNoiseSamples> noiseSamples;
    int noiseFrames = 0;
    int stepFrames = 0;
    float loudestPeak = 0.0f;
    int vowel = 0;
    int takes = 0;
    Take take;
    TakeMedians takeMedians;
};
