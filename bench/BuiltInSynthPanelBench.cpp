#include "instruments/BuiltInSynth.h"
#include "instruments/panels/BuiltInSynthPanel.h"
#include "instruments/panels/SynthPage.h"
#include "support/FrameEnvironment.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the synth page costs while the musician plays: with voices sounding its timer repaints the
// whole page every 33 ms (live dots, playhead, per-voice filter curves), so one repaint of the
// whole component into an image of its size is timed, with all fifteen voices sounding, eight
// routes drawn as rings and unison at seven, at UI scale 1 (960 x 756) and 2 (1920 x 1512): the
// page's still layer (gradient, card bodies and frames, display boxes, knob bodies and tracks)
// copied in as the page keeps it after its first paint, then the live layer over it: 24 knobs'
// values with their rings and live dots, previews, per-voice filter curves, pads, and the
// recording of every hit area.
// Target: under 8 ms. The "handleRegrowths" counter must stay 0: steady painting reuses the
// ring-handle list without allocating.
namespace
{
void BM_SynthPageRepaint (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    auto& settings = Settings::get();
    const int savedScale = settings.uiScale.load();
    const int scale = (int) state.range (0);
    settings.uiScale = 100 * scale;
    settings.uiScalePlugin = -1;

    auto synth = std::make_unique<BuiltInSynth>();
    synth->prepare (48000.0);
    synth->setUnison (7);
    synth->setFilterCutoff (2000.0);

    for (int r = 0; r < 8; ++r)
        synth->addModRoute (r % 7, r, 0.25 + 0.05 * r, r % 2 == 0);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    for (int channel = 2; channel <= 16; ++channel)
    {
        midi.addEvent (juce::MidiMessage::noteOn (channel, 48 + channel, (juce::uint8) (40 + 5 * channel)), 0);
        midi.addEvent (juce::MidiMessage::channelPressureChange (channel, 20 + 6 * channel), 0);
    }

    synth->render (audio, midi);
    midi.clear();
    synth->render (audio, midi);

    BuiltInSynthPanel panel;
    panel.setSize (960 * scale, 756 * scale);
    panel.setSource (*synth);
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }

    const auto* handles = panel.getPage().getRingHandles().data();
    int regrowths = 0;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        regrowths += panel.getPage().getRingHandles().data() != handles ? 1 : 0;
    }

    state.counters["handleRegrowths"] = regrowths;
    state.counters["voices"] = synth->getTopActiveVoiceState() != 0 ? 15 : 0;
    settings.uiScale = savedScale;
}
BENCHMARK (BM_SynthPageRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace
