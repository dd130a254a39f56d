#include "voice/AudioScan.h"

#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <sys/stat.h>

// The scanned audio: files decoded through JUCE's readers on the import thread, each frame's
// energy on the bin of its pitch and each frame on its beat, the image's colour map, octave shift
// and blur, the stop and clear of a running import, and the playback mixed in without waiting.

namespace
{
constexpr double kRate = 44100.0;

double hzOf (double midi) { return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0); }
int binOf (double midi) { return (int) std::lround ((midi - AudioScan::kLowestMidi) * AudioScan::kBinsPerSemitone); }

/** One sine per channel, seconds long, at half scale. */
juce::AudioBuffer<float> sines (std::initializer_list<double> hzPerChannel, double seconds)
{
    juce::AudioBuffer<float> audio ((int) hzPerChannel.size(), (int) (seconds * kRate));
    int ch = 0;
    for (const double hz : hzPerChannel)
    {
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / kRate));
        ++ch;
    }
    return audio;
}

int strongestBin (const AudioScan::Analysis& a, int frame)
{
    const float* column = a.frames.data() + (size_t) frame * AudioScan::kBins;
    return (int) (std::max_element (column, column + AudioScan::kBins) - column);
}

bool writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;
    const int quality = format.getQualityOptions().isEmpty() ? 0 : format.getQualityOptions().size() - 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), kRate, (unsigned int) audio.getNumChannels(), 16, {}, quality));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

AudioScan::DisplaySettings plainDisplay()
{
    AudioScan::DisplaySettings d;
    d.thresholdDb = -90.0f;
    d.brightness = 1.0f;
    d.focus = 0.5f;
    d.blur = 0.0f;
    d.choke = 0.0f;
    return d;
}
} // namespace

TEST (AudioScan, AnalysisSizesFollowTheirCodes)
{
    const std::pair<int, int> cases[] { { 0, 1024 }, { 1, 2048 }, { 2, 4096 }, { 3, 8192 }, { 4, 512 }, { 5, 4096 },
                                        { 6, 2048 }, { -1, 2048 } };
    for (const auto& [code, size] : cases)
        EXPECT_EQ (AudioScan::getFftSize (code), size) << code;

    AudioScan scan;
    EXPECT_EQ (scan.resolution, 4);
    EXPECT_EQ (scan.thresholdDb, -72.0f);
    EXPECT_EQ (scan.blur, 0.8f);
    EXPECT_EQ (scan.audioBpm, -1.0);
    EXPECT_FALSE (scan.audioPlayback.load());
    EXPECT_EQ (scan.audioVolume.load(), 0.5f);
}

TEST (AudioScan, EachChannelsPitchLandsOnItsQuarterSemitoneBinAndFramesOnTheirBeats)
{
    // Left A3, right E4: mono hears both, each side alone its own.
    const auto audio = sines ({ hzOf (57.0), hzOf (64.0) }, 1.0);
    const struct { int channel, sizeCode; int expectedBin; } cases[] {
        { 1, 4, binOf (57.0) }, { 2, 4, binOf (64.0) }, { 1, 0, binOf (57.0) }, { 2, 3, binOf (64.0) },
        { 1, 5, binOf (57.0) },
    };

    for (const auto& c : cases)
    {
        AudioScan::AnalysisSettings settings;
        settings.channel = c.channel;
        settings.sizeCode = c.sizeCode;
        settings.tempoBpm = 120.0;
        settings.startBeat = 1.0;
        const auto a = AudioScan::analyse (audio, kRate, settings, nullptr);

        ASSERT_EQ (a.frameCount, 50) << c.channel << " " << c.sizeCode;
        ASSERT_EQ (a.frames.size(), (size_t) 50 * AudioScan::kBins);
        ASSERT_EQ (a.secondaryFrames.size(), 50u);
        EXPECT_NEAR (strongestBin (a, 25), c.expectedBin, 1) << c.channel << " " << c.sizeCode;
        // One second at 120 BPM is two beats, after the offset.
        EXPECT_DOUBLE_EQ (a.startBeat, 1.0);
        EXPECT_NEAR (a.endBeat, 3.0, 1e-9);
        EXPECT_NEAR (a.secondaryFrames[25], a.frames[(size_t) 25 * AudioScan::kBins + (size_t) strongestBin (a, 25)], 1e-6);
    }

    // The same pitch under another reference moves with it: A = 415 puts 415 Hz on the A row.
    AudioScan::AnalysisSettings flat;
    flat.tuneHz = 415.0f;
    const auto a = AudioScan::analyse (sines ({ 415.0 }, 0.5), kRate, flat, nullptr);
    EXPECT_NEAR (strongestBin (a, 12), binOf (69.0), 1);

    // A raised stop returns nothing.
    std::atomic<bool> stop { true };
    EXPECT_EQ (AudioScan::analyse (audio, kRate, flat, &stop).frameCount, 0);
}

TEST (AudioScan, ASinesBandIsAsNarrowAsTheAnalysisAllowsAtEverySize)
{
    // What the default threshold shows of 440, 660 and 523 Hz: a band at most two semitones tall
    // on the sine's own row, at the default size (512) as at the others, not an octave of leakage.
    const float shown = (AudioScan().thresholdDb + 90.0f) / 90.0f;

    for (const double midi : { 69.0, 69.0 + 12.0 * std::log2 (660.0 / 440.0), 72.0 + 12.0 * std::log2 (523.0 / hzOf (72.0)) })
    {
        for (const int sizeCode : { 4, 0, 3 })
        {
            AudioScan::AnalysisSettings settings;
            settings.sizeCode = sizeCode;
            const auto a = AudioScan::analyse (sines ({ hzOf (midi) }, 0.5), kRate, settings, nullptr);
            ASSERT_GT (a.frameCount, 12);

            const float* column = a.frames.data() + (size_t) 12 * AudioScan::kBins;
            int lowest = AudioScan::kBins, highest = -1;
            for (int b = 0; b < AudioScan::kBins; ++b)
                if (column[b] >= shown)
                    lowest = std::min (lowest, b), highest = std::max (highest, b);

            SCOPED_TRACE (juce::String (midi, 2) + " at size " + juce::String (AudioScan::getFftSize (sizeCode)));
            EXPECT_NEAR (strongestBin (a, 12), binOf (midi), 1);
            EXPECT_LE (highest - lowest + 1, 2 * AudioScan::kBinsPerSemitone) << "bins " << lowest << " to " << highest;
        }
    }
}

TEST (AudioScan, ImportsWavFlacAndOggOnItsThreadAndScansNothingFromAFolderOrAGonePath)
{
    nvtest::TempFolder temp;
    const auto audio = sines ({ hzOf (60.0) }, 1.0);
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] { { &wav, "take.wav" }, { &flac, "take.flac" }, { &ogg, "take.ogg" } };

    for (const auto& [format, name] : formats)
    {
        const auto file = temp.file (name);
        ASSERT_TRUE (writeAudio (*format, file, audio)) << name;

        AudioScan scan;
        scan.startImport (file.getFullPathName(), 90.0, 0.0);
        scan.waitForImport();

        ASSERT_TRUE (scan.hasData()) << name;
        EXPECT_TRUE (scan.hasAudio()) << name;
        EXPECT_FALSE (scan.isImportRunning());
        EXPECT_EQ (scan.getFileName(), name);
        EXPECT_NEAR (scan.getFrameCount(), 50, 1) << name;
        EXPECT_NEAR (scan.getEndBeat(), 1.5, 0.05) << "90 BPM: a second is a beat and a half";
        EXPECT_NEAR (scan.getCentrePitch(), 60.0, 0.3) << name;

        const auto view = scan.getImageView();
        ASSERT_TRUE (view.image.isValid());
        EXPECT_EQ (view.image.getWidth(), scan.getFrameCount());
        EXPECT_EQ (view.image.getHeight(), AudioScan::kBins);

        // The audio's own tempo lays out the beats once it is known.
        scan.audioBpm = 60.0;
        EXPECT_TRUE (scan.reimport());
        scan.waitForImport();
        EXPECT_NEAR (scan.getEndBeat(), 1.0, 0.05) << name;
    }

    // What is no audio file scans nothing and says why; a pipe is never opened, so the scan
    // thread ends and Clear does not wait on it.
    const auto pipe = temp.file ("pipe.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto noise = temp.file ("noise.wav");
    noise.replaceWithText ("RIFF and then nothing a reader takes");

    const struct
    {
        juce::File file;
        juce::String failure;
    } refused[] {
        { temp.folder(), "Could not read " + temp.folder().getFileName() + ": It is a folder, not a file." },
        { temp.file ("gone.wav"), "Could not read gone.wav: The file does not exist." },
        { pipe, "Could not read pipe.wav: It is a device or a pipe, not a file." },
        { noise, "Could not read noise.wav: It is not a WAV, AIFF, FLAC or Ogg file, or it is damaged." },
    };

    AudioScan scan;

    for (const auto& [file, failure] : refused)
    {
        scan.startImport (file.getFullPathName(), 120.0, 0.0);
        scan.waitForImport();
        EXPECT_FALSE (scan.hasData());
        EXPECT_FALSE (scan.hasImportFailed()) << "that flag is for memory";
        EXPECT_EQ (scan.getImportFailure(), failure);
    }

    scan.clear();
    EXPECT_TRUE (scan.getImportFailure().isEmpty());

    scan.startImport (temp.file ("gone.wav").getFullPathName(), 120.0, 0.0);
    scan.waitForImport();
    EXPECT_FALSE (scan.reimport()) << "a gone file is not imported again";
}

TEST (AudioScan, AHeaderClaimingMoreThanTheFileHoldsIsReadAsTheFileHoldsIt)
{
    // A WAV of 1000 samples whose data chunk claims a gigabyte, and one at 8 Hz: the buffers are
    // sized from the bytes, and the frames stay within their cap.
    nvtest::TempFolder temp;
    juce::WavAudioFormat wav;
    const auto claiming = temp.file ("claims.wav");
    ASSERT_TRUE (writeAudio (wav, claiming, sines ({ 440.0 }, 0.02)));
    juce::MemoryBlock bytes;
    claiming.loadFileAsData (bytes);
    auto* p = static_cast<char*> (bytes.getData());

    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
    {
        if (std::memcmp (p + i, "data", 4) == 0)
        {
            const juce::uint32 gigabyte = 1u << 30;
            std::memcpy (p + i + 4, &gigabyte, 4);
            break;
        }
    }

    claiming.replaceWithData (bytes.getData(), bytes.getSize());
    const auto decoded = AudioScan::decodeFile (claiming, nullptr);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_LE ((juce::int64) decoded->audio.getNumSamples() * 2, claiming.getSize());

    juce::AudioBuffer<float> slow (1, 200000);
    slow.clear();
    AudioScan::AnalysisSettings settings;
    const auto analysis = AudioScan::analyse (slow, 8.0, settings, nullptr);
    EXPECT_LE (analysis.frameCount, AudioScan::kMaxFrames);
}

TEST (AudioScan, ClearStopsARunningImportAndRemovesEverything)
{
    nvtest::TempFolder temp;
    juce::WavAudioFormat wav;
    const auto file = temp.file ("long.wav");
    ASSERT_TRUE (writeAudio (wav, file, sines ({ 220.0, 330.0 }, 20.0)));

    AudioScan scan;
    scan.audioPlayback = true;
    scan.startImport (file.getFullPathName(), 120.0, 0.0);
    scan.cancelImport();
    scan.clear();
    scan.waitForImport();

    // Whether the stop came before the analysis ended or after, nothing of the file stays.
    EXPECT_FALSE (scan.hasData());
    EXPECT_FALSE (scan.hasAudio());
    EXPECT_FALSE (scan.audioPlayback.load());
    EXPECT_FALSE (scan.getImageView().image.isValid());
    EXPECT_TRUE (scan.getFileName().isEmpty());
    EXPECT_FALSE (scan.cancelImport()) << "nothing runs: a stale stop would stop the next import";
}

TEST (AudioScan, TheColourMapsCellsAreProbedInTheImage)
{
    // With the threshold at the floor and focus 0.5, levels from 0.5 up keep their strength
    // (alpha) whole; the brightness bends the colour position c = level ^ (1 / brightness).
    const struct { float level, brightness; float r, g, b; } cells[] {
        { 0.5f, 1.0f, 0.845f, 0.11f, 0.3f },  // third fifth, halfway
        { 0.7f, 1.0f, 0.945f, 0.47f, 0.0f },  // fourth fifth, halfway
        { 1.0f, 1.0f, 0.97f, 0.98f, 0.4f },   // the top
        { 0.6f, 0.5f, 0.66f, 0.0f, 0.54f },   // c = 0.36: second fifth
        { 0.6f, 0.25f, 0.1426f, 0.0f, 0.1944f } // c = 0.1296: first fifth
    };

    for (const auto& cell : cells)
    {
        auto d = plainDisplay();
        d.brightness = cell.brightness;
        std::vector<float> frames (2 * AudioScan::kBins, 0.0f);
        frames[(size_t) AudioScan::kBins + 100] = cell.level;

        const auto image = AudioScan::renderImage (frames, 2, d);
        ASSERT_EQ (image.getWidth(), 2);
        const auto pixel = image.getPixelAt (1, AudioScan::kBins - 1 - 100);
        EXPECT_NEAR (pixel.getFloatAlpha(), cell.level, 0.01f) << cell.level << " " << cell.brightness;
        EXPECT_NEAR (pixel.getFloatRed(), cell.r, 0.02f) << cell.level << " " << cell.brightness;
        EXPECT_NEAR (pixel.getFloatGreen(), cell.g, 0.02f) << cell.level << " " << cell.brightness;
        EXPECT_NEAR (pixel.getFloatBlue(), cell.b, 0.02f) << cell.level << " " << cell.brightness;
        EXPECT_EQ (image.getPixelAt (0, AudioScan::kBins - 1 - 100).getAlpha(), 0) << "empty cells stay clear";
    }

    // Focus fades the cells just over the threshold; under it, and under a raised threshold,
    // nothing shows.
    const auto d = plainDisplay();
    EXPECT_LT (AudioScan::colourFor (0.1f, d).getAlpha(), 4);
    auto high = d;
    high.thresholdDb = -18.0f;  // t = 0.8
    EXPECT_EQ (AudioScan::colourFor (0.7f, high).getAlpha(), 0);
    EXPECT_GT (AudioScan::colourFor (0.95f, high).getAlpha(), 0);
}

TEST (AudioScan, OctaveShiftsTheDisplayAndBlurSpreadsWhileChokeThinsIt)
{
    std::vector<float> frames (3 * AudioScan::kBins, 0.0f);
    for (int c = 0; c < 3; ++c)
        frames[(size_t) c * AudioScan::kBins + (size_t) binOf (57.0)] = 1.0f;

    auto d = plainDisplay();
    d.octave = 1;
    const auto shifted = AudioScan::renderImage (frames, 3, d);
    EXPECT_GT (shifted.getPixelAt (1, AudioScan::kBins - 1 - binOf (69.0)).getAlpha(), 200) << "A3 drawn on the A4 row";
    EXPECT_EQ (shifted.getPixelAt (1, AudioScan::kBins - 1 - binOf (57.0)).getAlpha(), 0);

    d.octave = 0;
    d.blur = 1.0f;
    const auto blurred = AudioScan::renderImage (frames, 3, d);
    const int neighbour = AudioScan::kBins - 1 - (binOf (57.0) + 1);
    EXPECT_GT (blurred.getPixelAt (1, neighbour).getAlpha(), 0) << "blur reaches the next bin";

    d.choke = 1.0f;
    const auto choked = AudioScan::renderImage (frames, 3, d);
    EXPECT_LT (choked.getPixelAt (1, neighbour).getAlpha(), blurred.getPixelAt (1, neighbour).getAlpha());

    // The scan renders again on request, with its own settings.
    AudioScan scan;
    scan.blur = 0.0f;
    scan.thresholdDb = -90.0f;
    scan.setFrames (frames, { 1.0f, 1.0f, 1.0f }, 3, 0.0, 1.0, 120.0);
    const int before = scan.getImageGeneration();
    scan.octaveShift = -1;
    scan.rebuildImage();
    EXPECT_EQ (scan.getImageGeneration(), before + 1);
    EXPECT_GT (scan.getImageView().image.getPixelAt (0, AudioScan::kBins - 1 - binOf (45.0)).getAlpha(), 0);
}

TEST (AudioScan, PlaybackMixesTheAudioAtTheBlocksBeatsWithoutAllocating)
{
    AudioScan scan;
    juce::AudioBuffer<float> ramp (1, 1000);
    for (int i = 0; i < 1000; ++i)
        ramp.setSample (0, i, (float) i / 1000.0f);
    // From beat 2, 100 samples to a beat.
    scan.setImportedAudio (std::move (ramp), 2.0, 100.0);
    scan.audioVolume = 0.5f;

    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    scan.renderInto (out, 3.0, 0.01);
    EXPECT_EQ (out.getSample (0, 0), 0.0f) << "not playable while audio playback is off";

    scan.audioPlayback = true;
    {
        nvtest::AllocationCounter allocations;
        scan.renderInto (out, 3.0, 0.01);
        EXPECT_EQ (allocations.count(), 0u);
    }
    // Beat 3 is sample 100; both channels hear the mono file at half volume.
    EXPECT_NEAR (out.getSample (0, 0), 0.5f * 0.1f, 1e-5);
    EXPECT_NEAR (out.getSample (1, 10), 0.5f * 0.11f, 1e-5);

    out.clear();
    scan.renderInto (out, 0.0, 0.01);
    EXPECT_EQ (out.getMagnitude (0, 64), 0.0f) << "before the audio starts";
}
