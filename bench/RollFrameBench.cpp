#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FrameEnvironment.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

// One paint pass of the roll's frame (grid, ruler, keyboard and the pass's own shapes) at
// 1000 x 600: with the grid's picture reused, while scrolling (the grid drawn every frame), and
// with the compatibility renderer.
namespace
{
/** The roll and the image it paints into. */
struct Frame
{
    explicit Frame (bool compatibilityRenderer) : renderer (compatibilityRenderer)
    {
        roll.setSize (1000, 600);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.scale.scaleHighlight = true;
    }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    nvbench::RendererChoice renderer;
    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1000, 600, true };
};

void BM_RollFrameGridPictureReused (benchmark::State& state)
{
    Frame frame (false);
    frame.paint();
    frame.paint();

    for (auto _ : state)
        frame.paint();
}
BENCHMARK (BM_RollFrameGridPictureReused)->Unit (benchmark::kMicrosecond);

void BM_RollFrameScrolling (benchmark::State& state)
{
    Frame frame (false);
    float scroll = 0.0f;

    for (auto _ : state)
    {
        scroll = scroll > 30.0f ? 0.0f : scroll + 0.25f;
        frame.roll.view.scrollX = scroll;
        frame.paint();
    }
}
BENCHMARK (BM_RollFrameScrolling)->Unit (benchmark::kMicrosecond);

void BM_RollFrameCompatibilityRenderer (benchmark::State& state)
{
    Frame frame (true);

    for (auto _ : state)
        frame.paint();
}
BENCHMARK (BM_RollFrameCompatibilityRenderer)->Unit (benchmark::kMicrosecond);
} // namespace
