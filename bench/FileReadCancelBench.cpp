// How soon a large notes file stops reading once its Cancel is pressed: the read runs on a thread
// of its own, the flag is raised a while into it (the argument, in milliseconds), and the time from
// the raise until the read returns is the figure (manual time). A read left to run to its end is
// timed too, so that the two can be compared.

#include "io/MidiFileBytes.h"
#include "io/MpeJsonFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using SteadyClock = std::chrono::steady_clock;

/** A drum roll of about 20 MB in one track: a note-on and note-off of one key every 120 ticks. */
const juce::File& largeMidiFile()
{
    static const juce::File file = [] {
        nvtest::MidiTrackBytes track;
        std::uint32_t tick = 0;

        for (int i = 0; i < 2500000; ++i, tick += 120)
            track.at (tick, { 0x99, 36, 100 }).at (tick + 60, { 0x89, 36, 0 });

        const auto bytes = nvtest::midiFileBytes (480, { track });
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-drum-roll.mid");
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }();

    return file;
}

/** An MPE notes file of 100,000 notes with short expression curves (about 40 MB of JSON). */
const juce::File& largeMpeFile()
{
    static const juce::File file = [] {
        juce::MemoryOutputStream text;
        text << "{\"format\":\"Norvalento-MPE\",\"version\":2,\"notes\":[";

        for (int i = 0; i < 100000; ++i)
        {
            if (i > 0)
                text << ",";

            text << "{\"noteNumber\":" << (36 + i % 48) << ",\"startBeat\":" << (i * 0.25)
                 << ",\"lengthBeats\":0.5,\"velocity\":100,\"releaseVelocity\":64,\"pitchPoints\":["
                 << "{\"time\":0.0,\"pitchOffset\":0.0,\"handleInX\":0.0,\"handleInY\":0.0,\"handleOutX\":0.0,"
                    "\"handleOutY\":0.0,\"handlesBroken\":false},"
                 << "{\"time\":1.0,\"pitchOffset\":0.5,\"handleInX\":0.0,\"handleInY\":0.0,\"handleOutX\":0.0,"
                    "\"handleOutY\":0.0,\"handlesBroken\":false}],"
                 << "\"pressurePoints\":[{\"t\":0.0,\"v\":0.2},{\"t\":0.5,\"v\":0.9},{\"t\":1.0,\"v\":0.4}]}";
        }

        text << "]}";
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-notes.mpe");
        f.replaceWithData (text.getData(), text.getDataSize());
        return f;
    }();

    return file;
}

/** arg: milliseconds into the read at which Cancel is pressed; 0 runs the read to its end. */
void timeCancel (benchmark::State& state, const juce::File& file)
{
    const auto delay = std::chrono::milliseconds (state.range (0));
    double longest = 0.0;

    for (auto _ : state)
    {
        std::atomic<bool> cancel { false };
        std::atomic<bool> finished { false };
        SteadyClock::time_point ended;

        std::thread reader ([&] {
            auto read = readNotesFile (file, &cancel);
            ended = SteadyClock::now();
            finished = true;
            benchmark::DoNotOptimize (read.notes.data());
        });

        auto raisedAt = SteadyClock::now();

        if (delay.count() > 0)
        {
            std::this_thread::sleep_for (delay);
            raisedAt = SteadyClock::now();
            cancel = true;
        }

        reader.join();

        // A read that ended before the press has nothing to stop.
        const double seconds = finished && ended > raisedAt ? std::chrono::duration<double> (ended - raisedAt).count() : 0.0;
        longest = std::max (longest, seconds);
        state.SetIterationTime (seconds);
    }

    state.counters["longest_ms"] = longest * 1000.0;
    state.counters["file_MB"] = (double) file.getSize() / (1024.0 * 1024.0);
}

void BM_CancelLargeMidiImport (benchmark::State& state)
{
    timeCancel (state, largeMidiFile());
}
BENCHMARK (BM_CancelLargeMidiImport)->Arg (0)->Arg (20)->Arg (150)->Arg (400)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

void BM_CancelLargeMpeFileRead (benchmark::State& state)
{
    timeCancel (state, largeMpeFile());
}
BENCHMARK (BM_CancelLargeMpeFileRead)->Arg (0)->Arg (20)->Arg (150)->Arg (400)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
