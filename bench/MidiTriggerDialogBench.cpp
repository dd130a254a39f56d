#include "live/MidiTriggerDialog.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/FrameEnvironment.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

// What a tick of the MIDI Triggers dialog costs the musician: it repaints itself whole every 66 ms
// (the learn pulse and the playing rows follow without notice), so one repaint at the largest size,
// 16 cues with one learning and one selected and the matrix open over 16 routes at UI scale 2, is
// what is timed: the whole component painted into an image of its size, layout and hot zones
// included. Target: under 4 ms.
namespace
{
void BM_MidiTriggerDialogRepaint (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    auto& settings = Settings::get();
    const int savedScale = settings.uiScale.load();
    settings.uiScale = 200;
    settings.uiScalePlugin = -1;

    NorvalentoAudioProcessor processor;
    processor.triggerModRoutes.assign (16, TriggerModRoute {});
    processor.modMatrixOpen = true;

    MidiTriggerDialog dialog;
    dialog.processor = &processor;

    for (int i = 0; i < 16; ++i)
    {
        TriggerCue cue;
        cue.note = 48 + i;
        cue.anyKey = i % 4 == 0;
        cue.allOctaves = i % 3 == 0;
        cue.colorIndex = i;
        cue.endBeat = i % 2 == 0 ? 16.0 + i : -1.0;
        cue.loopBack = i % 5 == 0 ? 4.0 : -1.0;
        cue.sync = i % 8;
        dialog.cues.push_back (cue);
    }

    dialog.learningCue = 3;
    dialog.selectedCue = 5;
    dialog.updateSize();

    juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["width"] = dialog.getWidth();
    state.counters["height"] = dialog.getHeight();
    settings.uiScale = savedScale;
}
BENCHMARK (BM_MidiTriggerDialogRepaint)->Unit (benchmark::kMicrosecond);
} // namespace
