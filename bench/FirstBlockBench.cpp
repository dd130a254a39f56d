#include "processor/NorvalentoAudioProcessor.h"
#include "support/AudioBlockBudget.h"
#include "support/PlayingHost.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// The first audio block after something large changed while the host plays: a state of 8,000
// notes loaded, or the editor opened over them. Each iteration times one such block in the audio
// thread's own CPU time (512 samples at 48 kHz, a budget of 10.67 ms); worst_block_ms is the
// slowest block seen and worst_budget_pct its share of the budget (a quarter is the limit).

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;
using nvbench::kBudgetMs;
using nvbench::threadCpuMs;
constexpr double kTempo = 120.0;
constexpr int kNotes = 8000;

CurvePointList curve (int points, double centre, double depth, double phase)
{
    CurvePointList result;

    for (int i = 0; i < points; ++i)
        result.push_back ({ i / double (points - 1), centre + depth * std::sin (i * 0.9 + phase) });

    return result;
}

/** 8,000 notes with pitch, pressure and slide curves, every twentieth chopped, over 1,000 beats. */
void fillSketch (NoteStore& store, double offsetBeats)
{
    store.beginBatch();
    store.clearNotes();

    for (int i = 0; i < kNotes; ++i)
    {
        Note note;
        note.noteNumber = 40 + (i * 7) % 48;
        note.startBeat = offsetBeats + i * 0.125;
        note.lengthBeats = 0.5;
        note.pitchPoints = curve (12, 0.0, 0.5, i * 0.3);
        note.pressurePoints = curve (8, 0.5, 0.4, i * 0.7);
        note.slidePoints = curve (8, 0.5, 0.3, i * 1.1);
        note.pressureEdited = note.slideEdited = true;

        if (i % 20 == 0)
        {
            note.hasChop = true;
            note.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        }

        store.addNoteWithData (note);
    }

    store.endBatch();
}

/** A processor playing along a host, block by block. */
struct PlayingProcessor
{
    PlayingProcessor()
    {
        processor.setPlayHead (&host);
        processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
        processor.prepareToPlay (kSampleRate, kBlockSize);
        midi.ensureSize (65536);
    }

    ~PlayingProcessor()
    {
        processor.releaseResources();
        processor.setPlayHead (nullptr);
    }

    /** Runs one block and returns its thread CPU time in milliseconds. */
    double block()
    {
        midi.clear();
        const double start = threadCpuMs();
        processor.processBlock (audio, midi);
        const double elapsed = threadCpuMs() - start;
        host.ppq = std::fmod (host.ppq + kBlockSize / kSampleRate * kTempo / 60.0, 16.0);
        return elapsed;
    }

    NorvalentoAudioProcessor processor;
    nvbench::PlayingHost host { kTempo };
    juce::AudioBuffer<float> audio { 2, kBlockSize };
    juce::MidiBuffer midi;
};

void reportWorst (benchmark::State& state, double worstMs)
{
    state.counters["worst_block_ms"] = worstMs;
    state.counters["worst_budget_pct"] = 100.0 * worstMs / kBudgetMs;
}

void BM_FirstBlockAfterLoading8000NotesWhilePlaying (benchmark::State& state)
{
    // Two documents that differ in every note, loaded in turn.
    std::array<juce::MemoryBlock, 2> documents;

    {
        NorvalentoAudioProcessor source;

        for (size_t d = 0; d < documents.size(); ++d)
        {
            fillSketch (source.noteStore, 0.0625 * (double) d);
            source.getStateInformation (documents[d]);
        }
    }

    PlayingProcessor playing;

    for (int i = 0; i < 8; ++i)
        playing.block();

    double worst = 0.0;
    size_t next = 0;

    for (auto _ : state)
    {
        const auto& document = documents[next];
        next = (next + 1) % documents.size();
        playing.processor.setStateInformation (document.getData(), (int) document.getSize());

        const double ms = playing.block();
        worst = std::max (worst, ms);
        state.SetIterationTime (ms / 1000.0);
    }

    reportWorst (state, worst);
}

void BM_FirstBlockAfterOpeningTheEditorOver8000NotesWhilePlaying (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();

    PlayingProcessor playing;
    fillSketch (playing.processor.noteStore, 0.0);
    playing.processor.outputModeChosen = true;

    for (int i = 0; i < 8; ++i)
        playing.block();

    double worst = 0.0;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (playing.processor.createEditor());

        const double ms = playing.block();
        worst = std::max (worst, ms);
        state.SetIterationTime (ms / 1000.0);
    }

    reportWorst (state, worst);
}
} // namespace

BENCHMARK (BM_FirstBlockAfterLoading8000NotesWhilePlaying)->UseManualTime()->Iterations (40)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstBlockAfterOpeningTheEditorOver8000NotesWhilePlaying)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
