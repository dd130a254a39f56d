/*
 * Checks the stored single-cycle waves and the way they are read. A bank keeps one table per
 * level, and higher levels allow fewer harmonics, so a fast phase increment can use a table that
 * stays below Nyquist. Tests of the built-in waves read the banks of one shared synth, while the
 * interpolation test fills a bank of its own by hand.
 */
#include "instruments/BuiltInSynth.h"
#include "instruments/WavetableBank.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Must match kTableSize, since the spectrum helper gets a bare pointer and this order.
constexpr int kTableOrder = 11; // 2048 samples

/** b_i of one stored cycle: (2 / N) sum x[n] sin (2 pi i n / N). */
double sineCoefficient (const std::array<float, WavetableBank::kTableSize>& table, int harmonic)
{
    // A sine of amplitude A sums to A x N / 2, hence the factor 2 / N. Unlike an amplitude
    // spectrum, the result keeps its sign.
    double sum = 0.0;

    for (int n = 0; n < WavetableBank::kTableSize; ++n)
        sum += table[(size_t) n] * std::sin (2.0 * juce::MathConstants<double>::pi * harmonic * n / WavetableBank::kTableSize);

    return sum * 2.0 / WavetableBank::kTableSize;
}

float peakOf (const std::array<float, WavetableBank::kTableSize>& table)
{
    float peak = 0.0f;

    for (const float s : table)
        peak = std::max (peak, std::abs (s));

    return peak;
}

const BuiltInSynth& sharedSynth()
{
    // Built on the first call and then shared; the const reference keeps one test from changing
    // the tables another reads.
    static const auto synth = std::make_unique<BuiltInSynth>();
    return *synth;
}
} // namespace

TEST (WavetableBank, LevelZeroOfEveryBankPeaksAtExactlyOne)
{
    for (int wave = 0; wave < BuiltInSynth::kNumWaves; ++wave)
        EXPECT_EQ (peakOf (sharedSynth().getWaveTable (wave).levels[0]), 1.0f) << "wave " << wave;

    // The builders on their own normalise the same way.
    EXPECT_EQ (peakOf (buildPulseBank (0.1).levels[0]), 1.0f);
}

TEST (WavetableBank, EachSawLevelHoldsExactlyItsHarmonics)
{
    const auto& saw = sharedSynth().getWaveTable (BuiltInSynth::sawWave);

    for (int level = 0; level < WavetableBank::kNumLevels; ++level)
    {
        const auto spectrum = nvtest::amplitudeSpectrum (saw.levels[(size_t) level].data(), kTableOrder);
        const int top = WavetableBank::harmonicsInLevel (level);

        // Bin 0, the constant offset, is left out. The weakest saw harmonic, 1 / 256 or about
        // 0.0039 before scaling, is still far above the 1.0e-4 limit.
        for (int bin = 1; bin < (int) spectrum.size(); ++bin)
        {
            if (bin <= top)
                ASSERT_GT (spectrum[(size_t) bin], 1.0e-4) << "level " << level << " harmonic " << bin;
            else
                ASSERT_LT (spectrum[(size_t) bin], 1.0e-5) << "level " << level << " harmonic " << bin;
        }
    }

    EXPECT_EQ (WavetableBank::harmonicsInLevel (0), 256);
    EXPECT_EQ (WavetableBank::harmonicsInLevel (7), 2);
}

TEST (WavetableBank, SeriesAmplitudesAndSigns)
{
    EXPECT_DOUBLE_EQ (triangleHarmonicAmplitude (3), -1.0 / 9.0);
    EXPECT_DOUBLE_EQ (triangleHarmonicAmplitude (5), 1.0 / 25.0);
    EXPECT_EQ (triangleHarmonicAmplitude (4), 0.0);
    EXPECT_DOUBLE_EQ (sawHarmonicAmplitude (2), -0.5);
    EXPECT_EQ (squareHarmonicAmplitude (2), 0.0);
    EXPECT_NEAR (pulseHarmonicAmplitude (2, 0.25), 0.5, 1e-12);

    // The stored triangle keeps those amplitudes relative to its fundamental, signs included.
    const auto& level0 = sharedSynth().getWaveTable (BuiltInSynth::triangleWave).levels[0];
    // Level 0 was scaled to peak at 1, so dividing by the fundamental cancels that factor and
    // leaves the series amplitudes.
    const double fundamental = sineCoefficient (level0, 1);
    EXPECT_NEAR (sineCoefficient (level0, 3) / fundamental, -1.0 / 9.0, 1e-6);
    EXPECT_NEAR (sineCoefficient (level0, 5) / fundamental, 1.0 / 25.0, 1e-6);
    EXPECT_NEAR (sineCoefficient (level0, 2) / fundamental, 0.0, 1e-6);
}

TEST (WavetableBank, SineIsTheSamePureSineInEveryLevel)
{
    const auto& sine = sharedSynth().getWaveTable (BuiltInSynth::sineWave);

    for (int level = 1; level < WavetableBank::kNumLevels; ++level)
        EXPECT_EQ (sine.levels[(size_t) level], sine.levels[0]);

    // Sample 512 of 2048 is a quarter cycle, the crest, and 1536 is three quarters, the trough.
    EXPECT_NEAR (sine.levels[0][512], 1.0f, 1e-7f);
    EXPECT_NEAR (sine.levels[0][1536], -1.0f, 1e-7f);
}

TEST (WavetableBank, OutOfRangeWaveIndicesGiveTheSine)
{
    const auto& synth = sharedSynth();

    // Addresses are compared: the fallback is the sine bank itself and not an equal copy.
    for (const int index : { 7, -1, 5, 1000 })
        EXPECT_EQ (&synth.getWaveTable (index), &synth.getWaveTable (BuiltInSynth::sineWave)) << index;

    EXPECT_NE (&synth.getWaveTable (BuiltInSynth::pulseWave), &synth.getWaveTable (BuiltInSynth::sineWave));
}

TEST (WavetableBank, LevelChoiceKeepsHarmonicsBelowNyquist)
{
    constexpr double fs = 48000.0;
    struct Case { double increment; int level; };
    // The increment is in cycles per sample, so harmonic h fits while h x increment is at most
    // 0.5. With 0.5 / 3.9 a fourth harmonic would be too many, so level 7 with two is chosen.
    const Case cases[] = {
        { 0.0, 0 },                       // a silent or unset pitch
        { -0.01, 0 },
        { 0.5 / 256.0, 0 },               // exactly 256 harmonics fit
        { 0.5 / 255.0, 1 },
        { 0.5 / 16.0, 4 },
        { 0.5 / 4.0, 6 },
        { 0.5 / 3.9, 7 },
        { (fs / 4.0) / fs, 7 },           // a quarter of the rate: 2 harmonics fit
        { 0.9, 7 },
    };

    for (const auto& c : cases)
    {
        const int level = WavetableBank::levelForIncrement (c.increment);
        EXPECT_EQ (level, c.level) << c.increment;

        // The last level is exempt because no sparser table follows: at 0.9 even its two harmonics
        // pass 0.5.
        if (c.increment > 0.0 && level < WavetableBank::kNumLevels - 1)
        {
            EXPECT_LE (WavetableBank::harmonicsInLevel (level) * c.increment, 0.5);
        }
    }
}

TEST (WavetableBank, ReadInterpolatesAndWrapsAroundTheCycle)
{
    auto bank = std::make_unique<WavetableBank>();
    EXPECT_EQ (peakOf (clearWavetableBank (*bank).levels[3]), 0.0f);

    auto& table = bank->levels[2];
    table[10] = 1.0f;
    table[11] = 3.0f;
    table[2047] = 4.0f;
    table[0] = 2.0f;

    // Position 10.25 is a quarter of the way from 1 to 3, which gives 1.5. Position 2047.5 is
    // halfway between the last sample, 4, and the first, 2, so the read wraps and gives 3.
    EXPECT_FLOAT_EQ (bank->read (2, 10.25 / 2048.0), 1.5f);
    EXPECT_FLOAT_EQ (bank->read (2, 2047.5 / 2048.0), 3.0f);
    EXPECT_FLOAT_EQ (bank->read (2, 0.0), 2.0f);

    // A phase that rounds up to a whole cycle still reads inside the table.
    EXPECT_FLOAT_EQ (bank->read (2, 1.0), 2.0f);

    normaliseWavetableBank (*bank); // level 0 is silent: nothing to scale by
    // The scale comes from the peak of level 0 alone, so level 2 keeps its 3.0 although it is not
    // silent itself.
    EXPECT_EQ (bank->levels[2][11], 3.0f);
}
