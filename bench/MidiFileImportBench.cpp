#include "io/MidiFileImport.h"
#include "support/RepeatedNoteOnsFile.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A dense MPE take, times already in seconds: four minutes at 120 bpm, a note every quarter beat
    lasting a beat, rotating over member channels 2..16, each note with its own pitch wheel,
    pressure and slide streams at 200 messages per second. */
juce::MidiFile denseMpeTake (int numNotes)
{
    constexpr double kSecondsPerBeat = 0.5;
    constexpr double kStreamStepSeconds = 0.005;

    juce::MidiMessageSequence track;

    for (int n = 0; n < numNotes; ++n)
    {
        const int channel = 2 + n % 15;
        const int key = 48 + (n * 7) % 36;
        const double start = n * 0.25 * kSecondsPerBeat;
        const double end = start + kSecondsPerBeat;

        track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100).withTimeStamp (start));

        for (double t = start + kStreamStepSeconds; t < end; t += kStreamStepSeconds)
        {
            const double phase = (t - start) / kSecondsPerBeat;
            const int wheel = 8192 + (int) (2000.0 * std::sin (phase * 12.0));
            const int level = (int) (64.0 + 60.0 * std::sin (phase * 3.0));
            track.addEvent (juce::MidiMessage::pitchWheel (channel, wheel).withTimeStamp (t));
            track.addEvent (juce::MidiMessage::channelPressureChange (channel, level).withTimeStamp (t));
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 74, 127 - level).withTimeStamp (t));
        }

        track.addEvent (juce::MidiMessage::noteOff (channel, key).withTimeStamp (end));
    }

    juce::MidiFile file;
    file.addTrack (track);
    return file;
}
} // namespace

static void BM_MidiFileToNotesDenseMpeTake (benchmark::State& state)
{
    const auto file = denseMpeTake ((int) state.range (0));

    for (auto _ : state)
    {
        auto result = midiFileToNotes (file, 120.0);
        benchmark::DoNotOptimize (result.notes.data());
    }

    const auto result = midiFileToNotes (file, 120.0);
    size_t points = 0;

    for (const auto& note : result.notes)
        points += note.pitchPoints.size() + note.pressurePoints.size() + note.slidePoints.size();

    state.counters["events"] = (double) file.getTrack (0)->getNumEvents();
    state.counters["notes"] = (double) result.notes.size();
    state.counters["curve_points"] = (double) points;
}
BENCHMARK (BM_MidiFileToNotesDenseMpeTake)->Arg (1920)->Unit (benchmark::kMillisecond);

static void BM_ImportRepeatedNoteOnsOfOneKey (benchmark::State& state)
{
    const auto bytes = nvbench::repeatedNoteOnsFile ((int) state.range (0));
    size_t notes = 0;

    for (auto _ : state)
    {
        auto result = importMidiFileData (bytes.getData(), bytes.getSize());
        notes = result.notes.size();
        benchmark::DoNotOptimize (result.notes.data());
    }

    // Each note-on ends at the next one: every strike is a note.
    state.counters["note_ons"] = (double) state.range (0);
    state.counters["notes"] = (double) notes;
    state.counters["file_bytes"] = (double) bytes.getSize();
}
BENCHMARK (BM_ImportRepeatedNoteOnsOfOneKey)->Arg (20000)->Arg (300000)->Unit (benchmark::kMillisecond);

/** The same strikes all at one tick: the whole read of the file's bytes into notes. time_per_note
    stays flat from 10 k to 300 k when the read is linear in the events. */
static void BM_ImportRepeatedNoteOnsAtOneTick (benchmark::State& state)
{
    const auto bytes = nvbench::repeatedNoteOnsFile ((int) state.range (0), 0);
    size_t notes = 0;

    for (auto _ : state)
    {
        auto result = importMidiFileData (bytes.getData(), bytes.getSize());
        notes = result.notes.size();
        benchmark::DoNotOptimize (result.notes.data());
    }

    state.counters["notes"] = (double) notes;
    state.counters["time_per_note"] = benchmark::Counter ((double) state.range (0),
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ImportRepeatedNoteOnsAtOneTick)
    ->Arg (10000)->Arg (30000)->Arg (100000)->Arg (300000)->Unit (benchmark::kMillisecond);
