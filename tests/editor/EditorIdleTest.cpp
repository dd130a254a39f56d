#include "editor/EditorTestRig.h"

#include "support/AllocationCounter.h"
#include "support/DenseRollView.h"

#include <functional>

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

// The framework's text boxes each listen to the pointer over the whole desktop for as long as
// they exist, and while one does the desktop asks the window system where the pointer is many
// times a second. An editor showing the roll holds none; the tempo field has one only while a
// tempo is typed, and the synth page only while it shows.
TEST (EditorIdle, TheRollPageHoldsNoTextBox)
{
    const auto countTextBoxes = [] (juce::Component& root)
    {
        int count = 0;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            count += dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;

            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (root);
        return count;
    };

    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    editor.setSize (1400, 850);
    rig.tick();
    EXPECT_EQ (countTextBoxes (editor), 0);

    editor.bpmDisplay.startInlineEdit();
    EXPECT_EQ (countTextBoxes (editor), 1);
    editor.bpmDisplay.commitInlineEdit (false);
    EXPECT_EQ (countTextBoxes (editor), 0);

    editor.showPage (1);
    EXPECT_EQ (countTextBoxes (editor), 1) << "the synth page's search box";
    editor.showPage (0);
    EXPECT_EQ (countTextBoxes (editor), 0);
}
