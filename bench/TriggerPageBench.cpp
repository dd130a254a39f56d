// The TRIG page as the panel's 30 Hz repaint asks for it with a full kit: eight pads of twelve
// takes each (96 takes), every pad with a loaded sample, the selected pad's take strip judging
// each take against its own and the other pads' takes, a fired pad flashing and capture armed.
// Only the page's own painting is measured, at 100 % and 200 %. Target: under 4 ms.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct TriggerPageBenchRig
{
    TriggerPageBenchRig()
    {
        nvbench::ensureGuiEnvironment();
        processor.prepareToPlay (48000.0, 256);
        services.schedule = [] (int, std::function<void()>) {};
        editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
    }

    ~TriggerPageBenchRig()
    {
        panel.reset();
        editor.reset();
        processor.releaseResources();
    }

    VoiceSettingsComponent& makeFullKit (float uiScale)
    {
        panel = std::make_unique<VoiceSettingsComponent> (*editor, uiScale, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->uiScaleSource = [uiScale] { return uiScale; };
        panel->stopTimer();
        panel->selectTab (voicelayout::kTrig);
        panel->triggersActiveToggle.setToggleState (true, juce::dontSendNotification);

        while ((int) panel->triggerPads.size() < VoiceSettingsComponent::kMaxPads)
            panel->triggerPads.emplace_back();

        for (int p = 0; p < VoiceSettingsComponent::kMaxPads; ++p)
        {
            auto& pad = panel->triggerPads[(size_t) p];
            pad.name = "Pad " + juce::String (p + 1);
            pad.midiNote = 36 + p;
            pad.takeCount = TriggerPad::kMaxTakes;
            pad.sampleLoaded = true;

            for (int t = 0; t < TriggerPad::kMaxTakes; ++t)
                for (int d = 0; d < TriggerPad::kFeatures; ++d)
                    pad.bank[(size_t) t][(size_t) d] = std::exp (-0.3f * (float) std::abs (d - 4 * p)) + 0.01f * (float) ((t + d) % 7);

            for (int i = 0; i < TriggerPad::kOverviewSlices; ++i)
                pad.sampleOverview[(size_t) i] = std::exp (-0.05f * (float) i);
        }

        panel->selectedPadIndex = 3;
        panel->captureArmed = true;
        panel->hitFlashPad = 2;
        panel->hitFlashTicks = 3;
        panel->lastHitReadout = "FIRED   score 0.91 / bar 0.70   -18 dB (floor -62)   clar 0.21   br 0.44 bal 0.31   Pad 3";
        panel->resized();
        return *panel;
    }

    NorvalentoAudioProcessor processor;
    EditorServices services = EditorServices::system();
    std::unique_ptr<NorvalentoAudioProcessorEditor> editor;
    std::unique_ptr<VoiceSettingsComponent> panel;
};

void BM_TriggerPagePaintFullKit (benchmark::State& state)
{
    TriggerPageBenchRig rig;
    auto& panel = rig.makeFullKit ((float) state.range (0));
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paintTriggerTeachingPage (g); // the first paint makes the fonts' glyphs

    for (auto _ : state)
    {
        panel.paintTriggerTeachingPage (g);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_TriggerPagePaintFullKit)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
