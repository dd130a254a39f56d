// The voice panel's tick while the singer plays the pads, on the TRIG tab with triggers active:
// every tick finds a new decided hit (its readout, hint and a line appended to "trig_diag.log")
// and a new fired hit (the pad's flash), runs the capture pulse and the GUARD check, and repaints
// what they ask for. The whole tick runs, the other steps included. Target: under 1 ms a tick.
// longest_tick_ms is the slowest tick seen. The log lives in a temporary folder and is emptied
// (outside the timing) before it reaches its limit, so every timed tick writes its line.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/MessageThreadStretch.h"
#include "voice/calibration/TriggerDiagnosticsLog.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace triggerdiagnosticsbench
{
/** XDG_CONFIG_HOME pointed at a fresh folder for the benchmark's lifetime. */
struct TemporaryConfigHome
{
    TemporaryConfigHome()
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;

        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        triggerlog::logFolder().createDirectory();
    }

    ~TemporaryConfigHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nv-bench-trig", {});
    juce::String previous;
};

void BM_TriggerPageTickWithReadoutFlashAndLog (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    TemporaryConfigHome home;
    NorvalentoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto services = EditorServices::system();
    services.schedule = [] (int, std::function<void()>) {};
    auto editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);

    auto panel = std::make_unique<VoiceSettingsComponent> (*editor, 1.0f, std::nullopt);
    panel->postAsync = [] (std::function<void()>) {};
    panel->uiScaleSource = [] { return 1.0f; };
    panel->stopTimer();
    panel->setSize (VoiceSettingsComponent::kWidth, VoiceSettingsComponent::kHeight);
    panel->triggersActiveToggle.setToggleState (true, juce::sendNotificationSync);
    panel->selectTab (voicelayout::kTrig);
    panel->triggerPads.front().name = "Kick";
    panel->timerCallback();

    auto& engine = processor.voiceEngine;
    VoiceEngine::TriggerDecision miss;
    miss.code = VoiceEngine::brightnessOutside;
    miss.slot = 0;
    miss.bestSimilarity = 0.74f;
    miss.matchThreshold = 0.7f;
    miss.burstLevelDb = -14.0f;
    miss.slotLevelDb = -30.0f;
    miss.meanBrightness = 0.42f;
    miss.brightLo = 0.5f;
    miss.brightHi = 0.6f;

    const auto log = triggerlog::diagLogFile();
    double longest = 0.0;

    for (auto _ : state)
    {
        if (log.getSize() > triggerlog::kLogLimitBytes / 2)
        {
            state.PauseTiming();
            log.deleteFile();
            state.ResumeTiming();
        }

        miss.bestSimilarity = miss.bestSimilarity > 0.9f ? 0.5f : miss.bestSimilarity + 0.01f;
        engine.lastDecision.publish (miss);
        engine.lastMatchedSlot = 0;
        engine.hitCount.fetch_add (1);
        nvbench::step (longest, [&] { panel->timerCallback(); });
    }

    state.counters["longest_tick_ms"] = longest;
    benchmark::DoNotOptimize (panel->lastHitReadout);
    panel.reset();
    editor.reset();
    processor.releaseResources();
}
} // namespace triggerdiagnosticsbench

BENCHMARK (triggerdiagnosticsbench::BM_TriggerPageTickWithReadoutFlashAndLog)->Unit (benchmark::kMicrosecond);
