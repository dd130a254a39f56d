// Describing the installed plug-ins, as the deep scan does before it can tell effects from
// instruments: Debian's 17 zam-plugins in /usr/lib/vst3, with the description cache empty, so every
// bundle's code runs in a scan child. Run it on two cores as a musician's laptop has:
//   taskset -c 2-3 build/bench/norvalento_bench --benchmark_filter=Describe
//
// OneChildPerPlugin: each bundle described by a child of its own, one after another, as a load
// describes its file: what describing the folder cost before the deep scan described anything.
// DeepScan: the whole deep scan of the folder as the synth page's button runs it: the walk, the
// description of every bundle by children sharing the bundles among the cores, the rating of each
// class, the published list and both cache files written.

#include "hosting/PluginDescriber.h"
#include "hosting/SynthHost.h"
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanChildAnswer.h"
#include "platform/ScanChild.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const juce::File zamFolder ("/usr/lib/vst3");

juce::StringArray zamBundles()
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (zamFolder, false, "Za*.vst3", juce::File::findDirectories))
        paths.add (entry.getFile().getFullPathName());

    paths.sort (false);
    return paths;
}

/** The description cache and scan caches go to a folder of the benchmark's own, emptied before
    each round so that every bundle is described afresh. */
struct ColdUserFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("nv-bench-describe-" + juce::String (juce::Time::getCurrentTime().toMilliseconds()));

    ColdUserFolder()
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ColdUserFolder() { folder.deleteRecursively(); }

    void empty() const { SynthHost::getDescriptionCacheFolder().deleteRecursively(); }
};

bool skipWithoutZam (benchmark::State& state, const juce::StringArray& bundles)
{
    if (bundles.size() == 17 && ScanChild::helperExecutable().existsAsFile())
        return false;

    state.SkipWithError ("needs the 17 zam-plugins in /usr/lib/vst3 and the scan child beside the benchmark");
    return true;
}

void BM_DescribeZamOneChildPerPlugin (benchmark::State& state)
{
    const ColdUserFolder user;
    const auto bundles = zamBundles();

    if (skipWithoutZam (state, bundles))
        return;

    int classes = 0;

    for (auto _ : state)
    {
        classes = 0;

        for (const auto& bundle : bundles)
        {
            std::atomic<int> pid { 0 };
            const auto result = ScanChild::run (ScanChild::helperExecutable(), bundle, ScanChild::kTimeoutMs, pid);
            classes += ScanChildAnswer::parse (result.output).descriptions.size();
        }
    }

    state.counters["classes"] = classes;
}

void BM_DescribeZamByDeepScan (benchmark::State& state)
{
    const ColdUserFolder user;
    const auto bundles = zamBundles();

    if (skipWithoutZam (state, bundles))
        return;

    int rows = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        user.empty();
        state.ResumeTiming();

        PluginScanner scanner ([] { return juce::String ("http://127.0.0.1:1"); });
        scanner.deepScan ({ zamFolder });
        rows = scanner.copyResults().size();
    }

    state.counters["rows"] = rows;
    state.counters["children_at_once"] = PluginDescriber::parallelChildren();
}
} // namespace

BENCHMARK (BM_DescribeZamOneChildPerPlugin)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_DescribeZamByDeepScan)->Unit (benchmark::kMillisecond)->Iterations (3);
