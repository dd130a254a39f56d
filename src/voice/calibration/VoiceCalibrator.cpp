#include "voice/calibration/VoiceCalibrator.h"

#include "model/Clamp01.h"
#include "voice/DecibelFloor.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The hop the live analysis runs at: every frame is 128 samples later than the one before. */
constexpr double kCalibrationHop = 128.0;

constexpr double kNoiseMeasureMs = 1200.0;
/** Three quarters of the quiet frames must lie at or below this rms: a room any louder would
    set the gates above a soft voice. */
constexpr float kMaxNoiseRms = 0.02f;
constexpr double kNoisePercentile = 0.75;

// A frame is sung when it is above both; the values themselves are not.
constexpr float kVoicedRms = 0.008f;
constexpr float kVoicedConfidence = 0.55f;

/** A take counts once it was held this long with formants seen: shorter holds never settle. */
constexpr double kMinTakeMs = 420.0;
constexpr int kMinTakeF2Values = 5;
/** The pause that ends a take. */
constexpr double kTakeEndSilenceMs = 120.0;
/** How long a take fills the progress bar. */
constexpr double kTakeProgressMs = 700.0;
/** A vowel with at least one counted take ends after this, so a singer who cannot reach the high
    notes still gets through. */
constexpr double kVowelPatienceMs = 14000.0;

/** Levels below the smallest gain read as its level; and never below -100 dB. */
constexpr float kSmallestGain = 0.000001f;
constexpr float kProfileFloorDb = -100.0f;
constexpr float kShapeNormEpsilon = 0.000001f;

/** How the singer finds each vowel, in template order. */
constexpr std::array<const char*, VoiceProfile::kNumVowels> kVowelExamples {
    "as in b-OO-t", "as in b-OA-t", "as in f-A-ther", "as in b-E-d", "as in b-EE-t"
};

float levelDb (float gain) noexcept
{
    return gainToDecibelsFloor (std::max (gain, kSmallestGain), kProfileFloorDb);
}

float midiNoteToHz (float note) noexcept
{
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

juce::String stepPrefix (int step)
{
    return "Step " + juce::String (step) + " of " + juce::String (VoiceCalibrator::kNumSteps) + "   ";
}
} // namespace

//==================================================================================================
template <int Capacity>
void VoiceCalibrator::ValueList<Capacity>::add (float value) noexcept
{
    // Kept out: a value that is no number would break the sorting of every later median.
    if (count < Capacity && std::isfinite (value))
        values[(size_t) count++] = value;
}

template <int Capacity>
float VoiceCalibrator::ValueList<Capacity>::sortedAt (int index) const noexcept
{
    if (count == 0)
        return 0.0f;

    auto scratch = values;
    const auto end = scratch.begin() + count;
    const auto nth = scratch.begin() + juce::jlimit (0, count - 1, index);
    std::nth_element (scratch.begin(), nth, end);
    return *nth;
}

template <int Capacity>
float VoiceCalibrator::ValueList<Capacity>::range() const noexcept
{
    if (count < 2)
        return 0.0f;

    const auto [lo, hi] = std::minmax_element (values.begin(), values.begin() + count);
    return *hi - *lo;
}

void VoiceCalibrator::Take::clear() noexcept
{
    f1.clear();
    f2.clear();
    brightness.clear();
    reso.clear();
    f0.clear();
    shapeSums.fill (0.0);
    shapeFrames = 0;
    voicedFrames = 0;
    silentFrames = 0;
}

void VoiceCalibrator::TakeMedians::clear() noexcept
{
    f1.clear();
    f2.clear();
    brightness.clear();
    reso.clear();
    f0.clear();
}

//==================================================================================================
void VoiceCalibrator::start() noexcept
{
    // What the panel shows at once; the analysis thread sets them again when it takes the run up.
    currentVowel.store (0);
    takesDone.store (0);
    stepProgress.store (0.0f);
    tooNoisy.store (false);
    framesSeen.store (0);
    handOver (noiseFloor);
}

void VoiceCalibrator::cancel() noexcept
{
    handOver (idle);
}

void VoiceCalibrator::handOver (Step step) noexcept
{
    // Only this thread changes the run number, so the load and the store need no loop: a step the
    // analysis thread takes in between is overwritten, and its later swaps fail.
    const auto word = runWord.load (std::memory_order_relaxed);
    runWord.store (makeWord (runOf (word) + 1, step), std::memory_order_release);
}

bool VoiceCalibrator::advance (std::uint32_t& word, Step step) noexcept
{
    const auto next = makeWord (runOf (word), step);

    if (! runWord.compare_exchange_strong (word, next, std::memory_order_acq_rel, std::memory_order_acquire))
        return false;

    word = next;
    return true;
}

bool VoiceCalibrator::isActive() const noexcept
{
    const auto step = getStep();
    return step == noiseFloor || step == vowels;
}

std::optional<VoiceProfile> VoiceCalibrator::getResult() const
{
    // Done is the analysis thread's last word of a run, stored after its last write to the profile.
    if (! isResultReady())
        return std::nullopt;

    return profile;
}

//==================================================================================================
void VoiceCalibrator::processFrame (const PitchTracker::Frame& frame, double rate) noexcept
{
    auto word = runWord.load (std::memory_order_acquire);
    const auto step = stepOf (word);

    if (step != noiseFloor && step != vowels)
        return;

    if (runOf (word) != seenRun)
    {
        seenRun = runOf (word);
        beginRun();
    }

    // A rate that is no number would hold every step forever.
    inputRate = std::isfinite (rate) && rate > 1.0 ? rate : 1.0;
    framesSeen.fetch_add (1);
    meterLevel.store (frame.rms);

    if (step == noiseFloor)
        measureNoise (frame, word);
    else
        measureVowel (frame, word);
}

double VoiceCalibrator::elapsedMs (int frames) const noexcept
{
    // Frames times the hop first: at 48 kHz 450 frames come to exactly 1200 ms.
    return (double) frames * kCalibrationHop * 1000.0 / inputRate;
}

void VoiceCalibrator::beginRun() noexcept
{
    profile = VoiceProfile();
    noiseSamples.clear();
    noiseFrames = 0;
    tooNoisy.store (false);
    beginVowels();
}

void VoiceCalibrator::beginVowels() noexcept
{
    stepFrames = 0;
    loudestPeak = 0.0f;
    vowel = 0;
    takes = 0;
    take.clear();
    takeMedians.clear();
    currentVowel.store (0);
    takesDone.store (0);
    stepProgress.store (0.0f);
}

void VoiceCalibrator::measureNoise (const PitchTracker::Frame& frame, std::uint32_t& word) noexcept
{
    voiceActive.store (true);
    ++noiseFrames;
    noiseSamples.add (frame.rms);
    stepProgress.store ((float) clamp01 (elapsedMs (noiseFrames) / kNoiseMeasureMs));

    if (elapsedMs (noiseFrames) < kNoiseMeasureMs)
        return;

    const int count = noiseSamples.count;
    const float floorRms = noiseSamples.sortedAt ((int) (kNoisePercentile * count));

    if (floorRms <= kMaxNoiseRms)
    {
        tooNoisy.store (false);
        profile.noiseFloorDb = levelDb (floorRms);
        beginVowels();
        advance (word, vowels);
        return;
    }

    // Too loud: measure again until the room is quiet.
    tooNoisy.store (true);
    noiseFrames = 0;
    noiseSamples.clear();
    stepProgress.store (0.0f);
}

void VoiceCalibrator::measureVowel (const PitchTracker::Frame& frame, std::uint32_t& word) noexcept
{
    ++stepFrames;

    if (frame.rms > kVoicedRms && frame.confidence > kVoicedConfidence)
    {
        voiceActive.store (true);
        addToTake (frame);
        return;
    }

    voiceActive.store (false);

    if (take.voicedFrames >= 1)
    {
        ++take.silentFrames;

        if (elapsedMs (take.silentFrames) >= kTakeEndSilenceMs)
            endTake();
    }

    const bool allTakes = takes >= kTakesPerVowel;
    const bool patienceOver = elapsedMs (stepFrames) > kVowelPatienceMs && takes >= 1;

    if (allTakes || patienceOver)
        finishVowel (word);
}

void VoiceCalibrator::addToTake (const PitchTracker::Frame& frame) noexcept
{
    ++take.voicedFrames;
    take.silentFrames = 0;
    loudestPeak = std::max (loudestPeak, frame.peak);

    if (frame.f1Hz > 0.0f)
        take.f1.add (frame.f1Hz);

    if (frame.f2Hz > 0.0f)
        take.f2.add (frame.f2Hz);

    if (frame.hasShape)
    {
        for (size_t band = 0; band < take.shapeSums.size(); ++band)
            take.shapeSums[band] += frame.shape[band];

        ++take.shapeFrames;
    }

    take.brightness.add (frame.brightness);

    if (frame.reso >= 0.0f)
        take.reso.add (frame.reso);

    if (frame.pitch > 0.0f)
        take.f0.add (midiNoteToHz (frame.pitch));

    stepProgress.store ((float) clamp01 (elapsedMs (take.voicedFrames) / kTakeProgressMs));
}

void VoiceCalibrator::endTake() noexcept
{
    const bool counts = elapsedMs (take.voicedFrames) >= kMinTakeMs && ! take.f1.isEmpty()
                        && take.f2.count >= kMinTakeF2Values;

    if (counts)
    {
        const float takePitch = take.f0.median();

        if (take.shapeFrames > 0)
        {
            // The first two takes are sung low, the last two high.
            auto& shape = profile.vowels[(size_t) vowel].shapes[takes < 2 ? 0u : 1u];
            const auto k = (float) shape.reps;
            double squares = 0.0;

            for (size_t band = 0; band < shape.v.size(); ++band)
            {
                shape.v[band] = (float) (take.shapeSums[band] / take.shapeFrames) + k * shape.v[band];
                squares += (double) shape.v[band] * shape.v[band];
            }

            if (const auto length = (float) std::sqrt (squares); length > kShapeNormEpsilon)
                for (auto& value : shape.v)
                    value /= length;

            shape.f0 = (k * shape.f0 + takePitch) / (k + 1.0f);
            shape.reps += 1;
        }

        takeMedians.f1.add (take.f1.median());
        takeMedians.f2.add (take.f2.median());
        takeMedians.brightness.add (take.brightness.median());
        takeMedians.reso.add (take.reso.median());
        takeMedians.f0.add (takePitch);
        takesDone.store (++takes);
    }

    // Too short or without formants: dropped without a word, and the singer holds it again.
    take.clear();
    stepProgress.store (0.0f);
}

void VoiceCalibrator::finishVowel (std::uint32_t& word) noexcept
{
    auto& t = profile.vowels[(size_t) vowel];
    t.f1 = takeMedians.f1.median();
    t.f2 = takeMedians.f2.median();
    t.f1Spread = takeMedians.f1.range();
    t.f2Spread = takeMedians.f2.range();
    t.brightness = takeMedians.brightness.median();
    t.reso = takeMedians.reso.median();
    t.f0 = takeMedians.f0.median();
    t.reps = takes;

    // A take still under way when the patience ran out belongs to no vowel.
    takeMedians.clear();
    take.clear();
    takes = 0;
    stepFrames = 0;
    takesDone.store (0);
    stepProgress.store (0.0f);

    if (++vowel < VoiceProfile::kNumVowels)
    {
        currentVowel.store (vowel);
        return;
    }

    profile.loudPeakDb = levelDb (loudestPeak);
    profile.haveLevels = true;
    advance (word, done);
}

//==================================================================================================
juce::String VoiceCalibrator::getStepText() const
{
    switch (getStep())
    {
        case noiseFloor:
            return stepPrefix (1) + (tooNoisy.load() ? "Too much noise - wait for quiet" : "Stay quiet");

        case vowels:
        {
            const int index = currentVowel.load();
            const auto shown = (size_t) juce::jlimit (0, VoiceProfile::kNumVowels - 1, index);
            return stepPrefix (index + 2) + "Sing " + VoiceProfile::kVowelNames[shown] + "   " + kVowelExamples[shown]
                   + (takesDone.load() < 2 ? "   -  LOW note" : "   -  HIGH note");
        }

        case done:
            return "Profile captured";

        case idle:
        default:
            return {};
    }
}

juce::String VoiceCalibrator::getInstructionText() const
{
    switch (getStep())
    {
        case noiseFloor:
            return "Measuring your room's noise floor - do not sing yet";

        case vowels:
        {
            const int held = takesDone.load();
            return juce::String (held < 2 ? "Comfortably LOW pitch. " : "Now clearly HIGHER - same vowel. ")
                   + "Hold about a second, then pause.   Hold " + juce::String (held + 1) + " of "
                   + juce::String (kTakesPerVowel);
        }

        case done:
            return "Saved and applied";

        case idle:
        default:
            return {};
    }
}
