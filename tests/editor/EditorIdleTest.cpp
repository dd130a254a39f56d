#include "editor/EditorTestRig.h"

#include "support/AllocationCounter.h"
#include "support/DenseRollView.h"

// An open window with nothing moving costs nothing: no playback, no animation, no pointer over
// the roll. The roll's own tick stops itself; the editor's tick, which keeps running to watch the
// processor, asks for no repaint and takes nothing from the heap.
TEST (EditorIdle, TwoThousandNotesOnScreenAndNothingMovingAskForNoPaint)
{
    nvtest::EditorTestRig rig;
    rig.processor.noteStore.replaceAllNotes (nvtest::denseVisibleSketch());
    auto& editor = rig.open();
    editor.setSize (1400, 850);
    auto& roll = editor.roll;
    nvtest::showWholeDenseVisibleSketch (roll);

    std::vector<juce::Rectangle<int>> repaints;
    roll.onRepaintRequest = [&repaints] (juce::Rectangle<int> area) { repaints.push_back (area); };

    // The first frame, and the ticks that find nothing left to move.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        roll.paint (g);
    }

    const auto tick = [&] {
        rig.clocks.advance (33);
        rig.tick();

        if (roll.isTickRunning())
            roll.timerCallback();
    };

    for (int i = 0; i < 3; ++i)
        tick();

    EXPECT_FALSE (roll.isTickRunning()) << "the roll's tick stops itself";
    repaints.clear();

    // Five seconds of ticks.
    nvtest::AllocationCounter allocations;

    for (int i = 0; i < 150; ++i)
        tick();

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (repaints.empty()) << repaints.size() << " repaints, the first " << repaints.front().toString();
    EXPECT_FALSE (roll.isTickRunning());
}
