/*
 * Maps a spectrum onto a logarithmic frequency axis and gives its band levels, filter curve and
 * readout texts. SpectrumTransform windows a block of samples and turns it into magnitudes;
 * bandLevelDb takes the strongest bin of each band from them, and followBand smooths the level
 * between calls. Positions go through axisFrequency and frequencyToX, which undo each other inside
 * the axis range. The bin and filter formulas take their rate through displayRate, so both rest on
 * the same one.
 */
#include "voice/panel/paint/SpectrumMaths.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace SpectrumMaths
{
namespace
{
const double kAxisLogRatio = std::log (kHighHz / kLowHz);
} // namespace

double displayRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) ? std::max (kMinRate, sampleRate) : kMinRate;
}

double axisFrequency (double position) noexcept
{
    // Equal steps in position multiply the frequency by equal ratios: 0 gives kLowHz, 1 gives
    // kHighHz and 0.5 their geometric mean.
    return kLowHz * std::exp (position * kAxisLogRatio);
}

double bandLowHz (int band) noexcept
{
    return axisFrequency ((double) band / kNumBands);
}

double bandHighHz (int band) noexcept
{
    // The same expression as bandLowHz of the next band, so neighbouring bands meet without a gap.
    return axisFrequency ((double) (band + 1) / kNumBands);
}

double bandCentreHz (int band) noexcept
{
    // The geometric mean is the middle of the band as drawn on the logarithmic axis.
    return std::sqrt (bandLowHz (band) * bandHighHz (band));
}

BinRange bandBins (int band, double rate) noexcept
{
    const double r = displayRate (rate);
    const int low = (int) (bandLowHz (band) / r * kFftSize);
    const int high = (int) (bandHighHz (band) / r * kFftSize);

    BinRange bins;
    // Bin 0, the constant offset, is left out, and a band beyond the last bin is held to that bin.
    bins.first = low <= 0 ? 1 : std::min (low, kNumBins - 1);
    // end is exclusive and at least one past first, so a band narrower than a bin still reads one:
    // edges that both fall in bin 3 give 3 to 4, and a neighbour may read the same bin.
    bins.end = high >= bins.first + 1 ? std::min (high, kNumBins) : bins.first + 1;
    return bins;
}

float levelDb (double magnitude) noexcept
{
    if (! (magnitude > 0.0) || ! std::isfinite (magnitude))
        return kFloorDb;

    return std::max (kFloorDb, (float) (20.0 * std::log10 (magnitude)));
}

float bandLevelDb (const float* magnitudes, int band, double rate) noexcept
{
    const auto bins = bandBins (band, rate);
    float largest = 0.0f;

    // The peak is taken, not the mean, so a single tone is not thinned out in a wide band. A NaN
    // magnitude fails the comparison and is passed over.
    for (int k = bins.first; k < bins.end; ++k)
        if (magnitudes[k] > largest)
            largest = magnitudes[k];

    // A magnitude equal to kMagnitudeDivisor reads 0 dB.
    return levelDb (largest / kMagnitudeDivisor);
}

float followBand (float previous, float level) noexcept
{
    // A non-finite previous value means there is nothing to glide from, so the band starts at its
    // level.
    if (! std::isfinite (previous))
        return level;

    return previous + kBandFollow * (level - previous);
}

float frequencyToX (double frequency, float x, float w) noexcept
{
    // Raised to kLowHz before the logarithm, which has no finite value at 0. An infinite frequency
    // also lands on the left edge.
    const double f = std::isfinite (frequency) ? std::max (frequency, kLowHz) : kLowHz;
    const double place = std::clamp (std::log (f / kLowHz) / kAxisLogRatio, 0.0, 1.0);
    return x + w * (float) place;
}

float dbToY (float db, float y, float h) noexcept
{
    const float d = std::isnan (db) ? kFloorDb : db;
    return y + h - std::clamp ((d - kFloorDb) / -kFloorDb, 0.0f, 1.0f) * h;
}

// Gain of a second-order low-pass or high-pass at one frequency, found by evaluating its transfer
// function on the unit circle. The divisor 1.4142 is twice a Q of about 0.707, so the gain at the
// cut-off is about 0.707, or -3 dB. The coefficients are not divided by a0, since that factor
// would cancel between numerator and denominator.
double biquadMagnitude (double cutoff, double frequency, bool highPass, double rate) noexcept
{
    const double r = displayRate (rate);
    const double w0 = juce::MathConstants<double>::twoPi * cutoff / r;
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) / 1.4142;

    const double a0 = 1.0 + alpha, a1 = -2.0 * cosW0, a2 = 1.0 - alpha;
    const double b0 = highPass ? (1.0 + cosW0) / 2.0 : (1.0 - cosW0) / 2.0;
    const double b1 = highPass ? -(1.0 + cosW0) : 1.0 - cosW0;
    const double b2 = b0;

    const double w = juce::MathConstants<double>::twoPi * frequency / r;
    // z1 is a delay of one sample at this frequency and z2 a delay of two.
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const double denominator = std::abs (a0 + a1 * z1 + a2 * z2);
    const double magnitude = std::abs (b0 + b1 * z1 + b2 * z2) / denominator;

    // Only a cut-off outside every range the panel draws could reach 0 / 0 here.
    return std::isfinite (magnitude) ? magnitude : 1.0;
}

ShownFilters shownFilters (double lowCutHz, double highCutHz, double rate) noexcept
{
    const double r = displayRate (rate);
    ShownFilters shown;
    // A NaN cut-off fails these comparisons and counts as not shown. The upper limit of the high
    // cut moves with the rate.
    shown.lowCut = lowCutHz >= kLowCutMinHz && lowCutHz <= kLowCutMaxHz;
    shown.highCut = highCutHz >= kHighCutMinHz && highCutHz <= kHighCutMaxShare * r;
    return shown;
}

double filterResponseAt (double frequency, double lowCutHz, double highCutHz, double rate) noexcept
{
    const auto shown = shownFilters (lowCutHz, highCutHz, rate);
    double gain = 1.0;

    // Gains multiply as the filters run in series: 0.5 and 0.5 give 0.25. With neither shown the
    // response stays 1, or 0 dB.
    if (shown.lowCut)
        gain *= biquadMagnitude (lowCutHz, frequency, true, rate);

    if (shown.highCut)
        gain *= biquadMagnitude (highCutHz, frequency, false, rate);

    return gain;
}

double columnFrequency (int column, float width) noexcept
{
    return axisFrequency ((double) column / std::max ((double) width, 1.0));
}

namespace
{
// Tenths of a decibel, so the table covers -70.0 to 60.0 dB.
constexpr int kLowestTenth = -700, kHighestTenth = 600;

struct ReadoutTexts
{
    std::array<juce::String, kNumBands> frequencies;
    std::array<juce::String, kHighestTenth - kLowestTenth + 1> levels;
    juce::String gap { "   " };

    ReadoutTexts()
    {
        for (int j = 0; j < kNumBands; ++j)
        {
            const double centre = bandCentreHz (j);
            // The unit follows the unrounded centre: 1234 reads "1.23 kHz", while 999.7 still
            // reads "1000 Hz".
            frequencies[(size_t) j] = centre >= 1000.0 ? juce::String (centre / 1000.0, 2) + " kHz"
                                                       : juce::String (juce::roundToInt (centre)) + " Hz";
        }

        for (int tenth = kLowestTenth; tenth <= kHighestTenth; ++tenth)
            levels[(size_t) (tenth - kLowestTenth)] = juce::String (tenth / 10.0, 1) + " dB";
    }
};

const ReadoutTexts& readoutTexts()
{
    static const ReadoutTexts texts;
    return texts;
}
} // namespace

const juce::String& bandFrequencyText (int band)
{
    return readoutTexts().frequencies[(size_t) juce::jlimit (0, kNumBands - 1, band)];
}

const juce::String& readoutGap()
{
    return readoutTexts().gap;
}

const juce::String& levelText (float levelDb)
{
    const float shown = std::isfinite (levelDb) ? levelDb : kFloorDb;
    const auto tenth = std::llround ((double) shown * 10.0);

    // -12.34 dB rounds to -123 tenths and takes entry 577, "-12.3 dB".
    if (tenth >= kLowestTenth && tenth <= kHighestTenth)
        return readoutTexts().levels[(size_t) (tenth - kLowestTenth)];

    // One string per thread, overwritten by the next level outside the table, so a caller that
    // keeps such a text must copy it.
    thread_local juce::String beyond;
    beyond = juce::String ((double) tenth / 10.0, 1) + " dB";
    return beyond;
}

juce::String bandReadoutText (int band, float levelDb)
{
    return bandFrequencyText (band) + readoutGap() + levelText (levelDb);
}

float readoutBoxLeft (int band, float x, float w, float boxWidth) noexcept
{
    const float bandWidth = w / kNumBands;
    const float centred = x + (float) band * bandWidth + bandWidth / 2.0f - boxWidth / 2.0f;
    const float left = centred < x ? x : std::min (x + w - boxWidth, centred);
    // Matters when the box is wider than the plot: with x 10, w 100 and a box of 140 the right
    // limit is -30, and the box starts at 10 instead.
    return std::max (x, left);
}

//==================================================================================================
struct SpectrumTransform::Plan
{
    juce::dsp::FFT fft { kFftOrder };
};

SpectrumTransform::SpectrumTransform() : plan (std::make_unique<Plan>())
{
    double sum = 0.0;

    for (int i = 0; i < kFftSize; ++i)
    {
        // A Hann window, 0 at both ends. It sums to (kFftSize - 1) / 2, so the gain below comes to
        // just over 2.
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (kFftSize - 1)));
        sum += window[(size_t) i];
    }

    // Scaled to sum to the window's length, so a band's level does not depend on the window.
    const auto gain = (float) (kFftSize / sum);

    for (auto& w : window)
        w *= gain;
}

// Defined here because destroying the plan needs the complete Plan type.
SpectrumTransform::~SpectrumTransform() = default;

// Works in place: buffer must hold 2 * kFftSize floats, the room JUCE's transform needs, and its
// start holds the magnitudes afterwards. Non-finite samples enter as 0, since a single NaN would
// spread through the sums to the other bins.
void SpectrumTransform::magnitudes (const float* samples, float* buffer) const noexcept
{
    for (int i = 0; i < kFftSize; ++i)
        buffer[i] = std::isfinite (samples[i]) ? samples[i] * window[(size_t) i] : 0.0f;

    std::fill (buffer + kFftSize, buffer + 2 * kFftSize, 0.0f);
    plan->fft.performFrequencyOnlyForwardTransform (buffer, true);
}
} // namespace SpectrumMaths
