#include "transforms/Arpeggiator.h"
#include "transforms/QuantizeEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

// The quantize and arpeggiator engines run again on every turn of a dialog control, over the
// whole selection, for the live preview: targets 5 ms for 2,000 sung notes with both grids
// inferred, 2 ms for 64 bars of triads arpeggiated at 1/64.

namespace
{
/** Played notes a little off the 16th grid, every third one scooping up into its pitch, each
    with a 16-point pitch curve. */
std::vector<Note> playedNotes (int count)
{
    juce::Random random (42);
    std::vector<Note> notes;
    notes.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        Note note;
        note.id = i + 1;
        note.noteNumber = 48 + random.nextInt (24);
        note.startBeat = i * 0.25 + (random.nextDouble() - 0.5) * 0.08;
        note.lengthBeats = 0.2 + random.nextDouble() * 0.5;
        const double scoop = i % 3 == 0 ? -1.5 : 0.0;

        for (int p = 0; p < 16; ++p)
        {
            const double t = p / 15.0;
            note.pitchPoints.emplace_back (t, t < 0.12 ? scoop * (1.0 - t / 0.12) : 0.05 * std::sin (t * 20.0));
        }

        notes.push_back (std::move (note));
    }

    return notes;
}

std::vector<Note> barsOfTriads (int bars)
{
    std::vector<Note> notes;

    for (int bar = 0; bar < bars; ++bar)
    {
        for (const int interval : { 0, 4, 7 })
        {
            Note note;
            note.noteNumber = 60 + (bar % 5) + interval;
            note.startBeat = bar * 4.0;
            note.lengthBeats = 4.0;
            notes.push_back (note);
        }
    }

    return notes;
}
} // namespace

static void BM_QuantizeSungNotesBothGridsAuto (benchmark::State& state)
{
    const auto notes = playedNotes ((int) state.range (0));
    QuantizeSettings settings;
    settings.endStrength = 0.5f;

    // The engine takes the caller's copies; making them is the caller's cost, measured apart.
    for (auto _ : state)
    {
        state.PauseTiming();
        auto copies = notes;
        state.ResumeTiming();

        auto result = quantizeNotes (std::move (copies), settings, 120.0);
        benchmark::DoNotOptimize (result.notes.data());

        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
}
BENCHMARK (BM_QuantizeSungNotesBothGridsAuto)->Arg (2000)->Unit (benchmark::kMillisecond);

static void BM_CopyNotesForQuantize (benchmark::State& state)
{
    const auto notes = playedNotes ((int) state.range (0));

    for (auto _ : state)
    {
        auto copies = notes;
        benchmark::DoNotOptimize (copies.data());
    }
}
BENCHMARK (BM_CopyNotesForQuantize)->Arg (2000)->Unit (benchmark::kMillisecond);

static void BM_ArpeggiateTriadsAtOneSixtyFourth (benchmark::State& state)
{
    const auto notes = barsOfTriads ((int) state.range (0));

    for (auto _ : state)
    {
        auto arpeggio = arpeggiateNotes (notes, 0.0625, 0, 0.8, 2, 42);
        benchmark::DoNotOptimize (arpeggio.data());
    }

    state.counters["notes_out"] = (double) arpeggiateNotes (notes, 0.0625, 0, 0.8, 2, 42).size();
}
BENCHMARK (BM_ArpeggiateTriadsAtOneSixtyFourth)->Arg (64)->Unit (benchmark::kMillisecond);
