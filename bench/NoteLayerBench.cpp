#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/FrameEnvironment.h"
#include "ui/foundation/Settings.h"

#include <benchmark/benchmark.h>

// A whole frame of the roll at 1400 x 850 with 2,000 visible notes that all have pitch curves
// (a share with pitch LFOs, width sources, chops and expression gradients), the grid's picture
// warm; the note layer on its own in the same frame; and the strip under the playhead that a
// playing roll repaints on each tick. The frame's budget is a quarter of the roll's 33 ms timer
// period.
namespace
{
constexpr int kNotes = 2000;
constexpr int kRows = 36;
constexpr double kBeats = 64.0;
constexpr int kLowestPitch = 40;

/** The sketch: notes side by side in 36 rows over 64 beats, each with a small bend of three or
    four points; every tenth with a pitch LFO, every tenth a pressure-width ribbon, every
    twentieth chopped, every tenth coloured by pressure or pitch. */
std::vector<Note> denseVisibleSketch()
{
    juce::Random random (24);
    std::vector<Note> notes;
    const int perRow = kNotes / kRows + 1;
    const double slot = kBeats / perRow;

    for (int i = 0; i < kNotes; ++i)
    {
        Note n;
        n.noteNumber = kLowestPitch + i % kRows;
        n.startBeat = (i / kRows) * slot + random.nextDouble() * 0.2 * slot;
        n.lengthBeats = slot * (0.6 + 0.35 * random.nextDouble());
        n.velocity = 40 + random.nextInt (80);

        const double bend = random.nextDouble() * 2.0 - 1.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.4, bend), CurvePoint (1.0, bend * 0.5) };
        n.pitchPoints[1].handleInX = -0.1;
        n.pitchPoints[1].handleOutX = 0.1;

        if (i % 3 == 0)
            n.pitchPoints.insert (n.pitchPoints.begin() + 2, CurvePoint (0.7, -bend * 0.5));

        if (i % 10 == 1)
        {
            CurveLfo lfo;
            lfo.startT = 0.3;
            lfo.endT = 0.9;
            lfo.cycles = 3.0;
            lfo.depth = 0.5;
            lfo.shapePoints = { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 0), CurvePoint (0.75, -1),
                                CurvePoint (1, 0) };
            const auto base = n.pitchPoints;
            lfo.generatedPoints = renderCurveLfo (lfo, [base] (double t) { return evalPitchCurve (base, t); });
            n.pitchLfos.push_back (lfo);
        }

        if (i % 10 == 2)
        {
            n.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.4) };
            n.pressureEdited = true;
        }

        if (i % 20 == 3)
        {
            n.hasChop = true;
            n.chop.rangeStart = 0.1;
            n.chop.rangeEnd = 0.9;
            n.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
            n.chop.gap = 0.2;
        }

        if (i % 10 == 4)
        {
            n.exprColourMode = i % 20 == 4 ? 4 : 3;
            n.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
        }

        notes.push_back (std::move (n));
    }

    return notes;
}

/** The roll showing the whole sketch, painted twice so the grid's picture is warm. */
struct DenseFrame
{
    DenseFrame() : renderer (false)
    {
        Settings::get().assignWidthSrc = 1;
        store.replaceAllNotes (denseVisibleSketch());
        roll.setSize (1400, 850);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        paint();

        // All 64 beats and 36 rows (from the lowest pitch up) on screen.
        roll.view.zoomX = static_cast<float> (roll.view.visibleBeats) / static_cast<float> (kBeats);
        roll.view.scrollX = 0.0f;
        roll.view.zoomY = 128.0f / (kRows + 2.0f);
        roll.view.scrollY = 127.0f - (kLowestPitch + kRows + 0.5f);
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
        g.reduceClipRegion (juce::Rectangle<float> (roll.beatToX (kBeats / 2.0) - 5.0f, grid.getY(), 10.0f, grid.getHeight())
                                .getSmallestIntegerContainer());
        roll.paint (g);
    }

    nvbench::RendererChoice renderer;
    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
};

/** Paints with the given step of the frame, and counts the notes the layer painted. */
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
