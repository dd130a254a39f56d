#include "hosting/SynthHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// Time from SynthHost::loadPluginFromFile to the caller's completion (the "[8c]" line follows it
// at once) for FixSynth: with its description cached, and with the cache emptied so that every
// load describes the file in the scan child. The per-user folder is a scratch folder.

#ifdef NV_FIX_SYNTH_BINARY

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
juce::String fixSynthBundle()
{
    return juce::File (NV_FIX_SYNTH_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

void loadUntilTold (SynthHost& host, const juce::String& path, benchmark::State& state)
{
    bool told = false, ok = false;
    host.loadPluginFromFile (path, [&] (bool wasOk, const juce::String&) { told = true; ok = wasOk; });

    while (! told)
    {
        {
            std::vector<std::thread> threads;

            {
                const std::lock_guard<std::mutex> lock (host.scanThreadsMutex);
                threads.swap (host.scanThreads);
            }

            for (auto& thread : threads)
                thread.join();
        }

        juce::dispatchNextMessageOnSystemQueue (true);
    }

    if (! ok)
        state.SkipWithError ("the fixture did not load");
}

void runLoads (benchmark::State& state, bool cached)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    ::setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getFile().getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    const auto path = fixSynthBundle();
    loadUntilTold (host, path, state);

    for (auto _ : state)
    {
        if (! cached)
        {
            state.PauseTiming();
            SynthHost::getDescriptionCachePath (path).deleteFile();
            state.ResumeTiming();
        }

        loadUntilTold (host, path, state);
    }

    host.unloadPlugin();
    home.getFile().deleteRecursively();
}

void BM_LoadFixSynthCached (benchmark::State& state) { runLoads (state, true); }
void BM_LoadFixSynthThroughScanChild (benchmark::State& state) { runLoads (state, false); }
} // namespace

BENCHMARK (BM_LoadFixSynthCached)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadFixSynthThroughScanChild)->Unit (benchmark::kMillisecond);

#endif
