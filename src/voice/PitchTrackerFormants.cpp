/*
 * Estimates the resonances of the voice in each frame. The window is low-passed, decimated and
 * correlated with itself, and linear prediction turns the correlations into a power envelope over
 * the frequency axis. That envelope, its mean and its dB values are kept in members, which the
 * later steps of the same frame read, so formantStage must fill them first. Vowel matching comes
 * before the peak search, because the jaw and tongue smoothing blends in the matched template's
 * coordinates. The newest half of the window can also go through the same steps on its own,
 * without smoothing over frames.
 */
#include "voice/PitchTracker.h"

#include "voice/PitchTrackerMaths.h"

#include <algorithm>
#include <cmath>

using namespace pitch_tracker_maths;

namespace
{
constexpr int kLowPassTaps = 15;
// At one point per 4 samples, 256 points span the whole window of 1024 and 128 points its newer
// half.
constexpr int kFormantPoints = 256, kRecentFormantPoints = 128;
constexpr double kPreEmphasis = 0.94;
// The share of the gap closed per frame: after a sudden change 0.55^4, about 9 %, of the old value
// is left four frames later.
constexpr double kAutocorrelationFollow = 0.45;
// Raising lag 0 slightly acts like a faint white noise floor. It keeps the recursion well
// conditioned when the input is almost perfectly predictable.
constexpr double kZeroLagFactor = 1.0001, kRecentZeroLagFactor = 1.001;

/** The formant stage's low-pass ahead of decimating by 4: a Hamming-windowed sinc with its cut-off
    at a tenth of the rate, normalised to unit gain. Made once per process. */
const std::array<double, kLowPassTaps>& formantLowPass()
{
    static const auto taps = [] {
        std::array<double, kLowPassTaps> h {};
        double sum = 0.0;
        for (int i = 0; i < kLowPassTaps; ++i)
        {
            // Tap 7 is the centre of the 15, where the sinc would be 0/0; its limit there is 0.2.
            const double x = i - 7;
            const double s = x == 0.0 ? 0.2 : std::sin (0.2 * juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
            h[(size_t) i] = (0.54 - 0.46 * std::cos (juce::MathConstants<double>::twoPi * i / 14.0)) * s;
            sum += h[(size_t) i];
        }
        for (auto& tap : h)
            tap /= sum;
        return h;
    }();
    return taps;
}

template <std::size_t points>
const std::array<double, points>& hammingTable()
{
    static const auto table = [] {
        std::array<double, points> w {};
        for (std::size_t k = 0; k < points; ++k)
            w[k] = 0.54 - 0.46 * std::cos (juce::MathConstants<double>::twoPi * (double) k / (double) (points - 1));
        return w;
    }();
    return table;
}

/** The window from firstSample on, low-passed and decimated by 4 into points values, then
    pre-emphasised (the voice's spectrum falls with frequency; the formants above F1 would drown)
    and Hamming-windowed. */
template <std::size_t points>
void formantInput (const std::array<float, PitchTracker::kWindowSize>& window, int firstSample, std::array<double, points>& e) noexcept
{
    const auto& h = formantLowPass();
    const auto& hamming = hammingTable<points>();
    // Holds the last low-passed value before windowing. Starting at 0 leaves the first point
    // without pre-emphasis, which matters little as the window scales that point by 0.08.
    double previous = 0.0;
    for (std::size_t k = 0; k < points; ++k)
    {
        // The taps reach 7 samples to each side; only near the window's ends do they need its
        // edge samples repeated.
        const int first = firstSample + 4 * (int) k - 7;
        double y = 0.0;
        // Over the whole window just three points fail this test: k = 0 and 1 (first = -7 and -3)
        // and k = 255 (1013 + 15 passes 1024).
        if (first >= 0 && first + kLowPassTaps <= PitchTracker::kWindowSize)
        {
            for (int i = 0; i < kLowPassTaps; ++i)
                y += h[(size_t) i] * window[(size_t) (first + i)];
        }
        else
        {
            for (int i = 0; i < kLowPassTaps; ++i)
                y += h[(size_t) i] * window[(size_t) std::clamp (first + i, 0, PitchTracker::kWindowSize - 1)];
        }

        e[k] = (y - kPreEmphasis * previous) * hamming[k];
        previous = y;
    }
}

// The sums are not divided by their number of terms, which shrinks with the lag. That keeps them a
// valid autocorrelation, as the recursion in solveLinearPrediction needs to get reflection
// coefficients below 1.
template <std::size_t points>
void autocorrelate (const std::array<double, points>& e, int maxLag, double* r) noexcept
{
    for (int m = 0; m <= maxLag; ++m)
    {
        double sum = 0.0;
        for (std::size_t j = (std::size_t) m; j < points; ++j)
            sum += e[j - (std::size_t) m] * e[j];
        r[m] = sum;
    }
}

/** An envelope in decibels, floored at -120 dB. */
void decibelsOf (const std::array<double, PitchTracker::kEnvelopePoints>& env, std::array<double, PitchTracker::kEnvelopePoints>& dB) noexcept
{
    for (size_t i = 0; i < env.size(); ++i)
        dB[i] = 10.0 * std::log10 (std::max (env[i], 1e-12));
}

/** The 16-band shape of an envelope from its dB values: those less their least-squares line,
    averaged over eight points per band, at unit length. False (and the bands unnormalised) when
    all but flat. */
bool shapeOf (const std::array<double, PitchTracker::kEnvelopePoints>& dB, std::array<float, PitchTracker::kBands>& shape) noexcept
{
    constexpr int n = PitchTracker::kEnvelopePoints;
    double sumI = 0.0, sumII = 0.0, sumDb = 0.0, sumIDb = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sumI += i;
        sumII += (double) i * i;
        sumDb += dB[(size_t) i];
        sumIDb += i * dB[(size_t) i];
    }
    // Taking out the fitted line removes both the level and the overall tilt, so neither loudness
    // nor a brighter microphone position changes the shape much.
    const double denominator = n * sumII - sumI * sumI;
    const double slope = std::abs (denominator) > 1e-9 ? (n * sumIDb - sumI * sumDb) / denominator : 0.0;
    const double intercept = (sumDb - slope * sumI) / n;

    constexpr int perBand = n / PitchTracker::kBands;
    double length = 0.0;
    for (int j = 0; j < PitchTracker::kBands; ++j)
    {
        double band = 0.0;
        for (int i = j * perBand; i < (j + 1) * perBand; ++i)
            band += dB[(size_t) i] - (intercept + slope * i);
        shape[(size_t) j] = (float) (band / perBand);
        length += (double) shape[(size_t) j] * shape[(size_t) j];
    }

    length = std::sqrt (length);
    // Written as a negation so that a NaN length is refused as well.
    if (! (length > 1e-6))
        return false;

    for (auto& v : shape)
        v = (float) (v / length);
    return true;
}

} // namespace

// Levinson-Durbin recursion: each round extends the predictor by one coefficient, using the one
// before it. The array a needs order + 1 entries and may be partly filled when the result is
// false. For r = {1, 0.5} and order 1, k = -0.5, so a = {1, -0.5} and the error falls to 0.75.
bool PitchTracker::solveLinearPrediction (const double* r, int order, double* a) noexcept
{
    if (order < 1 || order > kLpcOrder)
        return false;

    std::array<double, kLpcOrder + 1> previous {};
    double error = r[0];
    a[0] = 1.0;
    for (int i = 1; i <= order; ++i)
        a[i] = 0.0;

    if (! (error > 0.0))
        return false;

    for (int m = 1; m <= order; ++m)
    {
        double acc = r[m];
        for (int i = 1; i < m; ++i)
            acc += a[i] * r[m - i];

        const double k = -acc / error;
        // A reflection coefficient of size 1 or more would make the filter unstable; NaN fails
        // here too.
        if (! (std::abs (k) < 1.0))
            return false;

        // The update reads the old coefficients from both ends at once, so it needs a copy that it
        // does not overwrite.
        std::copy (a, a + m, previous.begin());
        for (int i = 1; i < m; ++i)
            a[i] = previous[(size_t) i] + k * previous[(size_t) (m - i)];
        a[m] = k;

        error *= 1.0 - k * k;
        if (! (error > 0.0))
            return false;
    }
    return true;
}

// The envelope is 1 / |A|^2, with A the prediction filter's response at each axis point. The order
// must not exceed kLpcOrder, as the copy into r relies on it. On failure env keeps its previous
// contents.
bool PitchTracker::envelopeFrom (const double* autocorrelation, int order, double zeroLagFactor,
                                 std::array<double, kEnvelopePoints>& env) const noexcept
{
    std::array<double, kLpcOrder + 1> r {};
    std::copy (autocorrelation, autocorrelation + order + 1, r.begin());
    // Scales the local copy; scaling the caller's smoothed values would compound from frame to
    // frame.
    r[0] *= zeroLagFactor;

    std::array<double, kLpcOrder + 1> a {};
    if (! (r[0] > 1e-9) || ! solveLinearPrediction (r.data(), order, a.data()))
        return false;

    for (int i = 0; i < kEnvelopePoints; ++i)
    {
        double re = 1.0, im = 0.0;
        for (int k = 1; k <= order; ++k)
        {
            re += a[(size_t) k] * envelopeCos[(size_t) i][(size_t) k - 1];
            im -= a[(size_t) k] * envelopeSin[(size_t) i][(size_t) k - 1];
        }
        // The floor caps a very sharp resonance at 1e9 and rules out a division by zero.
        env[(size_t) i] = 1.0 / std::max (re * re + im * im, 1e-9);
    }
    return true;
}

// A negative value means "none yet": pushMedian then fills its history with the next value and
// follow jumps straight to its target. The fallback ring needs no clearing, since a count of 0
// hides its old entries.
void PitchTracker::resetFormantSmoothing() noexcept
{
    haveAutocorrelation = false;
    jawHistory.fill (-1.0f);
    tongueHistory.fill (-1.0f);
    tongueFallbackRun = 0;
    tongueFallbackIndex = tongueFallbackCount = 0;
    jawSmoothed = tongueSmoothed = -1.0f;
}

// analysis thread: no allocation, no waiting
void PitchTracker::formantStage (Frame& frame) noexcept
{
    std::array<double, kFormantPoints> e {};
    formantInput (window, 0, e);

    std::array<double, kLpcOrder + 1> r {};
    autocorrelate (e, kLpcOrder, r.data());

    // Smoothed over frames: a single frame's estimate of the vocal tract jitters with the pitch.
    if (! haveAutocorrelation)
    {
        smoothedAutocorrelation = r;
        haveAutocorrelation = true;
    }
    else
    {
        // Blending correlations with positive weights gives a valid autocorrelation again, so the
        // filter stays stable; blended filter coefficients would not promise that.
        for (size_t m = 0; m < r.size(); ++m)
            smoothedAutocorrelation[m] += kAutocorrelationFollow * (r[m] - smoothedAutocorrelation[m]);
    }

    // Near silence ends the stage here, leaving the envelope members and the frame's formant and
    // vowel fields untouched.
    if (! envelopeFrom (smoothedAutocorrelation.data(), kLpcOrder, kZeroLagFactor, envelope))
        return;

    double sum = 0.0;
    for (const double v : envelope)
        sum += v;
    envelopeMean = sum / kEnvelopePoints;

    decibelsOf (envelope, envelopeDb);
    frame.hasShape = shapeOf (envelopeDb, frame.shape);

    // Relaxed is enough: the flag only switches this step on and no other data is published
    // through it.
    if (analyseRecentHalf.load (std::memory_order_relaxed))
        recentHalf (frame);

    if (frame.hasShape)
        matchVowel (frame);

    formantPeaks (frame);
}

void PitchTracker::recentHalf (Frame& frame) noexcept
{
    // The newest 512 samples alone, unsmoothed: the percussive triggers need the attack of a
    // sound, which the whole window and the smoothing would blur.
    std::array<double, kRecentFormantPoints> e {};
    // Starts at sample 512, though the low-pass still reaches 7 samples back into the older half.
    formantInput (window, kWindowSize / 2, e);

    std::array<double, kRecentLpcOrder + 1> r {};
    autocorrelate (e, kRecentLpcOrder, r.data());

    std::array<double, kEnvelopePoints> env {};
    if (! envelopeFrom (r.data(), kRecentLpcOrder, kRecentZeroLagFactor, env))
        return;

    double sum = 0.0, moment = 0.0;
    for (int i = 0; i < kEnvelopePoints; ++i)
    {
        sum += env[(size_t) i];
        moment += i * env[(size_t) i];
    }
    // The envelope's centre of gravity along the axis as 0..1: a flat envelope gives 63.5 / 127 =
    // 0.5.
    frame.recentCentroid = (float) (moment / std::max (sum, 1e-9) / (kEnvelopePoints - 1));

    std::array<double, kEnvelopePoints> dB {};
    decibelsOf (env, dB);
    frame.hasRecentShape = shapeOf (dB, frame.recentShape);
}

void PitchTracker::matchVowel (Frame& frame) noexcept
{
    // Marked while read: a publication meanwhile fills the other half, and a second one waits.
    const VowelTemplateSet* set = templateSets.acquire();
    // No published set counts as zero templates, which leaves the frame's vowel fields as they
    // were.
    const int count = set != nullptr ? std::clamp (set->count, 0, VowelTemplateSet::kMaxTemplates) : 0;

    if (count > 0)
    {
        std::array<double, VowelTemplateSet::kMaxTemplates> score {};
        int best = -1, runnerUp = -1;
        for (int t = 0; t < count; ++t)
        {
            double s = 0.0;
            for (int j = 0; j < kBands; ++j)
                s += (double) frame.shape[(size_t) j] * set->shapes[(size_t) t][(size_t) j];
            // Keeps a NaN out of the comparisons below, where it could hold first place for good.
            score[(size_t) t] = std::isfinite (s) ? s : -2.0;

            if (best < 0 || score[(size_t) t] > score[(size_t) best])
            {
                runnerUp = best;
                best = t;
            }
            else if (runnerUp < 0 || score[(size_t) t] > score[(size_t) runnerUp])
            {
                runnerUp = t;
            }
        }

        // The margin is measured against other vowels only, since the runner-up may be a second
        // template of the same vowel.
        const int vowel = set->vowelIndex[(size_t) best];
        double other = -2.0;
        for (int t = 0; t < count; ++t)
            if (set->vowelIndex[(size_t) t] != vowel)
                other = std::max (other, score[(size_t) t]);

        double tongue = set->tongue[(size_t) best], jaw = set->jaw[(size_t) best];
        if (runnerUp >= 0)
        {
            // The runner-up's pull fades with its distance: equal scores give w = 1 and a plain
            // average, while 0.1 behind gives w = 0.14, a share of about 12 %.
            const double w = std::exp (limit (20.0 * (score[(size_t) runnerUp] - score[(size_t) best]), -20.0, 0.0));
            tongue = (tongue + w * set->tongue[(size_t) runnerUp]) / (1.0 + w);
            jaw = (jaw + w * set->jaw[(size_t) runnerUp]) / (1.0 + w);
        }

        frame.vowelIndex = vowel;
        frame.vowelTongue = (float) tongue;
        frame.vowelJaw = (float) jaw;
        // A lead of 0.25 or more counts as full margin and 0.1 as 0.4; with no other vowel in the
        // set there is nothing to confuse it with.
        frame.vowelMargin = other <= -1.9 ? 1.0f : (float) limit (4.0 * (score[(size_t) best] - other), 0.0, 1.0);

        // 0 at 14 dB below the held level, 1 from 8 dB below: a fading vowel counts less.
        const double level = rmsHold <= 1e-9 ? 1.0
                                              : limit ((20.0 * std::log10 (std::max ((double) frame.rms, 1e-9) / rmsHold) + 14.0) / 6.0, 0.0, 1.0);

        // The first frame of a new vowel counts 0, so stability reaches 1 on the ninth in a row.
        // The cap keeps the counter from overflowing on a long note.
        sameVowelRun = vowel == lastVowelIndex ? std::min (sameVowelRun + 1, 1 << 20) : 0;
        lastVowelIndex = vowel;
        frame.vowelStability = (float) limit (sameVowelRun / 8.0, 0.0, 1.0);
        frame.vowelWeight = (float) (level * frame.vowelMargin);
    }

    // Runs for an empty set too, to pair with the acquire; set must not be read after this.
    templateSets.release();
}

// Axis points lie about 2.4 % apart, so a parabola through the logs of three neighbours places the
// peak between them. Logs of 0, 1 and 0.5 give an offset of 0.17 toward the higher neighbour.
float PitchTracker::formantFrequencyAt (int i) const noexcept
{
    // Keeps both neighbours inside the envelope.
    i = std::clamp (i, 1, kEnvelopePoints - 2);
    const double a = std::log (std::max (envelope[(size_t) i - 1], 1e-12));
    const double b = std::log (std::max (envelope[(size_t) i], 1e-12));
    const double c = std::log (std::max (envelope[(size_t) i + 1], 1e-12));
    return (float) envelopeAxisHz (i + parabolicOffset (a, b, c));
}
