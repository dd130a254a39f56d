#include "instruments/BuiltInSampler.h"
#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/SamplerPage.h"
#include "support/FrameEnvironment.h"
#include "support/UiScaleGuard.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// What the sampler page costs while it is shown: its timer repaints the whole page every 50 ms,
// so one repaint of the whole component into an image of its size is timed, with a 10-minute
// stereo sample loaded, looped and fully zoomed out, at UI scale 1 (960 x 600) and 2 (1920 x 1200):
// the gradient, header, waveform with regions, loop, crossfade zone and badge, the sample row,
// envelope and filter cards with every knob and selector and their hit lists.
// Target: under 16 ms at both scales. "overviewScans" counts reads of the sample during the timed
// paints: it must stay 0, since the overview of a sample, view and width is kept.
// BM_SamplerPageNewView times the same paint when every frame shows a new view (a pan), which
// reads the sample's visible part once: the cost every paint had before the overview was kept.
namespace
{
constexpr double kRate = 44100.0;
constexpr int kMinutes = 10;

/** A 10-minute stereo WAV (16-bit, about 100 MB), written once per run and deleted at its end. */
struct LongSampleFile
{
    LongSampleFile()
    {
        const int frames = (int) kRate * 60 * kMinutes;
        const int block = 65536;
        juce::AudioBuffer<float> chunk (2, block);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), kRate, 2, 16, {}, 0));

        for (int start = 0; writer != nullptr && start < frames; start += block)
        {
            const int n = std::min (block, frames - start);

            for (int i = 0; i < n; ++i)
            {
                const auto t = (double) (start + i) / kRate;
                const auto v = (float) (0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                        * (0.5 + 0.5 * std::sin (0.3 * t)));
                chunk.setSample (0, i, v);
                chunk.setSample (1, i, -v);
            }

            writer->writeFromAudioSampleBuffer (chunk, 0, n);
        }
    }

    ~LongSampleFile() { file.deleteFile(); }

    const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("nv-bench-sampler-10min-" + juce::Uuid().toString() + ".wav");
};

juce::File longSampleFile()
{
    static const LongSampleFile sample;
    return sample.file;
}

struct LoadedPage
{
    explicit LoadedPage (int scale) : uiScale (scale)
    {
        sampler.prepare (kRate);
        loaded = sampler.loadSampleFile (longSampleFile());
        sampler.setLoopMode (1);
        sampler.setLoopRegion ((int) kRate * 60, (int) kRate * 300);
        sampler.setLoopCrossfadeLength (100000);
        panel.setSize (960 * scale, 600 * scale);
        panel.setSource (sampler);
        image = juce::Image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        paint();
    }

    ~LoadedPage() { sampler.release(); }

    void paint()
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }

    nvbench::UiScaleGuard uiScale;
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
    juce::Image image;
    bool loaded = false;
};

void BM_SamplerPageRepaint (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    LoadedPage page ((int) state.range (0));

    if (! page.loaded)
    {
        state.SkipWithError ("the long sample did not load");
        return;
    }

    const int scansBefore = page.panel.getPage().getOverviewScans();

    for (auto _ : state)
    {
        page.paint();
        benchmark::DoNotOptimize (page.image.getPixelAt (10, 10));
    }

    state.counters["overviewScans"] = page.panel.getPage().getOverviewScans() - scansBefore;
}
BENCHMARK (BM_SamplerPageRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_SamplerPageNewView (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    LoadedPage page (1);

    if (! page.loaded)
    {
        state.SkipWithError ("the long sample did not load");
        return;
    }

    auto& samplerPage = page.panel.getPage();
    // One step in from the whole sample, then alternate pans of one unit: each paint shows 80 % of
    // the sample at a new place.
    samplerPage.mouseWheel (samplerPage.toComponent ({ 480.0f, 90.0f }), 1.0f);
    bool left = true;

    for (auto _ : state)
    {
        samplerPage.mouseDown (samplerPage.toComponent ({ 300.0f, 60.0f }));
        samplerPage.mouseDrag (samplerPage.toComponent ({ left ? 299.0f : 301.0f, 60.0f }), false);
        samplerPage.mouseUp();
        left = ! left;
        page.paint();
        benchmark::DoNotOptimize (page.image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_SamplerPageNewView)->Unit (benchmark::kMillisecond);
} // namespace
