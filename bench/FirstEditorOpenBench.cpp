#include "processor/NorvalentoAudioProcessor.h"
#include "support/AudioBlockBudget.h"
#include "support/BuiltPlugin.h"
#include "support/DenseSketch.h"
#include "support/FakePlayHead.h"
#include "support/ForkCounter.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The first editor of an instance opened while the host plays, in a host made with the framework
// that loads the built bundle (NV_PLUGIN_BUNDLE names another build, to measure one beside the
// other): an audio thread plays the 2,000-note dense sketch in 512-sample blocks at 48 kHz, paced
// as a device would (a budget of 10.67 ms a block), from a quarter second before the editor is
// made until half a second after. worst_budget_pct is the slowest block's CPU time against the
// budget (a quarter is the limit), worst_wall_ms its longest wall time (a block held up by the
// kernel costs no CPU but is as late), forks the child processes forked meanwhile.
//
// Only the first editor of the process is a first editor: run it alone,
// --benchmark_filter=FirstEditorOpen.
namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;
using nvbench::kBudgetMs;
using nvbench::threadCpuMs;

juce::MemoryBlock denseSketchState()
{
    NorvalentoAudioProcessor source;
    source.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());
    source.outputModeChosen = true;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

struct Block
{
    double cpuMs = 0.0;
    double wallMs = 0.0;
};

void BM_FirstEditorOpenWhilePlaying (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    juce::Desktop::getInstance();   // the host's own, made before it plays
    nvtest::forksSoFar();

    juce::PluginDescription description;
    juce::String error;
    auto plugin = nvtest::loadBuiltPlugin (description, error, kBlockSize);

    if (plugin == nullptr)
        return state.SkipWithError (error.toRawUTF8());

    const auto sketch = denseSketchState();
    plugin->setStateInformation (sketch.getData(), (int) sketch.getSize());
    nvtest::FakePlayHead host;
    host.playing = true;
    plugin->setPlayHead (&host);
    plugin->prepareToPlay (kSampleRate, kBlockSize);

    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        std::vector<Block> blocks;
        blocks.reserve (4096);

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (std::max (2, std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels())),
                                             kBlockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (65536);
            const auto period = std::chrono::microseconds ((long) (kBudgetMs * 1000.0));
            auto next = std::chrono::steady_clock::now();

            while (! stop.load())
            {
                midi.clear();
                const auto wallStart = std::chrono::steady_clock::now();
                const double cpuStart = threadCpuMs();
                plugin->processBlock (buffer, midi);
                Block b;
                b.cpuMs = threadCpuMs() - cpuStart;
                b.wallMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count();
                blocks.push_back (b);
                host.advance (kBlockSize, kSampleRate);
                next += period;
                std::this_thread::sleep_until (next);
            }
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (250));
        const int forksBefore = nvtest::forksSoFar();
        const auto openStart = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        const double openMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - openStart).count();
        const int forks = nvtest::forksSoFar() - forksBefore;
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        stop = true;
        audio.join();
        editor.reset();

        Block worst;
        for (const auto& b : blocks)
        {
            worst.cpuMs = std::max (worst.cpuMs, b.cpuMs);
            worst.wallMs = std::max (worst.wallMs, b.wallMs);
        }

        state.SetIterationTime (openMs / 1000.0);
        state.counters["worst_block_ms"] = worst.cpuMs;
        state.counters["worst_budget_pct"] = 100.0 * worst.cpuMs / kBudgetMs;
        state.counters["worst_wall_ms"] = worst.wallMs;
        state.counters["forks"] = forks;
        state.counters["blocks"] = (double) blocks.size();
    }

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}
} // namespace

BENCHMARK (BM_FirstEditorOpenWhilePlaying)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
