#include "support/FrameEnvironment.h"
#include "support/HeapCounter.h"
#include "support/UiScaleGuard.h"
#include "voice/panel/TakeDragRow.h"
#include "voice/panel/VoiceKnob.h"
#include "voice/panel/VoiceLnF.h"

#include <benchmark/benchmark.h>

#include <cmath>

// What the voice panel's own widgets cost the musician, at UI scale 1 and 2.
//
// BM_VoiceKnobDragStep: one step of dragging a knob: the value moves (as the slider's drag sets
// it, with its synchronous notification), then the knob repaints pointed at, value arc, pointer
// and the value text in place of the caption, into an image of its size (50 x 50 scaled).
// BM_TakeRowPollAndRepaint: one 500 ms tick of the take row with a take on show: the poll that
// finds the same path (a look at the file system), then the repaint of the card, the 90 bars, the
// arrow and the name (300 x 24 scaled).
// Target: under 0.3 ms each. "heapBlocksPerPaint" counts every block a paint takes, the
// framework renderer's own edge tables included; the widgets' own share is held to none after the
// first paint by their unit tests.
namespace
{
class PointedKnob : public VoiceKnob
{
public:
    using VoiceKnob::VoiceKnob;

protected:
    bool isPointerOver() const override { return true; }
};

void BM_VoiceKnobDragStep (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const int scale = (int) state.range (0);
    nvbench::UiScaleGuard uiScale (scale);

    VoiceLnF lnf;
    PointedKnob knob ("GAIN");
    knob.setLookAndFeel (&lnf);
    knob.setBounds (0, 0, 50 * scale, 50 * scale);
    knob.setRange (0.0, 24.0, 0.0);
    knob.setTextValueSuffix (" dB");
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);

    int step = 0;
    std::size_t blocks = 0;
    std::int64_t paints = 0;

    for (auto _ : state)
    {
        // Back and forth over the range, as a drag of a few pixels a frame moves it.
        knob.setValue (12.0 + 11.0 * std::sin ((double) step++ * 0.05), juce::sendNotificationSync);
        nvbench::HeapCounter heap;
        juce::Graphics g (image);
        knob.paintEntireComponent (g, true);
        blocks += heap.count();
        ++paints;
        benchmark::DoNotOptimize (image.getPixelAt (25, 25));
    }

    state.counters["heapBlocksPerPaint"] = paints > 0 ? (double) blocks / (double) paints : 0.0;
    knob.setLookAndFeel (nullptr);
}
BENCHMARK (BM_VoiceKnobDragStep)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_TakeRowPollAndRepaint (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    const int scale = (int) state.range (0);
    nvbench::UiScaleGuard uiScale (scale);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("nv-bench-takerow-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto take = folder.getChildFile ("Voice Take 2026-12-16 20-41-07.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (take.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> audio (1, 44100 * 4);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.6f * std::sin ((float) i * 0.02f) * (float) ((i / 3000) % 7) / 6.0f);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    VoiceLnF lnf;
    TakeDragRow row;
    row.setLookAndFeel (&lnf);
    const auto path = take.getFullPathName();
    row.setTakeSource ([&path] { return path; });
    row.setBounds (0, 0, 300 * scale, 24 * scale);
    row.pollTake();

    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    std::size_t blocks = 0;
    std::int64_t paints = 0;

    for (auto _ : state)
    {
        nvbench::HeapCounter heap;
        row.pollTake();
        juce::Graphics g (image);
        row.paintEntireComponent (g, true);
        blocks += heap.count();
        ++paints;
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["heapBlocksPerPaint"] = paints > 0 ? (double) blocks / (double) paints : 0.0;
    state.counters["peaks"] = (double) row.getPeaks().size();
    row.setLookAndFeel (nullptr);
    folder.deleteRecursively();
}
BENCHMARK (BM_TakeRowPollAndRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace
