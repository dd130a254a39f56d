#include "model/Note.h"
#include "processor/NoteMidiEngine.h"
#include "support/AudioBlockBudget.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// renderBlock for 512-sample blocks against the real-time budget of such a block at 48 kHz
// (10.67 ms). Notes are 2 beats long and the position loops over those 2 beats, so every
// block updates dense curves and each loop also pays for one re-strike of every voice.

namespace
{
using nvbench::kBlockSize;
constexpr double kBudgetSeconds = kBlockSize / 48000.0;
constexpr double kBlockBeats = kBlockSize / 16384.0;   // 120 bpm at 32768 Hz
constexpr double kLoopBeats = 2.0;
constexpr int kBlocksPerLoop = (int) (kLoopBeats / kBlockBeats);

CurvePointList denseCurve (int points, double centre, double depth, double phase)
{
    CurvePointList curve;

    for (int i = 0; i < points; ++i)
    {
        CurvePoint p (i / double (points - 1), centre + depth * std::sin (i * 0.9 + phase));
        p.handleInX = -0.3 / points;
        p.handleInY = 0.1 * depth;
        p.handleOutX = 0.3 / points;
        p.handleOutY = -0.1 * depth;
        curve.push_back (p);
    }

    return curve;
}

CurvePointList generatedWave (double from, double to, int points, double depth)
{
    CurvePointList wave;

    for (int i = 0; i < points; ++i)
    {
        const double t = from + (to - from) * i / double (points - 1);
        wave.push_back (CurvePoint (t, 0.5 + depth * std::sin (i * 0.35)));
    }

    return wave;
}

/** A note whose pitch, pressure, slide and pan all move, with a pitch LFO and a pressure LFO. */
Note denseNote (int id, double startBeat, double lengthBeats, int noteNumber)
{
    Note note;
    note.id = id;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    note.noteNumber = noteNumber;
    note.pitchPoints = denseCurve (64, 0.0, 2.0, id);
    note.pressurePoints = denseCurve (32, 0.5, 0.4, id * 0.3);
    note.slidePoints = denseCurve (32, 0.5, 0.4, id * 0.7);
    note.panPoints = denseCurve (16, 0.5, 0.4, id * 1.1);
    note.pressureEdited = note.slideEdited = note.panEdited = true;

    CurveLfo vibrato;
    vibrato.startT = 0.25;
    vibrato.endT = 0.75;
    vibrato.generatedPoints = generatedWave (0.25, 0.75, 512, 1.5);
    note.pitchLfos.push_back (vibrato);

    ExprLfo tremolo;
    tremolo.type = ExprLfo::kPressure;
    tremolo.generatedPoints = generatedWave (0.0, 1.0, 256, 0.45);
    note.exprLfos.push_back (tremolo);
    return note;
}

void renderLoop (benchmark::State& state, NoteMidiEngine& engine, const std::vector<Note>& notes)
{
    juce::MidiBuffer midi;
    midi.ensureSize (256 * 1024);
    int block = 0;
    double messages = 0.0;

    for (auto _ : state)
    {
        midi.clear();
        const double start = block * kBlockBeats;
        engine.renderBlock (midi, notes, start, start + kBlockBeats, kBlockSize, true);
        messages += midi.getNumEvents();
        block = (block + 1) % kBlocksPerLoop;
    }

    state.counters["messages/block"] = benchmark::Counter (messages, benchmark::Counter::kAvgIterations);
    // seconds per block as a percentage of the block's real-time budget
    state.counters["budget%"] = benchmark::Counter (kBudgetSeconds / 100.0,
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}

void BM_NoteMidiEngineMpe14DenseNotes (benchmark::State& state)
{
    std::vector<Note> notes;

    for (int i = 0; i < 14; ++i)
        notes.push_back (denseNote (i + 1, 0.0, kLoopBeats, 48 + i * 3));

    NoteMidiEngine engine;
    engine.ccOutputs[0] = { true, 1, 70, false, 64 };
    engine.ccOutputCount = 1;
    renderLoop (state, engine, notes);
}
BENCHMARK (BM_NoteMidiEngineMpe14DenseNotes);

void BM_NoteMidiEngineMonoBend64Notes (benchmark::State& state)
{
    // 64 notes in the list, overlapping so that all 16 voices sound and later notes steal
    std::vector<Note> notes;

    for (int i = 0; i < 64; ++i)
        notes.push_back (denseNote (i + 1, i * kLoopBeats / 64.0, kLoopBeats / 2.0, 40 + i % 48));

    NoteMidiEngine engine;
    engine.setOutputMode (NoteMidiEngine::kMonoBendMode);
    renderLoop (state, engine, notes);
}
BENCHMARK (BM_NoteMidiEngineMonoBend64Notes);
} // namespace
