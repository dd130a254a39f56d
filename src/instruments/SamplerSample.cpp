#include "instruments/SamplerSample.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int kRootWindow = 4096;
/** Pitches above 4 kHz or below 30 Hz are no root note a file is likely to be played from. */
constexpr double kHighestRootHz = 4000.0;
constexpr double kLowestRootHz = 30.0;
constexpr double kMinCorrelation = 0.5;
constexpr double kSilentEnergy = 1.0e-10;
/** How far below the best correlation every multiple of the root's period may lie. */
constexpr double kPeakTolerance = 0.05;
/** The share of a lag's correlation that twice the lag must keep for the lag to be a period. */
constexpr double kRepeatShare = 0.5;
/** Files shorter than this loop whole: there is no middle worth searching. */
constexpr int kShortestSearchedLoop = 100;
/** A found loop must span more than this many samples. */
constexpr int kShortestFoundLoop = 64;
constexpr int kLoopEndReach = 50;
constexpr float kNearZero = 0.01f;
} // namespace

SamplerSample::SamplerSample (juce::AudioBuffer<float>&& decodedAudio, double sourceRate, juce::String sampleName)
    : audio (std::move (decodedAudio)),
      sourceSampleRate (sourceRate),
      length (audio.getNumSamples()),
      name (std::move (sampleName))
{
    loopRegion.store (pack ({ 0, length }));
    playRegion.store (pack ({ 0, 0 }));
}

std::uint64_t SamplerSample::pack (Region r) noexcept
{
    return (std::uint64_t (std::uint32_t (r.start)) << 32) | std::uint32_t (r.end);
}

SamplerSample::Region SamplerSample::unpack (std::uint64_t packed) noexcept
{
    return { (int) std::uint32_t (packed >> 32), (int) std::uint32_t (packed & 0xFFFFFFFFu) };
}

void SamplerSample::setRootNote (int note) noexcept
{
    rootNote.store (std::clamp (note, kLowestRootNote, kHighestRootNote), std::memory_order_relaxed);
}

SamplerSample::Region SamplerSample::clampedRegion (int start, int end) const noexcept
{
    start = std::clamp (start, 0, std::max (0, length - 1));
    end = std::max (start + 1, std::min (end, length));
    return { start, end };
}

void SamplerSample::setLoopRegion (int start, int end) noexcept
{
    loopRegion.store (pack (clampedRegion (start, end)), std::memory_order_release);
}

void SamplerSample::setPlayRegion (int start, int end) noexcept
{
    playRegion.store (pack (clampedRegion (start, end)), std::memory_order_release);
}

//==================================================================================================
int SamplerSample::detectRootNote (const float* x, int numSamples, double rate, int fallback) noexcept
{
    if (x == nullptr || numSamples <= 0 || ! (rate > 0.0))
        return fallback;

    const int w = std::min (numSamples, kRootWindow);
    int smallestLag = (int) (rate / kHighestRootHz);

    if (smallestLag < 3)
        smallestLag = 2;

    const int largestLag = std::min ((int) (rate / kLowestRootHz), w / 2); // exclusive

    if (smallestLag >= largestLag)
        return fallback;

    const int windowStart = std::max (0, std::min (numSamples - w, numSamples / 4));
    const float* window = x + windowStart;

    double energy = 0.0;

    for (int k = 0; k < w; ++k)
        energy += (double) window[k] * window[k];

    if (energy < kSilentEnergy)
        return fallback;

    std::vector<double> correlation ((size_t) largestLag + 1, -2.0);

    for (int lag = smallestLag; lag < largestLag; ++lag)
    {
        double cross = 0.0, head = 0.0, tail = 0.0;

        for (int k = 0; k < w - lag; ++k)
        {
            const double a = window[k];
            const double b = window[k + lag];
            cross += a * b;
            head += a * a;
            tail += b * b;
        }

        const double denominator = std::sqrt (tail * head);

        if (denominator >= kSilentEnergy)
            correlation[(size_t) lag] = cross / denominator;
    }

    const auto peakNear = [&correlation, smallestLag, largestLag] (double lag) {
        int best = -1;

        for (int l = (int) std::floor (lag) - 1; l <= (int) std::ceil (lag) + 1; ++l)
            if (l >= smallestLag && l < largestLag && (best < 0 || correlation[(size_t) l] > correlation[(size_t) best]))
                best = l;

        return best;
    };

    // Only a peak of the correlation can be a period: a dull sound correlates best a sample or two
    // apart, on the slope down from lag 0. And a strong formant of a sung or spoken vowel
    // correlates well a few samples apart, better than the voice's own period, but fails at twice
    // that lag, where a true period holds: a lag counts only when its double still correlates, or
    // lies beyond the search.
    int bestLag = 0;
    double bestR = -std::numeric_limits<double>::infinity();

    for (int lag = smallestLag + 1; lag < largestLag - 1; ++lag)
    {
        const double r = correlation[(size_t) lag];
        const bool peak = r > correlation[(size_t) lag - 1] && r >= correlation[(size_t) lag + 1];
        const int twice = 2 * lag + 1 < largestLag ? peakNear (2.0 * lag) : -1;
        const bool repeats = twice < 0 || correlation[(size_t) twice] >= kRepeatShare * r;

        if (peak && repeats && r > bestR)
        {
            bestR = r;
            bestLag = lag;
        }
    }

    if (bestLag <= 0 || bestR < kMinCorrelation)
        return fallback;

    // A periodic sound correlates almost as well at every multiple of its period as at the period
    // itself, and a lag several periods long can line up a hair better than one period: a pure
    // 440 Hz tone would read as three and a half octaves lower. The best lag is split into the
    // most equal parts whose every multiple still correlates nearly as well; one part is the period.
    for (int parts = bestLag / smallestLag; parts >= 2; --parts)
    {
        const double period = (double) bestLag / parts;
        bool everyMultipleCorrelates = true;

        for (int m = 1; m < parts && everyMultipleCorrelates; ++m)
        {
            const int lag = peakNear (period * m);
            everyMultipleCorrelates = lag >= 0 && correlation[(size_t) lag] >= bestR - kPeakTolerance;
        }

        if (everyMultipleCorrelates)
        {
            bestLag = peakNear (period);
            break;
        }
    }

    const double note = std::log2 (rate / bestLag / 440.0) * 12.0 + 69.0;
    return std::clamp ((int) std::round (note), kLowestRootNote, kHighestRootNote);
}

int SamplerSample::findZeroCrossing (int position) const noexcept
{
    if (length < 2)
        return position;

    const float* x = audio.getReadPointer (0);
    const int from = std::max (position - kZeroCrossingReach, 1);
    const int to = std::min (position + kZeroCrossingReach, length - 1);
    int best = position;
    int bestDistance = std::numeric_limits<int>::max();

    for (int i = from; i < to; ++i)
    {
        const bool crossing = (x[i - 1] > kZeroCrossingFloor && x[i] < -kZeroCrossingFloor)
                              || (x[i - 1] < -kZeroCrossingFloor && x[i] > kZeroCrossingFloor);
        const int distance = std::abs (i - position);

        // Scanning upward, a strictly nearer crossing wins, so the lower one keeps a tie.
        if (crossing && distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

SamplerSample::Region SamplerSample::findAutomaticLoop() const noexcept
{
    if (length < kShortestSearchedLoop)
        return { 0, length };

    int a = findZeroCrossing (length / 4);
    int b = findZeroCrossing (length - length / 4);

    if (b - a < length / 10)
    {
        a = findZeroCrossing (length / 8);
        b = findZeroCrossing (length - length / 8);
    }

    if (a + kShortestFoundLoop >= b)
        return { 0, length };

    const float* x = audio.getReadPointer (0);
    const auto rising = [x] (int i) { return x[i + 1] - x[i] > 0.0f; };

    // A seam between a rising start and a falling end clicks; move the end to a point of the
    // start's slope nearby.
    if (a > 0 && b < length - 1 && rising (a) != rising (b))
    {
        const int reach = std::min ((b - a) / 4, kLoopEndReach);
        const int lowest = std::max (b - reach, a + length / 10);
        const int highest = std::min (b + reach, length - 2);
        int best = -1;

        for (int i = lowest; i <= highest; ++i)
        {
            const bool nearZero = (x[i] < 0.0f) != (x[i + 1] < 0.0f) || std::abs (x[i]) < kNearZero;

            if (nearZero && rising (i) == rising (a) && (best < 0 || std::abs (i - b) < std::abs (best - b)))
                best = i;
        }

        if (best >= 0)
            b = best;
    }

    return { a, b };
}

void SamplerSample::setCrossfadeLength (int samples)
{
    crossfadeLength = std::max (0, samples);
    buildLoopCrossfade();
}

void SamplerSample::buildLoopCrossfade()
{
    const auto loop = getLoopRegion();
    const int n = std::min (crossfadeLength, loop.length() / 2);

    if (getLoopMode() == oneShot || loop.length() <= 0 || n <= 0)
    {
        crossfade.setSize (audio.getNumChannels(), 0);
        return;
    }

    crossfade.setSize (audio.getNumChannels(), n);

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const float* x = audio.getReadPointer (c);
        float* out = crossfade.getWritePointer (c);
        const auto at = [this, x] (int i) { return i >= 0 && i < length ? x[i] : 0.0f; };

        for (int j = 0; j < n; ++j)
        {
            const double theta = n > 1 ? (double) j / (n - 1) * juce::MathConstants<double>::halfPi : 0.0;
            out[j] = (float) (at (loop.start + j) * std::sin (theta) + at (loop.end - n + j) * std::cos (theta));
        }
    }
}
