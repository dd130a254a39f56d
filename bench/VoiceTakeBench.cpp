#include "model/NoteStore.h"
#include "voice/FramesToNotes.h"
#include "voice/VoiceEngine.h"
#include "voice/VoiceRouteExtractors.h"
#include "voice/takes/TakeLogic.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// 48 kHz, hop 128: 375 frames a second, 225,000 in ten minutes.
constexpr double kTakeBenchRate = 48000.0;
constexpr int kTakeBenchHop = 128;
constexpr int kTenMinuteFrames = 225000;

/** Ten minutes of singing as the analysis hands it on: phrases of 1.6 s and a 0.4 s breath, with
    a scoop, vibrato and every feature moving. */
std::vector<PitchTracker::Frame> tenMinutesSung()
{
    std::vector<PitchTracker::Frame> frames ((size_t) kTenMinuteFrames);
    const int phrase = 750;

    for (int i = 0; i < kTenMinuteFrames; ++i)
    {
        auto& f = frames[(size_t) i];
        const int inPhrase = i % phrase;
        const bool breath = inPhrase >= phrase * 4 / 5;
        const double t = i / 375.0;
        f.startSample = (juce::int64) i * kTakeBenchHop;
        f.pitch = breath ? 0.0f : 55.0f + (float) ((i / phrase) % 12) - 1.5f * std::exp (-inPhrase / 20.0f)
                                      + 0.3f * (float) std::sin (t * 36.0);
        f.confidence = breath ? 0.1f : 0.9f;
        f.rms = f.peak = breath ? 0.001f : 0.2f + 0.1f * (float) std::sin (t * 3.0);
        f.brightness = 0.5f + 0.4f * (float) std::sin (t * 2.0);
        f.jaw = 0.5f + 0.3f * (float) std::sin (t * 1.3);
        f.tongue = 0.5f + 0.3f * (float) std::cos (t * 1.7);
        f.growl = 0.5f + 0.5f * (float) std::sin (t * 5.0);
    }

    // The take ends mid-phrase: its last segment is still open.
    for (int i = kTenMinuteFrames - 300; i < kTenMinuteFrames; ++i)
        frames[(size_t) i].rms = frames[(size_t) i].peak = 0.2f;

    return frames;
}
} // namespace

// The end of a ten-minute plug-in take (225,000 frames) at the transport's stop, as the editor's
// tick runs it: the final scan of the frames since the last tick, which closes and prints the open
// segment (its frames placed on beats and printed into notes), then every frame placed on its beat
// through the host's position history and the loop, and the LOUD and JAW routes printed into their
// global CC lanes. The scan of the earlier frames happened tick by tick while singing and is not
// repeated; the roll's repaint after the print is not included. Target under 300 ms.
static void BM_EndTenMinuteTake (benchmark::State& state)
{
    const auto frames = tenMinutesSung();
    VoiceEngine engine;
    engine.pressureEnabled = true;
    engine.loudTarget = 11;
    engine.jawRouteOn = true;
    engine.jawTarget = 20;

    // The host's stamps of the last 1024 blocks of 512 samples, playing from beat 0 at 120 bpm.
    VoiceTakes::TakeTiming timing;
    timing.clock = { true, 0, 0.0, 120.0 / 60.0 / kTakeBenchRate };
    const auto end = frames.back().startSample;

    for (int k = 1023; k >= 0; --k)
    {
        const auto sample = end - (juce::int64) k * 512;
        timing.history.push_back ({ sample, (double) sample * timing.clock.beatsPerSample });
    }

    timing.newest = timing.history.back();
    timing.referenceOffset = 1024 - 504;

    for (auto _ : state)
    {
        state.PauseTiming();
        NoteStore store;
        VoiceTakes::TakeState take;
        VoiceTakes::resetTakeState (take, { 120.0, false, 0.0, 0.0, 999999.0, 0.0 });
        // Every frame but the last tick's has been scanned, the last segment opened.
        VoiceTakes::scanSegments (take, frames.data(), kTenMinuteFrames - 10, 0.126f, 0.05f, false,
                                  [] (int, int) {});
        state.ResumeTiming();

        int notes = 0;
        VoiceTakes::scanSegments (take, frames.data(), kTenMinuteFrames, 0.126f, 0.05f, true, [&] (int first, int last) {
            const auto segment = VoiceTakes::takeFramesAtBeats (frames.data() + first, last - first + 1, timing, take);
            FramesToNotesParams params;
            params.pressure = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, -1, 120.0);
            notes += (int) printFramesAsNotes (store, VoiceCaptureSettings {}, segment, params).size();
        });

        const auto all = VoiceTakes::takeFramesAtBeats (frames.data(), kTenMinuteFrames, timing, take);
        VoiceRoutePrint::Settings lanes;
        const int routes = VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, store, all, lanes);
        benchmark::DoNotOptimize (notes + routes);

        state.PauseTiming();
        if (notes != 1 || routes != 2)
            state.SkipWithError ("the take's end printed something else");
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EndTenMinuteTake)->Unit (benchmark::kMillisecond);
