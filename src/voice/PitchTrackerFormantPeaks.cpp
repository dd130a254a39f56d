#include "voice/PitchTracker.h"

#include "voice/PitchTrackerMaths.h"

#include <algorithm>
#include <cmath>

using namespace pitch_tracker_maths;

namespace
{
constexpr double kF1LowHz = 220.0, kF1HighHz = 1000.0;
constexpr double kF2LowHz = 600.0, kF2HighHz = 2800.0;
constexpr double kF2AboveF1 = 1.25;
constexpr int kLocalMeanRadius = 12;
constexpr int kMinF1ToF2Points = 6;
constexpr double kJawStep = 0.18, kTongueStep = 0.18, kFallbackStep = 0.027;
constexpr int kSmoothingFromVoicedFrame = 4;

/** The frequency of envelope point i, from a table made once per process: the peak search reads
    the axis several times over every voiced frame. */
double axisHz (int i) noexcept
{
    static const auto table = [] {
        std::array<double, PitchTracker::kEnvelopePoints> hz {};
        for (int p = 0; p < PitchTracker::kEnvelopePoints; ++p)
            hz[(size_t) p] = envelopeAxisHz (p);
        return hz;
    }();
    return table[(size_t) i];
}

/** The element at position count / 2 of the first count ring values in rising order. */
float ringMedian (const std::array<float, 5>& ring, int count) noexcept
{
    std::array<float, 5> sorted = ring;
    std::sort (sorted.begin(), sorted.begin() + count);
    return sorted[(size_t) (count / 2)];
}
} // namespace

// analysis thread: no allocation, no waiting
void PitchTracker::formantPeaks (Frame& frame) noexcept
{
    const auto& env = envelope;
    const double mean = envelopeMean;
    constexpr int n = kEnvelopePoints;

    // The second formant the brightness leads to expect, and a weight that favours candidates
    // near it when the envelope alone is not decisive.
    const double t = limit ((frame.brightness - brightLow.load()) / std::max (brightHigh.load() - brightLow.load(), 0.001f), 0.0, 1.0);
    const double f2Low = brightF2Low.load();
    const double expectedF2 = f2Low * std::pow (std::fmax (brightF2High.load() / f2Low, 1.01), t);
    const auto weightAt = [expectedF2] (double f) {
        const double d = std::log2 (f / expectedF2);
        return 0.45 + 0.55 * std::exp (-2.0 * d * d);
    };

    const auto& dB = envelopeDb;
    std::array<double, n> resid {};
    for (int i = 0; i < n; ++i)
    {
        const int from = std::max (0, i - kLocalMeanRadius), to = std::min (n - 1, i + kLocalMeanRadius);
        double sum = 0.0;
        for (int j = from; j <= to; ++j)
            sum += dB[(size_t) j];
        resid[(size_t) i] = dB[(size_t) i] - sum / (to - from + 1);
    }

    // First pass over the local maxima, in rising order.
    int f1 = -1, f2 = -1;
    double bestF2 = 0.0;
    for (int i = 1; i < n - 1; ++i)
    {
        if (! (env[(size_t) i - 1] < env[(size_t) i] && env[(size_t) i] >= env[(size_t) i + 1]))
            continue;

        const double f = axisHz (i);
        if (f1 < 0)
        {
            if (f >= kF1LowHz && f <= kF1HighHz)
                f1 = i;
            continue;
        }

        if (f >= kF2LowHz && f <= kF2HighHz && f > kF2AboveF1 * axisHz (f1))
        {
            const double value = env[(size_t) i] * (env[(size_t) i] >= 1.35 * mean ? 1.0 : weightAt (f));
            if (value > bestF2)
            {
                bestF2 = value;
                f2 = i;
            }
        }
    }

    const auto weakF2 = [&] (int i, double share) {
        return env[(size_t) i] < share * mean && (resid[(size_t) i] < 4.0 || env[(size_t) i] < 0.5 * mean);
    };

    if (f1 >= 0 && env[(size_t) f1] < 1.8 * mean)
        f1 = -1;
    if (f1 < 0)
        f2 = -1;
    else if (f2 >= 0 && weakF2 (f2, 1.6))
        f2 = -1;

    // Second chances: the strongest point of the F1 range, then the strongest weighted point of
    // the F2 range away from F1.
    if (f1 < 0)
    {
        for (int i = 1; i < n - 1; ++i)
        {
            const double f = axisHz (i);
            if (f >= kF1LowHz && f <= kF1HighHz && (f1 < 0 || env[(size_t) i] > env[(size_t) f1]))
                f1 = i;
        }
        if (f1 >= 0 && env[(size_t) f1] < 1.15 * mean)
            f1 = -1;
    }

    if (f2 < 0)
    {
        const double lower = f1 >= 0 ? std::max (kF2LowHz, kF2AboveF1 * axisHz (f1)) : kF2LowHz;
        double best = 0.0;
        for (int i = 1; i < n - 1; ++i)
        {
            const double f = axisHz (i);
            if (f < lower || f > kF2HighHz || (f1 >= 0 && std::abs (i - f1) < kMinF1ToF2Points))
                continue;

            const double value = weightAt (f) * env[(size_t) i];
            if (value > best)
            {
                best = value;
                f2 = i;
            }
        }
        if (f2 >= 0 && weakF2 (f2, 1.15))
            f2 = -1;
    }

    if (f1 >= 0 || f2 >= 0)
    {
        const double prominence = ((f1 >= 0 ? resid[(size_t) f1] : 0.0) + (f2 >= 0 ? resid[(size_t) f2] : 0.0))
                                  / ((f1 >= 0 ? 1 : 0) + (f2 >= 0 ? 1 : 0));
        frame.reso = (float) limit ((prominence - 3.0) / 10.0, 0.0, 1.0);
    }

    if (f1 >= 0)
        smoothJaw (frame, f1, mean);

    if (f2 >= 0)
        smoothTongue (frame, f2, mean);
    else if (f1 >= 0 && voicedRun >= kSmoothingFromVoicedFrame)
        tongueFallback (frame, expectedF2);
}

void PitchTracker::smoothJaw (Frame& frame, int f1, double mean) noexcept
{
    frame.f1Hz = formantFrequencyAt (f1);
    double raw = logPosition (frame.f1Hz, jawF1Low.load(), jawF1High.load());

    // A confident, steady vowel match pulls toward the template's own coordinate.
    if (frame.vowelJaw >= 0.0f)
    {
        const double b = limit (templateBlend.load() * frame.vowelWeight * frame.vowelStability, 0.0, 1.0);
        raw = b * frame.vowelJaw + (1.0 - b) * raw;
    }

    const float m = pushMedian (jawHistory, (float) raw);

    // The first voiced frames of a sound carry its attack, not its vowel.
    if (voicedRun >= kSmoothingFromVoicedFrame)
    {
        const double s = mean <= 1e-9 ? 1.0 : limit (envelope[(size_t) f1] / (1.8 * mean), 0.3, 1.0);
        frame.jaw = follow (jawSmoothed, m, kJawStep * s);
    }
}

void PitchTracker::smoothTongue (Frame& frame, int f2, double mean) noexcept
{
    tongueFallbackRun = 0;
    frame.f2Hz = formantFrequencyAt (f2);
    double raw = logPosition (frame.f2Hz, tongueF2Low.load(), tongueF2High.load());
    const double s = mean <= 1e-9 ? 1.0 : envelope[(size_t) f2] / (1.6 * mean);

    if (frame.vowelTongue >= 0.0f)
    {
        const double b = limit (templateBlend.load() * frame.vowelWeight * frame.vowelStability, 0.0, 1.0);
        raw = b * frame.vowelTongue + (1.0 - b) * raw;
    }

    const float m = pushMedian (tongueHistory, (float) raw);

    if (voicedRun >= kSmoothingFromVoicedFrame)
    {
        const double step = (1.0 - 0.65 * frame.vowelStability) * limit (s, 0.3, 1.0) * kTongueStep;
        frame.tongue = follow (tongueSmoothed, m, step);
    }
}

void PitchTracker::tongueFallback (Frame& frame, double expectedF2) noexcept
{
    // Without a second formant: a confident vowel's tongue after 2 frames, or a back tongue that
    // the brightness implies after 10; a front tongue is never guessed from brightness alone.
    const double v = logPosition (expectedF2, tongueF2Low.load(), tongueF2High.load());
    double value = 0.0;
    int framesNeeded = 0;
    if (frame.vowelTongue >= 0.0f && frame.vowelWeight > 0.5f)
    {
        value = frame.vowelTongue;
        framesNeeded = 2;
    }
    else if (v < 0.45)
    {
        value = v;
        framesNeeded = 10;
    }
    else
    {
        return;
    }

    countUp (tongueFallbackRun);
    if (tongueFallbackRun < framesNeeded)
        return;

    tongueFallbackRing[(size_t) tongueFallbackIndex] = (float) value;
    tongueFallbackIndex = (tongueFallbackIndex + 1) % (int) tongueFallbackRing.size();
    tongueFallbackCount = std::min (tongueFallbackCount + 1, (int) tongueFallbackRing.size());

    const float m = ringMedian (tongueFallbackRing, tongueFallbackCount);
    frame.tongue = follow (tongueSmoothed, m, kFallbackStep);
}
