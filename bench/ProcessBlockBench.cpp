/*
 * Fills a processor's note store with overlapping notes and controller lanes, prepares the
 * processor as a host would, then times processBlock while a play head moves on by one block per
 * iteration. The sketch is complete before the loop, so an iteration only clears the MIDI,
 * processes and advances the position.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "support/AudioBlockBudget.h"
#include "support/PlayingHost.h"

#include <benchmark/benchmark.h>

#include <cmath>

// A whole processBlock of 512 samples at 48 kHz, host playing, with 64 notes carrying pitch,
// pressure and slide curves and 8 CC lanes, against the block's real-time budget (10.67 ms).
// The host position loops over the sketch's 16 beats as a looping host does.

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;
constexpr double kBudgetSeconds = kBlockSize / kSampleRate;
constexpr double kTempo = 120.0;
constexpr double kSketchBeats = 16.0;

// Positions run from 0 to 1 with both ends included, so points must be at least 2: a single point
// would divide 0 by 0.
CurvePointList curve (int points, double centre, double depth, double phase)
{
    CurvePointList result;

    for (int i = 0; i < points; ++i)
        result.push_back ({ i / double (points - 1), centre + depth * std::sin (i * 0.9 + phase) });

    return result;
}

void BM_ProcessBlock512With64CurvedNotesAnd8Lanes (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;

    for (int i = 0; i < 64; ++i)
    {
        Note note;
        note.noteNumber = 40 + (i * 7) % 48;
        // Four notes start in each beat, an eighth of a beat apart: i = 37 gives 5 + 2 * 0.125 =
        // 5.25. At 1.5 beats long they overlap the next beat's, so up to eight are held at once.
        note.startBeat = (i % 16) * 1.0 + (i / 16) * 0.125;
        note.lengthBeats = 1.5;
        note.pitchPoints = curve (12, 0.0, 0.5, i * 0.3);
        note.pressurePoints = curve (8, 0.5, 0.4, i * 0.7);
        note.slidePoints = curve (8, 0.5, 0.3, i * 1.1);
        note.pressureEdited = note.slideEdited = true;
        processor.noteStore.addNoteWithData (note);
    }

    for (int lane = 0; lane < 8; ++lane)
    {
        const int id = processor.noteStore.addCcLane (lane == 0 ? 1 : 20 + lane, "Lane");
        CurvePointList points;

        for (int p = 0; p <= 32; ++p)
            points.push_back ({ p * 0.5, 0.5 + 0.5 * std::sin (p * 0.4 + lane) });

        processor.noteStore.replaceCcLanePoints (id, points);
    }

    nvbench::PlayingHost host { kTempo };
    processor.setPlayHead (&host);
    processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor.prepareToPlay (kSampleRate, kBlockSize);

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    // 512 / 48000 * 120 / 60 is about 0.0213 beats, so the position wraps after 750 blocks.
    const double blockBeats = kBlockSize / kSampleRate * kTempo / 60.0;

    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
        host.ppq = std::fmod (host.ppq + blockBeats, kSketchBeats);
    }

    processor.releaseResources();
    // The host is declared after the processor and destroyed before it, so the pointer must be
    // cleared here.
    processor.setPlayHead (nullptr);

    // Inverting the rate gives the share of the budget in percent: 1,000 blocks in 0.5 s show as
    // about 4.7.
    state.counters["budget_pct"] = benchmark::Counter ((double) state.iterations() * kBudgetSeconds / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (BM_ProcessBlock512With64CurvedNotesAnd8Lanes)->Unit (benchmark::kMicrosecond);
