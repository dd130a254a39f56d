// The microphone's click in a plug-in, the way the musician waits for it: the button's action
// (voice input switched on with the engine's sink and frame callback, the voice window and its
// panel built and centred over the editor) and the first paint of the whole window into an image.
// Switching the microphone off again, which closes the window, is outside the timing. Target: the
// window's first paint within 150 ms of the click.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_MicClickToFirstPaintOfTheVoiceWindow (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    NorvalentoAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    auto services = EditorServices::system();
    services.schedule = [] (int, std::function<void()>) {};
    NorvalentoAudioProcessorEditor editor (processor, services);
    editor.setSize (1400, 900);

    for (auto _ : state)
    {
        editor.micButton.onClick();
        auto* window = editor.voiceWindow.get();

        if (window == nullptr)
        {
            state.SkipWithError ("the microphone opened no window");
            break;
        }

        auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (picture);

        state.PauseTiming();
        editor.micButton.onClick();
        state.ResumeTiming();
    }

    processor.releaseResources();
}
} // namespace

BENCHMARK (BM_MicClickToFirstPaintOfTheVoiceWindow)->Unit (benchmark::kMillisecond);
