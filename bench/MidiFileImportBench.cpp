#include "io/MidiFileImport.h"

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
