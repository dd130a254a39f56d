#include "voice/VoiceEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double kBenchRate = 48000.0;
constexpr int kLiveHop = 128;

/** A sung phrase as frames: notes a few semitones apart with vibrato, a breath between phrases,
    moving vowels and levels, so every stage of the frame step runs. */
std::vector<PitchTracker::Frame> sungPhrase (int count)
{
    std::vector<PitchTracker::Frame> frames ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        auto& f = frames[(size_t) i];
        const double t = i * kLiveHop / kBenchRate;
        const bool breath = std::fmod (t, 2.0) > 1.8;
        f.pitch = breath ? 0.0f : (float) (55.0 + 3.0 * std::floor (std::fmod (t, 2.0) * 2.0) + 0.3 * std::sin (t * 34.0));
        f.confidence = breath ? 0.1f : 0.9f;
        f.rms = breath ? 0.001f : (float) (0.15 + 0.05 * std::sin (t * 3.0));
        f.peak = 2.0f * f.rms;
        f.peakOffset = 300;
        f.brightness = (float) (0.5 + 0.4 * std::sin (t * 1.7));
        f.noise = 0.1f;
        f.jaw = (float) (0.5 + 0.3 * std::sin (t * 1.3));
        f.tongue = (float) (0.5 + 0.3 * std::cos (t * 0.9));
        f.growl = 0.2f;
        f.reso = 0.4f;
        f.clip = 0.1f;
        f.punch = (i % 200 == 0) ? 0.9f : 0.0f;
    }

    return frames;
}
} // namespace

// The time one analysis frame spends in the voice engine with all eleven routes on (14-bit
// controllers, a vowel pull, curves): the whole step between the tracker's frame and the live
// ring, with the sink forwarding every message into a ring as the processor's does. Reported as
// the 99th percentile of single frames, the figure that decides whether the analysis thread
// keeps up at a 2.67 ms hop; target under 20 µs.
static void BM_VoiceEngineFrameAllRoutes (benchmark::State& state)
{
    VoiceEngine engine;

    for (auto& route : engine.routes)
        route.on = true;

    engine.cc14bit = true;
    engine.vowelTune = 0.5f;
    engine.tuneScaleMask = 0b101010110101;

    const float curve[] = { 0.0f, 0.2f, 0.7f, 1.0f };
    for (auto& lut : engine.responseCurves)
        lut.publish (curve, 4);

    std::array<juce::MidiMessage, 256> ring;
    int written = 0;
    engine.setMidiSink (kBenchRate, kLiveHop, 48.0, [&ring, &written] (const juce::MidiMessage& m) {
        ring[(size_t) (written++ & 255)] = m;
    });

    const auto frames = sungPhrase (20000);
    std::vector<double> micros;
    micros.reserve (1 << 20);
    size_t next = 0;
    juce::int64 capture = 0;

    for (auto _ : state)
    {
        const auto& frame = frames[next];
        next = (next + 1) % frames.size();
        capture += kLiveHop;
        engine.capturePosition = capture;

        const auto start = std::chrono::steady_clock::now();
        engine.processFrame (frame);
        const auto end = std::chrono::steady_clock::now();

        if (micros.size() < micros.capacity())
            micros.push_back (std::chrono::duration<double, std::micro> (end - start).count());
    }

    if (! micros.empty())
    {
        std::sort (micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
    }

    state.counters["messages_per_frame"] = benchmark::Counter ((double) written / (double) state.iterations());
}
BENCHMARK (BM_VoiceEngineFrameAllRoutes)->Iterations (200000)->Unit (benchmark::kMicrosecond);
