#include "voice/panel/paint/SpectrumMaths.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The spectrum's numbers without a component: which bins feed each band, band levels, the input
// filters' curve, the hovered readout and its box. The bins, the curve and the levels of two test
// signals are also recomputed by Python's cmath (check_spectrum_with_cmath.py).

namespace SpectrumMathsTestFile
{
using namespace SpectrumMaths;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** 1024 samples of a sum of sines (frequency, amplitude) at a rate. */
std::vector<float> tones (double rate, const std::vector<std::pair<double, double>>& parts)
{
    std::vector<float> samples ((size_t) kFftSize, 0.0f);

    for (int n = 0; n < kFftSize; ++n)
        for (const auto& [frequency, amplitude] : parts)
            samples[(size_t) n] += (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * n / rate));

    return samples;
}

std::vector<float> bandLevels (const SpectrumTransform& transform, const std::vector<float>& samples, double rate)
{
    std::vector<float> buffer ((size_t) (2 * kFftSize), 0.0f), levels;
    transform.magnitudes (samples.data(), buffer.data());

    for (int j = 0; j < kNumBands; ++j)
        levels.push_back (bandLevelDb (buffer.data(), j, rate));

    return levels;
}

float responseDb (double lowCut, double highCut, double rate, double frequency)
{
    return levelDb (filterResponseAt (frequency, lowCut, highCut, rate));
}

TEST (SpectrumMaths, BandsReadTheBinsBetweenTheirEdges)
{
    struct Case
    {
        double rate;
        int band, first, end;
    };

    const Case cases[] = {
        // At 48 kHz the lowest bands are narrower than a bin: each reads bin 1 alone.
        { 48000.0, 0, 1, 2 }, { 48000.0, 1, 1, 2 }, { 48000.0, 2, 1, 2 },
        { 48000.0, 20, 19, 22 }, { 48000.0, 39, 260, 298 },
        // At 8 kHz every band from 4 kHz up reads the last bin below Nyquist.
        { 8000.0, 39, 511, 512 },
        // No rate, or a broken one, is drawn as 8 kHz.
        { 0.0, 39, 511, 512 }, { kNaN, 39, 511, 512 }, { -44100.0, 20, 117, 134 },
    };

    for (const auto& c : cases)
    {
        const auto bins = bandBins (c.band, c.rate);
        EXPECT_EQ (bins.first, c.first) << c.rate << " Hz, band " << c.band;
        EXPECT_EQ (bins.end, c.end) << c.rate << " Hz, band " << c.band;
    }

    for (int j = 0; j < kNumBands; ++j)
        if (bandLowHz (j) >= 4000.0)
        {
            const auto bins = bandBins (j, 8000.0);
            EXPECT_EQ (bins.first, 511) << j;
            EXPECT_EQ (bins.end, 512) << j;
        }
}

TEST (SpectrumMaths, AToneLightsItsBandAndSilenceOrBadSamplesNone)
{
    const SpectrumTransform transform;

    // The window is scaled to sum to its length.
    double sum = 0.0;
    for (int i = 0; i < kFftSize; ++i)
        sum += transform.windowAt (i);
    EXPECT_NEAR (sum, (double) kFftSize, 1.0e-2);

    // A full-scale sine on bin 20 (937.5 Hz at 48 kHz, in band 20): the window's sum over two,
    // over 64, is 20 log10 (8) = 18.06 dB; far bands lie near the floor.
    const auto levels = bandLevels (transform, tones (48000.0, { { 937.5, 1.0 } }), 48000.0);
    EXPECT_NEAR (levels[20], 18.06f, 0.05f);
    EXPECT_LT (levels[5], -40.0f);
    EXPECT_LT (levels[39], -40.0f);

    // Silence and samples that are not numbers both give the floor everywhere.
    std::vector<float> broken ((size_t) kFftSize, 0.0f);
    broken[10] = std::numeric_limits<float>::quiet_NaN();
    broken[20] = std::numeric_limits<float>::infinity();

    for (const auto& samples : { std::vector<float> ((size_t) kFftSize, 0.0f), broken })
        for (const float level : bandLevels (transform, samples, 48000.0))
            EXPECT_EQ (level, kFloorDb);
}

TEST (SpectrumMaths, BandReadoutFollowsByAThirdAndRecoversFromNaN)
{
    EXPECT_FLOAT_EQ (followBand (0.0f, -70.0f), -21.0f);
    EXPECT_FLOAT_EQ (followBand (-21.0f, -70.0f), -35.7f);
    EXPECT_FLOAT_EQ (followBand (std::numeric_limits<float>::quiet_NaN(), -12.0f), -12.0f);
}

TEST (SpectrumMaths, LowCutCurveAndTheFiltersShownRanges)
{
    // A 100 Hz low cut at 48 kHz, high cut off.
    EXPECT_NEAR (responseDb (100.0, 0.0, 48000.0, 60.0), -9.4f, 0.05f);
    EXPECT_NEAR (responseDb (100.0, 0.0, 48000.0, 100.0), -3.0f, 0.02f);
    EXPECT_NEAR (responseDb (100.0, 0.0, 48000.0, 200.0), -0.26f, 0.01f);
    // The high cut mirrors it, and both multiply.
    EXPECT_NEAR (responseDb (0.0, 5000.0, 48000.0, 5000.0), -3.0f, 0.02f);
    EXPECT_NEAR (responseDb (100.0, 5000.0, 48000.0, 100.0), -3.0f, 0.05f);

    struct Case
    {
        double lowCut, highCut, rate;
        bool lowShown, highShown;
    };

    const Case cases[] = {
        { 20.0, 200.0, 48000.0, true, true },     // both at their lowest
        { 2000.0, 21600.0, 48000.0, true, true }, // both at their highest: 0.45 of the rate
        { 19.9, 21700.0, 48000.0, false, false },
        { 2001.0, 199.0, 48000.0, false, false },
        { 0.0, 0.0, 48000.0, false, false },      // off
        { 100.0, 3600.0, 0.0, true, true },       // no rate: 8 kHz, so 3.6 kHz is the highest
        { 100.0, 3601.0, 0.0, true, false },
        { kNaN, kNaN, kNaN, false, false },
    };

    for (const auto& c : cases)
    {
        const auto shown = shownFilters (c.lowCut, c.highCut, c.rate);
        EXPECT_EQ (shown.lowCut, c.lowShown) << c.lowCut << " " << c.highCut << " " << c.rate;
        EXPECT_EQ (shown.highCut, c.highShown) << c.lowCut << " " << c.highCut << " " << c.rate;
    }

    // Hidden filters leave the curve flat.
    EXPECT_DOUBLE_EQ (filterResponseAt (60.0, 10.0, 30000.0, 48000.0), 1.0);
}

TEST (SpectrumMaths, AxesStayInsideTheArea)
{
    EXPECT_FLOAT_EQ (frequencyToX (60.0, 10.0f, 400.0f), 10.0f);
    EXPECT_FLOAT_EQ (frequencyToX (14000.0, 10.0f, 400.0f), 410.0f);
    EXPECT_FLOAT_EQ (frequencyToX (std::sqrt (60.0 * 14000.0), 10.0f, 400.0f), 210.0f);
    EXPECT_FLOAT_EQ (frequencyToX (1.0, 10.0f, 400.0f), 10.0f);
    EXPECT_FLOAT_EQ (frequencyToX (90000.0, 10.0f, 400.0f), 410.0f);
    EXPECT_FLOAT_EQ (frequencyToX (kNaN, 10.0f, 400.0f), 10.0f);

    EXPECT_FLOAT_EQ (dbToY (0.0f, 20.0f, 70.0f), 20.0f);
    EXPECT_FLOAT_EQ (dbToY (-35.0f, 20.0f, 70.0f), 55.0f);
    EXPECT_FLOAT_EQ (dbToY (12.0f, 20.0f, 70.0f), 20.0f);
    EXPECT_FLOAT_EQ (dbToY (-200.0f, 20.0f, 70.0f), 90.0f);
    EXPECT_FLOAT_EQ (dbToY (std::numeric_limits<float>::quiet_NaN(), 20.0f, 70.0f), 90.0f);
}

TEST (SpectrumMaths, HoveredReadoutTextAndItsBoxStayInside)
{
    EXPECT_NEAR (bandCentreHz (20), 981.2, 0.1);
    EXPECT_NEAR (bandCentreHz (21), 1124.4, 0.1);
    EXPECT_EQ (bandReadoutText (20, -32.44f), "981 Hz   -32.4 dB");
    EXPECT_EQ (bandReadoutText (21, -32.44f), "1.12 kHz   -32.4 dB");
    EXPECT_EQ (bandReadoutText (0, -70.0f), "64 Hz   -70.0 dB");

    // The parts the painter draws come from tables: the same text each time, whatever the level.
    EXPECT_EQ (&levelText (-32.44f), &levelText (-32.36f));
    EXPECT_EQ (levelText (-70.0f), "-70.0 dB");
    EXPECT_EQ (levelText (std::numeric_limits<float>::quiet_NaN()), "-70.0 dB");
    EXPECT_EQ (levelText (-0.04f), "0.0 dB");
    EXPECT_EQ (levelText (18.06f), "18.1 dB");
    EXPECT_EQ (levelText (75.0f), "75.0 dB");   // past the table, still right
    EXPECT_EQ (bandFrequencyText (39), "13.08 kHz");

    // Centred on its band; at the left edge it starts at the area, at the right edge it ends there.
    EXPECT_FLOAT_EQ (readoutBoxLeft (20, 10.0f, 400.0f, 96.0f), 10.0f + 205.0f - 48.0f);
    EXPECT_FLOAT_EQ (readoutBoxLeft (0, 10.0f, 400.0f, 96.0f), 10.0f);
    EXPECT_FLOAT_EQ (readoutBoxLeft (39, 10.0f, 400.0f, 96.0f), 410.0f - 96.0f);
    // A box wider than the area keeps to its left edge.
    EXPECT_FLOAT_EQ (readoutBoxLeft (39, 10.0f, 80.0f, 96.0f), 10.0f);
}

TEST (SpectrumMaths, PythonCmathRecomputesBinsCurveAndLevels)
{
    juce::String records;

    for (const double rate : { 48000.0, 44100.0, 8000.0, 0.0 })
        for (int j = 0; j < kNumBands; ++j)
        {
            const auto bins = bandBins (j, rate);
            records << "bins " << rate << " " << j << " " << bins.first << " " << bins.end << "\n";
        }

    struct Filter
    {
        double lowCut, highCut, rate;
    };

    for (const auto& f : { Filter { 100.0, 0.0, 48000.0 }, Filter { 55.0, 8000.0, 44100.0 },
                           Filter { 300.0, 3000.0, 8000.0 }, Filter { 0.0, 1200.0, 48000.0 } })
        for (const double frequency : { 60.0, 100.0, 200.0, 440.0, 1000.0, 3000.0, 8000.0, 14000.0 })
            records << "filter " << f.lowCut << " " << f.highCut << " " << f.rate << " " << frequency << " "
                    << juce::String (responseDb (f.lowCut, f.highCut, f.rate, frequency), 5) << "\n";

    struct Signal
    {
        const char* name;
        double rate;
        std::vector<std::pair<double, double>> parts;
    };

    const SpectrumTransform transform;

    for (const auto& s : { Signal { "voice", 48000.0, { { 220.0, 0.5 }, { 440.0, 0.25 }, { 660.0, 0.12 }, { 2500.0, 0.05 } } },
                           Signal { "whistle", 44100.0, { { 1760.0, 0.3 }, { 7040.0, 0.01 } } } })
    {
        records << "signal " << s.name << " " << s.rate;
        for (const auto& [frequency, amplitude] : s.parts)
            records << " " << frequency << " " << amplitude;
        records << "\n";

        const auto levels = bandLevels (transform, tones (s.rate, s.parts), s.rate);

        for (int j = 0; j < kNumBands; ++j)
            records << "level " << s.name << " " << j << " " << juce::String (levels[(size_t) j], 5) << "\n";
    }

    const nvtest::TempFolder temp;
    const auto file = temp.file ("spectrum.txt");
    ASSERT_TRUE (file.replaceWithText (records));

    // Debian's own python3, whatever else comes first on the path.
    const juce::File python ("/usr/bin/python3");
    if (! python.existsAsFile())
        GTEST_SKIP() << "no /usr/bin/python3";

    const auto script = juce::File (NV_TEST_FIXTURES_DIR).getParentDirectory().getChildFile (
        "voice/panel/paint/check_spectrum_with_cmath.py");
    ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { python.getFullPathName(), script.getFullPathName(), file.getFullPathName() }));
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    EXPECT_EQ (process.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("0 differ")) << output;
}
} // namespace SpectrumMathsTestFile
