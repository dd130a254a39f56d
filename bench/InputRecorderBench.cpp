#include "voice/InputRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Target: under 0.5 % of 10.67 ms (53 us), the time 512 samples last at 48 kHz: the host's block
// of voice through the recorder with both filters, automatic gain and the response curve on,
// into the meters and rings (the analysis itself runs on its own thread and is PitchTrackerBench's;
// fed faster than real time here it would only compete for the cores).
static void BM_HostInput512SamplesConditioned (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    std::vector<float> voice ((size_t) rate);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) i / rate)
                   * (float) (0.5 + 0.5 * std::sin ((double) i / rate * 3.0));

    InputRecorder recorder;
    recorder.lowPassHz = 6000.0f;
    recorder.highPassHz = 80.0f;
    recorder.autoGainEnabled = true;
    const float curve[] = { 0.1f, 0.6f, 0.9f, 1.0f };
    recorder.publishGainCurve (curve, 4);
    recorder.gainCurveEnabled = true;
    recorder.prepareForHostInput (rate, false);

    size_t position = 0;
    for (auto _ : state)
    {
        if (position + 512 > voice.size())
            position = 0;
        const float* channels[] = { voice.data() + position };
        recorder.processHostInput (channels, 1, 512);
        position += 512;
    }
}
BENCHMARK (BM_HostInput512SamplesConditioned)->Unit (benchmark::kMicrosecond);
