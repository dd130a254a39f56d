/*
 * Fills the note stores of two processors, builds a roll on a third that gets no notes, and times
 * the ghost-layer paint into an off-screen image. Refreshing the link instances and emptying the
 * hidden set happen before the loop, outside the measured time.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/RollFloatingPanels.h"
#include "roll/view/PianoRollEditor.h"
#include "support/DenseSketch.h"
#include "support/FrameEnvironment.h"

#include <benchmark/benchmark.h>

// The ghost layers of two other instances, 2,000 curved notes each, painted under the roll's own
// notes once a frame (target under 4 ms a paint).
namespace
{
void fillCurvedNotes (NoteStore& store, int firstPitch)
{
    store.beginBatch();

    // Neighbours overlap by 0.25 beat, and the last note starts at beat 499.75. Starting pitches
    // 48 and 60 give 48..71 and 60..83, so the two layers share 60..71.
    for (int i = 0; i < 2000; ++i)
    {
        const int id = store.createNote (firstPitch + i % 24, 0.25 * i, 0.5);
        store.setPitchPoints (id, nvtest::denseCurve (16, 1.0));
    }

    store.endBatch();
}

void BM_LinkGhostLayersOfTwoInstances (benchmark::State& state)
{
    nvbench::RendererChoice renderer;
    // Declared before the roll, which uses own and its store, so they outlive it.
    NorvalentoAudioProcessor own, first, second;
    fillCurvedNotes (first.noteStore, 48);
    fillCurvedNotes (second.noteStore, 60);

    PianoRollEditor roll { own.noteStore };
    roll.processor = &own;
    roll.setSize (1000, 600);
    roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
    roll.view.zoomX = 2.0f;
    roll.view.scrollY = 40.0f;

    // Both shown.
    roll.refreshLinkInstances();
    roll.floatingPanels.link.linkHiddenInstances.clear();
    roll.storeLinkHiddenInstances();

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    const auto grid = roll.getGridArea();
    state.counters["beatsShown"] = roll.xToBeat (grid.getRight()) - roll.xToBeat (grid.getX());

    for (auto _ : state)
    {
        // The loop reuses one image without clearing it between passes.
        juce::Graphics g (image);
        roll.paintLinkGhostLayers (g);
    }
}
BENCHMARK (BM_LinkGhostLayersOfTwoInstances)->Unit (benchmark::kMillisecond);
} // namespace
