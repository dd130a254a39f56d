/*
 * Gathers voice samples into rings and turns the newest 1024 of them into one analysis result per
 * hop. After a successful prepare, pushSample stores each sample at full rate, adds a low-passed
 * one to a second ring when decimation is on, and reports when a frame is due. analyseFrame then
 * copies the window, measures its levels, leaves early on silence and otherwise runs the spectral,
 * formant and pitch stages in that order. Run counters, held levels and onset state carry over
 * between frames, so frames must be analysed in stream order.
 */
#include "voice/PitchTracker.h"

#include "model/ClampToInt.h"
#include "voice/PitchTrackerMaths.h"

#include <algorithm>
#include <cmath>

using namespace pitch_tracker_maths;

namespace
{
constexpr float kSilenceRms = 0.0001f;
// Applied once per frame, not per second: the held level halves in about 693 frames, whatever the
// hop.
constexpr float kRmsHoldDecay = 0.999f;
constexpr float kGrowlSilenceDecay = 0.9f;
constexpr int kUnvoicedRunForReset = 8;

/** The decimator's nine taps: a short low-pass ahead of dropping samples. They add up to 0.816;
    the pitch stage's normalised measure does not depend on the level. */
constexpr std::array<float, 9> kDecimatorTaps { 0.0119f, 0.0451f, 0.101f, 0.158f, 0.184f,
                                                0.158f, 0.101f, 0.0451f, 0.0119f };

float sanitisedSample (float x) noexcept
{
    // Tested before the clamp because NaN fails both of clamp's comparisons and would pass through
    // it into every later sum.
    if (! std::isfinite (x))
        return 0.0f;

    return std::clamp (x, -PitchTracker::kMaxSampleMagnitude, PitchTracker::kMaxSampleMagnitude);
}
} // namespace

PitchTracker::PitchTracker() = default;

PitchTracker::~PitchTracker() = default;

bool PitchTracker::prepare (double newSampleRate, int newHopSize)
{
    // A rate of 0, below 0 or not finite would give a zero spectrum bin and lag ranges cast from
    // infinities: the tracker stays silent until it gets a rate it can work with.
    if (! std::isfinite (newSampleRate) || newSampleRate <= 0.0 || newSampleRate > kMaxSampleRate)
    {
        prepared = false;
        return false;
    }

    sampleRate = newSampleRate;
    hopSize = std::clamp (newHopSize, kMinHop, kMaxHop);

    inputRing.fill (0.0f);
    inputWrite = inputFill = hopCounter = 0;
    samplesSeen = 0;
    decimatedRing.fill (0.0f);
    decimatedWrite = decimatedFill = decimationPhase = 0;
    delayLine.fill (0.0f);
    nsdf.fill (0.0f);
    lastLag = 0;
    framesSincePitch = 999;

    // The formant envelope is evaluated at the 128 axis points of every voiced frame at the rate
    // of the stream decimated by 4: its cosines and sines depend only on that rate.
    const double decimatedRate = sampleRate / 4.0;
    for (int i = 0; i < kEnvelopePoints; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * envelopeAxisHz (i) / decimatedRate;
        for (int k = 1; k <= kLpcOrder; ++k)
        {
            envelopeCos[(size_t) i][(size_t) k - 1] = std::cos (k * w);
            envelopeSin[(size_t) i][(size_t) k - 1] = std::sin (k * w);
        }
    }

    prepared = true;
    return true;
}

// analysis thread: no allocation, no waiting
bool PitchTracker::pushSample (float x) noexcept
{
    x = sanitisedSample (x);

    inputRing[(size_t) inputWrite] = x;
    inputWrite = (inputWrite + 1) % kRingSize;
    inputFill = std::min (inputFill + 1, kRingSize);
    ++samplesSeen;

    // Read for each sample, so a new setting acts mid-stream. The >= below covers a lowered one:
    // at phase 5, going from 8 to 3 emits on the next sample.
    const int d = std::clamp (decimation.load (std::memory_order_relaxed), 1, kMaxDecimation);
    if (d > 1)
    {
        std::move_backward (delayLine.begin(), delayLine.end() - 1, delayLine.end());
        delayLine[0] = x;

        if (++decimationPhase >= d)
        {
            decimationPhase = 0;
            float y = 0.0f;
            for (size_t k = 0; k < kDecimatorTaps.size(); ++k)
                y += kDecimatorTaps[k] * delayLine[k];

            decimatedRing[(size_t) decimatedWrite] = y;
            decimatedWrite = (decimatedWrite + 1) % kRingSize;
            decimatedFill = std::min (decimatedFill + 1, kRingSize);
        }
    }

    ++hopCounter;
    // The counter keeps running while the window fills: with a hop of 256 the first frame is due
    // at sample 1024, the next at 1280.
    if (hopCounter >= hopSize && inputFill >= kWindowSize)
    {
        hopCounter = 0;
        return true;
    }
    return false;
}

void PitchTracker::pushSamples (const float* samples, int count, std::vector<Frame>& frames)
{
    pushSamples (samples, count, [&frames] (const Frame& frame) { frames.push_back (frame); });
}

void PitchTracker::copyNewest (const std::array<float, kRingSize>& ring, int writeIndex,
                               std::array<float, kWindowSize>& out) const noexcept
{
    // The window may wrap around the ring's end: at most two stretches.
    const int start = (writeIndex - kWindowSize + kRingSize) % kRingSize;
    // With writeIndex 300, start is 1324: 724 samples come from the ring's end and 300 from its
    // beginning. Without a wrap the second copy is empty.
    const int first = std::min (kWindowSize, kRingSize - start);
    std::copy (ring.begin() + start, ring.begin() + start + first, out.begin());
    std::copy (ring.begin(), ring.begin() + (kWindowSize - first), out.begin() + first);
}

void PitchTracker::measureLevels (Frame& frame) const noexcept
{
    const int n = std::clamp (levelWindow.load (std::memory_order_relaxed), 16, kWindowSize);
    const int first = kWindowSize - n;

    double sumSquares = 0.0;
    float peak = 0.0f;
    int peakAt = first;
    for (int i = first; i < kWindowSize; ++i)
    {
        const float x = window[(size_t) i];
        sumSquares += (double) x * x;
        if (std::abs (x) > peak)
        {
            peak = std::abs (x);
            peakAt = i;
        }
    }
    frame.rms = (float) std::sqrt (sumSquares / n);
    frame.peak = peak;
    // An index into the whole window, not the level stretch, so startSample + peakOffset is the
    // peak's place in the stream. Equal peaks keep the earliest.
    frame.peakOffset = peakAt;

    const double t = limit (clipThreshold.load (std::memory_order_relaxed), 0.02, 0.99);
    double excess = 0.0;
    for (const float x : window)
        if (std::abs (x) > t)
            excess += std::abs (x) - t;

    // Mean excess over the full window, as a share of the headroom above t: at t = 0.7, 512
    // samples at 1.0 give 0.15 / 0.3 = 0.5.
    frame.clip = (float) limit (excess / kWindowSize / (1.0 - t), 0.0, 1.0);
}

void PitchTracker::applySilence (Frame&) noexcept
{
    countUp (framesSincePitch);
    countUp (unvoicedRun);
    onsetLevel *= 0.994f;
    strongRun = 0;
    for (auto& v : previousSpectrum)
        v *= 0.6f;
    haveAutocorrelation = false;
    growlHold *= kGrowlSilenceDecay;
}

// analysis thread: no allocation, no waiting
PitchTracker::Frame& PitchTracker::analyseFrame (Frame& frame) noexcept
{
    frame = Frame {};

    if (! prepared)
        return frame;

    copyNewest (inputRing, inputWrite, window);
    frame.startSample = samplesSeen - kWindowSize;

    measureLevels (frame);
    // Updated before the silence exit, so the held level also sinks through silent frames; a
    // louder frame raises it at once.
    rmsHold = std::max (kRmsHoldDecay * rmsHold, frame.rms);

    if (frame.rms < kSilenceRms)
    {
        applySilence (frame);
        return frame;
    }

    spectralStage (frame);

    // The level bar follows the held level: 0.012 at a hold of 0.2, but never under 0.003, which
    // takes over below a hold of 0.05.
    const bool voiced = frame.rms > std::max (0.06f * rmsHold, 0.003f) && frame.noise < 0.5f;
    if (voiced)
    {
        // Must be read before unvoicedRun is cleared. Silent frames count too; a gap of up to 8
        // frames keeps the formant smoothing and voicedRun.
        if (unvoicedRun > kUnvoicedRunForReset)
        {
            resetFormantSmoothing();
            voicedRun = 0;
        }
        countUp (voicedRun);
        unvoicedRun = 0;
        formantStage (frame);
    }
    else
    {
        countUp (unvoicedRun);
    }

    // Runs for unvoiced frames as well. When it returns false, the onset state stays as it was,
    // cooldown included.
    if (pitchStage (frame))
        onset.update (spectralFlux, spectralCentroidHz, strongRun, frame);

    return frame;
}
