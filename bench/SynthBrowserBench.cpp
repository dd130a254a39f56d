// One keystroke in the synth browser's search box over a large plug-in collection: refilling the
// four tier lists from 2,000 scan results (sorting the MPE tier, filtering every tier by name and
// laying the panels out). Target: under 5 ms, so typing never lags.

#include "hosting/scan/HostedPluginEditor.h"
#include "hosting/scan/PluginScanner.h"
#include "hosting/scan/ScanCacheFiles.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kResults = 2000;

juce::Array<ScanResult> collection()
{
    static const char* const notes[] = { "MPE ready", "Enable MPE in settings", "", "No MPE support -- basic MIDI only",
                                         "Effect plugin" };
    juce::Array<ScanResult> list;

    for (int i = 0; i < kResults; ++i)
    {
        ScanResult r;
        r.name = (i % 3 == 0 ? "Synth " : i % 3 == 1 ? "Pad Machine " : "Bass Box ") + juce::String ((i * 7919) % kResults);
        r.path = "/plugins/" + r.name + ".vst3";
        r.tier = i % 4;
        r.notes = notes[i % 5];
        list.add (r);
    }

    return list;
}

void BM_RebuildSynthListPerKeystroke (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    ScanCacheFiles::writeScanResultsCache (ScanCacheFiles::getScanResultsCachePath(), collection());
    PluginScanner scanner ([] { return juce::String ("http://127.0.0.1:1"); });

    if (! scanner.loadScanResultsCache())
    {
        state.SkipWithError ("the cache did not load");
        return;
    }

    HostedPluginEditor page;
    page.setScanner (&scanner);
    page.setBounds (0, 0, 1400, 900);
    // The search box exists only while the page shows; the cache written above is all its first
    // show reads.
    page.setVisible (true);

    // Typing and deleting: the lists shrink to a few hundred rows and grow back to all of them.
    static const char* const typed[] = { "s", "sy", "syn", "sy", "s", "" };
    size_t key = 0;

    for (auto _ : state)
    {
        page.searchBox->setText (typed[key++ % std::size (typed)], false);
        page.rebuildSynthList();
    }

    state.counters["rows"] = (double) (page.mpePanel.list.rows.size() + page.basicPanel.list.rows.size()
                                       + page.unknownPanel.list.rows.size() + page.incompatiblePanel.list.rows.size());
}
} // namespace

BENCHMARK (BM_RebuildSynthListPerKeystroke)->Unit (benchmark::kMillisecond);
