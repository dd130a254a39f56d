/*
 * Measures the pitch tracker against signals whose pitch or formants are known beforehand. Each
 * signal is made in memory or by an external tool that leaves a WAV file in a temporary folder,
 * then runs through a fresh tracker. Pitch frames are scored against a curve of the true frequency
 * over time; formants are collected over the frames and reduced to a median. The measured numbers
 * are also printed, so a run shows how much room is left before a limit. The tests fail where sox
 * or espeak-ng cannot be run.
 */
#include "voice/PitchTracker.h"

#include "support/TempFolder.h"
#include "support/VoiceSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// How right the tracker is on signals of known pitch and known formants: tones made by sox and
// sawtooths made here (vibrato, glide, noise), scored frame by frame against their f0; vowels made
// by resonators with known formants and by espeak-ng.

namespace
{
// The rate sox writes, the rate of the signals made here, and the rate by which score() turns
// samples into seconds. Frames tracked at another rate must not go to score().
constexpr double kScoreRate = 48000.0;
// About 2.7 ms, or 375 frames per second of signal.
constexpr int kScoreHop = 128;

/** Runs a tool to its end; false when it cannot start or fails. */
bool runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return false;
    // Emptied before the wait: a child blocked on a full output pipe would never exit.
    process.readAllProcessOutput();
    return process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}

/** The file's first channel and its rate; empty when it cannot be read. */
std::vector<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream, hence release(); the flag has the stream deleted when no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    // Set only on success; the callers start from 0.
    rate = reader->sampleRate;
    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    // The last two flags pick the left channel and leave out the right, so a stereo file is not
    // mixed.
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    return std::vector<float> (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
}

// The frequency is part of the file name, so tones in one folder do not overwrite each other. A
// failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value;
// the samples are then empty.
std::vector<float> soxTone (const nvtest::TempFolder& temp, double hz)
{
    const auto file = temp.file ("tone-" + juce::String (hz) + ".wav");
    const bool made = runTool ({ "sox", "-n", "-r", "48000", "-b", "24", "-c", "1", file.getFullPathName(), "synth", "1", "sine",
                                 juce::String (hz), "vol", "0.5" });
    EXPECT_TRUE (made) << "sox could not make a tone (scripts/deps.sh installs sox)";
    double rate = 0.0;
    auto samples = readWav (file, rate);
    EXPECT_EQ (rate, kScoreRate);
    return samples;
}

// One push of the whole signal into a new tracker, so nothing carries over from one signal to the
// next.
std::vector<PitchTracker::Frame> track (const std::vector<float>& samples, double rate, int hop)
{
    PitchTracker tracker;
    EXPECT_TRUE (tracker.prepare (rate, hop));
    std::vector<PitchTracker::Frame> frames;
    tracker.pushSamples (samples.data(), (int) samples.size(), frames);
    return frames;
}

double hzOfMidi (double midi) { return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0); }

// Takes a copy because it sorts. An even count gives the upper of the two middle values; an empty
// list gives 0, which then fails the formant checks.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** The score of frames against the known f0 at each frame's time, the middle of its window:
    accuracy is the share of frames within 50 cents (a frame without pitch misses), gross errors
    the share more than 20 % off, and the median distance in cents of the frames with a pitch. */
struct PitchScore
{
    // pitched is the share of frames with any pitch at all, right or wrong.
    double accuracy = 0.0, grossErrors = 0.0, medianCents = 0.0, pitched = 0.0;
};

PitchScore score (const std::vector<PitchTracker::Frame>& frames, const nvtest::PitchCurve& f0)
{
    PitchScore s;
    std::vector<double> cents;
    for (const auto& f : frames)
    {
        // Left out of the cents but still counted in n below, which is how an unpitched frame
        // lowers the accuracy.
        if (f.pitch <= 0.0f)
            continue;
        // The middle matters for moving pitches: the glide climbs 1200 cents a second, so a
        // reference taken 1000 samples off would alone add 25 cents.
        const double reference = f0 ((double) (f.startSample + PitchTracker::kWindowSize / 2) / kScoreRate);
        const double estimate = hzOfMidi (f.pitch);
        const double c = 1200.0 * std::log2 (estimate / reference);
        cents.push_back (std::abs (c));
        s.accuracy += std::abs (c) <= 50.0 ? 1.0 : 0.0;
        // A ratio of 1.2 is about 316 cents. An octave slip, at a ratio of 2 or 0.5, always
        // counts.
        s.grossErrors += std::abs (estimate / reference - 1.0) > 0.2 ? 1.0 : 0.0;
    }
    // At least 1, so that no frames give zeros instead of a division by zero.
    const double n = std::max<double> (1.0, (double) frames.size());
    s.pitched = (double) cents.size() / n;
    s.accuracy /= n;
    s.grossErrors /= n;
    s.medianCents = median (cents);
    return s;
}

nvtest::PitchCurve steady (double hz) { return [hz] (double) { return hz; }; }
} // namespace

TEST (PitchTrackerAccuracy, KnownPitchesScoredFrameByFrame)
{
    nvtest::TempFolder temp;
    const int second = (int) kScoreRate;
    // Half a semitone each way, from about 213.7 to 226.4 Hz.
    const auto vibrato = [] (double t) { return 220.0 * std::pow (2.0, 0.5 / 12.0 * std::sin (2.0 * M_PI * 5.5 * t)); };
    const auto glide = [] (double t) { return 220.0 * std::pow (2.0, t); };
    auto noisy = nvtest::sawtoothWave (vibrato, kScoreRate, second);
    nvtest::addWhiteNoise (noisy, 10.0, 7);

    struct Case
    {
        const char* name;
        std::vector<float> samples;
        nvtest::PitchCurve f0;
        double minAccuracy, maxMedianCents;
    };
    const Case cases[] = {
        { "sine 110 Hz", soxTone (temp, 110.0), steady (110.0), 1.0, 3.0 },
        { "sine 220 Hz", soxTone (temp, 220.0), steady (220.0), 1.0, 3.0 },
        { "sine 440 Hz", soxTone (temp, 440.0), steady (440.0), 1.0, 3.0 },
        { "sine 880 Hz", soxTone (temp, 880.0), steady (880.0), 1.0, 3.0 },
        { "sawtooth 220 Hz, vibrato 5.5 Hz +-50 cents", nvtest::sawtoothWave (vibrato, kScoreRate, second), vibrato, 1.0, 5.0 },
        { "sawtooth glide 220 to 440 Hz", nvtest::sawtoothWave (glide, kScoreRate, second), glide, 1.0, 5.0 },
        { "the vibrato in white noise at 10 dB", noisy, vibrato, 0.99, 20.0 },
    };

    std::printf ("%-46s %9s %7s %8s\n", "signal", "accuracy", "gross", "cents");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Catches a tone that could not be made before an empty signal is scored.
        ASSERT_GE (c.samples.size(), (size_t) second);
        const auto s = score (track (c.samples, kScoreRate, kScoreHop), c.f0);
        std::printf ("%-46s %8.1f%% %6.1f%% %8.2f\n", c.name, 100.0 * s.accuracy, 100.0 * s.grossErrors, s.medianCents);
        EXPECT_GE (s.accuracy, c.minAccuracy);
        EXPECT_EQ (s.grossErrors, 0.0);
        EXPECT_LE (s.medianCents, c.maxMedianCents);
    }

    // 82.4 Hz: a period of 583 samples lies past the 512 that end the lag range at 48 kHz.
    const auto low = score (track (soxTone (temp, 82.4), kScoreRate, kScoreHop), steady (82.4));
    std::printf ("%-46s %8.1f%% pitched\n", "sine 82.4 Hz", 100.0 * low.pitched);
    // No pitch is the right answer here. An octave slip to 164.8 Hz, whose period of 291 samples
    // is within the range, would show as pitched.
    EXPECT_EQ (low.pitched, 0.0);
}

TEST (PitchTrackerAccuracy, FormantsOfResonatedVowels)
{
    struct Case
    {
        const char* name;
        double f1, f2;
    };
    const Case cases[] = { { "/a/", 750.0, 1200.0 }, { "/i/", 280.0, 2250.0 }, { "/u/", 300.0, 870.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The harmonics lie 120 Hz apart and seldom fall on a formant's centre, so the limits
        // below are wide: 12 % of 280 Hz is about 34 Hz.
        const auto voice = nvtest::throughResonators (nvtest::sawtoothWave (steady (120.0), kScoreRate, (int) kScoreRate),
                                                      kScoreRate, { c.f1, c.f2 });
        std::vector<double> f1, f2;
        for (const auto& f : track (voice, kScoreRate, 512))
        {
            // 0 means no formant was found. F1 and F2 are judged apart, so a frame may add to one
            // list only.
            if (f.f1Hz > 0.0f)
                f1.push_back (f.f1Hz);
            if (f.f2Hz > 0.0f)
                f2.push_back (f.f2Hz);
        }
        std::printf ("%s  F1 %.0f Hz (%.0f)  F2 %.0f Hz (%.0f)\n", c.name, median (f1), c.f1, median (f2), c.f2);
        EXPECT_NEAR (median (f1), c.f1, 0.12 * c.f1);
        EXPECT_NEAR (median (f2), c.f2, 0.12 * c.f2);
    }
}

TEST (PitchTrackerAccuracy, FormantsOfSpokenVowels)
{
    nvtest::TempFolder temp;
    struct Formants
    {
        double f1 = 0.0, f2 = 0.0;
    };
    const auto formantsOf = [&temp] (const juce::String& word) {
        const auto file = temp.file (word + ".wav");
        EXPECT_TRUE (runTool ({ "espeak-ng", "-w", file.getFullPathName(), word })) << "espeak-ng is missing (scripts/deps.sh installs it)";
        double rate = 0.0;
        const auto samples = readWav (file, rate);
        std::vector<double> f1, f2;
        // Tracked at the file's own rate, which need not be kScoreRate.
        for (const auto& f : track (samples, rate, 128))
        {
            // A pitch is asked for as well, to keep the silence and unvoiced parts of a spoken
            // word out of the median.
            if (f.pitch > 0.0f && f.f1Hz > 0.0f)
                f1.push_back (f.f1Hz);
            if (f.pitch > 0.0f && f.f2Hz > 0.0f)
                f2.push_back (f.f2Hz);
        }
        std::printf ("%s  F1 %.0f Hz  F2 %.0f Hz\n", word.toRawUTF8(), median (f1), median (f2));
        return Formants { median (f1), median (f2) };
    };

    const auto aah = formantsOf ("aah"), eee = formantsOf ("eee"), ooo = formantsOf ("ooo");
    // Only differences between vowels are checked, because the synthetic voice's exact formants
    // are not known here.
    EXPECT_GE (aah.f1 - eee.f1, 200.0) << "an open vowel has the higher first formant";
    EXPECT_GE (eee.f2 - ooo.f2, 600.0) << "a front vowel has the higher second formant";
}
