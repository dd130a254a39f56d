#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseRollView.h"
#include "support/FrameEnvironment.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

// A whole frame of the roll at 1400 x 850 with 2,000 visible notes that all have pitch curves
// (a share with pitch LFOs, width sources, chops and expression gradients), the grid's picture
// warm; the note layer on its own in the same frame; and the strip under the playhead that a
// playing roll repaints on each tick. The frame's budget is a quarter of the roll's 33 ms timer
// period. Besides the frame that repeats itself, the frames that change it: the mouse moving
// from one pitch point to another (the note layer redraws around them), and a scroll (it redraws
// everything); and, for comparison, the frame with the note layer drawn straight onto it.
namespace
{
/** The roll showing the whole sketch, painted twice so the grid's picture is warm. */
struct DenseFrame
{
    DenseFrame() : renderer (false)
    {
        Settings::get().assignWidthSrc = 1;
        store.replaceAllNotes (nvtest::denseVisibleSketch());
        roll.setSize (1400, 850);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        paint();
        nvtest::showWholeDenseVisibleSketch (roll);
        paint();
        paint();
    }

    ~DenseFrame() { Settings::get().assignWidthSrc = 0; }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    void paintNoteLayer()
    {
        juce::Graphics g (image);
        roll.paintNotes (g);
    }

    /** What a playing roll repaints on each tick: the 10 px strip under the playhead. */
    void paintPlayheadStrip()
    {
        juce::Graphics g (image);
        const auto grid = roll.getGridArea();
        g.reduceClipRegion (juce::Rectangle<float> (roll.beatToX (nvtest::kDenseVisibleBeats / 2.0) - 5.0f, grid.getY(), 10.0f, grid.getHeight())
                                .getSmallestIntegerContainer());
        roll.paint (g);
    }

    /** A hovered pitch point, a different one each time. */
    void paintHoverChange()
    {
        auto& sel = roll.selection;
        const bool first = sel.hoverPointNoteId != roll.noteCache[0].id;
        sel.hoverPointNoteId = roll.noteCache[first ? 0 : 1].id;
        sel.hoverPointIndex = 1;
        paint();
    }

    /** A quarter of a row further up or down each time. */
    void paintScrolled()
    {
        scrollStep = -scrollStep;
        roll.view.scrollY += scrollStep;
        paint();
    }

    void paintDirectly()
    {
        roll.notePaint.layerCache.enabled = false;
        paint();
    }

    nvbench::RendererChoice renderer;
    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
    float scrollStep = 0.25f;
};

/** Paints with the given step of the frame, and counts the notes of the layer. */
void runDense (benchmark::State& state, void (DenseFrame::*paintStep)())
{
    DenseFrame frame;

    for (auto _ : state)
        (frame.*paintStep)();

    state.counters["notes"] = static_cast<double> (frame.roll.notePaint.unselectedNotes.size()
                                                   + frame.roll.notePaint.selectedNotes.size());
}

void BM_RollFrameDenseVisibleNotes (benchmark::State& state) { runDense (state, &DenseFrame::paint); }
BENCHMARK (BM_RollFrameDenseVisibleNotes)->Unit (benchmark::kMillisecond);

void BM_NoteLayerDenseVisibleNotes (benchmark::State& state) { runDense (state, &DenseFrame::paintNoteLayer); }
BENCHMARK (BM_NoteLayerDenseVisibleNotes)->Unit (benchmark::kMillisecond);

void BM_RollFrameDensePlayheadStrip (benchmark::State& state) { runDense (state, &DenseFrame::paintPlayheadStrip); }
BENCHMARK (BM_RollFrameDensePlayheadStrip)->Unit (benchmark::kMillisecond);
} // namespace

void BM_RollFrameDenseHoverChange (benchmark::State& state) { runDense (state, &DenseFrame::paintHoverChange); }
BENCHMARK (BM_RollFrameDenseHoverChange)->Unit (benchmark::kMillisecond);

void BM_RollFrameDenseScrolling (benchmark::State& state) { runDense (state, &DenseFrame::paintScrolled); }
BENCHMARK (BM_RollFrameDenseScrolling)->Unit (benchmark::kMillisecond);

void BM_RollFrameDenseNoteLayerDrawnDirectly (benchmark::State& state) { runDense (state, &DenseFrame::paintDirectly); }
BENCHMARK (BM_RollFrameDenseNoteLayerDrawnDirectly)->Unit (benchmark::kMillisecond);
