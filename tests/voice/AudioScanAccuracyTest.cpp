#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"
#include "voice/SpectralScan.h"

#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// A recording through the whole road, file to notes: decoded, analysed into the spectrogram and
// scanned as the Extract button does. When NV_SCAN_FILE names a file, the notes found in it are
// printed instead, at the detail NV_SCAN_DETAIL names (scripts/scan_accuracy.sh compares them
// with another transcriber's).

namespace
{
std::vector<AudioScanSegment> scanFile (const juce::File& file, double tempo, int detail = 4)
{
    AudioScan scan;
    scan.detail = detail;
    scan.startImport (file.getFullPathName(), tempo, 0.0);
    scan.waitForImport();

    const auto magnitudes = scan.copySecondaryFrames();
    const auto levels = scan.copyFrames();
    const auto input = AudioScanJob::makeArgs (magnitudes, levels, scan.getFrameCount(), scan.getStartBeat(),
                                               scan.getEndBeat(), scan.getImportTempo());
    return spectralScanToSegments (input, {}, nullptr, {});
}
} // namespace

TEST (AudioScanAccuracy, FourHalfSecondTonesAt120BpmBecomeTheirFourNotesOnTheirBeats)
{
    // C4, E4, G4, C5 for half a second each, one after the other, phase running on.
    nvtest::TempFolder temp;
    const auto file = temp.file ("four-tones.wav");
    constexpr double rate = 48000.0;
    const double hz[] { 261.63, 329.63, 392.0, 523.25 };
    juce::AudioBuffer<float> audio (1, (int) (4 * 0.5 * rate));
    double phase = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        phase += juce::MathConstants<double>::twoPi * hz[(size_t) (i / (int) (0.5 * rate))] / rate;
        audio.setSample (0, i, 0.5f * (float) std::sin (phase));
    }
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    const auto segments = scanFile (file, 120.0);
    ASSERT_EQ (segments.size(), 4u);
    const int notes[] { 60, 64, 67, 72 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (segments[i].noteNumber, notes[i]) << i;
        EXPECT_NEAR (segments[i].startBeat, (double) i, 0.05) << i;
        EXPECT_NEAR (segments[i].startBeat + segments[i].lengthBeats, (double) i + 1.0, 0.1) << i;
    }
}

TEST (AudioScanAccuracy, PrintsTheNotesOfTheNamedFile)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("NV_SCAN_FILE", {});
    if (path.isEmpty())
        GTEST_SKIP() << "asked by scripts/scan_accuracy.sh";

    // At 60 BPM a beat is a second: onsets and lengths print in seconds.
    const int detail = juce::SystemStats::getEnvironmentVariable ("NV_SCAN_DETAIL", "4").getIntValue();
    for (const auto& s : scanFile (juce::File (path), 60.0, detail))
        std::printf ("NOTE %.4f %.4f %d\n", s.startBeat, s.lengthBeats, s.noteNumber);
}
