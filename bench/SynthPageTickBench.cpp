#include "hosting/scan/HostedPluginEditor.h"

#include <benchmark/benchmark.h>

// The synth page's 33 ms step with an embedded editor: the focus question to the windowing
// system and the check that the editor still sits under its header. Target: under 0.1 ms.

namespace
{
void BM_SynthPageTickEmbedded (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    const auto noWindows = HostedWindowHelpers::createNull();
    HostedPluginEditor page;
    page.windowHelpers = noWindows.get();
    page.setSize (1000, 700);
    page.setVisible (true);

    auto editor = std::make_unique<juce::Component>();
    editor->setSize (600, 400);
    page.setHostedEditor (std::move (editor), "Pad");

    for (auto _ : state)
    {
        page.tick();
        benchmark::ClobberMemory();
    }

    page.showBrowser();
}
} // namespace

BENCHMARK (BM_SynthPageTickEmbedded)->Unit (benchmark::kMicrosecond);
