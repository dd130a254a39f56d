// The voice panel as the musician waits for it.
// - Open: the panel built from the live settings (every control of the seven tabs), its first
//   layout and its first paint into an image at 100 % - every window open and every preset load
//   pays this. Target: under 150 ms.
// - Tab: a click on a tab, the switch with its relayout and the repaint of the whole panel into an
//   image. Target: under 10 ms.
// - Routes layout: one layout pass of the ROUTES tab with eleven rows at 200 %. Target: under 1 ms.
// - Full paint: the whole panel with its controls into the window's buffer, on ROUTES with eleven
//   live rows and on TRIG with triggers active, at 100 % and 200 %. Target: under 8 ms each.
// - Live repaint: what the 30 Hz timer asks for while singing on TUNE at 200 %, with the spectrum,
//   the pitch wheel and a trace of 512 columns. Target: under 6 ms.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/UiScaleGuard.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

/** The panel as its window paints it: into the window's kept buffer, the controls over it. */
void paintPanel (VoiceSettingsComponent& panel, juce::Image& image)
{
    juce::Graphics g (image);
    panel.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelAt (10, 10));
}

/** Every route listed and moving, as while singing with the ROUTES tab open. */
void listLiveRoutes (VoicePanelBenchRig& rig)
{
    auto& engine = rig.processor.voiceEngine;
    rig.editor->voicePanel.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };

    for (size_t k = 0; k < (size_t) VoiceEngine::kNumRoutes; ++k)
    {
        engine.routes[k].on = true;
        engine.routeIn[k] = 0.2f + 0.05f * (float) k;
        engine.routeOut[k] = 0.1f + 0.06f * (float) k;
    }
}

void BM_VoicePanelFullPaintRoutesElevenRows (benchmark::State& state)
{
    const int scale = (int) state.range (0);
    nvbench::ensureGuiEnvironment();
    nvbench::UiScaleGuard guard (scale);
    VoicePanelBenchRig rig;
    listLiveRoutes (rig);
    auto panel = rig.makePanel ((float) scale);
    panel->selectTab (voicelayout::kRoutes);
    panel->inputLevel = 0.6f;
    juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    paintPanel (*panel, image); // the first paint makes the texts and shapes it keeps

    for (auto _ : state)
        paintPanel (*panel, image);
}

void BM_VoicePanelFullPaintTriggers (benchmark::State& state)
{
    const int scale = (int) state.range (0);
    nvbench::ensureGuiEnvironment();
    nvbench::UiScaleGuard guard (scale);
    VoicePanelBenchRig rig;
    auto panel = rig.makePanel ((float) scale);
    panel->triggersActiveToggle.setToggleState (true, juce::dontSendNotification);
    panel->selectTab (voicelayout::kTrig);
    panel->inputLevel = 0.6f;
    juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    paintPanel (*panel, image);

    for (auto _ : state)
        paintPanel (*panel, image);
}

void BM_VoicePanelLiveRepaintTuneAt200 (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    nvbench::UiScaleGuard guard (2);
    VoicePanelBenchRig rig;
    auto& engine = rig.processor.voiceEngine;

    // A sung phrase filling the trace ring, so every one of the 512 columns has a pitch.
    for (size_t i = 0; i < (size_t) VoiceEngine::kTraceSize; ++i)
    {
        const float pitch = 62.0f + 3.0f * std::sin ((float) i / 30.0f);
        engine.traceTracked[i] = pitch;
        engine.traceSounding[i] = std::round (pitch);
        engine.traceHeld[i] = std::round (pitch) + 1.0f;
    }

    engine.traceWriteIndex = 4 * VoiceEngine::kTraceSize;
    engine.displayTrackedPitch = 62.4f;
    engine.nearestScaleNote = 62;
    auto panel = rig.makePanel (2.0f);
    panel->showSpectrum = true;
    panel->showPitchWheel = true;
    panel->selectTab (voicelayout::kTune);
    panel->inputLevel = 0.6f;
    juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    paintPanel (*panel, image);

    for (auto _ : state)
        paintPanel (*panel, image);
}
} // namespace

BENCHMARK (BM_VoicePanelOpenLayoutAndFirstPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelTabSwitchWithRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelRoutesLayoutElevenRowsAt200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VoicePanelFullPaintRoutesElevenRows)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelFullPaintTriggers)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VoicePanelLiveRepaintTuneAt200)->Unit (benchmark::kMillisecond);
