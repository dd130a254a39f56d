#include "model/NoteStore.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"
#include "support/FrameEnvironment.h"

#include <benchmark/benchmark.h>

// The Stamp tool over the dense sketch: one mouse move with its ghost painted again (the hover
// and the chord ghost with its label; target under 2 ms), and one placement of a 64-note pattern
// whose notes all carry pitch curves (target under 20 ms), taken back after each run.
namespace
{
struct StampRoll
{
    StampRoll()
    {
        nvtest::fillDenseSketch (store);
        roll.setSize (1000, 600);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.syncNoteCache();
        roll.tools.currentTool = RollToolState::stampTool;
    }

    void move (float x, float y)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), { x, y }, juce::Time(), 0, false);
        roll.mouseMove (event);
    }

    nvbench::RendererChoice renderer;
    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1000, 600, true };
};

void BM_StampGhostPerMouseMoveDenseSketch (benchmark::State& state)
{
    StampRoll r;
    r.roll.stamp.stampFamily = 3;   // a four-note chord
    const auto grid = r.roll.getGridArea();
    float x = grid.getX() + 100.0f;

    for (auto _ : state)
    {
        x = x > grid.getRight() - 300.0f ? grid.getX() + 100.0f : x + 7.0f;
        r.move (x, grid.getCentreY());
        juce::Graphics g (r.image);
        r.roll.paintStampPreview (g);
    }
}
BENCHMARK (BM_StampGhostPerMouseMoveDenseSketch)->Unit (benchmark::kMicrosecond);

void BM_StampPlace64CurvedNotesDenseSketch (benchmark::State& state)
{
    StampRoll r;
    PatternStamp pattern;
    pattern.name = "Bench Curves";

    for (int i = 0; i < 64; ++i)
    {
        StampNote n;
        n.beatOffset = 0.25 * i;
        n.pitchOffset = i % 24;
        n.lengthBeats = 0.5;
        n.pitchPoints = nvtest::denseCurve (16, 1.0);
        n.pressure = nvtest::denseCurve (8, 1.0);
        pattern.notes.push_back (n);
    }

    auto& library = StampLibrary::getInstance();
    library.saveStamp (pattern);
    r.roll.stamp.stampPatternIndex = library.size() - 1;

    for (auto _ : state)
    {
        r.roll.placePatternStamp (8.0, 60);
        state.PauseTiming();
        r.store.undo();
        state.ResumeTiming();
    }

    library.removeStamp (r.roll.stamp.stampPatternIndex);
}
BENCHMARK (BM_StampPlace64CurvedNotesDenseSketch)->Unit (benchmark::kMillisecond);
} // namespace
