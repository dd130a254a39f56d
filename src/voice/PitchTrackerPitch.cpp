#include "voice/PitchTracker.h"

#include "model/ClampToInt.h"
#include "voice/PitchTrackerMaths.h"

#include <algorithm>
#include <cmath>

using namespace pitch_tracker_maths;

namespace
{
constexpr float kMinClarity = 0.25f;
constexpr float kFreshThreshold = 0.96f, kContinuingThreshold = 0.85f;
constexpr int kContinuityFrames = 8;
constexpr float kContinuityBonus = 0.35f;
constexpr double kContinuityOctaves = 0.13;
constexpr int kAnchorFrames = 3;
constexpr double kAnchorJump = 1.5;
constexpr float kAnchorPeakShare = 0.8f;
/** Lags past the frame's range are measured directly while at least 32 samples still overlap. */
constexpr int kDirectLagEnd = PitchTracker::kWindowSize - 32;

/** A lag's sum of products through the FFT carries rounding of about 1e-15 of the window's energy
    where the plain sum is exactly 0: at lags where no two non-zero samples meet, as in a sparse
    click train. Below this share of the energy it counts as 0, so that the runs of positive
    likeness either side of such lags stay apart. */
constexpr double kCorrelationFloor = 1e-12;
} // namespace

// analysis thread: no allocation, no waiting
bool PitchTracker::pitchStage (Frame& frame) noexcept
{
    // 1. The source: the decimated stream once it holds a window, else the window itself.
    const int d = std::clamp (decimation.load (std::memory_order_relaxed), 1, kMaxDecimation);
    const float* src = window.data();
    double rate = sampleRate;
    sourceStep = 1;
    if (d > 1 && decimatedFill >= kWindowSize)
    {
        copyNewest (decimatedRing, decimatedWrite, decimatedWindow);
        src = decimatedWindow.data();
        rate = sampleRate / d;
        sourceStep = d;
    }
    for (int j = 0; j < kWindowSize; ++j)
        source[(size_t) j] = src[j];

    // 2. Periods from 1 ms (1000 Hz) to 1/70 s (70 Hz), or to 512 samples where those end first.
    const int lo = std::max (2, clampToInt (std::floor (rate / 1000.0), 0, kMaxLagLimit));
    const int hi = std::min (kMaxLagLimit, clampToInt (std::floor (rate / 70.0), 0, kMaxLagLimit));
    frameLagLow = lo;
    frameLagHigh = hi;

    const auto noPitch = [this] {
        countUp (framesSincePitch);
        return false;
    };

    if (hi < lo + 2)
        return noPitch();

    // 3. Normalised square difference.
    const double* s = source.data();
    double total = 0.0;
    for (int j = 0; j < kWindowSize; ++j)
    {
        sourceEnergyBefore[(size_t) j] = total;
        total += s[j] * s[j];
    }
    sourceEnergyBefore[kWindowSize] = total;
    autocorrelateSource (total);

    double m1 = total, m2 = total;
    std::fill (nsdf.begin(), nsdf.begin() + lo, 0.0f);
    for (int tau = 1; tau <= hi; ++tau)
    {
        m1 -= s[tau - 1] * s[tau - 1];
        m2 -= s[kWindowSize - tau] * s[kWindowSize - tau];

        if (tau < lo)
            continue;

        const double r = sourceCorrelation[(size_t) tau];
        nsdf[(size_t) tau] = m1 + m2 > 1e-12 ? (float) (2.0 * r / (m1 + m2)) : 0.0f;
    }
    nsdf[(size_t) hi + 1] = 0.0f;

    // 4. Global maximum.
    float globalMax = 0.0f;
    for (int tau = lo; tau <= hi; ++tau)
        globalMax = std::max (globalMax, nsdf[(size_t) tau]);

    if (globalMax < kMinClarity)
        return noPitch();

    // 5.-8. Continuity, peaks, choice; a period on the edge of the range may lie beyond it.
    const bool continuing = lastLag > 0 && framesSincePitch <= kContinuityFrames;
    int choice = choosePeak (lo, hi, globalMax, continuing);
    if (choice <= lo || choice >= hi)
        return noPitch();

    // 9. Anchor: early in a note, a jump up by more than a fifth is pulled back toward the
    // note's first period, to the longest strong period still below twice the anchor.
    if (! continuing)
    {
        anchorLag = choice * sourceStep;
        anchorFrames = 0;
    }
    else
    {
        countUp (anchorFrames);
        const double anchor = (double) anchorLag / sourceStep;
        if (anchorFrames <= kAnchorFrames && anchorLag > 0 && framesSincePitch == 0 && anchor / choice > kAnchorJump)
        {
            for (int p = 0; p < peakCount; ++p)
                if (peakValues[(size_t) p] >= kAnchorPeakShare * globalMax && peakLags[(size_t) p] > choice
                    && peakLags[(size_t) p] < hi && peakLags[(size_t) p] / anchor < 2.0)
                    choice = peakLags[(size_t) p];
        }
    }

    // 10.-12.
    lastLag = choice * sourceStep;
    framesSincePitch = 0;

    const double a = nsdf[(size_t) choice - 1], b = nsdf[(size_t) choice], c = nsdf[(size_t) choice + 1];
    const double lag = choice + parabolicOffset (a, b, c);
    frame.confidence = (float) limit (b, 0.0, 1.0);
    frame.pitch = (float) (12.0 * std::log2 (rate / lag / 440.0) + 69.0);

    // 13.
    measureGrowl (frame, choice);
    return true;
}

int PitchTracker::choosePeak (int lo, int hi, float globalMax, bool continuing) noexcept
{
    // Each run of positive values is one peak: its largest value, where that first occurs.
    peakCount = 0;
    for (int tau = lo; tau <= hi && peakCount < kMaxPeaks;)
    {
        if (nsdf[(size_t) tau] <= 0.0f)
        {
            ++tau;
            continue;
        }

        int at = tau;
        for (; tau <= hi && nsdf[(size_t) tau] > 0.0f; ++tau)
            if (nsdf[(size_t) tau] > nsdf[(size_t) at])
                at = tau;

        peakLags[(size_t) peakCount] = at;
        peakValues[(size_t) peakCount] = nsdf[(size_t) at];
        ++peakCount;
    }

    const float threshold = (continuing ? kContinuingThreshold : kFreshThreshold) * globalMax;
    const double last = (double) lastLag / sourceStep;
    int plainChoice = -1, bestChoice = -1;
    float bestScore = 0.0f;
    for (int p = 0; p < peakCount; ++p)
    {
        const float value = peakValues[(size_t) p];
        if (value < threshold)
            continue;

        if (plainChoice < 0)
            plainChoice = peakLags[(size_t) p];

        if (! continuing)
            break;

        // Near the last period (within about a semitone and a half) a peak wins more easily,
        // so a note does not flip to an octave on a single frame.
        const bool nearLast = std::abs (std::log2 (peakLags[(size_t) p] / last)) < kContinuityOctaves;
        if (! nearLast)
            continue;

        const float score = value + kContinuityBonus;
        if (bestChoice < 0 || score > bestScore)
        {
            bestChoice = peakLags[(size_t) p];
            bestScore = score;
        }
    }

    // With no peak near the last period the voice has moved on: the shortest strong period, as
    // for a fresh note. The likeness of a tone's multiples differs only by how close each falls to
    // a whole lag, so taking the likeliest of them would pick an octave below at random.
    return bestChoice >= 0 ? bestChoice : plainChoice;
}

void PitchTracker::measureGrowl (Frame& frame, int lag) noexcept
{
    // How much more alike the doubled period is than the period itself (period doubling), or a
    // strong likeness at half the period.
    double g = (maxNsdfAround (2 * lag, 2) - nsdf[(size_t) lag]) * 2.5;
    if (lag / 2 >= frameLagLow + 1)
        g = std::max (g, (maxNsdfAround (lag / 2, 1) - 0.35) * 1.8);

    g = limit ((g - 0.12) / 0.88, 0.0, 1.0);
    growlHistory[0] = growlHistory[1];
    growlHistory[1] = growlHistory[2];
    growlHistory[2] = (float) g;

    growlHold = std::max (0.985f * growlHold, medianOf3 (growlHistory));
    frame.growl = growlHold;
}

float PitchTracker::maxNsdfAround (int centre, int radius) const noexcept
{
    // Within the lag range and the source of the frame just analysed: with decimation the nsdf
    // holds decimated lags up to that frame's range only, and entries beyond it are older frames'.
    float best = 0.0f;
    for (int lag = centre - radius; lag <= centre + radius; ++lag)
    {
        if (lag < frameLagLow || lag >= kDirectLagEnd)
            continue;

        const float value = lag <= frameLagHigh ? nsdf[(size_t) lag] : (float) directNsdf (lag);
        best = std::max (best, value);
    }
    return best;
}

double PitchTracker::directNsdf (int lag) const noexcept
{
    // The squares of s[j] and s[j + lag] over j = 0 .. 1023 - lag: the first 1024 - lag samples
    // and the last.
    const double energy = sourceEnergyBefore[(size_t) (kWindowSize - lag)]
                        + (sourceEnergyBefore[kWindowSize] - sourceEnergyBefore[(size_t) lag]);
    return energy > 1e-12 ? 2.0 * sourceCorrelation[(size_t) lag] / energy : 0.0;
}

// analysis thread: no allocation, no waiting
void PitchTracker::autocorrelateSource (double energy) noexcept
{
    // The sum of s[j] s[j + lag] at every lag at once: the inverse transform of the power spectrum
    // of the source, padded with zeros to twice its length so no lag wraps around.
    auto* r = sourceCorrelation.data();
    std::copy (source.begin(), source.end(), r);
    std::fill (r + kWindowSize, r + 2 * kWindowSize, 0.0);
    correlationFft.forward (r);

    r[0] *= r[0];
    r[1] *= r[1];
    for (int k = 1; k < kWindowSize; ++k)
    {
        r[2 * k] = r[2 * k] * r[2 * k] + r[2 * k + 1] * r[2 * k + 1];
        r[2 * k + 1] = 0.0;
    }
    correlationFft.inverse (r);

    const double roundingLevel = kCorrelationFloor * energy;
    for (int lag = 0; lag < kWindowSize; ++lag)
        if (std::abs (r[lag]) <= roundingLevel)
            r[lag] = 0.0;
}
