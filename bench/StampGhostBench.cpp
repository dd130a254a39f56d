#include "model/NoteStore.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseRollView.h"
#include "support/DenseSketch.h"
#include "support/FrameEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// The Stamp tool over the dense sketch: one mouse move with its ghost painted again (the hover
// and the chord ghost with its label; target under 2 ms), and one placement of a 64-note pattern
// whose notes all carry pitch curves (target under 20 ms), taken back after each run. And what the
// musician waits for on a mouse move: the move, then the roll's paint of every area the move asked
// to repaint, over the 2,000 notes of the dense visible sketch all in view at 1400 x 850 (target:
// worst under 16.7 ms; worst_ms is the slowest move, repaint_px the mean area repainted).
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

void BM_StampGhostMoveWithItsRepaintDenseVisibleSketch (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    NoteStore store;
    store.replaceAllNotes (nvtest::denseVisibleSketch());
    PianoRollEditor roll { store };
    roll.setSize (1400, 850);
    juce::RectangleList<int> invalidated;
    roll.onRepaintRequest = [&invalidated] (juce::Rectangle<int> area) { invalidated.add (area); };
    nvtest::showWholeDenseVisibleSketch (roll);
    roll.syncNoteCache();
    roll.tools.currentTool = RollToolState::stampTool;
    roll.stamp.stampFamily = 3;   // a four-note chord
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    const auto paintInvalidated = [&]
    {
        juce::Graphics g (image);
        g.reduceClipRegion (invalidated);
        roll.paint (g);
        invalidated.clear();
    };

    const auto move = [&roll] (float x, float y)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), { x, y }, juce::Time(), 0, false);
        roll.mouseMove (event);
    };

    const auto grid = roll.getGridArea();
    float x = grid.getX() + 100.0f;
    move (x, grid.getCentreY());
    invalidated = roll.getLocalBounds();
    paintInvalidated();

    double worstMs = 0.0;
    double pixels = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        x = x > grid.getRight() - 300.0f ? grid.getX() + 100.0f : x + 7.0f;
        move (x, grid.getCentreY());
        const auto bounds = invalidated.getBounds();
        pixels += (double) bounds.getWidth() * bounds.getHeight();
        paintInvalidated();
        const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        worstMs = std::max (worstMs, ms);
        state.SetIterationTime (ms / 1000.0);
    }

    state.counters["worst_ms"] = worstMs;
    state.counters["repaint_px"] = pixels / (double) state.iterations();
}
BENCHMARK (BM_StampGhostMoveWithItsRepaintDenseVisibleSketch)->UseManualTime()->Iterations (200)->Unit (benchmark::kMillisecond);
} // namespace
