/*
 * Times two separate costs: painting the mixer panel into an off-screen image, and filtering a
 * made-up picker list. The paint run fills a processor with stub instances and sets their state
 * before the timed loop, so loading and layout stay out of the figure. It changes the shared
 * Settings for its duration and puts them back afterwards; the filter run touches neither.
 */
#include "hosting/FxMixerGeometry.h"
#include "hosting/FxMixerPanel.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

#include "support/PluginInstanceStub.h"

#include <benchmark/benchmark.h>

// The mixer page's costs: a full paint at UI scale 2 with four loaded effect rows, a generator
// and a clipped meter (target: under 3 ms), and the picker's filter over 2,000 entries for one
// keystroke (target: under 1 ms).

namespace
{
struct StereoStub final : public nvtest::PluginInstanceStub
{
    explicit StereoStub (const juce::String& nameToUse)
        : PluginInstanceStub (nameToUse, true, BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                                 .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }
};

void BM_FxMixerFullPaintScale2 (benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count.
    static juce::ScopedJuceInitialiser_GUI gui;
    auto& settings = Settings::get();
    const int savedScale = settings.uiScale.load(), savedPluginScale = settings.uiScalePlugin.load();
    // In percent: 200 is scale 2.
    settings.uiScale = 200;
    settings.uiScalePlugin = -1;
    {
        // The inner scope destroys the panel before the processor it refers to, and both before
        // the scale is restored.
        NorvalentoAudioProcessor processor;
        for (int i = 0; i < 4; ++i)
            processor.fxChain.installSlotInstance (i, std::make_unique<StereoStub> ("Effect " + juce::String (i + 1)),
                                                   "/stub", {});
        processor.fxChain.slots[1].bypass = true;
        processor.fxChain.slots[2].gain = 1.5f;
        processor.midiGenerator.installInstance (std::make_unique<StereoStub> ("Arp"), "/stub", {});
        processor.monitoring.outputPeakLeft = 1.0f;

        FxMixerPanel panel (processor);
        panel.setSize (fxMixerPanelWidth(), panel.getPreferredHeight());
        // Called by hand, as no message loop runs here to fire the timer; it follows the state set
        // above and precedes the first paint.
        panel.timerCallback();
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paint (g);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }
    }
    settings.uiScale = savedScale;
    settings.uiScalePlugin = savedPluginScale;
}
BENCHMARK (BM_FxMixerFullPaintScale2)->Unit (benchmark::kMillisecond);

void BM_FxPickerRefilter2000 (benchmark::State& state)
{
    std::vector<FxMixerGeometry::PickerEntry> entries;
    // The fixed seed gives the same entries on every run.
    juce::Random random (7);
    const char* const words[] = { "Delay", "Reverb", "Comp", "Limiter", "Chorus", "Flanger", "Phaser", "EQ", "Gate", "Saturator" };
    for (int i = 0; i < 2000; ++i)
        entries.push_back ({ juce::String (words[random.nextInt (10)]) + " " + juce::String (i) + " Pro",
                             "/fx/" + juce::String (i) + ".vst3", random.nextBool(), {} });

    // One word typed letter by letter, then a query with a leading space and two terms. The loop
    // cycles through all six (index 5 wraps to 0), so the time is an average over short and long
    // queries.
    const juce::String queries[] = { "d", "de", "del", "dela", "delay", " delay 1" };
    size_t q = 0;
    for (auto _ : state)
    {
        auto shown = FxMixerGeometry::filterPicker (entries, queries[q]);
        benchmark::DoNotOptimize (shown.data());
        q = (q + 1) % std::size (queries);
    }
}
BENCHMARK (BM_FxPickerRefilter2000)->Unit (benchmark::kMicrosecond);
} // namespace
