#include "model/NoteStore.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"
#include "support/GuiBenchEnvironment.h"

#include <benchmark/benchmark.h>

// One whole paint pass of a 1400 x 850 roll over the dense sketch (2,000 notes, all selected) with
// the EXPRESSION panel open, the grid's picture warm: on the Pressure lane, and on a CC lane of
// 2,000 points over the sketch. Each at the default zoom and at the deepest zoom (one beat across
// the grid), where a long curve or lane must still cost no more than the body is wide. Target:
// under 10 ms a frame (30 % of the 33 ms tick); the deepest zoom within twice the default. The
// closed panel gives the rest of the frame for comparison.
namespace
{
constexpr int kCcLanePoints = 2000;

enum Lane
{
    /** The panel closed: the rest of the frame, for comparison. */
    panelClosed = -1,
    pressureLane = 1,
    ccLane = 4
};

struct PanelFrame
{
    PanelFrame (int kind, bool deepestZoom)
    {
        nvbench::ensureGuiEnvironment();
        nvtest::fillDenseSketch (store);

        roll.setSize (1400, 850);
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };

        // The pass settles the timeline to the sketch's length first.
        paint();

        const double middle = store.getNoteCount() * 0.25 * 0.5;

        for (const auto& note : roll.noteCache)
        {
            roll.selection.selectedNoteIds.insert (note.id);

            if (roll.selection.focusNoteId < 0 && note.startBeat >= middle)
                roll.selection.focusNoteId = note.id;
        }

        const int laneId = store.addCcLane (74, "");
        store.replaceCcLanePoints (laneId, nvtest::denseCurve (kCcLanePoints, 1.0, middle * 2.0));

        roll.view.expressionPanelOpen = kind != panelClosed;
        roll.view.expressionPanelAnim = kind != panelClosed ? 1.0f : 0.0f;
        roll.view.expressionLaneKind = std::max (kind, 0);
        roll.view.expressionLaneIndex = laneId;

        if (deepestZoom)
            roll.view.zoomX = 1.0e6f;   // held to the roll's limit by the pass

        roll.view.scrollX = static_cast<float> (middle);

        // Two frames: the first settles the view, the second builds the grid's picture.
        paint();
        paint();
    }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    NoteStore store;
    PianoRollEditor roll { store };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
};

void BM_ExpressionPanelFrame (benchmark::State& state)
{
    PanelFrame frame (static_cast<int> (state.range (0)), state.range (1) != 0);

    for (auto _ : state)
        frame.paint();

    const auto lane = state.range (0);
    state.SetLabel ((lane == pressureLane ? "Pressure" : lane == ccLane ? "CC lane" : "panel closed")
                    + std::string (state.range (1) != 0 ? ", deepest zoom" : ", default zoom"));
}
BENCHMARK (BM_ExpressionPanelFrame)
    ->ArgsProduct ({ { panelClosed, pressureLane, ccLane }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
} // namespace
