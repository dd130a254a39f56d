#include "instruments/BuiltInSynth.h"
#include "instruments/panels/BuiltInSynthPanel.h"
#include "instruments/panels/SynthPage.h"
#include "support/FrameEnvironment.h"
#include "support/UiScaleGuard.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the synth page costs while the musician plays, with all fifteen voices sounding, eight
// routes drawn as rings and unison at seven, at UI scale 1 (960 x 756) and 2 (1920 x 1512).
//
// BM_SynthPageRepaint is one tick of the page's 33 ms timer as the window carries it out: the
// regions the tick invalidates (the envelope and filter displays, the four pads, and the knob
// rows of the cards where a ring carries a per-voice source's live dots: here OSCILLATOR for
// LEVEL and UNISON for BLEND and WIDTH; about a third of the page), cleared in an ARGB image as
// the Linux window's peer clears its ARGB back buffer, then the whole component painted through a
// software context clipped to those regions, as the peer paints: the tick's own test, the still
// layer copied in where the clip reaches, and every live painter that the clip reaches (knobs
// with their rings and live dots, the envelope with its playhead, the filter response with the
// fifteen per-voice curves, the pads with their dots), with the hit areas of the whole page
// recorded. The blit to the screen is not included. Target: under 8 ms. The "handleRegrowths" counter must stay 0: steady
// painting reuses the ring-handle list without allocating.
//
// BM_SynthPageWholeRepaint is a repaint of the whole page into the same image, as after a mouse
// move or a drag (the pointer changes what is hot anywhere on the page).
namespace
{
struct SoundingPage
{
    explicit SoundingPage (int scale) : uiScale (scale)
    {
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

        panel.setSize (960 * scale, 756 * scale);
        panel.setSource (*synth);

        image = juce::Image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }

    void count (benchmark::State& state, int regrowths)
    {
        state.counters["handleRegrowths"] = regrowths;
        state.counters["voices"] = synth->getTopActiveVoiceState() != 0 ? 15 : 0;
    }

    nvbench::RendererChoice renderer;
    nvbench::UiScaleGuard uiScale;
    std::unique_ptr<BuiltInSynth> synth = std::make_unique<BuiltInSynth>();
    BuiltInSynthPanel panel;
    juce::Image image;
};

void BM_SynthPageRepaint (benchmark::State& state)
{
    SoundingPage page ((int) state.range (0));

    const auto* handles = page.panel.getPage().getRingHandles().data();
    int regrowths = 0;
    double pixels = 0.0;

    for (auto _ : state)
    {
        const auto area = page.panel.getPage().takeTimedRepaintArea (page.panel.getLocalBounds());

        for (const auto& region : area)
            page.image.clear (region);

        juce::LowLevelGraphicsSoftwareRenderer context (page.image, {}, area);
        juce::Graphics g (context);
        page.panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (page.image.getPixelAt (10, 10));
        regrowths += page.panel.getPage().getRingHandles().data() != handles ? 1 : 0;

        for (const auto& region : area)
            pixels += (double) region.getWidth() * region.getHeight();
    }

    page.count (state, regrowths);
    state.counters["repaintedShare"] = pixels / std::max (1.0, (double) state.iterations())
                                       / (double) (page.image.getWidth() * page.image.getHeight());
}
BENCHMARK (BM_SynthPageRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_SynthPageWholeRepaint (benchmark::State& state)
{
    SoundingPage page ((int) state.range (0));
    const auto* handles = page.panel.getPage().getRingHandles().data();
    int regrowths = 0;

    for (auto _ : state)
    {
        juce::Graphics g (page.image);
        page.panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (page.image.getPixelAt (10, 10));
        regrowths += page.panel.getPage().getRingHandles().data() != handles ? 1 : 0;
    }

    page.count (state, regrowths);
}
BENCHMARK (BM_SynthPageWholeRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace
