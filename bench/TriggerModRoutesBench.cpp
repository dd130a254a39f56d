#include "model/Note.h"
#include "processor/ModMatrix.h"
#include "processor/NoteMidiEngine.h"
#include "processor/TransportState.h"
#include "support/AudioBlockBudget.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One audio block of a full mod matrix: 16 routes with 20-point Bezier curves over 8 POLY trigger
// voices (every binding and target), applied into the engine's accumulators, then the engine's MPE
// output for the eight voices' notes, whose pitch, pressure and slide the routes move. This is
// the work the block adds while a musician bends a triggered phrase; the target is 20 us per
// 512-sample block.

namespace
{
using nvbench::kBlockSize;
constexpr double kPhraseBlockBeats = kBlockSize / 16384.0;
constexpr double kPhraseBeats = 2.0;
constexpr int kBlocksPerPhrase = (int) (kPhraseBeats / kPhraseBlockBeats);

std::vector<TriggerModRoute> sixteenCurvedRoutes()
{
    std::vector<TriggerModRoute> routes;

    for (int i = 0; i < TriggerModRoute::kMaxRoutes; ++i)
    {
        TriggerModRoute route;
        route.source = 1 + i % 6;
        route.target = 1 + i % 5;
        route.targetController = 20 + i;
        route.binding = i % 3;
        route.boundCue = i % 8;
        route.resetOutputRange();

        for (int k = 0; k < 20; ++k)
        {
            CurvePoint p (k / 19.0, 0.5 + 0.45 * std::sin (k * 0.7 + i));
            p.handleInX = -0.015;
            p.handleInY = 0.05;
            p.handleOutX = 0.015;
            p.handleOutY = -0.05;
            route.curve.push_back (p);
        }

        routes.push_back (route);
    }

    return routes;
}

void BM_TriggerModRoutes16CurvedOver8PolyVoices (benchmark::State& state)
{
    TransportState transport;
    NoteMidiEngine engine;
    TriggerPlayback playback (transport, engine);
    playback.triggerActive = true;
    playback.triggerPolyMode = 1;

    std::vector<Note> notes;

    for (int v = 0; v < TriggerPlayback::kNumVoices; ++v)
    {
        auto& voice = playback.triggerVoices[(size_t) v];
        voice.active = true;
        voice.cueIndex = v;
        voice.channel = 2 + v;
        voice.velocity = 90;

        Note note;
        note.id = (v << 20) + v + 1;   // the voice's slot in the id, as the trigger playback packs it
        note.noteNumber = 48 + v * 3;
        note.startBeat = 0.0;
        note.lengthBeats = kPhraseBeats;
        notes.push_back (note);
    }

    ModRouteSnapshot routes;
    routes.routes = sixteenCurvedRoutes();

    juce::MidiBuffer midi;
    midi.ensureSize (256 * 1024);
    int block = 0;

    for (auto _ : state)
    {
        // The gestures move every block, so no route's output repeats.
        playback.modNoteBend = 4096 + (block * 97) % 8192;
        playback.modPressure = block % 128;
        playback.modCcValues[1] = (block * 3) % 128;

        for (int v = 0; v < TriggerPlayback::kNumVoices; ++v)
        {
            playback.triggerVoices[(size_t) v].bend = 4096 + (block * 31 + v * 500) % 8192;
            playback.triggerVoices[(size_t) v].pressure = (block + v * 16) % 128;
            playback.triggerVoices[(size_t) v].slide = (block * 2 + v * 16) % 128;
        }

        midi.clear();
        ModMatrix::applyModRoutes (routes, playback, engine, true);
        const double start = block * kPhraseBlockBeats;
        engine.renderBlock (midi, notes, start, start + kPhraseBlockBeats, kBlockSize, true);
        benchmark::DoNotOptimize (midi.getNumEvents());
        block = (block + 1) % kBlocksPerPhrase;
    }
}
BENCHMARK (BM_TriggerModRoutes16CurvedOver8PolyVoices)->Unit (benchmark::kMicrosecond);
} // namespace
