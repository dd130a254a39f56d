#include "editor/EditorTestRig.h"

#include "support/AllocationCounter.h"
#include "voice/panel/tick/LiveTuneScene.h"

#include <cstdio>

// The panel's 30 Hz tick at 200 % on TUNE while singing, with the spectrum, the wheel and a full
// trace shown: the area each tick asks to repaint is the live one, not the whole panel, and the
// tick takes no heap block after the first ticks; the blocks its repaint takes (texts made
// again as live values change) are counted, with where they were taken, into the test's record
// (TickHeapBlocks, PaintHeapBlocks).

namespace VoicePanelTickHeapTest
{
TEST (VoicePanelTickHeap, SingingTicksRepaintTheLiveAreaAndAreCounted)
{
    if (! NV_COUNTS_HEAP_BLOCKS)
        GTEST_SKIP() << "the allocator cannot be counted under a sanitizer";

    ASSERT_TRUE (nvtest::AllocationCounter::attributeFrameworkDrawing());
    nvtest::EditorTestRig rig (200);
    auto& editor = rig.open();
    juce::uint32 now = 100000;
    VoiceSettingsComponent panel (editor, 2.0f, std::nullopt);
    panel.postAsync = [] (std::function<void()>) {};
    panel.uiScaleSource = [] { return 2.0f; };
    panel.tickMilliseconds = [&now] { return now; };
    panel.stopTimer();
    nvtest::LiveTuneScene scene (editor, panel);

    // The first ticks make the texts and the state the tick keeps; the input line reads the bus
    // watch of the tick before, so it settles on the fourth.
    for (int i = 0; i < 5; ++i, now += 33)
    {
        scene.sing();
        scene.tick();
    }

    nvtest::AllocationCounter::ownBlockSites();
    std::size_t tickBlocks = 0, paintBlocks = 0;
    std::string tickSites, paintSites;

    // Past the general tooltip's three seconds, so its check runs too.
    for (int i = 0; i < 100; ++i, now += 33)
    {
        scene.sing();

        {
            nvtest::AllocationCounter heap;
            const auto area = scene.runTick();
            tickBlocks += heap.ownBlocks();
            tickSites += nvtest::AllocationCounter::ownBlockSites();
            ASSERT_TRUE (area.contains (panel.tunePage.tuneGraphArea)) << area.toString();
            ASSERT_NE (area, panel.getLocalBounds()) << "the tick repaints its live areas only";

            nvtest::AllocationCounter paintHeap;
            scene.paintAsked (area);
            paintBlocks += paintHeap.ownBlocks();
            paintSites += nvtest::AllocationCounter::ownBlockSites();
        }
    }

    EXPECT_EQ (tickBlocks, 0u) << "a tick after the first takes nothing from the heap";
    ::testing::Test::RecordProperty ("TickHeapBlocks", (int) tickBlocks);
    ::testing::Test::RecordProperty ("PaintHeapBlocks", (int) paintBlocks);

    if (tickBlocks + paintBlocks > 0)
        std::printf ("100 ticks took %d blocks, their repaints %d; the first tick's sites:\n%s\n",
                     (int) tickBlocks, (int) paintBlocks,
                     (tickSites.substr (0, 400) + "\n" + paintSites.substr (0, 600)).c_str());
}
} // namespace VoicePanelTickHeapTest
