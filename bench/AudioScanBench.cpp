#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"
#include "voice/SpectralScan.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;

/** Three minutes of a sung-like line: a slow melody with vibrato and two overtones, analysed once
    at 512 and kept for every benchmark. */
AudioScan& threeMinuteScan()
{
    static AudioScan scan;
    static const bool analysed = [] {
        juce::AudioBuffer<float> audio (1, (int) (180.0 * kRate));
        double phase = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double t = i / kRate;
            const double midi = 57.0 + 7.0 * std::floor (std::fmod (t, 4.0)) / 3.0 + 0.2 * std::sin (t * 35.0);
            phase += juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (midi - 69.0) / 12.0) / kRate;
            audio.setSample (0, i, (float) (0.4 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) + 0.08 * std::sin (3.0 * phase)));
        }

        AudioScan::AnalysisSettings settings;
        settings.sizeCode = 4;
        auto a = AudioScan::analyse (audio, kRate, settings, nullptr);
        scan.setFrames (std::move (a.frames), std::move (a.secondaryFrames), a.frameCount, a.startBeat, a.endBeat, a.storedTime);
        return true;
    }();
    juce::ignoreUnused (analysed);
    return scan;
}
} // namespace

// Target: under 60 ms, so that a slider drag re-renders the whole image on every step.
static void BM_RebuildImageThreeMinutesAt512 (benchmark::State& state)
{
    auto& scan = threeMinuteScan();
    for (auto _ : state)
    {
        scan.rebuildImage();
        benchmark::DoNotOptimize (scan.getImageGeneration());
    }
    state.counters["frames"] = scan.getFrameCount();
}
BENCHMARK (BM_RebuildImageThreeMinutesAt512)->Unit (benchmark::kMillisecond);

// Target: under 16 ms, one frame: the drag step copies the scan, builds the arguments and runs
// the guided segmentation over the whole path.
static void BM_TraceDragStepOn1000CellPath (benchmark::State& state)
{
    auto& scan = threeMinuteScan();
    std::vector<ScanCell> path;
    for (int i = 0; i < 1000; ++i)
        path.push_back ({ 1000.0 + 0.6 * i, 57.0 + 7.0 * std::floor (std::fmod (i * 0.6 / 50.0, 4.0)) / 3.0 });

    size_t segments = 0;
    for (auto _ : state)
    {
        const auto frames = scan.copyFrames();
        const auto levels = scan.copySecondaryFrames();
        const auto input = AudioScanJob::makeArgs (frames, levels, scan.getFrameCount(), scan.getStartBeat(),
                                                   scan.getEndBeat(), scan.getStoredTime());
        segments = spectralScanToSegmentsNow (input, {}, path, 1.5).size();
        benchmark::DoNotOptimize (segments);
    }
    state.counters["segments"] = (double) segments;
}
BENCHMARK (BM_TraceDragStepOn1000CellPath)->Unit (benchmark::kMillisecond);
