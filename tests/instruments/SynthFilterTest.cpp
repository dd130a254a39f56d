/*
 * Measures a filter from outside, by feeding it samples and comparing the output with gain limits,
 * formulas or a second filter. makeFilter builds an enabled filter with known settings, and gainDb
 * reduces one to a steady-state gain. A changed setting marks the coefficients stale and the next
 * processed sample recomputes them, so the damping is read after a sample has run. Where two
 * filters must agree exactly, each channel gets the same samples in the same order, as the output
 * depends on past input.
 */
#include "instruments/SynthFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// gainDb computes its sine with this rate, so a filter built at another rate would be measured at
// the wrong frequency.
constexpr double kSampleRate = 48000.0;

SynthFilter makeFilter (int type, double cutoff, double resonance = 0.0, double rate = kSampleRate)
{
    SynthFilter filter;
    filter.enabled = true;
    filter.type = type;
    filter.setSampleRate (rate);
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);
    return filter;
}

/** Steady-state gain in dB of a sine through the filter (left channel), after it settled. */
double gainDb (SynthFilter filter, double frequency)
{
    // At 48 kHz, 4800 samples are 0.1 s, so 100 Hz, 1000 Hz and 10000 Hz each complete whole
    // cycles in the measured part and no partial cycle skews the power sums.
    const int settle = 4800, measure = 4800;
    double inPower = 0.0, outPower = 0.0;

    for (int n = 0; n < settle + measure; ++n)
    {
        const float x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / kSampleRate);
        const float y = filter.processSample (x, 0);

        if (n >= settle)
        {
            inPower += (double) x * x;
            outPower += (double) y * y;
        }
    }

    // Power ratios take 10 x log10: half the amplitude is a quarter of the power, about -6.02 dB.
    // A silent output would give minus infinity and fail the -200 dB lower limits.
    return 10.0 * std::log10 (outPower / inPower);
}
} // namespace

TEST (SynthFilter, EachTypeShapesTheSpectrum)
{
    struct Case { int type; double frequency; double minDb; double maxDb; };
    // The cutoff is 1000 Hz in each case, so 100 Hz and 10000 Hz lie a decade to either side. A 12
    // dB per octave slope loses about 40 dB over a decade and a 24 dB one about 80 dB; the limits
    // of -35 and -70 leave some room.
    const Case cases[] = {
        { SynthFilter::lowPass12, 100.0, -1.0, 1.0 },
        { SynthFilter::lowPass12, 10000.0, -200.0, -35.0 },
        { SynthFilter::lowPass24, 100.0, -1.0, 1.0 },
        { SynthFilter::lowPass24, 10000.0, -200.0, -70.0 },
        { SynthFilter::highPass12, 100.0, -200.0, -35.0 },
        { SynthFilter::highPass12, 10000.0, -1.0, 1.0 },
        { SynthFilter::bandPass12, 1000.0, -1.0, 1.0 },
        { SynthFilter::bandPass12, 100.0, -200.0, -12.0 },
        { SynthFilter::notch, 1000.0, -200.0, -40.0 },
        { SynthFilter::notch, 100.0, -1.0, 1.0 },
        { 9, 10000.0, -0.01, 0.01 }, // an unknown type passes the input through
    };

    for (const auto& c : cases)
    {
        const double db = gainDb (makeFilter (c.type, 1000.0), c.frequency);
        EXPECT_GE (db, c.minDb) << "type " << c.type << " at " << c.frequency;
        EXPECT_LE (db, c.maxDb) << "type " << c.type << " at " << c.frequency;
    }
}

TEST (SynthFilter, ResonanceSetsTheDampingAndCutoffIsKeptInRange)
{
    auto filter = makeFilter (SynthFilter::lowPass12, 1000.0, 0.0);
    filter.processSample (0.0f, 0);
    EXPECT_DOUBLE_EQ (filter.getK(), 2.0);

    filter.setResonance (1.0);
    EXPECT_TRUE (filter.areCoefficientsStale());
    filter.processSample (0.0f, 0);
    // Full resonance takes the damping from 2.0 down to about 0.0317 and not to zero, where the
    // filter would ring without decay.
    EXPECT_NEAR (filter.getK(), 0.0317, 0.0001);
    EXPECT_FALSE (filter.areCoefficientsStale());

    filter.setResonance (3.0);
    EXPECT_EQ (filter.getResonance(), 1.0);
    EXPECT_FALSE (filter.areCoefficientsStale()); // the kept value did not change

    filter.setCutoff (5.0);
    EXPECT_EQ (filter.getCutoff(), 20.0);
    filter.setCutoff (1.0e6);
    EXPECT_EQ (filter.getCutoff(), 20000.0);

    // At 30 kHz a 20 kHz cutoff is computed as 0.49 x 30 kHz.
    auto high = makeFilter (SynthFilter::lowPass24, 20000.0, 0.3, 30000.0);
    // 0.49 x 30000 is 14700 Hz. Equal output shows that the cutoff is lowered when the
    // coefficients are computed, although 20000 is within the setter's own range.
    auto capped = makeFilter (SynthFilter::lowPass24, 0.49 * 30000.0, 0.3, 30000.0);

    for (int n = 0; n < 256; ++n)
    {
        const float x = (float) std::sin (n * 0.7) * 0.8f;
        ASSERT_EQ (high.processSample (x, n & 1), capped.processSample (x, n & 1));
    }
}

TEST (SynthFilter, DriveShapesOnlyAnEnabledFilter)
{
    auto pass = makeFilter (9, 1000.0);
    pass.setDrive (1.0);
    // Full drive multiplies the input by 5, so 0.5 becomes 2.5; dividing by tanh (5) brings an
    // input of 1 back to 1.
    EXPECT_NEAR (pass.processSample (0.5f, 0), std::tanh (2.5) / std::tanh (5.0), 1e-6);

    pass.setDrive (0.5);
    // At half drive the gain is 3 and the shaped and dry signals are mixed half and half: 0.5 x
    // 0.9096 + 0.5 x 0.5 is about 0.705.
    const double shaped = std::tanh (0.5 * 3.0) / std::tanh (3.0) * 0.5 + 0.5 * 0.5;
    EXPECT_NEAR (pass.processSample (0.5f, 1), shaped, 1e-6);

    pass.enabled = false;
    pass.setDrive (1.0);
    EXPECT_EQ (pass.processSample (0.5f, 0), 0.5f);
}

TEST (SynthFilter, TheSaturationFollowsTanhWithinAThousandthOfADecibel)
{
    // The drive shapes at up to 5 x the input, and oscillators with unison can go past 1.
    for (double x = 1.0e-4; x < 60.0; x *= 1.002)
    {
        for (const double signedX : { x, -x })
        {
            // A wrong sign would make the ratio negative and the logarithm NaN, which fails the
            // comparison too. Zero is tested apart, as its ratio would be 0 / 0.
            const double offDb = 20.0 * std::log10 (SynthFilter::saturate (signedX) / std::tanh (signedX));
            ASSERT_LT (std::abs (offDb), 0.001) << signedX;
        }
    }

    EXPECT_EQ (SynthFilter::saturate (0.0), 0.0);
    EXPECT_EQ (SynthFilter::saturate (1.0e300), 1.0);
    EXPECT_EQ (SynthFilter::saturate (-std::numeric_limits<double>::infinity()), -1.0);
}

TEST (SynthFilter, ChannelsKeepSeparateStates)
{
    auto filter = makeFilter (SynthFilter::lowPass24, 500.0);
    auto leftOnly = makeFilter (SynthFilter::lowPass24, 500.0);

    for (int n = 0; n < 64; ++n)
    {
        const float x = n % 7 == 0 ? 1.0f : -0.2f;
        const float left = filter.processSample (x, 0);
        filter.processSample (-x * 0.3f, 1); // right-hand traffic must not disturb the left
        ASSERT_EQ (left, leftOnly.processSample (x, 2)); // bit 0 picks the side
    }

    filter.resetState();
    // Zero in gives exactly zero out once the stored state is cleared; leftover state would ring
    // on.
    EXPECT_EQ (filter.processSample (0.0f, 0), 0.0f);
}

TEST (SynthFilter, AStereoRunEqualsSampleBySampleProcessingBitForBit)
{
    // A loud, moving input so the drive's clamp and every state path are reached; the run is
    // split unevenly so the integrators carry over between runs.
    constexpr int numSamples = 700;
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);

    for (int n = 0; n < numSamples; ++n)
    {
        left[(size_t) n] = (float) (3.0 * std::sin (0.05 * n) + 0.5 * std::sin (0.9 * n));
        right[(size_t) n] = (float) (1.5 * std::cos (0.013 * n) - 2.0 * std::sin (0.31 * n));
    }

    for (const int type : { (int) SynthFilter::lowPass12, (int) SynthFilter::lowPass24, (int) SynthFilter::highPass12,
                            (int) SynthFilter::bandPass12, (int) SynthFilter::notch, 9 })
    {
        for (const double drive : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << ", drive " << drive);
            auto bySample = makeFilter (type, 900.0, 0.7);
            bySample.setDrive (drive);
            // Copied before any sample is processed, so both filters start from the same settings
            // and state.
            auto byRun = bySample;
            std::vector<float> outLeft ((size_t) numSamples), outRight ((size_t) numSamples);

            for (int start = 0; start < numSamples;)
            {
                const int length = std::min (start % 2 == 0 ? 64 : 37, numSamples - start);
                byRun.processStereo (left.data() + start, right.data() + start, outLeft.data() + start,
                                     outRight.data() + start, length);
                start += length;
            }

            for (int n = 0; n < numSamples; ++n)
            {
                // bySample alternates the channels sample by sample, while byRun handles both in
                // one call; exact equality shows that batching does not affect the result.
                ASSERT_EQ (outLeft[(size_t) n], bySample.processSample (left[(size_t) n], 0)) << "sample " << n;
                ASSERT_EQ (outRight[(size_t) n], bySample.processSample (right[(size_t) n], 1)) << "sample " << n;
            }
        }
    }

    auto disabled = makeFilter (SynthFilter::lowPass24, 300.0);
    disabled.enabled = false;
    disabled.setDrive (1.0);
    std::vector<float> outLeft ((size_t) numSamples), outRight ((size_t) numSamples);
    disabled.processStereo (left.data(), right.data(), outLeft.data(), outRight.data(), numSamples);
    EXPECT_EQ (outLeft, left);
    EXPECT_EQ (outRight, right);
}
