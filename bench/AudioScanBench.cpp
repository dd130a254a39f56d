#include "voice/AudioScan.h"
#include "voice/AudioScanJob.h"
#include "voice/SpectralScan.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kSeconds = 180.0;

/** A sung-like line: a slow melody with vibrato and two overtones. */
std::vector<float> melody (double seconds)
{
    std::vector<float> out ((size_t) (seconds * kRate));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / kRate;
        const double midi = 57.0 + 7.0 * std::floor (std::fmod (t, 4.0)) / 3.0 + 0.2 * std::sin (t * 35.0);
        phase += juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (midi - 69.0) / 12.0) / kRate;
        out[i] = (float) (0.4 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) + 0.08 * std::sin (3.0 * phase));
    }
    return out;
}

/** Three minutes of the melody as a 48 kHz 16-bit WAV, written once per run. */
const juce::File& threeMinuteWav()
{
    static const juce::File file = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-scan-" + juce::Uuid().toString() + ".wav");
        const auto signal = melody (kSeconds);
        juce::AudioBuffer<float> audio (1, (int) signal.size());
        audio.copyFrom (0, 0, signal.data(), (int) signal.size());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (f.createOutputStream().release(), kRate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return f;
    }();
    return file;
}

/** The three-minute file imported once at detail 4 and kept for the scan benchmarks. */
AudioScan& threeMinuteScan()
{
    static AudioScan scan;
    static const bool imported = [] {
        scan.startImport (threeMinuteWav().getFullPathName(), 120.0, 0.0);
        scan.waitForImport();
        return true;
    }();
    juce::ignoreUnused (imported);
    return scan;
}
} // namespace

// Target: at least 50x real time at detail 4. What the musician waits for after "Scan": the
// import thread's whole run on a three-minute 48 kHz WAV: decode, mono mix, the spectrogram
// pass(es), the median pitch and the image. Argument: the detail (4 = 512, 5 = multi-resolution).
static void BM_ImportThreeMinutes48k (benchmark::State& state)
{
    const auto& file = threeMinuteWav();
    AudioScan scan;
    scan.detail = (int) state.range (0);

    for (auto _ : state)
    {
        scan.startImport (file.getFullPathName(), 120.0, 0.0);
        scan.waitForImport();
        benchmark::DoNotOptimize (scan.getFrameCount());
    }

    state.counters["columns"] = scan.getFrameCount();
    // Seconds of audio per second waited (the rate is taken over real time).
    state.counters["xRealTime"] = benchmark::Counter (kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ImportThreeMinutes48k)->Arg (4)->Arg (5)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

// Target: under 60 ms, so that a slider drag re-renders the whole image on every step: the
// blur, choke and colour map over all 8192 columns.
static void BM_RebuildImageThreeMinutes (benchmark::State& state)
{
    auto& scan = threeMinuteScan();
    for (auto _ : state)
    {
        scan.rebuildImage();
        benchmark::DoNotOptimize (scan.imageRevision());
    }
    state.counters["columns"] = scan.getFrameCount();
}
BENCHMARK (BM_RebuildImageThreeMinutes)->Unit (benchmark::kMillisecond);

// Target: under 1 s. The Extract button's worker over the full 8192 columns: analyser, weights,
// peaks, salience, tracking, octave correction, splitting and segments.
static void BM_SpectralScanToSegments8192Columns (benchmark::State& state)
{
    auto& scan = threeMinuteScan();
    const auto magnitudes = scan.copySecondaryFrames();
    const auto levels = scan.copyFrames();
    const auto input = AudioScanJob::makeArgs (magnitudes, levels, scan.getFrameCount(), scan.getStartBeat(),
                                               scan.getEndBeat(), scan.getImportTempo());
    size_t segments = 0;
    for (auto _ : state)
    {
        segments = spectralScanToSegments (input, {}, nullptr, {}).size();
        benchmark::DoNotOptimize (segments);
    }
    state.counters["columns"] = input.columnCount;
    state.counters["segments"] = (double) segments;
}
BENCHMARK (BM_SpectralScanToSegments8192Columns)->Unit (benchmark::kMillisecond);

// Target: under 10 ms, one drag step of a trace: copying the scan's two frame lists, building
// the arguments and the guided scan along a path over 2,000 columns.
static void BM_TraceDragStepOver2000Columns (benchmark::State& state)
{
    auto& scan = threeMinuteScan();
    std::vector<ScanCell> path;
    for (int i = 0; i <= 40; ++i)
        path.push_back ({ 1000.0 + 50.0 * i, 57.0 + 7.0 * std::floor (std::fmod (i * 50.0 * 0.022, 4.0)) / 3.0 });

    size_t segments = 0;
    for (auto _ : state)
    {
        const auto levels = scan.copyFrames();
        const auto magnitudes = scan.copySecondaryFrames();
        const auto input = AudioScanJob::makeArgs (magnitudes, levels, scan.getFrameCount(), scan.getStartBeat(),
                                                   scan.getEndBeat(), scan.getImportTempo());
        segments = spectralScanToSegmentsNow (input, {}, path, 1.5).size();
        benchmark::DoNotOptimize (segments);
    }
    state.counters["segments"] = (double) segments;
}
BENCHMARK (BM_TraceDragStepOver2000Columns)->Unit (benchmark::kMillisecond);

// Target: under 100 ms. "Scan" pressed again while the three-minute import runs: the message
// thread's startImport call, which stops the running import and starts the new one. Timed from
// the moment the running import is decoding (first argument 0) or in its spectrogram (1).
static void BM_StartImportOverARunningImport (benchmark::State& state)
{
    const auto& file = threeMinuteWav();
    AudioScan scan;
    const float runningFrom = state.range (0) == 0 ? 0.0f : 0.2f;
    double worstMs = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        scan.startImport (file.getFullPathName(), 120.0, 0.0);
        while (scan.isImporting() && scan.getProgress() < runningFrom)
            std::this_thread::yield();
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        scan.startImport (file.getFullPathName(), 120.0, 0.0);
        worstMs = std::max (worstMs, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count());

        state.PauseTiming();
        scan.requestStop();
        scan.waitForImport();
        state.ResumeTiming();
    }

    state.counters["worstMs"] = worstMs;
}
BENCHMARK (BM_StartImportOverARunningImport)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
