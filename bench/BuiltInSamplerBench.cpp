#include "instruments/BuiltInSampler.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// BuiltInSampler::render of 512-sample blocks at 48 kHz with all 15 voices sounding (member
// channels 2..16) on a stereo 44.1 kHz sample: Hermite reads, LP 24 filter with pressure moving
// on every channel every block (so every voice re-smooths its cutoff), a ping-pong loop. Reported
// against a block's real-time budget (10.67 ms).
//
// BuiltInSampler::loadSampleFile of a 60 s stereo 24-bit WAV at 48 kHz: what the musician waits
// for after choosing a file: opening, decoding all of it, the root detection and the publish.

namespace
{
constexpr int kSamplerBlockSize = 512;
constexpr double kSamplerRate = 48000.0;
constexpr double kSamplerBudgetSeconds = kSamplerBlockSize / kSamplerRate;

juce::File benchFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-sampler-bench");
    folder.createDirectory();
    return folder;
}

/** A stereo file of a slightly detuned chord, written once per run. */
juce::File stereoWav (const juce::String& name, double seconds, double rate, int bits)
{
    const auto file = benchFolder().getChildFile (name);

    if (file.existsAsFile())
        return file;

    const int length = (int) (seconds * rate);
    juce::AudioBuffer<float> audio (2, length);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        audio.setSample (0, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
        audio.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 221.0 * t)));
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2,
                                                                          bits, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, length);
    return file;
}

void BM_BuiltInSamplerRender15Voices (benchmark::State& state)
{
    auto sampler = std::make_unique<BuiltInSampler>();
    sampler->loadSampleFile (stereoWav ("chord-2s.wav", 2.0, 44100.0, 24));
    sampler->setLoopMode (2);
    sampler->setLoopRegion (10000, 60000);
    sampler->setInterpolation (1);
    sampler->setFilterOn (true);
    sampler->setFilterType (SynthFilter::lowPass24);
    sampler->setFilterCutoff (1200.0);
    sampler->setFilterResonance (0.3);
    sampler->setRelease (10.0);
    sampler->prepare (kSamplerRate);

    juce::AudioBuffer<float> audio (2, kSamplerBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int channel = 2; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + channel * 2, (juce::uint8) 100), 0);

    sampler->render (audio, midi);
    int block = 0;

    for (auto _ : state)
    {
        midi.clear();

        for (int channel = 2; channel <= 16; ++channel)
            midi.addEvent (juce::MidiMessage::channelPressureChange (channel, (block * 5 + channel * 9) % 128), 0);

        sampler->render (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0)[kSamplerBlockSize - 1]);
        ++block;
    }

    state.counters["budget_pct"] = benchmark::Counter ((double) state.iterations() * kSamplerBudgetSeconds / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuiltInSamplerLoad60sStereoWav (benchmark::State& state)
{
    const auto file = stereoWav ("chord-60s.wav", 60.0, 48000.0, 24);
    BuiltInSampler sampler;
    sampler.prepare (kSamplerRate);
    juce::AudioBuffer<float> audio (2, 16);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (sampler.loadSampleFile (file));

        // Two blocks let the next load free the sample this one replaced, as playback would.
        state.PauseTiming();
        sampler.render (audio, {});
        sampler.render (audio, {});
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (BM_BuiltInSamplerRender15Voices)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BuiltInSamplerLoad60sStereoWav)->Unit (benchmark::kMillisecond)->Iterations (5);
