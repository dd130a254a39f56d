#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FrameEnvironment.h"
#include "voice/FramesToNotes.h"
#include "voice/VoiceEngine.h"
#include "voice/VoiceRouteExtractors.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// 48 kHz, hop 128, 120 bpm: 375 frames a second.
constexpr double kFrameBeats = 128.0 / 48000.0 * 2.0;
constexpr int kFramesPerSecond = 375;

/** A sung phrase: notes of 1.6 s with a scoop, vibrato and a 0.4 s breath between them, every
    feature moving, so that curves and lanes keep many points. */
std::vector<VoiceFrameIn> sungFrames (int count, bool breaths)
{
    std::vector<VoiceFrameIn> frames ((size_t) count);
    const int phrase = 2 * kFramesPerSecond;

    for (int i = 0; i < count; ++i)
    {
        auto& f = frames[(size_t) i];
        const int inPhrase = i % phrase;
        const bool breath = breaths && inPhrase >= phrase * 4 / 5;
        const double t = i / (double) kFramesPerSecond;
        const float note = 55.0f + (float) ((i / phrase) % 12);
        f.time = i * kFrameBeats;
        f.pitch = breath ? 0.0f : note - 1.5f * std::exp (-inPhrase / 20.0f) + 0.3f * (float) std::sin (t * 36.0);
        f.confidence = breath ? 0.1f : 0.9f;
        f.level = f.peakLevel = breath ? 0.001f : 0.2f + 0.1f * (float) std::sin (t * 3.0);
        f.openness = 0.5f + 0.4f * (float) std::sin (t * 2.0);
        f.formant1 = 0.5f + 0.3f * (float) std::sin (t * 1.3);
        f.formant2 = 0.5f + 0.3f * (float) std::cos (t * 1.7);
        f.growl = 0.5f + 0.5f * (float) std::sin (t * 5.0);
        f.resonance = 0.5f + 0.2f * (float) std::sin (t * 0.7);
        f.onset = inPhrase == 0 ? 1.0f : 0.0f;
        f.clip = 0.5f + 0.5f * (float) std::sin (t * 4.0);
        f.noisiness = 0.5f + 0.5f * (float) std::cos (t * 2.3);
    }

    return frames;
}

FramesToNotesParams printParams (VoiceEngine& engine)
{
    FramesToNotesParams p;
    p.correctionAmount = 1.0f;
    p.pressure = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, -1, 120.0);
    p.slide = VoiceRoutePrint::getVoiceRouteExtractorForCC (engine, 74, 120.0);
    return p;
}
} // namespace

// One 10 s sung segment (3,750 frames, no breath) printed into an empty store: segmentation,
// pitch track with correction, curves and the store's edits and publications. The roll's repaint
// after it is not included. Target under 2 ms.
static void BM_FramesToNotesTenSecondSegment (benchmark::State& state)
{
    const auto frames = sungFrames (10 * kFramesPerSecond, false);
    VoiceEngine engine;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<NoteStore>();
        state.ResumeTiming();
        benchmark::DoNotOptimize (printFramesAsNotes (*store, VoiceCaptureSettings {}, frames, printParams (engine)));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FramesToNotesTenSecondSegment)->Unit (benchmark::kMillisecond);

// A 3-minute take (67,500 frames, 90 phrases) printed into an empty store. Target under 40 ms.
static void BM_FramesToNotesThreeMinutePrint (benchmark::State& state)
{
    const auto frames = sungFrames (180 * kFramesPerSecond, true);
    VoiceEngine engine;
    int notes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<NoteStore>();
        state.ResumeTiming();
        notes = (int) printFramesAsNotes (*store, VoiceCaptureSettings {}, frames, printParams (engine)).size();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }

    state.counters["notes"] = notes;
}
BENCHMARK (BM_FramesToNotesThreeMinutePrint)->Unit (benchmark::kMillisecond);

// Nine global-controller routes of a 3-minute take printed into nine lanes of an empty store
// at 4 ms spacing (the densest menu choice): the extractors, the walk, the thinning and the
// lanes' publications. Target under 30 ms.
static void BM_VoiceRoutesPrintThreeMinutes (benchmark::State& state)
{
    const auto frames = sungFrames (180 * kFramesPerSecond, true);
    VoiceEngine engine;
    const int routes[] = { VoiceEngine::jawRoute, VoiceEngine::tongueRoute, VoiceEngine::noiseRoute,
                           VoiceEngine::pitchRoute, VoiceEngine::growlRoute, VoiceEngine::resoRoute,
                           VoiceEngine::bendRoute, VoiceEngine::clipRoute, VoiceEngine::punchRoute };
    int cc = 20;
    for (const int r : routes)
    {
        engine.routes[(size_t) r].on = true;
        engine.routes[(size_t) r].target = cc++;
    }

    VoiceRoutePrint::Settings settings;
    settings.routeSpacingMs.fill (4);
    size_t points = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<NoteStore>();
        state.ResumeTiming();
        benchmark::DoNotOptimize (VoiceRoutePrint::printVoiceRoutesToCCLanes (engine, *store, frames, settings));
        state.PauseTiming();
        points = 0;
        for (const auto& lane : store->copyCcLanes())
            points += lane.points.size();
        store.reset();
        state.ResumeTiming();
    }

    state.counters["lane_points"] = (double) points;
}
BENCHMARK (BM_VoiceRoutesPrintThreeMinutes)->Unit (benchmark::kMillisecond);

// The print as the musician waits for it on the roll: the 10 s segment printed through the roll's
// framesToNotes (the print above, then the new note cleaned as a voice take by the polish pass,
// which is on by default, and the roll's note copy refreshed), then the roll's next paint at
// 1000 x 600 into an image.
static void BM_RollPrintsTenSecondSegmentAndPaints (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const auto frames = sungFrames (10 * kFramesPerSecond, false);
    VoiceEngine engine;
    juce::Image image (juce::Image::ARGB, 1000, 600, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<NoteStore>();
        auto roll = std::make_unique<PianoRollEditor> (*store);
        roll->setSize (1000, 600);
        roll->onRepaintRequest = [] (juce::Rectangle<int>) {};
        auto params = printParams (engine);
        state.ResumeTiming();

        benchmark::DoNotOptimize (roll->framesToNotes (frames, params.startGate, params.holdGate, params.correctionAmount,
                                                       params.retuneMs, params.flatNotes, params.transposition,
                                                       params.velocityWindowMs, params.scaleMask, params.scaleRoot,
                                                       params.pressure, params.slide, params.pan, params.levelFloorDb,
                                                       params.levelCeilingDb));
        {
            juce::Graphics g (image);
            roll->paint (g);
        }

        state.PauseTiming();
        roll.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_RollPrintsTenSecondSegmentAndPaints)->Unit (benchmark::kMillisecond);
