// Prints the pitch tracker's frames of a WAV file, one CSV line per frame, for scoring the tracker
// against reference pitches outside the program (bench/pitch_accuracy.sh).
//
//   norvalento_frame_dump FILE.wav [--hop N] [--decimation D]
//
// Columns: startSample, pitch (MIDI note, 0 = none), confidence, rms, f1Hz, f2Hz, vowelIndex, punch.
// A file it cannot read gives one line on stderr and exit status 1.

#include "voice/PitchTracker.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <memory>

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: norvalento_frame_dump FILE.wav [--hop N] [--decimation D]\n");
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();

    const juce::String path = juce::CharPointer_UTF8 (argv[1]);
    int hop = 128, decimation = 1;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        if (i + 1 >= argc)
            return usage();
        if (option == "--hop")
            hop = juce::String (argv[++i]).getIntValue();
        else if (option == "--decimation")
            decimation = juce::String (argv[++i]).getIntValue();
        else
            return usage();
    }

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (file.existsAsFile())
        if (auto stream = file.createInputStream())
            reader.reset (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1)
    {
        std::fprintf (stderr, "cannot read %s as a WAV file\n", path.toRawUTF8());
        return 1;
    }

    PitchTracker tracker;
    tracker.decimation = decimation;
    if (! tracker.prepare (reader->sampleRate, hop))
    {
        std::fprintf (stderr, "cannot read %s: its sample rate is not usable\n", path.toRawUTF8());
        return 1;
    }

    std::printf ("startSample,pitch,confidence,rms,f1Hz,f2Hz,vowelIndex,punch\n");
    const auto print = [] (const PitchTracker::Frame& f) {
        std::printf ("%lld,%.4f,%.4f,%.6f,%.1f,%.1f,%d,%.4f\n", (long long) f.startSample, f.pitch, f.confidence,
                     f.rms, f.f1Hz, f.f2Hz, f.vowelIndex, f.punch);
    };

    // Channels are mixed to mono, block by block.
    constexpr int kBlock = 8192;
    const int channels = (int) reader->numChannels;
    juce::AudioBuffer<float> block (channels, kBlock);
    std::vector<float> mono ((size_t) kBlock);
    for (juce::int64 pos = 0; pos < reader->lengthInSamples; pos += kBlock)
    {
        const int n = (int) std::min<juce::int64> (kBlock, reader->lengthInSamples - pos);
        if (! reader->read (&block, 0, n, pos, true, true))
        {
            std::fprintf (stderr, "cannot read %s past sample %lld\n", path.toRawUTF8(), (long long) pos);
            return 1;
        }
        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += block.getSample (c, i);
            mono[(size_t) i] = sum / (float) channels;
        }
        tracker.pushSamples (mono.data(), n, print);
    }
    return 0;
}
