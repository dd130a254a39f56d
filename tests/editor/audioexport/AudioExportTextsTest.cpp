#include "editor/audioexport/AudioExportTexts.h"

#include <gtest/gtest.h>

using namespace AudioExportTexts;

TEST (AudioExportTexts, DescriptionsNameDepthRateFormatAndOptions)
{
    const struct
    {
        int bits;
        double rate;
        bool flac, normalize, fx;
        const char* expected;
    } cases[] = {
        { 24, 48000.0, false, false, true, "24-bit 48kHz WAV" },
        { 16, 44100.0, true, true, false, "16-bit 44.1kHz FLAC, normalized, dry (no FX)" },
        { 24, 96000.0, true, false, true, "24-bit 96kHz FLAC" },
        { 32, 44100.0, false, true, true, "32-bit float 44.1kHz WAV, normalized" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describeRender (c.bits, c.rate, c.flac, c.normalize, c.fx), juce::String (c.expected));
}

TEST (AudioExportTexts, SummaryGivesBeatsDurationAndEstimatedSize)
{
    // 32 beats at 120 bpm with a 2 s tail, 24-bit WAV at 48 kHz: 18 s, 4.94385 MB.
    EXPECT_EQ (describeExportSummary (32.0, 18.0, 48000.0, 24, false, true), "32 beats  |  0:18  |  ~4.94385 MB");
    EXPECT_EQ (describeExportSummary (4.0, 2.0, 48000.0, 24, false, true), "4 beats  |  0:02  |  ~0.549316 MB");
    // FLAC is estimated at 60 %; without effects the render is dry.
    EXPECT_EQ (describeExportSummary (32.0, 18.0, 48000.0, 24, true, false), "32 beats  |  0:18  |  ~2.96631 MB (est.)  |  dry");
    EXPECT_EQ (describeExportSummary (2.5, 75.5, 44100.0, 16, false, true), "2.5 beats  |  1:15  |  ~12.7012 MB");
    // 32-bit takes four bytes a sample; 16-bit two.
    EXPECT_DOUBLE_EQ (estimateMegabytes (1.0, 1048576.0 / 8.0, 32, false), 1.0);
    EXPECT_DOUBLE_EQ (estimateMegabytes (1.0, 1048576.0 / 4.0, 16, false), 1.0);
}

TEST (AudioExportTexts, ResultTexts)
{
    EXPECT_EQ (describeEvents (212, 0.5f), "212 MIDI events   peak -6.0 dBFS");
    EXPECT_EQ (describeEvents (0, 0.0f), "0 MIDI events   peak SILENT");
    // Exactly the silence threshold: no warning (that needs less), but no level either.
    EXPECT_EQ (describePeak (0.00001f), "SILENT");
    EXPECT_EQ (describePeak (0.0000101f), "-99.9 dBFS");
    EXPECT_EQ (describePeak (1.0f), "0.0 dBFS");
    EXPECT_EQ (describeSize (5 * 1048576 + 524288), "5.5 MB");
    EXPECT_EQ (describeDuration (18.04), "18.0s");
    EXPECT_TRUE (describeSilentRender (40).startsWith ("Norvalento generated 40 MIDI events, but the synth returned silence"));
    EXPECT_TRUE (describeSilentRender (0).startsWith ("The render produced no MIDI at all"));
}
