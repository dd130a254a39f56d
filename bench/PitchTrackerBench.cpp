#include "voice/PitchTracker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kBenchRate = 48000.0;

/** A sung-like line: a sawtooth on a slow melody with vibrato, through a first and second formant
    that move with it; 20 s, made once. */
const std::vector<float>& sungLine()
{
    static const auto samples = [] {
        std::vector<float> out ((size_t) (20.0 * kBenchRate));
        double phase = 0.0, y1a = 0.0, y2a = 0.0, y1b = 0.0, y2b = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double t = (double) i / kBenchRate;
            const double midi = 52.0 + 5.0 * std::floor (std::fmod (t, 4.0)) + 0.3 * std::sin (t * 34.0);
            phase += 440.0 * std::pow (2.0, (midi - 69.0) / 12.0) / kBenchRate;
            phase -= std::floor (phase);
            const double source = 2.0 * phase - 1.0;

            const auto resonate = [] (double x, double hz, double& y1, double& y2) {
                const double r = std::exp (-juce::MathConstants<double>::pi * 90.0 / kBenchRate);
                const double y = x + 2.0 * r * std::cos (juce::MathConstants<double>::twoPi * hz / kBenchRate) * y1 - r * r * y2;
                y2 = y1;
                y1 = y;
                return y;
            };
            const double f1 = 500.0 + 250.0 * std::sin (t * 1.3), f2 = 1500.0 + 700.0 * std::sin (t * 0.7);
            out[i] = (float) (0.02 * resonate (source, f1, y1a, y2a) - 0.01 * resonate (source, f2, y1b, y2b));
        }
        return out;
    }();
    return samples;
}
} // namespace

// Target: under 5 % of 10.67 ms (533 us), the time 512 samples last at 48 kHz: the live voice
// analysis at the editor's hop of 128, formant stage and newest half on, takes four frames.
static void BM_LiveVoice512SamplesAtHop128 (benchmark::State& state)
{
    const auto& line = sungLine();
    PitchTracker tracker;
    tracker.analyseRecentHalf = true;
    tracker.prepare (kBenchRate, 128);
    tracker.pushSamples (line.data(), 1024, [] (const PitchTracker::Frame&) {});

    size_t position = 1024;
    int frames = 0, voiced = 0;
    for (auto _ : state)
    {
        if (position + 512 > line.size())
            position = 1024;
        tracker.pushSamples (line.data() + position, 512, [&] (const PitchTracker::Frame& f) {
            ++frames;
            voiced += f.hasShape ? 1 : 0;
        });
        position += 512;
    }
    state.counters["framesPerIteration"] = benchmark::Counter ((double) frames / (double) state.iterations());
    state.counters["voicedShare"] = frames > 0 ? (double) voiced / frames : 0.0;
}
BENCHMARK (BM_LiveVoice512SamplesAtHop128)->Unit (benchmark::kMicrosecond);

// Target: at least 100 x real time: a loaded audio file is analysed at decimation 4 and a hop of
// 256 (20 s of audio).
static void BM_FilePrintDecimation4Hop256 (benchmark::State& state)
{
    const auto& line = sungLine();
    int frames = 0;
    for (auto _ : state)
    {
        PitchTracker tracker;
        tracker.decimation = 4;
        tracker.prepare (kBenchRate, 256);
        frames = 0;
        tracker.pushSamples (line.data(), (int) line.size(), [&frames] (const PitchTracker::Frame&) { ++frames; });
        benchmark::DoNotOptimize (frames);
    }
    state.counters["frames"] = frames;
    state.counters["realTimeFactor"] = benchmark::Counter ((double) line.size() / kBenchRate * (double) state.iterations(),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK (BM_FilePrintDecimation4Hop256)->Unit (benchmark::kMillisecond);
