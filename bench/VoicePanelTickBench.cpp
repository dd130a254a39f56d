// The voice panel's 30 Hz tick while singing, as the musician waits for it: at 200 % on TUNE with
// the spectrum, the pitch wheel and a trace of 512 columns shown, every tick with a new block of
// voice. Arg 1: the panel's own tick (readouts, watches, the monitor matrix) and the repaint of
// the live area it asks for, into the window's kept buffer; arg 0: the tick alone. Target: under
// 1 ms. The heap blocks taken after the first ticks are reported as "heap/tick" (target 0; the
// framework's drawing counts here too).

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/HeapCounter.h"
#include "support/UiScaleGuard.h"
#include "voice/panel/VoiceSettingsComponent.h"
#include "voice/panel/tick/LiveTuneScene.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_VoicePanelTickSingingTuneAt200 (benchmark::State& state)
{
    const bool withRepaint = state.range (0) != 0;
    nvbench::ensureGuiEnvironment();
    nvbench::UiScaleGuard guard (2);
    NorvalentoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    EditorServices services = EditorServices::system();
    services.schedule = [] (int, std::function<void()>) {};
    auto editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);

    {
        VoiceSettingsComponent panel (*editor, 2.0f, std::nullopt);
        panel.postAsync = [] (std::function<void()>) {};
        panel.uiScaleSource = [] { return 2.0f; };
        panel.stopTimer();
        nvtest::LiveTuneScene scene (*editor, panel);
        scene.sing();
        scene.tick(); // the first tick makes the texts and the state it keeps

        std::size_t blocks = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            scene.sing();
            state.ResumeTiming();

            nvbench::HeapCounter heap;
            const auto area = scene.runTick();

            if (withRepaint)
                scene.paintAsked (area);

            blocks += heap.count();
        }

        state.counters["heap/tick"] = benchmark::Counter ((double) blocks / (double) state.iterations());
    }

    editor.reset();
    processor.releaseResources();
}
} // namespace

BENCHMARK (BM_VoicePanelTickSingingTuneAt200)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
