// The voice panel as the musician waits for it.
// - Open: the panel built from the live settings (every control of the seven tabs), its first
//   layout and its first paint into an image at 100 % - every window open and every preset load
//   pays this. Target: under 150 ms.
// - Tab: a click on a tab, the switch with its relayout and the repaint of the whole panel into an
//   image. Target: under 10 ms.
// - Routes layout: one layout pass of the ROUTES tab with eleven rows at 200 %. Target: under 1 ms.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <benchmark/benchmark.h>

namespace
{
struct VoicePanelBenchRig
{
    VoicePanelBenchRig()
    {
        nvbench::ensureGuiEnvironment();
        processor.prepareToPlay (48000.0, 256);
        services.schedule = [] (int, std::function<void()>) {};
        editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
    }

    ~VoicePanelBenchRig()
    {
        editor.reset();
        processor.releaseResources();
    }

    std::unique_ptr<VoiceSettingsComponent> makePanel (float uiScale)
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor, uiScale, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [uiScale] { return uiScale; };
        panel->stopTimer();
        return panel;
    }

    NorvalentoAudioProcessor processor;
    EditorServices services = EditorServices::system();
    std::unique_ptr<NorvalentoAudioProcessorEditor> editor;
};

void BM_VoicePanelOpenLayoutAndFirstPaint (benchmark::State& state)
{
    VoicePanelBenchRig rig;

    for (auto _ : state)
    {
        auto panel = rig.makePanel (1.0f);
        auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (picture);

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}

void BM_VoicePanelTabSwitchWithRepaint (benchmark::State& state)
{
    VoicePanelBenchRig rig;
    auto panel = rig.makePanel (1.0f);
    int tab = 0;

    for (auto _ : state)
    {
        tab = (tab + 1) % VoiceSettingsComponent::kNumTabs;
        panel->tabButtons[(size_t) tab].onClick();
        auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (picture);
    }
}

void BM_VoicePanelRoutesLayoutElevenRowsAt200 (benchmark::State& state)
{
    VoicePanelBenchRig rig;
    rig.editor->voicePanel.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    auto panel = rig.makePanel (2.0f);
    panel->selectTab (voicelayout::kRoutes);

    for (auto _ : state)
        panel->resized();
}
} // namespace

BENCHMARK (BM_VoicePanelOpenLayoutAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelTabSwitchWithRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelRoutesLayoutElevenRowsAt200)->Unit (benchmark::kMicrosecond);
