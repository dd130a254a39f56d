#include "roll/editing/RollMouseDriver.h"
#include "roll/view/notes/NoteLayerTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/DenseRollView.h"

#include <array>
#include <functional>
#include <iostream>
#include <string>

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
        // The zoomed picture is stretched from the last one until a frame at the settled view
        // draws it sharp (the roll's tick asks for that frame): the scroll starts from there.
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

        if (deltaX != 0.0f || deltaY != 0.0f)
            mouse.wheel (centre.x, centre.y, deltaX * sign, deltaY * sign);

        paint();
    }

    /** Splits the blocks of the roll's own code by the layer of the paint pass that took them,
        so a failure names the painters to look at. Kept in fixed arrays: the split itself takes
        nothing from the heap. */
    struct OwnBlocksByLayer
    {
        static constexpr int kSteps = 80;
        std::array<std::size_t, kSteps> blocks {};
        std::array<const char*, kSteps> names {};
        const nvtest::AllocationCounter* counter = nullptr;
        int step = 0;
        std::size_t mark = 0;

        void enter (int next, const char* name)
        {
            close();
            step = juce::jlimit (0, kSteps - 1, next);
            names[(size_t) step] = name;
        }

        void close()
        {
            if (counter == nullptr)
                return;

            blocks[(size_t) step] += counter->ownBlocks() - mark;
            mark = counter->ownBlocks();
        }

        std::string describe() const
        {
            std::string text;

            for (int i = 0; i < kSteps; ++i)
                if (blocks[(size_t) i] > 0)
                    text += "  step " + std::to_string (i) + " " + (names[(size_t) i] != nullptr ? names[(size_t) i] : "(before the layers)")
                          + ": " + std::to_string (blocks[(size_t) i]) + "\n";

            return text;
        }
    };

    /** Counts the frames' own blocks by layer from here on. */
    void splitByLayer (OwnBlocksByLayer& split)
    {
        roll.onPaintStep = [&split] (int step, const char* name) { split.enter (step, name); };
    }

    nvtest::ScopedNoteSettings settings;
    nvtest::NoteLayerRig rig;
    PianoRollEditor& roll = rig.roll;
    nvtest::RollMouseDriver mouse { roll, rig.rig.clocks };
    juce::Image image { juce::Image::ARGB, 1400, 850, true };
};
} // namespace

// The framework's software renderer takes blocks of its own for every shape it is asked to draw
// (an edge table and a clip region for a path, a copy of the clip for each saved state, a path for
// each ellipse and stroke its helpers draw), and no use of it avoids them: those are counted apart
// and held to what the frame drew. Everything else, the roll's own bookkeeping, is held to none.
TEST (NoteLayerScrollHeap, SteadyScrollingTakesNoHeapBlocksOfItsOwnAfterWarmUp)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing())
        << "the test binary's symbol table tells the framework's drawing from the program's code";

    const struct
    {
        const char* name;
        float deltaX, deltaY;
    } scrolls[] = {
        { "held still", 0.0f, 0.0f },
        { "through pitch", 0.0f, 0.25f },
        { "through time", -0.25f, 0.0f },
    };

    for (const auto& scroll : scrolls)
    {
        SCOPED_TRACE (scroll.name);
        SpreadSketch sketch;

        for (int i = 0; i < kWarmUpFrames; ++i)
            sketch.scrollFrame (scroll.deltaX, scroll.deltaY, i, kWarmUpFrames);

        SpreadSketch::OwnBlocksByLayer byLayer;
        sketch.splitByLayer (byLayer);
        nvtest::AllocationCounter::ownBlockSites();
        nvtest::AllocationCounter heap;
        byLayer.counter = &heap;

        for (int i = 0; i < kCountedFrames; ++i)
        {
            byLayer.enter (0, nullptr);
            sketch.scrollFrame (scroll.deltaX, scroll.deltaY, i, kCountedFrames);
        }

        byLayer.close();
        const auto blocks = heap.heapBlocks(), framework = heap.frameworkBlocks(), own = heap.ownBlocks();
        // The wheel's handling and the frame's preparation (step 0), the note layer (15), the
        // spectrogram over it (16) and the curve overlays (17): everything drawn from the notes.
        const auto fromNotes = byLayer.blocks[0] + byLayer.blocks[15] + byLayer.blocks[16] + byLayer.blocks[17];
        const auto sites = nvtest::AllocationCounter::ownBlockSites();
        EXPECT_EQ (fromNotes, 0u) << "over " << kCountedFrames << " frames, by layer:\n" << byLayer.describe()
                                  << "taken in:\n" << sites;
        EXPECT_EQ (own, 0u) << "over " << kCountedFrames << " frames, by layer:\n" << byLayer.describe()
                            << "taken in:\n" << sites;
        std::cout << "[ blocks   ] " << scroll.name << ": " << blocks / kCountedFrames << " a frame, "
                  << framework / kCountedFrames << " of them the framework's drawing" << std::endl;
    }
}
