#include "instruments/BuiltInSynth.h"
#include "io/OfflineAudioRender.h"
#include "io/RenderCallbacks.h"
#include "model/PlaybackExpansion.h"
#include "support/AudioBlockBudget.h"
#include "support/DenseSketch.h"

#include <benchmark/benchmark.h>

#include <memory>

// renderAudioToFile of 32 beats at 120 bpm (16 s) of a 64-note MPE sketch with curves through the
// built-in synth into a 24-bit WAV at 48 kHz (and a FLAC), on the calling thread. The counter
// "x_realtime" is seconds of audio rendered per second of work: the target is at least 20.

namespace
{
using nvbench::kSampleRate;
constexpr double kBeats = 32.0;
constexpr double kBpm = 120.0;
constexpr int kNotes = 64;

std::vector<Note> sketch()
{
    std::vector<Note> notes;

    // Overlapping notes, about eight at once, each with a bending pitch and moving expression.
    for (int i = 0; i < kNotes; ++i)
    {
        Note note;
        note.id = i + 1;
        note.noteNumber = 48 + (i * 7) % 24;
        note.startBeat = i * (kBeats - 4.0) / kNotes;
        note.lengthBeats = 4.0;
        note.velocity = 80 + i % 40;
        note.pitchPoints = nvtest::denseCurve (16, 2.0);
        note.pressurePoints = nvtest::denseCurve (8, 1.0);
        note.slidePoints = nvtest::denseCurve (8, 1.0);
        note.panPoints = nvtest::denseCurve (4, 1.0);
        note.pressureEdited = note.slideEdited = note.panEdited = true;
        notes.push_back (note);
    }

    return expandNotesForExport (notes);
}

void BM_OfflineRenderBuiltInSynth (benchmark::State& state)
{
    const bool flac = state.range (0) != 0;
    const auto notes = sketch();
    auto synth = std::make_unique<BuiltInSynth>();
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("nv-bench-render-" + juce::Uuid().toString() + (flac ? ".flac" : ".wav"));

    RenderOptions options;
    options.sampleRate = kSampleRate;
    options.blockSize = 512;
    options.bpm = kBpm;
    options.endBeat = kBeats;
    options.bitsPerSample = 24;
    options.useFlac = flac;

    const double audioSeconds = kBeats * 60.0 / kBpm;

    for (auto _ : state)
    {
        synth->prepare (kSampleRate);
        const bool ok = renderAudioToFile (file, makeBuiltInSynthRenderCallback (*synth, options, nullptr), notes, options, nullptr);

        if (! ok)
            state.SkipWithError ("render failed");
    }

    file.deleteFile();
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * audioSeconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_OfflineRenderBuiltInSynth)->ArgName ("flac")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
