#include "roll/editing/RollMouseDriver.h"
#include "roll/view/notes/NoteLayerTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/DenseRollView.h"

#include <functional>

// A scroll through a large sketch must not take memory from the heap frame after frame: every
// block taken is a lock and a walk of the allocator's lists while the musician waits for the
// frame, and the work the frame repeats (the strips that came into view, the notes at the edges)
// has its buffers from the frames before. 20,000 curved notes over 64 beats, a quarter of them on
// screen; the real wheel handler moves the view and the whole roll paints.
namespace
{
constexpr int kNotes = 20000;
constexpr int kWarmUpFrames = 16;
constexpr int kCountedFrames = 12;

struct SpreadSketch
{
    SpreadSketch()
    {
        Settings::get().assignWidthSrc = 1;
        rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch (kNotes, true));
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.syncNoteCache();
        paint();
        nvtest::showWholeDenseVisibleSketch (roll);
        roll.view.zoomX *= 4.0f;
        roll.view.scrollX = 24.0f;
        paint();
    }

    void paint()
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    /** Frame i of a scroll that goes one way for half the frames and back for the other half. */
    void scrollFrame (float deltaX, float deltaY, int i, int frames)
    {
        const float sign = i < frames / 2 ? 1.0f : -1.0f;
        const auto centre = roll.getGridArea().getCentre();
        mouse.wheel (centre.x, centre.y, deltaX * sign, deltaY * sign);
        paint();
    }

    nvtest::ScopedNoteSettings settings;
    nvtest::NoteLayerRig rig;
    PianoRollEditor& roll = rig.roll;
    nvtest::RollMouseDriver mouse { roll, rig.rig.clocks };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
};
} // namespace

TEST (NoteLayerScrollHeap, SteadyScrollingTakesNoHeapBlocksAfterWarmUp)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    const struct
    {
        const char* name;
        float deltaX, deltaY;
    } scrolls[] = {
        { "through pitch", 0.0f, 0.25f },
        { "through time", -0.25f, 0.0f },
    };

    for (const auto& scroll : scrolls)
    {
        SCOPED_TRACE (scroll.name);
        SpreadSketch sketch;

        for (int i = 0; i < kWarmUpFrames; ++i)
            sketch.scrollFrame (scroll.deltaX, scroll.deltaY, i, kWarmUpFrames);

        nvtest::AllocationCounter heap;

        for (int i = 0; i < kCountedFrames; ++i)
            sketch.scrollFrame (scroll.deltaX, scroll.deltaY, i, kCountedFrames);

        EXPECT_EQ (heap.heapBlocks(), 0u) << "over " << kCountedFrames << " frames";
    }
}
