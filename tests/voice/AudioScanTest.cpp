#include "voice/AudioScan.h"

#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/SampleFileFixtures.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <sys/stat.h>

// The imported recording: sizes and hops, reassigned bins on the pitch axis, beats, the median
// pitch, the image's ramp, files accepted and refused with the previous scan kept, a stopped
// import, and playback that neither allocates nor waits.

namespace
{
constexpr double kRate = 48000.0;
/** More samples than 65536 frames of hop 16 cover. */
constexpr int kMaxFramesSamples = 70000 * 16;

double hzOf (double midi) { return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0); }

std::vector<float> sine (double hz, double seconds, double rate = kRate)
{
    std::vector<float> v ((size_t) (seconds * rate));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);
    return v;
}

juce::AudioBuffer<float> bufferOf (std::initializer_list<std::vector<float>> channels)
{
    juce::AudioBuffer<float> audio ((int) channels.size(), (int) channels.begin()->size());
    int ch = 0;
    for (const auto& c : channels)
        audio.copyFrom (ch++, 0, c.data(), (int) c.size());
    return audio;
}

bool writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio, double rate = kRate)
{
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

int strongestBin (const AudioScan::Spectrum& s, int column)
{
    const float* c = s.magnitudes.data() + (size_t) column * AudioScan::kBins;
    return (int) (std::max_element (c, c + AudioScan::kBins) - c);
}

/** The fractional bin of a column's energy: the centroid of its strongest bin and neighbours. */
double peakBin (const AudioScan::Spectrum& s, int column)
{
    const int b = strongestBin (s, column);
    const float* c = s.magnitudes.data() + (size_t) column * AudioScan::kBins;
    double sum = 0.0, weighted = 0.0;
    for (int j = std::max (0, b - 2); j <= std::min (AudioScan::kBins - 1, b + 2); ++j)
    {
        sum += c[j];
        weighted += c[j] * j;
    }
    return weighted / sum;
}

void importAndWait (AudioScan& scan, const juce::File& file, double tempo = 120.0)
{
    scan.startImport (file.getFullPathName(), tempo, 0.0);
    scan.waitForImport();
}
} // namespace

TEST (AudioScan, SizesAndHopsFollowDetailAndOverlap)
{
    const struct { int detail, overlap, size, hop; } cases[] {
        { 4, 2, 512, 128 }, { 7, 2, 2048, 512 }, { 0, 1, 1024, 512 }, { 3, 3, 8192, 1024 }, { 5, 4, 4096, 256 },
        { -1, 0, 2048, 512 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (AudioScan::getFftSize (c.detail), c.size) << c.detail;
        EXPECT_EQ (AudioScan::getHopSize (c.detail, c.overlap), c.hop) << c.detail << " " << c.overlap;
    }

    AudioScan scan;
    EXPECT_EQ (scan.getFftSize(), 512);
    EXPECT_EQ (scan.getHopSize(), 128);
    EXPECT_EQ (scan.referencePitch, 440.0f);
    EXPECT_EQ (scan.audioBpm.load(), -1.0);
    EXPECT_FALSE (scan.playbackEnabled.load());
    EXPECT_EQ (scan.audioGain.load(), 0.5f);
    EXPECT_EQ (scan.getMedianPitch(), -1.0);
}

TEST (AudioScan, ATonesEnergyLandsOnItsReassignedBinAndItsFramesOnTheirBeats)
{
    const auto a440 = sine (440.0, 1.0);
    const struct { float reference; int detail; double bin; double tolerance; } cases[] {
        { 440.0f, 4, 192.0, 0.3 }, { 440.0f, 1, 192.0, 0.3 }, { 440.0f, 5, 192.0, 0.3 },
        // The same tone under A = 432 lies 4 x 12 x log2(440 / 432) = 1.27 bins higher.
        { 432.0f, 4, 193.27, 0.3 },
    };

    for (const auto& c : cases)
    {
        AudioScan::AnalysisSettings settings;
        settings.detail = c.detail;
        settings.referencePitch = c.reference;
        AudioScan::Spectrum s;
        ASSERT_EQ (AudioScan::analyseSpectrum (a440, kRate, settings, s, nullptr, nullptr), AudioScan::PassResult::done);
        ASSERT_GT (s.columns, 10);
        SCOPED_TRACE (juce::String (c.reference) + " Hz, detail " + juce::String (c.detail));
        EXPECT_EQ (strongestBin (s, s.columns / 2), (int) std::lround (c.bin));
        EXPECT_NEAR (peakBin (s, s.columns / 2), c.bin, c.tolerance);
        EXPECT_FLOAT_EQ (s.magnitudes[(size_t) (s.columns / 2) * AudioScan::kBins + (size_t) strongestBin (s, s.columns / 2)], 1.0f)
            << "each column is normalised to its peak";
        EXPECT_GT (s.levels[(size_t) s.columns / 2], 0.5f);
        EXPECT_NEAR (AudioScan::medianPitchOf (s), 21.0 + std::lround (c.bin) * 0.25, 0.01);
    }

    // Frame centres on beats: at 120 BPM the first 512-sample window is centred 256 samples in,
    // shifted by the offset.
    AudioScan::AnalysisSettings at120;
    at120.offsetBeats = 1.0;
    AudioScan::Spectrum s;
    AudioScan::computeSpectrogram (a440, kRate, at120, 512, 128, 0.0f, 1.0f, s, nullptr, nullptr);
    EXPECT_NEAR (s.firstBeat, 1.0 + 256.0 / kRate * 2.0, 1e-9);
    EXPECT_NEAR (s.beatsPerFrame, 128.0 / kRate * 2.0, 1e-12);
    EXPECT_EQ (s.columns, (48000 - 512) / 128 + 1);

    // Long signals average frames into at most 8192 columns, analysing at most 65536 frames.
    const std::vector<float> long65536Frames ((size_t) (kMaxFramesSamples), 0.0f);
    AudioScan::computeSpectrogram (long65536Frames, kRate, at120, 512, 16, 0.0f, 1.0f, s, nullptr, nullptr);
    EXPECT_EQ (s.columns, AudioScan::kMaxColumns);
    EXPECT_NEAR (s.beatsPerColumn, 8 * s.beatsPerFrame, 1e-12);

    // No tempo lays frames on the start beat instead of at an infinite beat.
    AudioScan::AnalysisSettings noTempo;
    noTempo.importTempo = 0.0;
    AudioScan::computeSpectrogram (a440, kRate, noTempo, 512, 128, 0.0f, 1.0f, s, nullptr, nullptr);
    EXPECT_TRUE (std::isfinite (s.lastBeat));
    EXPECT_EQ (s.beatsPerFrame, 0.0);
}

TEST (AudioScan, ChannelsAndTheMp3Delay)
{
    const auto left = sine (hzOf (57.0), 0.1), right = sine (hzOf (64.0), 0.1);
    const auto stereo = bufferOf ({ left, right });
    const auto mono = bufferOf ({ left });

    EXPECT_EQ (AudioScan::monoOf (stereo, 1), left);
    EXPECT_EQ (AudioScan::monoOf (stereo, 2), right);
    EXPECT_EQ (AudioScan::monoOf (mono, 2), left) << "right on a mono file is its one channel";
    EXPECT_FLOAT_EQ (AudioScan::monoOf (stereo, 0)[100], 0.5f * (left[100] + right[100]));

    // 1152 samples at 48 kHz and 120 BPM are 0.048 beat; the extension counts in any case.
    const struct { const char* path; double bpm; double beats; } delays[] {
        { "C:\\take.MP3", -1.0, 0.048 }, { "/a/take.mp3", 60.0, 0.024 }, { "/a/take.wav", -1.0, 0.0 }, { "/a/mp3", -1.0, 0.0 },
    };
    for (const auto& d : delays)
        EXPECT_NEAR (AudioScan::mp3DelayBeatsFor (d.path, kRate, d.bpm, 120.0), d.beats, 1e-12) << d.path;
}

TEST (AudioScan, ImportsAFileAndKeepsThePreviousScanForWhatItRefuses)
{
    nvtest::TempFolder temp;
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    const auto good = temp.file ("a4.flac");
    ASSERT_TRUE (writeAudio (flac, good, bufferOf ({ sine (440.0, 0.5) })));

    AudioScan scan;
    importAndWait (scan, good, 90.0);
    ASSERT_TRUE (scan.hasData());
    EXPECT_TRUE (scan.hasAudio());
    EXPECT_FALSE (scan.isImporting());
    EXPECT_FLOAT_EQ (scan.getProgress(), 1.0f);
    EXPECT_EQ (scan.getDisplayName(), good.getFullPathName()) << "no backslash: the whole path";
    EXPECT_NEAR (scan.getMedianPitch(), 69.0, 0.01);
    EXPECT_DOUBLE_EQ (scan.getImportTempo(), 90.0);
    EXPECT_EQ (scan.getFrameCount(), (24000 - 512) / 128 + 1);
    // 90 BPM: a second is a beat and a half; the spectrum ends half a hop after the last centre.
    EXPECT_NEAR (scan.getEndBeat(), (23552.0 - 128.0 + 256.0 + 64.0) / kRate * 1.5, 1e-6);
    EXPECT_EQ (scan.copyFrames().size(), (size_t) scan.getFrameCount());
    EXPECT_EQ (scan.copySecondaryFrames().size(), (size_t) scan.getFrameCount() * AudioScan::kBins);
    const auto before = scan.getImageView();
    ASSERT_EQ (before.image.getWidth(), scan.getFrameCount());
    const int revision = scan.imageRevision();

    // What is no audio file changes nothing and says why.
    const auto pipe = temp.file ("pipe.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto text = temp.file ("notes.wav");
    text.replaceWithText ("This is a shopping list, not a recording.");
    const auto cut = temp.file ("cut.flac");
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    cut.replaceWithData (bytes.getData(), 30);

    const struct { juce::File file; juce::String failure; bool regular; } refused[] {
        { temp.folder(), "It is a folder, not a file.", false },
        { pipe, "It is a device or a pipe, not a file.", false },
        { text, "It is not a WAV, AIFF, FLAC, Ogg or MP3 file, or it is damaged.", true },
        { cut, "It is not a WAV, AIFF, FLAC, Ogg or MP3 file, or it is damaged.", true },
        { temp.file ("gone.wav"), "The file does not exist.", false },
    };

    for (const auto& [file, failure, regular] : refused)
    {
        importAndWait (scan, file);
        SCOPED_TRACE (file.getFileName());
        EXPECT_EQ (scan.getImportFailure(), "Could not read " + file.getFileName() + ": " + failure);
        EXPECT_FALSE (scan.hasFailed()) << "that flag is for memory and exceptions";
        EXPECT_EQ (scan.getProgress(), 0.0f);
        EXPECT_EQ (scan.imageRevision(), revision);
        EXPECT_TRUE (scan.hasAudio());
        EXPECT_EQ (scan.getImageView().image, before.image);
        if (! regular)
        {
            EXPECT_FALSE (scan.reimport()) << "only a regular file is imported again";
        }
    }

    // A file shorter than one window: one all-zero column, no pitch, a clear image.
    const auto tiny = temp.file ("tiny.wav");
    ASSERT_TRUE (writeAudio (wav, tiny, bufferOf ({ sine (440.0, 1000.0 / kRate) })));
    scan.detail = 1;
    importAndWait (scan, tiny);
    EXPECT_EQ (scan.getFrameCount(), 1);
    EXPECT_EQ (scan.getMedianPitch(), -1.0);
    EXPECT_EQ (scan.getStartBeat(), 1.0e9);
    const auto clear = scan.getImageView().image;
    ASSERT_TRUE (clear.isValid());
    for (int y = 0; y < AudioScan::kBins; ++y)
        ASSERT_EQ (clear.getPixelAt (0, y).getAlpha(), 0) << y;

    scan.clear();
    EXPECT_FALSE (scan.hasData());
    EXPECT_FALSE (scan.hasAudio());
    EXPECT_EQ (scan.getFrameCount(), 0);
    EXPECT_TRUE (scan.getDisplayName().isEmpty());
}

TEST (AudioScan, AFlacCutShortIsRefusedInsteadOfImportedWithSilenceForItsMissingPart)
{
    if (! nvtest::hasProgram ("sox"))
        GTEST_SKIP() << "sox is not installed";

    // A stereo FLAC as another program writes it: the header gives the whole length, and the
    // framework's reader would fill the frames missing from a cut file with zeros.
    nvtest::TempFolder temp;
    const auto whole = temp.file ("whole.flac");
    ASSERT_EQ (nvtest::runProgram ({ "sox", "-n", "-r", "48000", "-b", "16", "-c", "2", whole.getFullPathName(),
                                     "synth", "3", "sine", "440" }), 0);

    AudioScan scan;
    importAndWait (scan, whole);
    ASSERT_TRUE (scan.getImportFailure().isEmpty()) << scan.getImportFailure();
    ASSERT_EQ (scan.getFrameCount(), (3 * 48000 - 512) / 128 + 1) << "the whole file reads to its last frame";
    const auto before = scan.getImageView().image;
    const int revision = scan.imageRevision();

    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    const struct { const char* name; size_t size; } cuts[] {
        { "half.flac", bytes.getSize() / 2 },
        { "last-frame.flac", bytes.getSize() - 100 },
    };

    for (const auto& cut : cuts)
    {
        SCOPED_TRACE (cut.name);
        const auto file = temp.file (cut.name);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), cut.size));
        importAndWait (scan, file);
        EXPECT_EQ (scan.getImportFailure(),
                   "Could not read " + file.getFileName() + ": It is cut short: its audio ends before the length its header gives.");
        EXPECT_EQ (scan.getProgress(), 0.0f);
        EXPECT_EQ (scan.imageRevision(), revision);
        EXPECT_EQ (scan.getImageView().image, before);
        EXPECT_EQ (scan.getDisplayName(), whole.getFullPathName());
        EXPECT_TRUE (scan.hasAudio());
    }
}

TEST (AudioScan, AStoppedImportKeepsTheEarlierImageAndANewOneStartsWithoutWaitingForTheDecode)
{
    nvtest::TempFolder temp;
    juce::WavAudioFormat wav;
    const auto shortFile = temp.file ("short.wav");
    const auto longFile = temp.file ("long.wav");
    ASSERT_TRUE (writeAudio (wav, shortFile, bufferOf ({ sine (220.0, 0.5) })));
    ASSERT_TRUE (writeAudio (wav, longFile, bufferOf ({ sine (330.0, 60.0) })));

    AudioScan scan;
    importAndWait (scan, shortFile);
    const int frames = scan.getFrameCount();
    const int revision = scan.imageRevision();

    // Stopped in the spectrogram: the new samples may stay, the old spectrogram does.
    scan.startImport (longFile.getFullPathName(), 120.0, 0.0);
    while (scan.isImporting() && scan.getProgress() < 0.2f)
        std::this_thread::yield();
    EXPECT_TRUE (scan.requestStop());
    scan.waitForImport();
    EXPECT_EQ (scan.getFrameCount(), frames);
    EXPECT_EQ (scan.imageRevision(), revision);
    EXPECT_FALSE (scan.requestStop()) << "nothing runs: a stale stop would stop the next import";

    // A new import over one still decoding: the decode reads in chunks and stops between them.
    scan.startImport (longFile.getFullPathName(), 120.0, 0.0);
    scan.startImport (shortFile.getFullPathName(), 120.0, 0.0);
    scan.waitForImport();
    EXPECT_EQ (scan.getFrameCount(), frames);
    EXPECT_FLOAT_EQ (scan.getProgress(), 1.0f);

    // Clear while an import runs: nothing of the file stays.
    scan.startImport (longFile.getFullPathName(), 120.0, 0.0);
    scan.requestStop();
    scan.clear();
    scan.waitForImport();
    EXPECT_FALSE (scan.hasData());
    EXPECT_FALSE (scan.hasAudio());
}

TEST (AudioScan, TheRampsFiveSegmentsAndTheThresholdAreProbedInTheImage)
{
    // Threshold at the floor and focus 1: a level g keeps o = g x smoothstep(g); with brightness
    // chosen per case, c = o ^ (1 / brightness) lands in each fifth of the ramp at s = 0.5.
    const auto smooth = [] (double g) { return g * g * g * (3.0 - 2.0 * g); };
    const struct { double c; float r, g, b; } fifths[] {
        { 0.1, 0.11f, 0.0f, 0.15f }, { 0.3, 0.495f, 0.0f, 0.45f }, { 0.5, 0.845f, 0.11f, 0.3f },
        { 0.7, 0.945f, 0.47f, 0.0f }, { 0.9, 0.97f, 0.85f, 0.2f },
    };

    for (const auto& f : fifths)
    {
        // Level 0.8: o = smooth(0.8); brightness bends it onto c.
        const double o = smooth (0.8);
        AudioScan::DisplaySettings d;
        d.thresholdDb = -90.0f;
        d.focus = 1.0f;
        d.blur = 0.0f;
        d.brightness = (float) (std::log (o) / std::log (f.c));
        std::vector<float> magnitudes (2 * AudioScan::kBins, 0.0f);
        magnitudes[(size_t) AudioScan::kBins + 100] = 0.8f;

        const auto image = AudioScan::renderImage (magnitudes, 2, d);
        const auto pixel = image.getPixelAt (1, AudioScan::kBins - 1 - 100);
        SCOPED_TRACE (f.c);
        EXPECT_EQ (pixel.getAlpha(), 255) << "the ramp is opaque";
        EXPECT_NEAR (pixel.getFloatRed(), f.r, 0.01f);
        EXPECT_NEAR (pixel.getFloatGreen(), f.g, 0.01f);
        EXPECT_NEAR (pixel.getFloatBlue(), f.b, 0.01f);
        EXPECT_EQ (image.getPixelAt (0, AudioScan::kBins - 1 - 100).getAlpha(), 0) << "empty cells stay clear";
    }

    // At the threshold -18 dB (0.8): just under it nothing, well over it opaque.
    AudioScan::DisplaySettings high;
    high.thresholdDb = -18.0f;
    EXPECT_EQ (AudioScan::colourFor (0.799f, high).getAlpha(), 0);
    EXPECT_EQ (AudioScan::colourFor (0.8f, high).getAlpha(), 0) << "at the threshold the fade leaves nothing";
    EXPECT_EQ (AudioScan::colourFor (0.99f, high).getAlpha(), 255);

    // Octave +1 draws A3's energy on the A4 row; blur spreads it, choke thins the spread.
    std::vector<float> a3 (3 * AudioScan::kBins, 0.0f);
    for (int c = 0; c < 3; ++c)
        a3[(size_t) c * AudioScan::kBins + 144] = 1.0f;
    AudioScan::DisplaySettings d;
    d.thresholdDb = -90.0f;
    d.blur = 0.0f;
    d.octave = 1;
    EXPECT_EQ (AudioScan::renderImage (a3, 3, d).getPixelAt (1, AudioScan::kBins - 1 - 192).getAlpha(), 255);
    d.octave = 0;
    d.blur = 1.0f;
    d.choke = 0.0f;
    const auto blurred = AudioScan::renderImage (a3, 3, d).getPixelAt (1, AudioScan::kBins - 1 - 145);
    d.choke = 1.0f;
    const auto choked = AudioScan::renderImage (a3, 3, d).getPixelAt (1, AudioScan::kBins - 1 - 145);
    EXPECT_EQ (blurred.getAlpha(), 255);
    EXPECT_GT (blurred.getRed(), choked.getRed());

    AudioScan scan;
    scan.setSpectrogram (a3, { 1.0f, 1.0f, 1.0f }, 3, 0.0, 1.0, 120.0);
    const int revision = scan.imageRevision();
    scan.rebuildImage();
    EXPECT_EQ (scan.imageRevision(), revision + 1);
}

TEST (AudioScan, PlaybackInterpolatesAtTheBlocksBeatsWithoutAllocatingOrWaiting)
{
    // 1000 samples at 1 kHz from beat 2 at 60 BPM: a beat is a second, beat 2.5 is sample 500.
    std::vector<float> ramp (1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 1000.0f;
    std::vector<float> squares (1000);
    for (size_t i = 0; i < squares.size(); ++i)
        squares[i] = (float) (i * i) / 1.0e6f;

    AudioScan scan;
    scan.setSamples (squares, 1000.0, 2.0, 60.0);
    scan.audioGain = 0.5f;

    juce::AudioBuffer<float> out (2, 8);
    out.clear();
    scan.renderInto (out, 2.5, 0.001);
    EXPECT_EQ (out.getMagnitude (0, 0, 8), 0.0f) << "nothing while playback is off";

    scan.playbackEnabled = true;
    const struct { double beat; float expected; } cases[] {
        // Inside: Catmull-Rom is exact on a parabola between samples.
        { 2.5005, 0.5f * (500.5f * 500.5f) / 1.0e6f },
        // k = 0 and k + 2 = length: linear between the two samples.
        { 2.0005, 0.5f * 0.5f * (0.0f + 1.0f) / 1.0e6f },
        { 2.0 + 0.9985, 0.5f * 0.5f * (998.0f * 998.0f + 999.0f * 999.0f) / 1.0e6f },
        // k + 1 = length, and before the start: nothing.
        { 2.0 + 0.9995, 0.0f }, { 1.9995, 0.0f },
    };

    for (const auto& c : cases)
    {
        out.clear();
        {
            nvtest::AllocationCounter allocations;
            nvtest::LockWaitCounter waits;
            scan.renderInto (out, c.beat, 0.001);
            EXPECT_EQ (allocations.count(), 0u);
            EXPECT_EQ (waits.count(), 0u);
        }
        EXPECT_NEAR (out.getSample (0, 0), c.expected, 1e-6) << c.beat;
        EXPECT_EQ (out.getSample (1, 0), out.getSample (0, 0)) << "every channel";
    }

    // With its own tempo apart from the import's, the audio stays on the grid of the import
    // tempo: a quarter beat after the start at 60 BPM is a quarter second in.
    scan.setSamples (ramp, 1000.0, 2.0, 60.0);
    scan.audioBpm = 120.0;
    out.clear();
    scan.renderInto (out, 2.25, 0.001);
    EXPECT_NEAR (out.getSample (0, 0), 0.5f * 0.25f, 1e-5);

    // No tempo at all adds nothing rather than reading at an infinite position.
    scan.audioBpm = -1.0;
    scan.setSamples (ramp, 1000.0, 2.0, 0.0);
    out.clear();
    scan.renderInto (out, 2.5, 0.001);
    EXPECT_EQ (out.getMagnitude (0, 0, 8), 0.0f);
}
