#include "io/MidiFileImport.h"
#include "support/RepeatedNoteOnsFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include <malloc.h>
#include <sys/resource.h>

namespace
{
/** The page faults this process took so far that needed no disk: first touches of fresh memory. */
long minorPageFaults()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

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
    stays flat from 10 k to 300 k when the read is linear in the events.

    Every run starts as the first large import of a session does, with the memory the previous
    run freed handed back to the system: otherwise the small sizes, run hundreds of times, reuse
    memory the process already holds, while the large ones (whose blocks pass the allocator's
    32 MB limit for reuse) fault in fresh pages on every run, which costs tens of microseconds a
    4 KiB page on some virtual machines, and the figures would compare different things.
    page_faults_per_note counts those first touches; the notes' freeing is not timed. With
    NV_WARM_HEAP set (support/WarmHeap.cpp) the memory is kept instead, and the runs time the
    read's arithmetic alone. */
static void BM_ImportRepeatedNoteOnsAtOneTick (benchmark::State& state)
{
    const auto bytes = nvbench::repeatedNoteOnsFile ((int) state.range (0), 0);
    size_t notes = 0;
    long faults = 0;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (std::getenv ("NV_WARM_HEAP") == nullptr)
            ::malloc_trim (0);

        const auto faultsBefore = minorPageFaults();
        state.ResumeTiming();

        auto result = importMidiFileData (bytes.getData(), bytes.getSize());
        notes = result.notes.size();
        benchmark::DoNotOptimize (result.notes.data());

        state.PauseTiming();
        faults += minorPageFaults() - faultsBefore;
        result = {};
        state.ResumeTiming();
    }

    state.counters["notes"] = (double) notes;
    state.counters["time_per_note"] = benchmark::Counter ((double) state.range (0),
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
    state.counters["page_faults_per_note"] = (double) faults / (double) state.iterations() / (double) state.range (0);
}
BENCHMARK (BM_ImportRepeatedNoteOnsAtOneTick)
    ->Arg (10000)->Arg (30000)->Arg (100000)->Arg (300000)->Unit (benchmark::kMillisecond);
